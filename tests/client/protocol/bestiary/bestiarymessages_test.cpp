/*
 * Feeds hand-built bestiary and bosstiary messages to a client session and compares, as text, the
 * Lua events they fire. The fixture records the named events; a case gives a version, features,
 * bytes and the expected log, and expectAll plays the cases in turn, also checking that nothing
 * was logged as unhandled or as a parse exception. Tables print with their keys in alphabetical
 * order, so the expected texts do not follow the order on the wire. Some tests replace a recorded
 * handler with Lua that writes shorter lines to eventLog, so cases that need the full event must
 * run before that.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/testworld/huntingmessages.h"
#include "client/protocol/bestiary/huntingsessiontest.h"

using namespace testworld;

namespace {

using messages::Writer;

// The bestiary's and bosstiary's messages, as the windows' scripts receive them.
class BestiaryMessagesTest : public HuntingSessionTest
{
protected:
    void SetUp() override
    {
        HuntingSessionTest::SetUp();
        recordEvents("'onParseBestiaryRaces', 'onParseBestiaryOverview', 'onUpdateBestiaryMonsterData', "
                     "'onUpdateBestiaryCharmsData', 'onParseSendBosstiary', 'onParseBosstiarySlots', 'onBossCooldown'");
    }

    // Two loot entries: an unknown item (no name, no amount) and a named one.
    static std::string loot()
    {
        // After the count, an entry is item id, difficulty and special-event byte; name and amount
        // follow only for a known item. The first entry therefore ends after four bytes, and a
        // reader that expected a name there would run into item 105.
        return Writer{}.u8(2).u16(0).u8(1).u8(0).u16(105).u8(2).u8(1).str("apple").u8(3).bytes;
    }
    // Kill counter 50, thresholds 500, 250 and 25, difficulty 2, occurrence 1.
    static std::string progress() { return Writer{}.u32(50).u16(500).u16(250).u16(25).u8(2).u8(1).bytes; }
    // Charm value 15, attack mode 1, a dropped byte, health 100, experience 40, speed 200, armor 8, mitigation 1.5.
    static std::string stats()
    {
        Writer writer;
        // No expected field has the value 9, so a reader that stopped dropping that byte would
        // shift the fields after it and fail the comparison.
        writer.u16(15).u8(1).u8(9).u32(100).u32(40).u16(200).u16(8);
        // Mitigation travels as a number of decimals and a scaled integer: 2 and 150 are read as
        // 150 / 100 = 1.5.
        return messages::scaledDouble(writer, 2, 150).bytes;
    }
};

// The expected text of loot(). The unknown item still has a name and an amount, empty and 0, so a
// script finds the same keys in both entries.
const std::string Loot = "loot={{amount=0, diffculty=1, itemId=0, name=, specialEvent=0}, "
                         "{amount=3, diffculty=2, itemId=105, name=apple, specialEvent=1}}";
// The stats of stage 2 in key order, around where the keys of stage 3 fall.
const std::string StatsHead = "armor=8, attackMode=1, charmValue=15, ";
const std::string StatsTail = "maxHealth=100, mitigation=1.5, speed=200";
// The two parts must stay defined above this line: objects at namespace scope in one file are
// constructed in the order they are written.
const std::string Stats = StatsHead + "experience=40, " + StatsTail;
// Puts the two keys that stage 3 adds where sorting places them: combat between charmValue and
// experience, location between experience and maxHealth. The combat argument is the printed inner
// table, braces included.
std::string stage3(const std::string& combat, const std::string& location)
{
    return StatsHead + "combat=" + combat + ", experience=40, location=" + location + ", " + StatsTail;
}

// A class gets its place in the message as its race number. In the overview a race of level 0 has
// no occurrence byte, so 21, 0 is followed at once by 22, 2, 3. At 1340 race 21 also carries a
// 16-bit bonus, 7, and the message ends with a 16-bit total, 30; at 1339 neither is sent and both
// are reported as 0.
TEST_F(BestiaryMessagesTest, ClassesAndTheRacesOfAClass)
{
    expectAll({
        {"the classes, numbered from 0", 1100, {},
         messages::bestiaryRaces({{"Mammals", 10, 3}, {"Birds", 4, 0}}),
         "onParseBestiaryRaces {{bestClass=Mammals, count=10, race=0, unlockedCount=3}, "
         "{bestClass=Birds, count=4, race=1, unlockedCount=0}}"},
        {"no classes", 1100, {}, messages::bestiaryRaces({}), "onParseBestiaryRaces {}"},
        {"an unknown race has no occurrence", 1339, {},
         messages::bestiaryOverview("Mammals", Writer{}.u16(2).u16(21).u8(0).u16(22).u8(2).u8(3).bytes),
         "onParseBestiaryOverview Mammals {{creatureAnimusMasteryBonus=0, currentLevel=0, id=21, occurrence=0}, "
         "{creatureAnimusMasteryBonus=0, currentLevel=2, id=22, occurrence=3}} 0"},
        {"the animus mastery from 1340", 1340, {},
         messages::bestiaryOverview("Mammals", Writer{}.u16(1).u16(21).u8(1).u8(4).u16(7).u16(30).bytes),
         "onParseBestiaryOverview Mammals {{creatureAnimusMasteryBonus=7, currentLevel=1, id=21, occurrence=4}} 30"},
    });
}

// The class number is kept in 8 bits. Lua tables start at 1, so r[256] is class 255 and r[257] is
// class 256, which becomes 256 - 256 = 0. The count of 257 shows that no class is lost by the
// wrap.
TEST_F(BestiaryMessagesTest, MoreThan256ClassesNumberAgainFromZero)
{
    std::vector<messages::BestiaryClass> classes(257, {"c", 1, 0});
    ASSERT_EQ(runLua("g_game.onParseBestiaryRaces = function(r) eventLog[#eventLog + 1] = "
                     "#r .. ' ' .. r[256].race .. ' ' .. r[257].race end"),
              "");
    EXPECT_EQ(exchange(1100, {}, messages::bestiaryRaces(classes)), "257 255 0");
}

// The stage, which follows the class name, decides how far the message is read. Stages 0 and 1 end
// after the loot, stage 2 adds the stats, stage 3 the resistances and places, and stage 4 at 1409
// has a further tail. From 1340 two 16-bit mastery values come before the progress.
TEST_F(BestiaryMessagesTest, ARacePageShowsWhatItsKnowledgeStageUnlocks)
{
    // This case compares the complete event, so it must stay ahead of the handler below that
    // strips the common keys.
    expectAll({
        {"stage 1 ends after the loot", 1410, {},
         messages::bestiaryMonster(21, "Mammals", 1, Writer{}.u16(5).u16(6).bytes + progress() + loot()),
         "onUpdateBestiaryMonsterData {AnimusMasteryBonus=5, AnimusMasteryPoints=6, class=Mammals, currentLevel=1, "
         "difficulty=2, id=21, killCounter=50, lastProgressKillCount=25, " + Loot +
             ", ocorrence=1, secondUnlock=250, thirdDifficulty=500}"},
    });
    // The keys every stage has are left out from here on.
    ASSERT_EQ(runLua(R"(
        local record = g_game.onUpdateBestiaryMonsterData
        g_game.onUpdateBestiaryMonsterData = function(m)
            for _, key in ipairs({"AnimusMasteryBonus", "AnimusMasteryPoints", "class", "currentLevel", "difficulty",
                "id", "killCounter", "lastProgressKillCount", "loot", "ocorrence", "secondUnlock", "thirdDifficulty"}) do
                assert(m[key] ~= nil, key)
                m[key] = nil
            end
            record(m)
        end
    )"),
              "");
    // Three resistances: element 1 with 80, element 0 with 5, element 1 again with 90. Key 1 thus
    // holds 5 and key 2 goes from 80 to 90, which prints as {5, 90}.
    const std::string combat = Writer{}.u8(3).u8(1).u16(80).u8(0).u16(5).u8(1).u16(90).bytes;
    // The u32(0) ahead of progress() fills the two mastery values with zeros; the 1339 case has to
    // leave it out. The stage 4 tail is a 1 with five more bytes or a 0 with one more. Both must
    // be consumed although nothing of them shows, since bytes left over would be taken for the
    // next message.
    expectAll({
        {"stage 0 neither", 1410, {}, messages::bestiaryMonster(21, "Mammals", 0, Writer{}.u32(0).bytes + progress() + loot()),
         "onUpdateBestiaryMonsterData {}"},
        {"stage 2 adds the stats; no mastery before 1340", 1339, {},
         messages::bestiaryMonster(21, "Mammals", 2, progress() + loot() + stats()), "onUpdateBestiaryMonsterData {" + Stats + "}"},
        {"stage 3 adds resistances and the place; a repeated element keeps the later value", 1410, {},
         messages::bestiaryMonster(21, "Mammals", 3,
                                   Writer{}.u32(0).bytes + progress() + loot() + stats() + combat + Writer{}.u16(1).str("Sewers").bytes),
         "onUpdateBestiaryMonsterData {" + stage3("{5, 90}", "Sewers") + "}"},
        {"without a place", 1410, {},
         messages::bestiaryMonster(21, "Mammals", 3, Writer{}.u32(0).bytes + progress() + loot() + stats() +
                                                         Writer{}.u8(0).u16(0).bytes),
         "onUpdateBestiaryMonsterData {" + stage3("{}", "") + "}"},
        {"stage 4 before 1410 ends with a flagged pair", 1409, {},
         messages::bestiaryMonster(21, "Mammals", 4, Writer{}.u32(0).bytes + progress() + loot() + stats() +
                                                         Writer{}.u8(0).u16(0).u8(1).u8(2).u32(3).bytes),
         "onUpdateBestiaryMonsterData {" + stage3("{}", "") + "}"},
        {"or with a single byte", 1409, {},
         messages::bestiaryMonster(21, "Mammals", 4, Writer{}.u32(0).bytes + progress() + loot() + stats() +
                                                         Writer{}.u8(0).u16(0).u8(0).u8(2).bytes),
         "onUpdateBestiaryMonsterData {" + stage3("{}", "") + "}"},
    });
}

// Elements 4, 0 and 1 land on keys 5, 1 and 2, with nothing at 3 and 4. ipairs would stop at that
// gap, so the handler walks the table with pairs, and since pairs promises no order, the texts are
// sorted before they are joined.
TEST_F(BestiaryMessagesTest, ResistancesAreKeyedByElementPlusOne)
{
    ASSERT_EQ(runLua(R"(
        g_game.onUpdateBestiaryMonsterData = function(m)
            local keys = {}
            for key, value in pairs(m.combat) do keys[#keys + 1] = key .. "=" .. value end
            table.sort(keys)
            eventLog[#eventLog + 1] = table.concat(keys, " ")
        end
    )"),
              "");
    // The closing u16(0) is the count of places, which stage 3 reads after the resistances.
    const std::string combat = Writer{}.u8(3).u8(4).u16(40).u8(0).u16(5).u8(1).u16(10).u16(0).bytes;
    EXPECT_EQ(exchange(1340, {}, messages::bestiaryMonster(21, "Mammals", 3, Writer{}.u32(0).bytes + progress() + loot() +
                                                                                 stats() + combat)),
              "1=5 2=10 5=40");
}

TEST_F(BestiaryMessagesTest, CharmsBeforeAndAfterTheirTiers)
{
    // Points 900 and the charm count come first. For an unlocked charm, race and rune cost follow
    // only when its assigned byte is 1. The locked Poison has one byte there too, 7, which must be
    // read but does not make it assigned. The 4 before the finished races shows in no field.
    const std::string priced = Writer{}.u32(900).u8(3)
                                   .u8(1).str("Wound").str("Cuts").u8(0).u16(600).u8(1).u8(1).u16(21).u32(1200)
                                   .u8(2).str("Enflame").str("Burns").u8(0).u16(1000).u8(1).u8(0)
                                   .u8(3).str("Poison").str("Stings").u8(0).u16(800).u8(0).u8(7)
                                   .u8(4).u16(2).u16(21).u16(22).bytes;
    // Here a charm is id, tier, assigned byte and, when assigned, race and cost, with no texts or
    // price. The reset cost in front is 64 bits wide, as 5000000000 would not fit in 32; the free
    // slots, 3, and the finished races close the message.
    const std::string tiered = Writer{}.u64(5000000000ull).u8(2)
                                   .u8(1).u8(2).u8(1).u16(21).u32(1200)
                                   .u8(2).u8(0).u8(0)
                                   .u8(3).u16(1).u32(70000).bytes;
    // Before 1410 the tier follows from the unlocked byte; from 1410 it is the other way round,
    // and tier 0 reads as locked. Race 70000 keeps its low 16 bits: 70000 - 65536 = 4464. Keys
    // that a layout does not send are still present, as 0 or an empty text.
    expectAll({
        {"names, prices and 16-bit races before 1410", 1400, {}, messages::bestiaryCharms(priced),
         "onUpdateBestiaryCharmsData {availableCharmSlots=0, charms={"
         "{asignedStatus=true, availableCharmSlots=0, description=Cuts, id=1, name=Wound, raceId=21, removeRuneCost=1200, "
         "tier=1, unlockPrice=600, unlocked=true}, "
         "{asignedStatus=false, availableCharmSlots=0, description=Burns, id=2, name=Enflame, raceId=0, removeRuneCost=0, "
         "tier=1, unlockPrice=1000, unlocked=true}, "
         "{asignedStatus=false, availableCharmSlots=0, description=Stings, id=3, name=Poison, raceId=0, removeRuneCost=0, "
         "tier=0, unlockPrice=800, unlocked=false}}, finishedMonsters={21, 22}, points=900, resetAllCharmsCost=0}"},
        {"tiers, slots and 32-bit races kept to 16 bits from 1410", 1410, {}, messages::bestiaryCharms(tiered),
         "onUpdateBestiaryCharmsData {availableCharmSlots=3, charms={"
         "{asignedStatus=true, availableCharmSlots=0, description=, id=1, name=, raceId=21, removeRuneCost=1200, "
         "tier=2, unlockPrice=0, unlocked=true}, "
         "{asignedStatus=false, availableCharmSlots=0, description=, id=2, name=, raceId=0, removeRuneCost=0, "
         "tier=0, unlockPrice=0, unlocked=false}}, finishedMonsters={4464}, points=0, resetAllCharmsCost=5000000000}"},
    });
}

// The first case tests both halves of the condition: slot two is open with boss 0 and today's slot
// is closed with boss 901, and no data follows either of them.
TEST_F(BestiaryMessagesTest, BossSlotsCarryTheirDataOnlyWhenOpenWithABoss)
{
    // In wire order: boss race 2, 30 kills, loot bonus 25, kill bonus 5, repeat 1, removal price
    // 100000, inactive 0.
    const std::string slotData = Writer{}.u8(2).u32(30).u16(25).u8(5).u8(1).u32(100000).u8(0).bytes;
    // A closed slot still sends its boss id, while a 0 flag for the unlocked bosses is followed by
    // no list. Data that was not sent leaves its key out of the event instead of giving an empty
    // table. The 9 in a bosstiary entry is read and shown nowhere. The cooldown values lie above
    // the signed and the unsigned 32-bit range, so a narrowed field would show.
    expectAll({
        {"an open slot, an open empty one, a closed one", 1100, {},
         messages::bosstiarySlots(Writer{}.u32(1000).u32(2000).u16(10).u16(11).u8(1).u32(900).bytes + slotData +
                                  Writer{}.u8(1).u32(0).u8(0).u32(901).u8(1).u16(1).u32(900).u8(2).bytes),
         "onParseBosstiarySlots {boostedBossId=901, bossIdSlotOne=900, bossIdSlotTwo=0, bossesUnlocked=true, "
         "bossesUnlockedData={{bossId=900, bossRace=2}}, currentBonus=10, isSlotOneUnlocked=true, "
         "isSlotTwoUnlocked=true, isTodaySlotUnlocked=false, nextBonus=11, playerPoints=1000, "
         "slotOneData={bossRace=2, bossRaceRepeat=1, inactive=0, killBonus=5, killCount=30, lootBonus=25, "
         "removePrice=100000}, totalPointsNextBonus=2000}"},
        {"nothing open", 1100, {},
         messages::bosstiarySlots(Writer{}.u32(0).u32(0).u16(0).u16(0).u8(0).u32(0).u8(0).u32(0).u8(0).u32(0).u8(0).bytes),
         "onParseBosstiarySlots {boostedBossId=0, bossIdSlotOne=0, bossIdSlotTwo=0, bossesUnlocked=false, "
         "bossesUnlockedData={}, currentBonus=0, isSlotOneUnlocked=false, isSlotTwoUnlocked=false, "
         "isTodaySlotUnlocked=false, nextBonus=0, playerPoints=0, totalPointsNextBonus=0}"},
        {"bosses without the tracker byte before 1320", 1319, {},
         messages::bosstiaryInfo(Writer{}.u16(1).u32(900).u8(2).u32(15).u8(9).bytes),
         "onParseSendBosstiary {{category=2, isTrackerActived=0, kills=15, raceId=900}}"},
        {"with it from 1320", 1320, {}, messages::bosstiaryInfo(Writer{}.u16(1).u32(900).u8(2).u32(15).u8(9).u8(1).bytes),
         "onParseSendBosstiary {{category=2, isTrackerActived=1, kills=15, raceId=900}}"},
        {"cooldowns keep their full values", 1100, {}, messages::bossCooldowns({{3000000000u, 5000000000ull}, {1, 0}}),
         "onBossCooldown {{bossRaceId=3000000000, cooldownTime=5000000000}, {bossRaceId=1, cooldownTime=0}}"},
    });
}

TEST_F(BestiaryMessagesTest, AShortMessageFiresNothingAndItsCountReservesNothing)
{
    // Each message travels in a server message of its own, so giving up on one leaves the next to
    // be read. The three refusals counted at the end show that all three were reached.
    startSession(1100, {});
    // Each count claims far more entries than the bytes that follow hold.
    world.send(Writer{}.u8(0xD5).u16(65535).str("c").bytes);
    world.send(messages::bosstiaryInfo(Writer{}.u16(65535).u32(1).bytes));
    world.send(Writer{}.u8(0xBD).u16(65535).u32(1).bytes);
    // No event may carry a partly read list, so the log of events stays empty.
    EXPECT_EQ(send(""), "");
    EXPECT_EQ(log.count("count 65535 runs past the message end"), 3);
}

} // namespace
