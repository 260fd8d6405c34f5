/*
 * Checks how task board and soulseal messages become Lua events, and checks apart from any session
 * the functions that work out values the server does not send. The session tests build a message,
 * play it and compare the event text; one message can fire several events, parted by "; ". SetUp
 * loads a small set of races, because the preferred-race and soulseal lists are drawn from the
 * races the client knows. The wall clock, the entry allowance of a server message and the replaced
 * Lua handlers each need steps in a set order, noted where they occur.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "client/game/game.h"
#include "client/lua/records/taskboardrecords.h"
#include "client/protocol/bestiary/taskboardvalues.h"
#include "support/testworld/huntingmessages.h"
#include "support/testworld/playersessiontest.h"
#include "support/testworld/worldraces.h"

using namespace testworld;

namespace {

using messages::taskBoard;
using messages::Writer;

// The task board's three subtypes and the soulseal list, over the test world's races.
class TaskBoardTest : public PlayerSessionTest
{
protected:
    void SetUp() override
    {
        PlayerSessionTest::SetUp();
        // Loaded before a message is played, as the expected lists {7, 21, 22} come from here. A
        // fatal failure in SetUp keeps the test body from running, so missing races do not show up
        // as wrong events.
        ASSERT_TRUE(loadWorldRaces(userDir));
        recordEvents("'onBountyTaskData', 'onBountyPreferredData', 'onWeeklyTaskData', 'onTaskHuntingShopData', "
                     "'onSoulsealsData'");
    }

    // Four upgrades: level 26 (cost 100), 166 (cost 100), 165 (cost 0) and 20 (cost 50).
    static std::string upgrades()
    {
        // An upgrade is level, a byte shown in no field, the active flag and a 16-bit cost. Its
        // place in the list, 0 to 3, picks the scale its level is valued on, so the order matters.
        return Writer{}.u8(26).u8(9).u8(1).u16(100).u8(166).u8(9).u8(0).u16(100).u8(165).u8(9).u8(0).u16(0)
            .u8(20).u8(9).u8(1).u16(50).bytes;
    }
    // The weekly board's closing fields: difficulty byte, experiences 1000 and 2000, 1 and 2
    // tasks completed, the progress byte, the unlocked-difficulty byte, the end time, the
    // extra-slot byte, points 30 and soulseals 4.
    static std::string weeklyTail(uint8_t difficulty, uint8_t progress, uint8_t unlocked, uint32_t endTime, uint8_t extra)
    {
        return Writer{}.u8(difficulty).u32(1000).u32(2000).u8(1).u8(2).u8(progress).u8(unlocked).u32(endTime).u8(extra)
            .u32(30).u32(4).bytes;
    }
};

// A next value is given only below the cap and with a cost. Level 26 goes from 1500 to 1525; 166
// is the cap of its scale, so its next value is 0 despite the cost of 100; 165 is below the cap
// but has cost 0, so 0 again; level 20 on the last scale goes from 2000 to 2050.
const std::string Upgrades = "{{currentValue=1500, isActiveUpgrade=1, nextValue=1525, upgradeCost=100}, "
                             "{currentValue=5000, isActiveUpgrade=0, nextValue=0, upgradeCost=100}, "
                             "{currentValue=4975, isActiveUpgrade=0, nextValue=0, upgradeCost=0}, "
                             "{currentValue=2000, isActiveUpgrade=1, nextValue=2050, upgradeCost=50}}";

TEST_F(TaskBoardTest, BountyTasksThenThePreferredRaces)
{
    const std::string tasks = Writer{}.u8(2)
                                  .u8(0).u16(21).u16(100).u32(5000).u8(3).u16(40).u8(1).u8(9)
                                  .u8(1).u16(22).u16(50).u32(3000000000u).u8(1).u16(50).u8(3).u8(1).bytes;
    // The first byte of a slot is the opposite of what the event calls locked: 0 gives locked=1
    // and 1 gives locked=0. Slots are numbered from 1 by their order.
    const std::string slots = Writer{}.u8(2).u8(0).u16(21).u16(22).u8(1).u16(0).u16(7).bytes;
    // After the tasks come the reroll points, a claim byte that is also reported inverted (0 gives
    // claimDaily=1) and the difficulty byte, where 255 gives 1. The race list at the end holds all
    // the loaded races, even when the message has no slots.
    expectAll({
        {"two tasks, the board, four upgrades and two slots", 1100, {},
         taskBoard(0, tasks + Writer{}.u8(5).u8(0).u8(255).bytes + upgrades() + slots),
         "onBountyTaskData {claimDaily=1, difficulty=1, rerollPoints=5} "
         "{{currentKills=40, isActive=1, isCompleted=0, raceId=21, rarity=2, rewardPoints=3, rewardReroll=1, "
         "rewardXp=5000, taskIndex=0, totalKills=100}, "
         "{currentKills=50, isActive=0, isCompleted=1, raceId=22, rarity=1, rewardPoints=1, rewardReroll=1, "
         "rewardXp=3000000000, taskIndex=1, totalKills=50}} " + Upgrades + "; "
         "onBountyPreferredData {{locked=1, preferred=21, price=0, slot=1, unwanted=22}, "
         "{locked=0, preferred=0, price=0, slot=2, unwanted=7}} 0 {7, 21, 22}"},
        {"nothing on the board; difficulty 7 shows as 4", 1100, {},
         taskBoard(0, Writer{}.u8(0).u8(0).u8(1).u8(7).bytes + upgrades() + Writer{}.u8(0).bytes),
         "onBountyTaskData {claimDaily=0, difficulty=4, rerollPoints=0} {} " + Upgrades +
             "; onBountyPreferredData {} 0 {7, 21, 22}"},
    });
}

TEST_F(TaskBoardTest, WeeklyTasksWithTheAnyCreatureTask)
{
    // A delivery is slot index, item, two bytes, two 32-bit amounts and the claimed byte.
    const std::string deliveries = Writer{}.u8(2)
                                       .u8(0).u16(105).u8(1).u8(2).u32(10).u32(10).u8(0)
                                       .u8(1).u16(100).u8(1).u8(2).u32(0).u32(0).u8(1).bytes;
    // Two full days and 40000 seconds: the started third day counts, giving 3. This test runs on
    // the real clock, and the answer would drop to 2 only after 40000 seconds had passed.
    const uint32_t inThreeDays = static_cast<uint32_t>(std::time(nullptr)) + 2 * 86400 + 40000;
    // Kill tasks send their total before their current count and no state: 7 of 5 gives state 1, 3
    // of 10 gives state 0. The any-creature task has race 0 and is left out when its two numbers
    // are 0. Difficulty 255 shows as 1, and byte 2 shows as 3, but on an empty board only once the
    // progress byte is 1. The extra slot raises the task slots from 6 to 9.
    expectAll({
        {"any creature first, then the kill and delivery tasks", 1100, {},
         taskBoard(1, Writer{}.u16(5).u16(7).u8(1).u16(21).u16(10).u16(3).bytes + deliveries +
                          weeklyTail(255, 0, 2, inThreeDays, 1)),
         "onWeeklyTaskData {completedDeliveryTasks=2, completedKillTasks=1, currentPlayerLevel=0, difficulty=1, "
         "extraSlot=1, maxDeliveryExperience=2000, maxExperience=1000, pointsEarned=30, remainingDays=3, "
         "soulsealsEarned=4, totalTaskSlots=9, unlockedDifficulty=3, weeklyProgressFinished=0} "
         "{{current=7, raceId=0, state=1, total=5}, {current=3, raceId=21, state=0, total=10}} "
         "{{claimed=0, current=10, itemId=105, slotIndex=0, state=1, total=10}, "
         "{claimed=1, current=0, itemId=100, slotIndex=1, state=1, total=0}}"},
        {"an empty board has no difficulty and a past end no days", 1100, {},
         taskBoard(1, Writer{}.u16(0).u16(0).u8(0).u8(0).bytes + weeklyTail(2, 0, 0, 1, 0)),
         "onWeeklyTaskData {completedDeliveryTasks=2, completedKillTasks=1, currentPlayerLevel=0, difficulty=0, "
         "extraSlot=0, maxDeliveryExperience=2000, maxExperience=1000, pointsEarned=30, remainingDays=0, "
         "soulsealsEarned=4, totalTaskSlots=6, unlockedDifficulty=1, weeklyProgressFinished=0} {} {}"},
        {"finished progress alone gives the difficulty", 1100, {},
         taskBoard(1, Writer{}.u16(0).u16(0).u8(0).u8(0).bytes + weeklyTail(2, 1, 0, 0, 0)),
         "onWeeklyTaskData {completedDeliveryTasks=2, completedKillTasks=1, currentPlayerLevel=0, difficulty=3, "
         "extraSlot=0, maxDeliveryExperience=2000, maxExperience=1000, pointsEarned=30, remainingDays=0, "
         "soulsealsEarned=4, totalTaskSlots=6, unlockedDifficulty=1, weeklyProgressFinished=1} {} {}"},
    });
}

TEST_F(TaskBoardTest, TheWeeklyBoardCountsItsDaysByTheWallClock)
{
    startSession(1100, {});
    const int64_t now = 1700000000;
    // The clock belongs to the protocol object of the running session, so startSession must come
    // first. The cases then use send, which keeps that session, and not exchange, which is given a
    // version to play under.
    g_game.getProtocolGame()->setWallClock([now] { return now; });
    struct Case
    {
        int64_t endTime;
        const char* days;
    };
    // The comma after the number is part of the search, so that "remainingDays=2," cannot match 25
    // or 255. The last case is 256 days away and stays at 255, where a plain 8-bit cut would give
    // 0.
    const Case cases[]{{now + 1, "remainingDays=1,"}, {now, "remainingDays=0,"}, {now + 86400, "remainingDays=1,"},
                       {now + 86401, "remainingDays=2,"}, {now + 256 * 86400, "remainingDays=255,"}};
    for(const Case& c : cases) {
        SCOPED_TRACE(c.endTime - now);
        const std::string seen = send(taskBoard(
            1, Writer{}.u16(0).u16(0).u8(0).u8(0).bytes + weeklyTail(2, 0, 0, static_cast<uint32_t>(c.endTime), 0)));
        EXPECT_NE(seen.find(c.days), std::string::npos) << seen;
    }
}

TEST_F(TaskBoardTest, ShopOffersArriveAsTexts)
{
    // The kind comes first and decides the layout. Kind 4 has no texts, just a 16-bit counter, a
    // price and a closing byte; kinds 1, 2 and 3 have title and description, then a look type, a
    // look type with addons, or an item id.
    const std::string offers = Writer{}.u8(5)
                                   .u8(4).u16(0).u32(0).u8(0)
                                   .u8(4).u16(3).u32(250).u8(4)
                                   .u8(1).str("Hat").str("An outfit").u32(130).u32(700).u8(0)
                                   .u8(2).str("Hat addon").str("").u32(130).u8(1).u32(800).u8(4)
                                   .u8(3).str("Rune").str("Item").u32(105).u32(20).u8(0).bytes;
    // An offer's id is its place in the list, from 0. For kind 4 the counter 3 is reported as 2
    // purchases and 0 stays 0 instead of wrapping, nextCost repeats the price, and bought is 1 in
    // both cases. For the other kinds the closing byte decides: 4 gives bought=1, 0 gives 0.
    expectAll({
        {"the five kinds", 1100, {}, taskBoard(2, offers),
         "onTaskHuntingShopData {"
         "{bought=1, currentPurchases=0, description=, id=0, itemId=0, lookAddons=0, lookType=0, maxPurchases=0, "
         "nextCost=0, offerType=4, price=0, title=}, "
         "{bought=1, currentPurchases=2, description=, id=1, itemId=0, lookAddons=0, lookType=0, maxPurchases=0, "
         "nextCost=250, offerType=4, price=250, title=}, "
         "{bought=0, currentPurchases=0, description=An outfit, id=2, itemId=0, lookAddons=0, lookType=130, "
         "maxPurchases=0, nextCost=0, offerType=1, price=700, title=Hat}, "
         "{bought=1, currentPurchases=0, description=, id=3, itemId=0, lookAddons=1, lookType=130, "
         "maxPurchases=0, nextCost=0, offerType=2, price=800, title=Hat addon}, "
         "{bought=0, currentPurchases=0, description=Item, id=4, itemId=105, lookAddons=0, lookType=0, "
         "maxPurchases=0, nextCost=0, offerType=3, price=20, title=Rune}}"},
    });
    // The event text prints "0" and 0 alike, so the type is asked for in Lua. This replaces the
    // recorder and therefore comes after the comparison above.
    ASSERT_EQ(runLua("g_game.onTaskHuntingShopData = function(o) eventLog[#eventLog + 1] = type(o[1].price) end"), "");
    EXPECT_EQ(exchange(1100, {}, taskBoard(2, Writer{}.u8(1).u8(4).u16(0).u32(0).u8(0).bytes)), "string");
}

TEST_F(TaskBoardTest, AnUnknownSubtypeFailsTheMessage)
{
    startSession(1100, {});
    // Sent in a server message of its own: the subtype decides how the rest is read, so for an
    // unknown one the reader cannot tell where the message ends.
    world.send(taskBoard(3, ""));
    EXPECT_EQ(send(""), "");
    EXPECT_EQ(log.count("[ProtocolGame::parseTaskBoardData] Unknown subtype 3"), 1);
}

TEST_F(TaskBoardTest, SoulsealsListTheMonstersWithACategory)
{
    // Race 22 is known but has no category, so it is not listed. Race 7 has no name and shows its
    // id in place of one. Of the done races 7, 0 and 500, 7 marks its listed entry, 0 adds
    // nothing, and 500 gets an entry with category 0 and no points. Without feature 134 the older
    // layout must still be read to its end, or its remaining bytes would be taken for the next
    // message.
    expectAll({
        {"none done", 1100, {134}, messages::soulseals({}),
         "onSoulsealsData {{category=4, done=false, name=Rat, outfit={auxType=105, body=0, feet=0, head=0, legs=0, "
         "type=0}, raceId=21, soulsealPoints=50}, {category=255, done=false, name=7, outfit={auxType=0, body=0, "
         "feet=0, head=0, legs=0, type=0}, raceId=7, soulsealPoints=65535}}"},
        {"done races; an unlisted one comes last, named by its id", 1100, {134}, messages::soulseals({7, 0, 500}),
         "onSoulsealsData {{category=4, done=false, name=Rat, outfit={auxType=105, body=0, feet=0, head=0, legs=0, "
         "type=0}, raceId=21, soulsealPoints=50}, {category=255, done=true, name=7, outfit={auxType=0, body=0, "
         "feet=0, head=0, legs=0, type=0}, raceId=7, soulsealPoints=65535}, {category=0, done=true, name=500, "
         "outfit={auxType=0, body=0, feet=0, head=0, legs=0, type=0}, raceId=500, soulsealPoints=0}}"},
        {"the older message is read and fires nothing", 1100, {},
         Writer{}.u8(0xBA).u16(1).u16(21).u8(3).u8(1).u8(1).u8(2).u16(3).u16(4).u16(5).u16(6).bytes, ""},
    });
}

TEST_F(TaskBoardTest, ListsOfEveryKnownRaceDrawOnTheMessagesAllowance)
{
    // 3000 races: one server message may list them 21 times (63000 entries), not 22.
    ASSERT_TRUE(loadNumberedRaces(userDir, 3000));
    // These handlers log only how many entries arrived, which keeps 3000 races out of the compared
    // text.
    ASSERT_EQ(runLua(R"(
        g_game.onSoulsealsData = function(entries) eventLog[#eventLog + 1] = "soulseals " .. #entries end
        g_game.onBountyTaskData = function() eventLog[#eventLog + 1] = "tasks" end
        g_game.onBountyPreferredData = function(slots, price, races) eventLog[#eventLog + 1] = "races " .. #races end
    )"),
              "");
    struct Case
    {
        const char* name;
        std::string message;
        std::string events; // of one message read
        const char* refusal;
    };
    // The bounty message has no tasks and no slots of its own, so what counts against the
    // allowance is the race list that the client adds.
    const Case cases[]{
        {"soulseals", messages::soulseals({}), "soulseals 3000", "ProtocolGame::parseSoulsealsData: "},
        {"bounty tasks", taskBoard(0, Writer{}.u8(0).u8(0).u8(1).u8(1).bytes + upgrades() + Writer{}.u8(0).bytes),
         "tasks; races 3000", "ProtocolGame::parseBountyTaskData: "},
    };
    for(const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startSession(1100, {134});
        std::string messages;
        // All 22 copies are joined into one server message, because the allowance is counted for a
        // server message as a whole: 21 x 3000 = 63000 fits, 22 x 3000 = 66000 does not fit in
        // 65536.
        for(int i = 0; i < 22; ++i)
            messages += c.message;
        world.send(messages);
        // The twenty-second is refused before it fires anything, with the rest of its message;
        // the next message lists them again.
        std::string expected;
        // 22 event groups are expected from 23 copies sent: 21 from the joined message and one
        // from the copy sent after it. The separator stands between groups, so the last has none.
        // For bounty tasks the refused copy may not even log "tasks", although that event comes
        // before the race list.
        for(int i = 0; i < 22; ++i)
            expected += c.events + (i < 21 ? "; " : "");
        EXPECT_EQ(send(c.message), expected);
        EXPECT_EQ(log.count(std::string(c.refusal) +
                            "3000 entries from the known races would take this server message to 66000 made entries, "
                            "past the 65536 one message may make"),
                  1);
        log.mark();
    }
}

// The board's values that the client works out itself.
TEST(TaskBoardValues, UpgradeValuesByLevelAndIndex)
{
    struct Case
    {
        uint8_t level, index;
        uint32_t value;
    };
    // The points on indexes 0 to 2 fit 250 at level 1, then 50 a level up to 26 and 25 a level
    // after it: 250 + 25 x 50 = 1500, and 1500 + 140 x 25 = 5000 at 166. On index 3 they fit 2000
    // at level 20 and 50 a level from there: 2000 + 160 x 50 = 10000 at 180. Levels past the cap
    // keep the cap's value; level 0 and an index past 3 give 0.
    for(const Case& c : std::initializer_list<Case>{{0, 0, 0}, {1, 0, 250}, {26, 1, 1500}, {27, 2, 1525}, {166, 0, 5000},
                                                    {200, 0, 5000}, {20, 3, 2000}, {21, 3, 2050}, {180, 3, 10000},
                                                    {255, 3, 10000}, {10, 4, 0}}) {
        // Turned into text first, since a uint8_t would be printed as a character.
        SCOPED_TRACE(std::to_string(c.level) + "/" + std::to_string(c.index));
        EXPECT_EQ(taskboard::bountyUpgradeValue(c.level, c.index), c.value);
    }
    EXPECT_EQ(taskboard::bountyUpgradeCap(0), 166);
    EXPECT_EQ(taskboard::bountyUpgradeCap(3), 180);
}

TEST(TaskBoardValues, DifficultyWrapsIn8BitsBeforeTheClamp)
{
    // One is added in 8 bits and the result is held between 1 and 4: 3 gives 4, 7 gives 8 and so
    // 4, 254 gives 255 and so 4, while 255 wraps to 0 and is raised to 1.
    for(const auto& [byte, difficulty] : {std::pair{0, 1}, {1, 2}, {3, 4}, {7, 4}, {254, 4}, {255, 1}})
        EXPECT_EQ(taskboard::difficultyOf(uint8_t(byte)), difficulty) << byte;
}

TEST(TaskBoardValues, RemainingDaysCountAStartedDayAsOne)
{
    constexpr int64_t now = 1700000000;
    struct Case
    {
        uint32_t end;
        int days;
    };
    // The seconds left are divided by 86400 and rounded up: 86400 is one day, 86401 already two.
    // An end that is now or past gives 0 and not a negative number, and 255 is the highest answer.
    for(const Case& c : std::initializer_list<Case>{{0, 0},
                                                    {uint32_t(now), 0},
                                                    {uint32_t(now - 5), 0},
                                                    {uint32_t(now + 1), 1},
                                                    {uint32_t(now + 86400), 1},
                                                    {uint32_t(now + 86401), 2},
                                                    {uint32_t(now + 255 * 86400), 255},
                                                    {uint32_t(now + 256 * 86400), 255}}) {
        SCOPED_TRACE(c.end - now);
        EXPECT_EQ(taskboard::remainingDays(c.end, now), c.days);
    }
}

TEST(TaskBoardValues, ShopOffersBecomeDecimalTexts)
{
    TaskShopOfferRecord offer;
    // The largest 32-bit value: a conversion through a signed type would give "-1".
    offer.price = 4294967295u;
    offer.bought = true;
    const TextTable table = toTaskShopOfferTable(offer);
    // The untouched fields are in the table as well, so a script finds all twelve keys, the empty
    // title among them. A key added to or dropped from one of these three tables has to be matched
    // in its count here.
    EXPECT_EQ(table.size(), 12u);
    EXPECT_EQ(table.at("price"), "4294967295");
    EXPECT_EQ(table.at("bought"), "1");
    EXPECT_EQ(table.at("title"), "");
    EXPECT_EQ(toBountyTaskTable(BountyTaskRecord{}).size(), 10u);
    EXPECT_EQ(toWeeklyTaskBoardTable(WeeklyTaskBoardRecord{}).size(), 11u);
}

} // namespace
