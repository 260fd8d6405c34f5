#include <gtest/gtest.h>

#include "client/ui/uicreature.h"
#include "foundation/dispatch/eventdispatcher.h"
#include "foundation/zrml/zrmldocument.h"
#include "graphics/drawpool/drawpoolmanager.h"
#include "graphics/support/recordingpool.h"
#include "support/widgettest.h"

using namespace widgettest;

namespace {

// Creature types up to 130 of one sprite, so that outfits of those look types are valid.
class UICreatureTest : public ClientWidgetTest
{
protected:
    void SetUp() override
    {
        ClientWidgetTest::SetUp();
        std::vector<assetgen::DatThing> creatures(130, thing(group(1, 1, {1})));
        load({{{thing(group(1, 1, {1}))}, creatures}}, {patterned(40)});
    }
};

} // namespace

TEST_F(UICreatureTest, WithoutACreatureTheDirectionIsInvalid)
{
    const auto widget = make<UICreature>(Rect(0, 0, 32, 32));
    EXPECT_EQ(lua(widget, "w:setDirection(1) return w:getDirection()"), "8");
    EXPECT_FALSE(widget->getCreature());
}

TEST_F(UICreatureTest, FrameTilesStayBetweenTwoAndEight)
{
    const auto widget = make<UICreature>(Rect(0, 0, 32, 32));
    const std::pair<int, int> cases[] = {{0, 2}, {1, 2}, {2, 2}, {5, 5}, {8, 8}, {9, 8}, {255, 8}};
    for(const auto& [set, stored] : cases) {
        widget->setFrameTiles(uint8_t(set));
        EXPECT_EQ(widget->getFrameTiles(), stored) << set;
    }
}

TEST_F(UICreatureTest, StyleOutfitKeysBuildOnTheCurrentOutfit)
{
    const auto widget = make<UICreature>(Rect(0, 0, 32, 32));
    widget->parseCustomStyle(ZRMLDocument::parseText("C\n  outfit-direction: 1\n  outfit-id: 128\n  outfit-head: 94\n"
                                                     "  creature-size: 48\n  creature-center: false\n",
                                                     "test")
                                 ->at("C"));
    ASSERT_TRUE(widget->getCreature());
    const Outfit& outfit = widget->getCreature()->getOutfit();
    EXPECT_EQ(outfit.getCategory(), Krv::ThingCategoryCreature);
    EXPECT_EQ(outfit.getId(), 128);
    EXPECT_EQ(outfit.getHead(), 94);
    EXPECT_EQ(widget->getDirection(), Krv::East);
    EXPECT_EQ(widget->getRect(), Rect(0, 0, 48, 48));
    EXPECT_FALSE(widget->isCentered());
}

TEST_F(UICreatureTest, AShaderSetEarlyReachesTheCreatureMadeLater)
{
    const auto widget = make<UICreature>(Rect(0, 0, 32, 32));
    widget->setShader("unknown");
    EXPECT_FALSE(widget->hasShader());
    Outfit outfit;
    outfit.setCategory(Krv::ThingCategoryCreature);
    outfit.setId(5);
    widget->setOutfit(outfit);
    EXPECT_FALSE(widget->hasShader()) << "no shader of that name";
    EXPECT_EQ(widget->getCreature()->getOutfit().getId(), 5);
}

TEST_F(UICreatureTest, DrawingOnlyQueuesTheWriteBackForTheProcessingThread)
{
    const auto widget = make<UICreature>(Rect(0, 0, 32, 32));
    const auto shown = std::make_shared<Creature>();
    Outfit outfit;
    outfit.setCategory(Krv::ThingCategoryCreature);
    outfit.setId(7);
    shown->setOutfit(outfit);
    widget->setCreature(shown);
    widget->setImageColor(Color(255, 0, 0));
    outfit.setId(9);
    widget->setOutfit(outfit);
    outfit.setId(11);
    shown->setOutfit(outfit); // the game changes it; the widget's copy is the reference

    drawtest::RecordingPools pools;
    drawtest::RecordingPools::frame(DrawPoolType::FOREGROUND,
                                    [&] { widget->draw(widget->getRect(), DrawPoolType::FOREGROUND); });
    EXPECT_EQ(shown->getOutfit().getId(), 11) << "not while recording";
    EXPECT_FALSE(shown->isMarked());
    g_dispatcher.poll();
    EXPECT_EQ(shown->getOutfit().getId(), 9);
    EXPECT_TRUE(shown->isMarked());
}
