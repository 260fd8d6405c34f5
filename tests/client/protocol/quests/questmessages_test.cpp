/*
 * Checks how the quest log, the quest lines and the quest tracker are read at the versions where
 * their layout changes. Each case sends one message and compares the event line it raises,
 * including the order of the entries. The pairs 1199 and 1200, and 1409 and 1410, lie on both
 * sides of a change.
 */
#include <gtest/gtest.h>

#include "support/testworld/playersessiontest.h"
#include "support/testworld/socialmessages.h"

using namespace testworld;

namespace {

using messages::Writer;

class QuestMessagesTest : public PlayerSessionTest
{
protected:
    void SetUp() override
    {
        PlayerSessionTest::SetUp();
        recordEvents("'onQuestLog', 'onQuestLine', 'onQuestTracker', 'onUpdateQuestTracker'");
    }
};

} // namespace

TEST_F(QuestMessagesTest, TheQuestLogAndQuestLinesKeepTheirOrder)
{
    expectAll({
        {"two quests", 1100, {}, messages::questLog({{{3, "Rats"}, true}, {{1, "Bats"}, false}}),
         "onQuestLog {{3, Rats, true}, {1, Bats, false}}"},
        {"no quests", 1100, {}, messages::questLog({}), "onQuestLog {}"},
        {"missions without ids before 1200", 1199, {}, Writer{}.u8(0xF1).u16(3).u8(1).str("Find").str("it").bytes,
         "onQuestLine 3 {{Find, it, 0}}"},
        {"missions with their ids from 1200", 1200, {}, Writer{}.u8(0xF1).u16(3).u8(1).u16(9).str("Find").str("it").bytes,
         "onQuestLine 3 {{Find, it, 9}}"},
    });
}

TEST_F(QuestMessagesTest, TheTrackerReadsTheFieldsOfItsVersion)
{
    // Before 1410 a single update has neither the first number nor the quest's name, so the event
    // shows 0 and an empty string, seen as two spaces in a row. From 1410 an update sends 4 before
    // 9, but a list entry sends 9 before 4; both events show 4 first.
    expectAll({
        {"an update before 1410", 1409, {}, Writer{}.u8(0xD0).u8(0).u16(9).str("Rats").str("Kill").bytes,
         "onUpdateQuestTracker 0 9  Rats Kill"},
        {"an update from 1410", 1410, {}, Writer{}.u8(0xD0).u8(0).u16(4).u16(9).str("Q").str("Rats").str("Kill").bytes,
         "onUpdateQuestTracker 4 9 Q Rats Kill"},
        {"the list before 1410", 1409, {}, Writer{}.u8(0xD0).u8(1).u8(5).u8(1).u16(9).str("a").str("b").str("c").bytes,
         "onQuestTracker 5 {{0, 9, a, b, c}}"},
        {"the list from 1410: the second number first", 1410, {},
         Writer{}.u8(0xD0).u8(1).u8(5).u8(1).u16(9).u16(4).str("a").str("b").str("c").bytes,
         "onQuestTracker 5 {{4, 9, a, b, c}}"},
        {"another kind reads only its byte", 1410, {}, Writer{}.u8(0xD0).u8(2).bytes, ""},
    });
}
