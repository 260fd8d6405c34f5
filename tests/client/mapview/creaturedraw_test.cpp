#include <gtest/gtest.h>

#include <thread>

#include "client/game/creature/localplayer.h"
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
    std::shared_ptr<T> place(uint8_t health)
    {
        auto creature = std::make_shared<T>();
        creature->setId(0x10000001);
        Outfit outfit;
        outfit.setCategory(Krv::ThingCategoryCreature);
        outfit.setId(1);
        creature->setOutfit(outfit);
        creature->setHealthPercent(health);
        creature->setDirection(Krv::North); // the generated type has one pattern, the first direction
        put(Center, {creature});
        creature->getThingType()->getTexture(0);
        return creature;
    }

    Image drawFrame()
    {
        g_graphicsDispatcher.poll();
        std::thread([&] {
            view->updateRect(Rect(20, 2, 160, 96));
            view->preDraw();
            view->recordMap();
        }).join();
        g_painter->clear(Color(0, 0, 64));
        g_drawPool.draw();
        return screen();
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

TEST_F(CreatureDrawTest, AMonsterIsDrawnWithItsBodyAndBar)
{
    place<Monster>(45);
    EXPECT_TRUE(golden::matches(drawFrame(), "tests/client/mapview/golden/creature.png", 0));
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

} // namespace
