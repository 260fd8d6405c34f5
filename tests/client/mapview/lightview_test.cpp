/*
 * Checks the light map, which holds one pixel per tile, and the map view's choice of when to use
 * it. The fixture's tests add sources to a dark view, then either inspect the list of sources or
 * draw and read a tile's red value. The map view tests set the map's light and the camera floor,
 * and read the ambient colour that results.
 */
#include <gtest/gtest.h>

#include "client/map/lightview.h"
#include "graphics/support/recordingpool.h"
#include "mapviewscene.h"

using namespace assetgen;

namespace {

constexpr Light White3{3, 215};

// A dark 5 x 5 light map of 32-pixel tiles with a black ambient light.
class LightViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        light.resize(Size(5, 5), 32);
        // Without this the view would ignore the sources the tests add.
        light.setDark(true);
        light.setGlobalLight(Color::black);
        light.clear();
    }
    static Point centre(int x, int y) { return Point(x * 32 + 16, y * 32 + 16); }
    int red(int x, int y)
    {
        // Drawing comes before reading the pixels. With 4 bytes a pixel and 5 pixels a row, tile
        // (1, 2) starts at byte 44.
        light.draw(Rect(0, 0, 160, 160), Rect(0, 0, 160, 160));
        const auto pixels = light.getPixels();
        return pixels[std::size_t(y * 5 + x) * 4];
    }

    // Declared before the light view, so the pools exist first and are destroyed last; resizing
    // the view changes the light pool.
    drawtest::RecordingPools pools;
    LightView light;
};

TEST_F(LightViewTest, ALightFadesWithDistanceUpToItsIntensityInTiles)
{
    light.addLightSource(centre(2, 2), White3);
    const struct
    {
        // The values fit 51 * (3 - distance) in tiles: 153 at the source and 51 two tiles away.
        // Corner (0, 0) is 2.83 tiles away, which leaves 8.
        int x, y, value;
    } cases[] = {{2, 2, 153}, {1, 2, 102}, {0, 2, 51}, {0, 0, 8}, {2, 4, 51}};
    for(const auto& c : cases)
        EXPECT_NEAR(red(c.x, c.y), c.value, 1) << c.x << "," << c.y;
}

TEST_F(LightViewTest, TheAmbientColourIsTheFloorOfEveryPixel)
{
    light.setGlobalLight(Color(100, 0, 0));
    light.addLightSource(centre(0, 0), Light{1, 215});
    EXPECT_EQ(red(4, 4), 100);
    // At its own tile an intensity of 1 gives about 51, below 100; the two are not added.
    EXPECT_EQ(red(0, 0), 100) << "a light weaker than the ambient light changes nothing";
}

TEST_F(LightViewTest, EqualLightsInARowMergeAndRepeatsOfAFrameAreDropped)
{
    light.addLightSource(centre(1, 1), Light{2, 215});
    light.addLightSource(centre(1, 1), Light{5, 215});
    ASSERT_EQ(light.getSources().size(), 1u);
    EXPECT_EQ(light.getSources()[0].light.intensity, 5);
    light.addLightSource(centre(3, 3), Light{2, 100});
    // The merged entry now has intensity 5, yet the original light of 2 is still recognised as a
    // repeat. Intensity 4 is new and no longer follows its equal, so it gets its own entry.
    light.addLightSource(centre(1, 1), Light{2, 215});
    EXPECT_EQ(light.getSources().size(), 2u) << "the first (1, 1) light again";
    light.addLightSource(centre(1, 1), Light{4, 215});
    EXPECT_EQ(light.getSources().size(), 3u);
}

TEST_F(LightViewTest, EqualLightsAtDifferentPlacesAreAllKept)
{
    // pairs whose x * 15 + y agree: each place is its own light
    const Point places[] = {{32, 0}, {0, 480}, {1, 15}, {2, 0}, {16, 16}, {17, 1}};
    // For example, 32 * 15 + 0 and 0 * 15 + 480 both give 480, so such a sum cannot identify a
    // place.
    for(const Point& place : places)
        light.addLightSource(place, White3);
    EXPECT_EQ(light.getSources().size(), std::size(places));
}

TEST_F(LightViewTest, AShadeResetKeepsTheLightsAddedBeforeItOffTheTile)
{
    light.addLightSource(centre(2, 2), White3);
    light.resetShade(centre(1, 2));
    EXPECT_EQ(red(1, 2), 0);
    light.clear();
    light.addLightSource(centre(2, 2), White3);
    light.resetShade(centre(1, 2));
    light.addLightSource(centre(0, 2), White3);
    EXPECT_NEAR(red(1, 2), 102, 1) << "lit by the later light only";
}

TEST_F(LightViewTest, OnlyADarkViewTakesLights)
{
    light.setDark(false);
    light.addLightSource(centre(2, 2), White3);
    EXPECT_TRUE(light.getSources().empty());
}

using MapViewLightTest = mapviewtest::MapViewScene<::testing::Test>;

TEST_F(MapViewLightTest, TheAmbientLightDecidesWhetherTheLightPassRuns)
{
    drawtest::RecordingPools pools;
    view->setDrawLights(true);
    g_map.setLight(Light{250, 215});
    EXPECT_FALSE(view->isDrawingLights());
    EXPECT_FALSE(g_drawPool.get(DrawPoolType::LIGHT)->isEnabled());

    g_map.setLight(Light{100, 215});
    EXPECT_TRUE(view->isDrawingLights());
    EXPECT_TRUE(g_drawPool.get(DrawPoolType::LIGHT)->isEnabled());
    EXPECT_EQ(view->getLightView().getGlobalColor(), Color::from8bit(215, 100 / 255.0f));

    // On floor 8 the map's light of 100 no longer counts: the ambient intensity is 0 until a
    // minimum is set, and 0.5 * 255 is then cut to 127.
    view->setCameraPosition(Position(100, 100, 8)); // underground
    view->updateLight();
    EXPECT_EQ(view->getLightView().getGlobalColor().rgba(), Color::from8bit(215, 0.0f).rgba());
    view->setMinimumAmbientLight(0.5f);
    EXPECT_EQ(view->getLightView().getGlobalColor(), Color::from8bit(215, 127 / 255.0f));
    EXPECT_EQ(view->getLightView().getMapSize(), Size(18, 14)) << "the draw area is larger than 17 x 13";
}

} // namespace

namespace {

TEST_F(LightViewTest, ZoomedOutViewsPlaceTheirLightsAtTheirOwnScale)
{
    // 16-pixel tiles of 32-pixel sprites: the light pass offsets lights by half the sprite pixels
    light.resize(Size(9, 9), 16);
    // The factor is the tile size over 32: 16 gives 0.5 and 64 gives 2.
    EXPECT_FLOAT_EQ(g_drawPool.get(DrawPoolType::LIGHT)->getScaleFactor(), 0.5f);
    light.resize(Size(9, 9), 64);
    EXPECT_FLOAT_EQ(g_drawPool.get(DrawPoolType::LIGHT)->getScaleFactor(), 2.0f);
}

} // namespace
