#include <gtest/gtest.h>

#include <numeric>
#include <optional>
#include <thread>

#include "client/game/creature/localplayer.h"
#include "client/game/creature/outfit.h"
#include "client/things/thingtypemanager.h"
#include "foundation/dispatch/clock.h"
#include "graphics/app/graphicalapplication.h"
#include "graphics/support/drawpooltest.h"
#include "mapviewscene.h"
#include "support/goldenimage.h"

using namespace assetgen;

namespace {

// Real creatures on the map view, drawn through OpenGL: the body, the bars and their colours.
class CreatureDrawTest : public mapviewtest::MapViewScene<gltest::DrawPoolTest>
{
protected:
    void SetUp() override
    {
        MapViewScene::SetUp();
        if(IsSkipped())
            return;
        g_app.optimize(false);
        g_lua.registerClass<LocalPlayer, Player>();
        groundAround(3, 2);
        g_map.setLight(Light{255, 215});
        view->setVisibleDimension(Size(5, 3));
        view->setDrawLights(false);
        view->setDrawHealthBars(true);
        view->setDrawManaBar(true);
    }

    template<typename T>
    std::shared_ptr<T> place(uint8_t health, Outfit outfit = plainOutfit(1))
    {
        auto creature = std::make_shared<T>();
        creature->setId(0x10000001);
        creature->setOutfit(outfit);
        creature->setHealthPercent(health);
        creature->setDirection(Krv::North); // the generated type has one pattern, the first direction
        put(Center, {creature});
        creature->getThingType()->getTexture(0);
        return creature;
    }

    Image drawFrame(const Rect& mapRect = Rect(20, 2, 160, 96))
    {
        g_graphicsDispatcher.poll();
        std::thread([&] {
            view->updateRect(mapRect);
            view->preDraw();
            view->recordMap();
        }).join();
        g_painter->clear(Color(0, 0, 64));
        g_drawPool.draw();
        return screen();
    }

    static Outfit plainOutfit(uint16_t lookType)
    {
        Outfit outfit;
        outfit.setCategory(Krv::ThingCategoryCreature);
        outfit.setId(lookType);
        return outfit;
    }
    // The generated type 2 has a white body whose left half is tinted by the body colour and
    // whose right half by the feet colour.
    static Outfit colouredOutfit(int body, int feet)
    {
        Outfit outfit = plainOutfit(2);
        outfit.setBody(body);
        outfit.setFeet(feet);
        return outfit;
    }
    static PaperdollPtr paperdoll(int body, int feet)
    {
        auto doll = std::make_shared<Paperdoll>(1, 2);
        doll->setThingType(g_things.getThingType(2, Krv::ThingCategoryCreature));
        doll->setBodyColor(uint8_t(body));
        doll->setFeetColor(uint8_t(feet));
        return doll;
    }
    // The middle of the centre tile, inside the creature's body.
    static constexpr Point BodyCentre{20 + 2 * 32 + 16, 2 + 32 + 16};
    static Color pixelAt(const Image& image, const Point& p)
    {
        const uint8_t* px = image.getPixel(p.x, p.y);
        return Color(px[0], px[1], px[2], px[3]);
    }
    static int count(const Image& image, const Color& color)
    {
        const std::vector<int> runs = runsOf(image, color);
        return std::accumulate(runs.begin(), runs.end(), 0);
    }

    // The first pixel of exactly this colour, row by row, top first; (-1, -1) when there is none.
    static Point firstOf(const Image& image, const Color& color)
    {
        for(int y = 0; y < image.getHeight(); ++y)
            for(int x = 0; x < image.getWidth(); ++x)
                if(pixelAt(image, Point(x, y)) == color)
                    return Point(x, y);
        return Point(-1, -1);
    }

    // The widths of the runs of exactly this colour, row by row, top first.
    static std::vector<int> runsOf(const Image& image, const Color& color)
    {
        std::vector<int> runs;
        const uint8_t* px = image.getPixels().data();
        for(int y = 0; y < image.getHeight(); ++y) {
            int run = 0;
            for(int x = 0; x <= image.getWidth(); ++x) {
                const uint8_t* p = px + std::size_t(y * image.getWidth() + std::min(x, image.getWidth() - 1)) * 4;
                const bool same = x < image.getWidth() && p[0] == color.r() && p[1] == color.g() && p[2] == color.b();
                if(same) {
                    ++run;
                } else if(run > 0) {
                    runs.push_back(run);
                    run = 0;
                }
            }
        }
        return runs;
    }
};

TEST_F(CreatureDrawTest, TheHealthBarFillFollowsThePercentAndNeverPassesTheBar)
{
    const struct
    {
        uint8_t health;
        int fill;
    } cases[] = {
        {45, 13},  // int(0.45 x 29)
        {100, 29},
        {255, 29}, // a server's out-of-range value draws a full bar, not a longer one
    };
    for(const auto& c : cases) {
        SCOPED_TRACE(int(c.health));
        auto creature = place<Monster>(c.health);
        const Image shown = drawFrame();
        const std::vector<int> runs = runsOf(shown, creature->getInformationColor());
        EXPECT_EQ(runs, std::vector<int>(2, c.fill)) << "the two inner rows of one bar";
        g_map.removeThing(creature);
    }
}

// The information is placed as the map's texts are: from the view's frame buffer into the
// widget's rectangle, so it stays over the creature wherever the map widget stands. The bar
// begins at int(x - 15.5) with x 16 pixels right of the tile's corner: its fill one pixel further.
TEST_F(CreatureDrawTest, TheInformationStaysOverTheCreatureWhereverTheMapIsShown)
{
    auto creature = place<Monster>(100);
    const Color body = pixelAt(drawFrame(), BodyCentre);
    std::optional<int> rowsAbove;
    for(const Point corner : {Point(20, 2), Point(36, 4)}) {
        SCOPED_TRACE(corner.x);
        const Image shown = drawFrame(Rect(corner, Size(160, 96)));
        const Point tile = corner + Point(2 * 32, 32);
        ASSERT_EQ(pixelAt(shown, tile + Point(16, 16)), body) << "the body on its tile";
        const Point fill = firstOf(shown, creature->getInformationColor());
        EXPECT_EQ(fill.x, tile.x + 1);
        EXPECT_LT(fill.y, tile.y) << "above the tile";
        if(rowsAbove)
            EXPECT_EQ(tile.y - fill.y, *rowsAbove) << "as far above it";
        rowsAbove = tile.y - fill.y;
    }
}

TEST_F(CreatureDrawTest, AMonsterIsDrawnWithItsBodyAndBar)
{
    place<Monster>(45);
    EXPECT_TRUE(golden::matches(drawFrame(), "tests/client/mapview/golden/creature.png", 0));
}

// Outfit and mount each show the phase of their own animation: 700 ms into a cycle of both, the
// outfit (type 3, left half) its second of two, green, the mount (type 4, right half) its third
// of three, magenta.
TEST_F(CreatureDrawTest, AMountedCreatureDrawsOutfitAndMountInTheirOwnPhases)
{
    Outfit outfit = plainOutfit(3);
    outfit.setMount(4);
    auto creature = place<Monster>(100, outfit);
    for(int phase = 0; phase < 3; ++phase)
        g_things.getThingType(4, Krv::ThingCategoryCreature)->getTexture(phase);
    creature->getThingType()->getTexture(1);
    const int64_t cycles = 1000 * 999; // the outfit's phases last 500 ms, the mount's 333
    g_clock.setCachedMicros((g_clock.millis() / cycles + 1) * cycles * 1000 + 700 * 1000);
    const Image shown = drawFrame();
    EXPECT_EQ(pixelAt(shown, BodyCentre - Point(8, 0)), Color(0, 255, 0)) << "the outfit's phase";
    EXPECT_EQ(pixelAt(shown, BodyCentre + Point(8, 0)), Color(255, 0, 255)) << "the mount's phase";
    outfit.setMount(0);
    creature->setOutfit(outfit);
    const Image unmounted = drawFrame();
    EXPECT_EQ(pixelAt(unmounted, BodyCentre - Point(8, 0)), Color(0, 255, 0));
    EXPECT_NE(pixelAt(unmounted, BodyCentre + Point(8, 0)), Color(255, 0, 255)) << "no mount without one";
}

TEST_F(CreatureDrawTest, TheLocalPlayerShowsAManaShieldBarOnlyForItsVocations)
{
    const struct
    {
        uint8_t vocation;
        bool shield;
    } cases[] = {{1, false}, {3, true}, {14, true}};
    for(const auto& c : cases) {
        SCOPED_TRACE(int(c.vocation));
        auto player = place<LocalPlayer>(100);
        player->setVocation(c.vocation);
        player->setMana(50, 100);
        player->setManaShield(30, 60);
        const Image shown = drawFrame();
        EXPECT_EQ(runsOf(shown, Color(0, 0, 255)), std::vector<int>(2, 14)) << "int(0.5 x 29)";
        EXPECT_EQ(runsOf(shown, Color(128, 0, 128)).size(), c.shield ? 2u : 0u);
        g_map.removeThing(player);
    }
}

TEST_F(CreatureDrawTest, DeadCreaturesLeaveTheMapFromTheirVersionOn)
{
    const Image empty = drawFrame();
    for(const uint16_t version : {1100, 1273}) {
        SCOPED_TRACE(version);
        thingRules().version.clientVersion = version;
        auto creature = place<Monster>(0);
        const bool drawn = drawFrame().getPixels() != empty.getPixels();
        EXPECT_EQ(drawn, version < 1273) << "older versions draw the body, without bars";
        g_map.removeThing(creature);
    }
    thingRules().version.clientVersion = 1100;
}

// The mask's left half (its red part) takes the body colour and its right half (blue) the feet
// colour; the top row, outside the mask, stays white. Without outfit colours the body stays white.
TEST_F(CreatureDrawTest, OutfitColoursTintTheMaskedPartsOfTheBody)
{
    const int body = 94, feet = 10;
    const int half = 16 * 31;
    view->setDrawHealthBars(false);
    for(const bool colours : {true, false}) {
        SCOPED_TRACE(colours);
        auto creature = place<Monster>(100, colouredOutfit(body, feet));
        creature->setDrawOutfitColor(colours);
        const Image shown = drawFrame();
        EXPECT_EQ(count(shown, getOutfitColor(body)), colours ? half : 0);
        EXPECT_EQ(count(shown, getOutfitColor(feet)), colours ? half : 0);
        EXPECT_EQ(count(shown, Color::white), colours ? 32 : 32 * 32);
        g_map.removeThing(creature);
    }
}

// A paperdoll over the outfit hides the body; under it, the body shows where it is drawn and the
// paperdoll around it. Its own colours tint its mask; its addon pattern draws only when set.
TEST_F(CreatureDrawTest, PaperdollsDrawOnTheirSideOfTheOutfitWithTheirColoursAndAddons)
{
    const int body = 94, feet = 10;
    const Color black(0, 0, 0);
    const int addonSquare = 8 * 8;
    const struct
    {
        const char* name;
        bool onTop;
        uint32_t addons;
        bool onlyAddon;
        bool bodyHidden;
        int tinted; // pixels in the paperdoll's body colour
        int addon;  // pixels of its addon square
    } cases[] = {
        {"over the outfit", true, 0, false, true, 16 * 31, 0},
        {"under the outfit", false, 0, false, false, -1, 0},
        {"with its addon", true, 1, false, true, 16 * 31 - addonSquare / 2, addonSquare},
        {"only its addon", true, 1, true, false, 0, addonSquare},
    };
    view->setDrawHealthBars(false);
    auto bare = place<Monster>(100);
    const Image plain = drawFrame();
    const int bodyColour = count(plain, pixelAt(plain, BodyCentre));
    ASSERT_GT(bodyColour, 0);
    g_map.removeThing(bare);
    for(const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto creature = place<Monster>(100);
        const PaperdollPtr doll = paperdoll(body, feet);
        doll->setOnTop(c.onTop);
        doll->setAddons(c.addons);
        doll->setOnlyAddon(c.onlyAddon);
        creature->attachPaperdoll(doll);
        const Image shown = drawFrame();
        EXPECT_EQ(count(shown, pixelAt(plain, BodyCentre)) == 0, c.bodyHidden);
        if(c.tinted >= 0)
            EXPECT_EQ(count(shown, getOutfitColor(body)), c.tinted);
        else
            EXPECT_GT(count(shown, getOutfitColor(body)), 0) << "around the body";
        EXPECT_EQ(count(shown, black), c.addon);
        g_map.removeThing(creature);
    }
}

} // namespace

// A creature at 150 % grows about the middle of its tile: the pool draws it at 1.5 and its point
// moves back on each axis by int(int((32 + that axis's displacement) / 2) x 0.5); the type then
// draws its sprite displaced by int(-displacement x 1.5) from there, 48 pixels a side.
TEST_F(CreatureDrawTest, AScaledCreatureGrowsAboutItsMiddleOnEachAxis)
{
    const Color orange(250, 120, 0);
    const Point tile(20 + 2 * 32, 2 + 32); // the centre tile's corner on the screen
    const struct
    {
        uint16_t lookType;
        Point displacement;
    } cases[] = {{5, {2, 10}}, {6, {10, 2}}};
    view->setDrawHealthBars(false);
    for(const auto& c : cases) {
        SCOPED_TRACE(c.lookType);
        auto creature = place<Monster>(100, plainOutfit(c.lookType));
        creature->setScaleFactor(1.5f, 0);
        const Image shown = drawFrame();
        const Point back(int(((32 + c.displacement.x) / 2) * 0.5), int(((32 + c.displacement.y) / 2) * 0.5));
        const Point corner = tile - back - Point(int(c.displacement.x * 1.5), int(c.displacement.y * 1.5));
        EXPECT_EQ(count(shown, orange), 48 * 48);
        EXPECT_EQ(pixelAt(shown, corner), orange) << corner.x << "," << corner.y;
        EXPECT_EQ(pixelAt(shown, corner + Point(47, 47)), orange);
        EXPECT_NE(pixelAt(shown, corner - Point(1, 1)), orange);
        EXPECT_NE(pixelAt(shown, corner + Point(48, 48)), orange);
        g_map.removeThing(creature);
    }
}
