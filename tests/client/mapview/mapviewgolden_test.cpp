#include <gtest/gtest.h>

#include <array>
#include <thread>

#include "client/game/attachedeffect.h"
#include "client/lua/thingsbindings.h"
#include "graphics/app/graphicalapplication.h"
#include "graphics/particles/particlemanager.h"
#include "graphics/shader/shadermanager.h"
#include "graphics/support/drawpooltest.h"
#include "foundation/dispatch/clock.h"
#include "client/things/support/thingkinds.h"
#include "mapviewscene.h"
#include "support/goldenimage.h"

using namespace assetgen;

namespace {

// Map views drawn through OpenGL into the 200 x 100 target and compared with golden pictures.
class MapViewGoldenTest : public mapviewtest::MapViewScene<gltest::DrawPoolTest>
{
protected:
    void SetUp() override
    {
        MapViewScene::SetUp();
        if(IsSkipped())
            return;
        g_app.optimize(false);
        // floor 7: grounds, a border and things; a creature and an effect; floor 6 over three tiles
        // of row 99 (one floor up is drawn one tile up and left)
        groundAround(6, 4);
        put(Position(99, 100, 7), {item(Border), item(Common)});
        put(Position(101, 99, 7), {item(Elevated16), item(Common2)});
        put(Position(100, 100, 7), {creature(7)});
        put(Position(102, 101, 7), {makeItem(Lit)}); // a real item: it adds its light
        g_map.getTile(Position(98, 101, 7))->addThing(effect(), -1);
        for(int dx = 0; dx < 3; ++dx)
            put(Position(uint16_t(101 + dx), 100, 6), {item(Ground), item(Top)});
        for(const TilePtr& tile : g_map.getTiles())
            for(const ThingPtr& thing : tile->getThings())
                if(thing->getThingType())
                    thing->getThingType()->getTexture(0);
        effect()->getThingType()->getTexture(0);
    }

    // One frame recorded on a thread of its own, as the processing thread does, and replayed here.
    Image drawFrame(const Rect& rect)
    {
        g_graphicsDispatcher.poll(); // the frame buffer's size
        std::thread([&] {
            view->updateRect(rect);
            view->preDraw();
            view->recordMap();
            view->recordLight();
        }).join();
        g_painter->clear(Color(0, 0, 64));
        g_drawPool.draw();
        return screen();
    }
};

TEST_F(MapViewGoldenTest, TheViewDrawsItsFloorsZoomLevelsShadowAndLight)
{
    const struct
    {
        const char* name;
        Size visible;
        Position camera;
        Krv::FloorViewMode mode;
        float shadow;
        uint8_t ambient; // 255: daylight, no light pass
    } cases[] = {
        {"floor7", {5, 3}, {100, 100, 7}, Krv::Normal, 0, 255},
        {"zoomedout", {11, 5}, {100, 100, 7}, Krv::Normal, 0, 255},
        {"upperfloor", {5, 3}, {101, 100, 7}, Krv::ShowAll, 0, 255}, // floor 6 over the top row
        {"shadow", {5, 3}, {101, 99, 6}, Krv::Normal, 0.5f, 255},
        {"light", {5, 3}, {100, 100, 7}, Krv::Normal, 0, 60},
    };
    for(const auto& c : cases) {
        SCOPED_TRACE(c.name);
        view->setVisibleDimension(c.visible);
        view->setCameraPosition(c.camera);
        view->setFloorViewMode(c.mode);
        view->setShadowFloorIntensity(c.shadow);
        g_map.setLight(Light{c.ambient, 215});
        view->setDrawLights(c.ambient < LightView::DarkLimit);
        const Image shown = drawFrame(Rect(20, 2, 160, 96));
        // nearest sampling at whole scales is exact; the light map is smooth, so a little room
        EXPECT_TRUE(golden::matches(shown, std::string("tests/client/mapview/golden/") + c.name + ".png", 3));
    }
}

} // namespace

namespace {

TEST_F(MapViewGoldenTest, AFrameBufferBeyondTheDriversTextureLimitIsRefused)
{
    // the limit is the driver's own (Mesa's differs from others): a view is refused only past it
    const int limit = g_graphics.getMaxTextureSize();
    ASSERT_GT(limit, 0);
    view->setLimitVisibleDimension(false);
    view->setVisibleDimension(Size(99, 99));
    const bool fits = (99 + 3) * 32 <= limit;
    EXPECT_EQ(view->getVisibleDimension() == Size(99, 99), fits);
    if(fits) {
        g_graphicsDispatcher.poll();
        EXPECT_EQ(g_drawPool.get(DrawPoolType::MAP)->getFrameBuffer()->getSize(), Size(102 * 32, 102 * 32));
    }
}

} // namespace

namespace {

TEST_F(MapViewGoldenTest, AMapShaderSwitchesAtOnceOrFadesOutFirst)
{
    g_shaders.createFragmentShaderFromCode("red", "void main() { gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0); }", true);
    g_shaders.createFragmentShaderFromCode("green", "void main() { gl_FragColor = vec4(0.0, 1.0, 0.0, 1.0); }", true);
    g_shaders.setupMapShader("red");
    g_shaders.setupMapShader("green");
    const auto red = g_shaders.getShader("red"), green = g_shaders.getShader("green");
    ASSERT_TRUE(red && green);
    view->setVisibleDimension(Size(5, 3));
    g_map.setLight(Light{255, 215});
    view->setDrawLights(false);
    const Rect rect(20, 2, 160, 96);

    view->setShader("red", 0.0f, 0.0f);
    g_graphicsDispatcher.poll();
    EXPECT_EQ(view->getShader(), red) << "no fade-out: at once";
    const Image shownRed = drawFrame(rect);
    const uint8_t* middle = &shownRed.getPixels()[std::size_t(50 * gltest::GraphicsTest::Width + 100) * 4];
    EXPECT_EQ(int(middle[0]), 255) << "drawn through the shader";
    EXPECT_EQ(int(middle[1]), 0);

    view->setShader("green", 0.0f, 1.0f);
    g_graphicsDispatcher.poll();
    drawFrame(rect);
    EXPECT_EQ(view->getShader(), red) << "the old shader fades out first";
    EXPECT_EQ(view->getNextShader(), green);
    g_clock.setCachedMicros(g_clock.micros() + 1100 * 1000);
    drawFrame(rect);
    EXPECT_EQ(view->getShader(), green);
    EXPECT_FALSE(view->getNextShader());
    g_shaders.clear();
}

} // namespace

namespace {

// A pixel of the picture, as (r, g, b).
std::array<int, 3> pixelAt(const Image& image, const Point& at)
{
    const uint8_t* p = &image.getPixels()[std::size_t(at.y * image.getWidth() + at.x) * 4];
    return {p[0], p[1], p[2]};
}

// Two tiles of row 101 hold a top item and an attached effect moved 8 pixels right of it: on
// (99, 101) the effect goes behind the tile's things, on (101, 101) in front of them, with a
// particle effect over that tile's top left corner. (A low item, drawn at an earlier draw order,
// would show under either.)
TEST_F(MapViewGoldenTest, ATileDrawsItsAttachedEffectsBehindAndInFrontAndItsParticles)
{
    registerThingsLuaInterface();
    write("fx.zrps", "Particle\n  name: dot\n  duration: 100\n  velocity: 0\n  acceleration: 0\n"
                     "  position-radius: 0\n  size: 6 6\n  colors: #ff00ff\n"
                     "Effect\n  name: dots\n  System\n    Emitter\n      particle-type: dot\n"
                     "      burst-rate: 1\n      burst-count: 1\n");
    ASSERT_TRUE(g_particles.importParticle("/fx"));
    const Position behindAt(99, 101, 7), frontAt(101, 101, 7);
    for(const Position& pos : {behindAt, frontAt}) {
        const TilePtr tile = put(pos, {item(Top)});
        const AttachedEffectPtr effect = AttachedEffect::create(1, Krv::ThingCategoryEffect);
        effect->setOffset(-8, 0);
        effect->setOnTop(pos == frontAt);
        tile->attachEffect(effect);
    }
    g_map.getTile(frontAt)->attachParticleEffect("dots");
    g_dispatcher.poll();
    g_clock.setCachedMicros(g_clock.micros() + 50 * 1000);
    g_particles.poll();

    view->setVisibleDimension(Size(5, 3));
    view->setCameraPosition(Position(100, 100, 7));
    g_map.setLight(Light{255, 215});
    view->setDrawLights(false);
    const Image shown = drawFrame(Rect(20, 2, 160, 96));
    EXPECT_TRUE(golden::matches(shown, "tests/client/mapview/golden/attached.png", 3));

    // Whole scale: the tile at the centre of the 5 x 3 view, (100, 100), has its corner at (84, 34).
    const Point behind(20 + 32, 2 + 64), front(20 + 96, 2 + 64);
    // The effect's sprite fills columns 10 to 21 of a tile, and 18 to 29 moved; the top item's 8 to 23.
    const auto effectOnly = [](const Point& tile) { return tile + Point(26, 15); };
    const auto both = [](const Point& tile) { return tile + Point(20, 15); };
    const auto itemOnly = [](const Point& tile) { return tile + Point(12, 15); };
    const auto effectColour = pixelAt(shown, effectOnly(behind));
    EXPECT_EQ(pixelAt(shown, effectOnly(front)), effectColour);
    EXPECT_NE(effectColour, pixelAt(shown, behind + Point(4, 4))) << "the effect is drawn over the ground";
    EXPECT_EQ(pixelAt(shown, both(behind)), pixelAt(shown, itemOnly(behind))) << "behind the top item";
    EXPECT_NE(pixelAt(shown, both(behind)), effectColour);
    EXPECT_EQ(pixelAt(shown, both(front)), effectColour) << "in front of the top item";
    // The particle's 6 x 6 square is centred on the tile's corner.
    EXPECT_EQ(pixelAt(shown, front + Point(1, 1)), (std::array<int, 3>{255, 0, 255}));
    EXPECT_NE(pixelAt(shown, front + Point(4, 4)), (std::array<int, 3>{255, 0, 255}));
    g_particles.terminate();
}

} // namespace
