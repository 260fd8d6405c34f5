/*
 * Checks how an item turns its id, count, position and the clock into the pattern and phase it
 * shows. The fixture loads six small item types with different pattern sizes, and the tests set an
 * item's state and compare the outcome with numbers that follow from those sizes. The game clock
 * and the thing rules are global, so a test can freeze time through the cached clock or switch a
 * version field under an existing item; setup puts the client version in place again for each
 * test.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "client/game/item.h"
#include "client/lua/tilebindings.h"
#include "client/map/lightview.h"
#include "client/things/thingrules.h"
#include "client/game/attachedeffect.h"
#include "foundation/dispatch/clock.h"
#include "graphics/support/recordingpool.h"
#include "client/things/support/thingkinds.h"
#include "client/things/support/thingtexturetest.h"
#include "support/luaeval.h"

using namespace assetgen;

namespace {

enum ItemId : uint16_t
{
    // Ids count up from 100 in the order of the things given to load in SetUp, so a new type has
    // to take the same place in both lists.
    Plain = 100, Coins, Vial, Tiled, Animated, Lamp
};

class ItemTest : public ThingTextureTest
{
protected:
    void SetUp() override
    {
        ThingTextureTest::SetUp();
        DatGroup coins = group(1, 1, {1}, 4);
        // Four patterns across and two down give a stack eight pictures; the vial has the same
        // shape.
        coins.patternY = 2;
        DatGroup vial = group(1, 1, {1}, 4);
        vial.patternY = 2;
        DatGroup tiled = group(1, 1, {1}, 2);
        tiled.patternY = 3;
        tiled.patternZ = 2;
        load({{{DatThing{}, thing(coins).attr(5), thing(vial).attr(10), thing(tiled),
                thing(group(1, 1, {1}, 1, 1, 4)), attr1100::lit()}}},
             {patterned(1)});
        registerTileLuaInterface();
        thingRules().version.clientVersion = 1100;
    }
    void TearDown() override
    {
        // g_clock outlives the fixture, so a frozen time would carry over into later tests.
        g_clock.setCachedMicros(g_clock.realMicros());
        ThingTextureTest::TearDown();
    }

    static std::pair<int, int> patterns(const Item& item) { return {item.getPatternX(), item.getPatternY()}; }
    static void setMillis(int64_t millis) { g_clock.setCachedMicros(millis * 1000); }
};

} // namespace

// The loaded types cover 100 to 105, so Lamp + 1 is the first id past the end.
TEST_F(ItemTest, IdsOutsideTheItemTypesBecomeZero)
{
    EXPECT_EQ(Item::create(0)->getId(), 0u);
    EXPECT_EQ(Item::create(Lamp + 1)->getId(), 0u);
    EXPECT_EQ(Item::create(-5)->getId(), 0u);
    EXPECT_EQ(Item::create(Coins)->getId(), Coins);
}

// Counts 1 to 4 have a picture each in the first row; the second row changes at 5, 10, 25 and 50,
// so 24 still shows (1, 1) and 25 shows (2, 1). A count of 0 looks like 1 but is kept as 0.
TEST_F(ItemTest, StackablePatternsFollowTheCount)
{
    const std::vector<std::tuple<int, int, int>> cases{{0, 0, 0},  {1, 0, 0},  {4, 3, 0},  {5, 0, 1},   {9, 0, 1},
                                                       {10, 1, 1}, {24, 1, 1}, {25, 2, 1}, {49, 2, 1},  {50, 3, 1},
                                                       {100, 3, 1}};
    const ItemPtr coins = Item::create(Coins);
    for(const auto& [count, x, y] : cases) {
        coins->setCount(count);
        EXPECT_EQ(patterns(*coins), std::make_pair(x, y)) << "count " << count;
        EXPECT_EQ(coins->getCount(), count);
    }
    EXPECT_EQ(Item::create(Plain)->getCount(), 1);
}

TEST_F(ItemTest, FluidsTranslateTheirSubtypeWithTheNewFluidFeature)
{
    const ItemPtr vial = Item::create(Vial);
    vial->setCount(2);
    // The subtype runs through rows of four: 2 % 4 = 2 across and 2 / 4 = 0 down. Once the feature
    // is on, the translated 7 gives 7 % 4 = 3 and 7 / 4 = 1.
    EXPECT_EQ(patterns(*vial), std::make_pair(2, 0));
    thingRules().version.features.setFeature(Krv::GameNewFluids, true);
    vial->setCount(2); // s = 7
    EXPECT_EQ(patterns(*vial), std::make_pair(3, 1));
    vial->setCount(21); // beyond the table: 0
    EXPECT_EQ(patterns(*vial), std::make_pair(0, 0));
    // Translation only picks the picture; the subtype itself keeps the value that was set.
    EXPECT_EQ(vial->getSubType(), 21);
}

TEST_F(ItemTest, SubTypeOfOtherItemsDependsOnTheVersion)
{
    const ItemPtr sword = Item::create(Plain);
    sword->setCount(7);
    // The version counts when the subtype is asked for, not when the item is made: the same stored
    // 7 answers 1, then 0.
    thingRules().version.clientVersion = 860;
    EXPECT_EQ(sword->getSubType(), 1);
    thingRules().version.clientVersion = 1100;
    EXPECT_EQ(sword->getSubType(), 0);
    EXPECT_EQ(sword->getCountOrSubType(), 7);
}

TEST_F(ItemTest, OtherItemsTakeTheirPatternsFromThePosition)
{
    const ItemPtr item = Item::create(Tiled);
    // Each axis is the coordinate modulo its pattern size: 101 % 2, 205 % 3 and 7 % 2 are all 1.
    item->setPosition(Position(101, 205, 7));
    EXPECT_EQ(patterns(*item), std::make_pair(1, 1));
    EXPECT_EQ(item->getPatternZ(), 1);
}

TEST_F(ItemTest, DurationRunsOnlyWhileTheClockRuns)
{
    setMillis(10'000);
    const ItemPtr item = Item::create(Plain);
    item->setDurationTime(30);
    EXPECT_EQ(item->getDurationTime(), 30u);
    item->startDurationClock();
    // 10.5 s have gone, which leaves 19.5 s and reads as 19. Stopping stores 20, and the next
    // start counts down from there.
    setMillis(20'500);
    EXPECT_EQ(item->getDurationTime(), 19u);
    item->stopDurationClock();
    EXPECT_EQ(item->getDurationTime(), 20u); // rounded up when stopped
    item->startDurationClock();
    // 39.5 s pass with only 20 left; the unsigned result stops at 0 and does not wrap.
    setMillis(60'000);
    EXPECT_EQ(item->getDurationTime(), 0u);
}

TEST_F(ItemTest, ClockAnimationFollowsTheGameClock)
{
    const ItemPtr item = Item::create(Animated);
    setMillis(1250); // 4 phases of 500 ms
    EXPECT_EQ(item->calculateAnimationPhase(), 2);
    item->setAnimate(false);
    EXPECT_EQ(item->calculateAnimationPhase(), 0);
    item->setAnimate(true);
    item->setClockAnimation(false);
    // The clock would give 5000 / 500 % 4 = 2 here. The item's own animation steps from 0 to 1
    // instead, and a second call at the same moment does not step again.
    setMillis(5000);
    EXPECT_EQ(item->calculateAnimationPhase(), 1);
    EXPECT_EQ(item->calculateAnimationPhase(), 1);
    setMillis(5500);
    EXPECT_EQ(item->calculateAnimationPhase(), 2);
}

TEST_F(ItemTest, AnItemWithAHiddenOwnerDrawsNothing)
{
    drawtest::RecordingPools pools;
    const ItemPtr lamp = Item::create(Lamp);
    lamp->setMarked(Color(255, 0, 0));
    // A new light view for each call makes the returned count belong to that one draw.
    const auto drawn = [&] {
        LightView light;
        light.setDark(true); // a lit view takes lights
        g_drawPool.get(DrawPoolType::MAP)->repaint();
        drawtest::RecordingPools::frame(DrawPoolType::MAP, [&] { lamp->draw(Point(10, 20), true, &light); });
        return light.getSources().size();
    };
    EXPECT_EQ(drawn(), 1u);

    auto hiding = std::make_shared<AttachedEffect>();
    hiding->setHideOwner(true);
    lamp->attachEffect(hiding);
    EXPECT_EQ(drawn(), 0u);
}

TEST_F(ItemTest, CloneCopiesStateFieldsAndAttachmentsApart)
{
    const ItemPtr item = Item::create(Coins);
    item->setCount(30);
    item->setTier(3);
    item->setTooltip("gold");
    item->setPosition(Position(5, 6, 7));
    item->setMarked(Color(255, 0, 0));
    item->attachEffect(std::make_shared<AttachedEffect>());
    g_lua.pushObject(item);
    g_lua.setGlobal("item");
    evalLua<bool>("item.note = 'mine' return true");

    const ItemPtr copy = item->clone();
    EXPECT_EQ(copy->getId(), Coins);
    EXPECT_EQ(copy->getCount(), 30);
    EXPECT_EQ(copy->getTier(), 3);
    EXPECT_EQ(copy->getTooltip(), "gold");
    EXPECT_EQ(copy->getPosition(), Position(5, 6, 7));
    EXPECT_TRUE(copy->isMarked());
    EXPECT_EQ(patterns(*copy), patterns(*item));
    EXPECT_EQ(copy->getAttachedEffects(), item->getAttachedEffects());

    // The lists held the same effects, so this shows that the copy has a list of its own.
    copy->clearAttachedEffects(true);
    EXPECT_EQ(item->getAttachedEffects().size(), 1u);
    g_lua.pushObject(copy);
    g_lua.setGlobal("copy");
    EXPECT_EQ(evalLua<std::string>("copy.note = 'theirs' return item.note .. ' ' .. copy.note"), "mine theirs");
}
