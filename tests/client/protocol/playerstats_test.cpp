/*
 * Feeds the client the server's statistics, skills and inventory counts and checks what reaches
 * the scripts and the local player. The messages are built field by field, as their layout changes
 * with the client version, the protocol version and the enabled features. The tests compare the
 * events raised, then read values back from the player, and mostly end with a look at the log,
 * which shows whether the reader stayed in step with the bytes. Values equal to those already held
 * raise no event, so zeros sent to a new player leave no line.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fmt/format.h>

#include "client/game/game.h"
#include "support/testworld/playersessiontest.h"

using namespace testworld;
using ::testing::HasSubstr;

namespace {

using messages::Writer;

// The statistics, skills and inventory counts the server reports of the player.
class PlayerStatsTest : public PlayerSessionTest
{
protected:
    void SetUp() override
    {
        PlayerSessionTest::SetUp();
        recordEvents("'updateInventoryItems'");
    }

    // The player is looked up on each call, because a new session may bring a new one. It is
    // dereferenced without a check, so a session must have been started before.
    static const LocalPlayer& player() { return *g_game.getLocalPlayer(); }

    // The events of the classic skills 0 to 6 set to level 10 + skill, percent skill and base level.
    static std::string classicSkillEvents(int baseOffset)
    {
        // With an offset of 2, skill 3 gives "onSkillChange 3 13 3 0 0; onBaseSkillChange 3 15 0".
        // The separator goes before each skill but the first, so the result can be compared with a
        // whole event line.
        std::string line;
        for(int skill = 0; skill < 7; ++skill)
            line += fmt::format("{}onSkillChange {} {} {} 0 0; onBaseSkillChange {} {} 0", skill ? "; " : "", skill,
                                10 + skill, skill, skill, 10 + skill + baseOffset);
        return line;
    }
    // Gives the bytes of a decimal number sent as an integer and a count of decimal places:
    // precision 1 with 125 reads as 12.5, precision 2 with -25 as -0.25.
    static std::string scaled(uint8_t precision, int32_t value)
    {
        Writer writer;
        return messages::scaledDouble(writer, precision, value).bytes;
    }
    // Leftover bytes tend to be taken for an unknown message, and a read past the end throws.
    // Looking for both catches a wrong field width that the events alone could miss.
    void expectClean()
    {
        EXPECT_EQ(log.count("Unhandled"), 0);
        EXPECT_EQ(log.count("parse message exception"), 0);
    }
};

} // namespace

TEST_F(PlayerStatsTest, StatisticsOfOldServersComeInNarrowFields)
{
    const std::string stats =
        Writer{}.u8(0xA0).u16(100).u16(150).u16(300).u32(5000).u8(8).u8(40).u16(30).u16(40).u8(3).u8(50).bytes;
    // Below 773 the capacity is whole; the magic level is applied while reading.
    EXPECT_EQ(exchange(760, {}, stats),
              "onMagicLevelChange 3 50 0 0; onBaseMagicLevelChange 3 0; onHealthChange 100 150 0 0; "
              "onFreeCapacityChange 300 0; onExperienceChange 5000 0; onLevelChange 8 40 0 0; onManaChange 30 40 0 0");
    expectClean();
}

TEST_F(PlayerStatsTest, StatisticsOfVersion1100CarryRatesAndTimes)
{
    // The two capacities are in hundredths and are cut, not rounded: 40050 becomes 400 and 41099
    // becomes 410. The experience takes eight bytes, so that 1 shifted by 40, 1099511627776,
    // arrives whole.
    const std::string stats = Writer{}
                                  .u8(0xA0)
                                  .u32(1000)
                                  .u32(1200)
                                  .u32(40050)
                                  .u32(41099)
                                  .u64(uint64_t(1) << 40)
                                  .u16(300)
                                  .u8(55)
                                  .u16(100)
                                  .u16(50)
                                  .u16(150)
                                  .u16(0)
                                  .u16(0)
                                  .u32(500)
                                  .u32(600)
                                  .u8(20)
                                  .u8(18)
                                  .u8(7)
                                  .u8(100)
                                  .u16(2520)
                                  .u16(220)
                                  .u16(30)
                                  .u16(600)
                                  .u16(3600)
                                  .u8(0)
                                  .bytes;
    // The rates and magic levels stand first because they are applied while the message is read.
    // The other values follow once it has been read, in an order of their own: the stamina comes
    // before the soul, though it is sent after it.
    EXPECT_EQ(exchange(1100, {6, 7, 8, 9, 10, 20, 28, 43, 66, 78, 79}, stats),
              "onExperienceRateChange 0 100; onExperienceRateChange 1 50; onExperienceRateChange 2 150; "
              "onMagicLevelChange 20 7 0 0; onBaseMagicLevelChange 18 0; onHealthChange 1000 1200 0 0; "
              "onFreeCapacityChange 400 0; onTotalCapacityChange 410 0; onExperienceChange 1099511627776 0; "
              "onLevelChange 300 55 0 0; onManaChange 500 600 0 0; onStaminaChange 2520 0; onSoulChange 100 0; "
              "onBaseSpeedChange 220 0; onRegenerationChange 30 0; onOfflineTrainingChange 600 0");
    EXPECT_EQ(player().getStoreExpBoostTime(), 3600);
    EXPECT_EQ(player().getBaseSpeed(), 220);
    // The same numbers again change nothing.
    EXPECT_EQ(send(stats), "");
    expectClean();
}

TEST_F(PlayerStatsTest, TheRateOf1096IsADoubleInPercent)
{
    // The rate is 5 with one decimal place, so 0.5, and is reported as 50 percent.
    const std::string stats =
        Writer{}.u8(0xA0).u16(0).u16(0).u16(0).u32(0).u8(0).u8(0).raw(scaled(1, 5)).u16(0).u16(0).u8(0).u8(0).bytes;
    EXPECT_EQ(exchange(1096, {66}, stats), "onExperienceRateChange 0 50");
    expectClean();

    // Rates beyond what a percent of 16 bits holds stay at its ends.
    const auto statsWithRate = [](int32_t scaledRate) {
        return Writer{}.u8(0xA0).u16(0).u16(0).u16(0).u32(0).u8(0).u8(0).raw(scaled(0, scaledRate)).u16(0).u16(0)
            .u8(0).u8(0).bytes;
    };
    // The negative rate is held at 0, which is what a new player has, so there is no event.
    EXPECT_EQ(exchange(1096, {66}, statsWithRate(-2000000000)), "");
    // Two thousand million times a hundred is far beyond 65535. Converting such a double to a
    // 16-bit integer without limiting it first is undefined in C++.
    EXPECT_EQ(exchange(1096, {66}, statsWithRate(2000000000)), "onExperienceRateChange 0 65535");
    expectClean();
}

TEST_F(PlayerStatsTest, NewerStatisticsCarryTheManaShieldAndKeepTheSkillsTotalCapacity)
{
    // The skills message of these servers carries the total capacity.
    const std::vector<int> features{6, 7, 9, 28, 66, 78, 126, 131};
    // This message goes first so that the player has a total capacity of 950, which the statistics
    // sent afterwards must leave alone.
    Writer skills;
    skills.u8(0xA1).u16(0).u16(0).u16(0).u16(0);
    for(int skill = 0; skill < 7; ++skill)
        skills.u8(0).u8(0).u16(0).u16(0);
    for(int skill = 13; skill <= 16; ++skill)
        skills.u16(0).u16(0);
    skills.u32(950).u32(0);
    EXPECT_EQ(exchange(1332, features, skills.bytes), "onTotalCapacityChange 950 0");

    const std::string stats = Writer{}
                                  .u8(0xA0)
                                  .u32(500)
                                  .u32(500)
                                  .u32(12345)
                                  .u64(0)
                                  .u16(0)
                                  .u16(4567)
                                  .u16(0)
                                  .u16(0)
                                  .u16(0)
                                  .u16(0)
                                  .u32(0)
                                  .u32(0)
                                  .u16(0)
                                  .u16(0)
                                  .u8(0)
                                  .u32(10)
                                  .u32(20)
                                  .bytes;
    // The free capacity 12345 is cut to 123. The event passes the level percent on as sent, 4567,
    // while the player's getter gives 45, so the two use different units.
    EXPECT_EQ(send(stats), "onHealthChange 500 500 0 0; onFreeCapacityChange 123 0; onLevelChange 0 4567 0 0; "
                           "onManaShieldChange 10 20 0 0");
    // These statistics carry one capacity, the free one. Taking the total from them would
    // overwrite the 950 of the skills message.
    EXPECT_EQ(player().getTotalCapacity(), 950u);
    EXPECT_EQ(player().getLevelPercent(), 45);
    expectClean();
}

TEST_F(PlayerStatsTest, ClassicSkillsReadTheWidthsOfTheirFeatures)
{
    Writer narrow;
    narrow.u8(0xA1);
    // A skill is two bytes here, level and percent. No base level is sent, so the level stands in
    // for it and the expected offset is 0.
    for(int skill = 0; skill < 7; ++skill)
        narrow.u8(uint8_t(10 + skill)).u8(uint8_t(skill));
    EXPECT_EQ(exchange(1100, {}, narrow.bytes), classicSkillEvents(0));

    Writer wide;
    wide.u8(0xA1);
    // With the features on, level and base level take two bytes each and the base lies two above
    // the level: skill 6 is sent as 16, 18 and 6 percent.
    for(int skill = 0; skill < 7; ++skill)
        wide.u16(uint16_t(10 + skill)).u16(uint16_t(12 + skill)).u8(uint8_t(skill));
    EXPECT_EQ(exchange(1100, {9, 29, 53}, wide.bytes), classicSkillEvents(2));
    EXPECT_EQ(player().getSkillBaseLevel(6), 18);
    expectClean();
}

TEST_F(PlayerStatsTest, WithoutLeechSkillsTheAdditionalOnesSkipTenAndTwelve)
{
    Writer skills;
    skills.u8(0xA1);
    for(int skill = 0; skill < 7; ++skill)
        skills.u8(0).u8(0);
    // Levels are ten times the skill number and base levels equal it, so a value read for the
    // wrong skill shows at once. A reader that also expected 10 and 12 would run out of bytes.
    for(const int skill : {7, 8, 9, 11})
        skills.u16(uint16_t(skill * 10)).u16(uint16_t(skill));
    EXPECT_EQ(exchange(1100, {76}, skills.bytes),
              "onSkillChange 7 70 0 0 0; onBaseSkillChange 7 7 0; onSkillChange 8 80 0 0 0; onBaseSkillChange 8 8 0; "
              "onSkillChange 9 90 0 0 0; onBaseSkillChange 9 9 0; onSkillChange 11 110 0 0 0; onBaseSkillChange 11 11 0");
    EXPECT_EQ(player().getSkillLevel(10), 0);
    EXPECT_EQ(player().getSkillLevel(12), 0);
    expectClean();
}

TEST_F(PlayerStatsTest, NewerSkillsCarryHundredthsAndTheCombatValues)
{
    Writer skills;
    skills.u8(0xA1).u16(50).u16(45).u16(0).u16(2550);
    // The percent comes in hundredths with 99 added: skill 6 sends 699, which must become 6.
    // Rounding would make it 7.
    for(int skill = 0; skill < 7; ++skill)
        skills.u16(uint16_t(10 + skill)).u16(uint16_t(10 + skill)).u16(0).u16(uint16_t(skill * 100 + 99));
    for(int skill = 7; skill <= 12; ++skill)
        skills.u16(uint16_t(skill)).u16(uint16_t(skill));
    skills.u8(0);
    for(int skill = 13; skill <= 16; ++skill)
        skills.u16(uint16_t(skill)).u16(uint16_t(skill));
    skills.u32(900).u32(0);
    // Combat values: capacities in hundredths, flat damage, attack, converted damage, imbuements.
    skills.u32(95000).u32(90000).u16(12).u16(48).u8(1).raw(scaled(1, 125)).u8(3);
    // With two decimal places the five values are 0.1 to 0.5, in the order the event lists them.
    for(int i = 1; i <= 5; ++i)
        skills.raw(scaled(2, i * 10));
    // Defense with the distance defense, then absorb values (element 1 twice: the last counts), then forge bonuses.
    skills.u16(20).u16(11).u16(5).raw(scaled(1, 5)).raw(scaled(1, 15)).u16(7);
    // Three pairs of element and value: element 1 gets 0.1, element 2 gets -0.25, then element 1
    // is replaced by 0.3. The event shows two values, not three.
    skills.u8(3).u8(1).raw(scaled(2, 10)).u8(2).raw(scaled(2, -25)).u8(1).raw(scaled(2, 30));
    skills.raw(scaled(0, 1)).raw(scaled(0, 2)).raw(scaled(0, 3));

    const std::string seen = exchange(1332, {9, 29, 53, 76, 94, 109, 126, 127, 130}, skills.bytes);
    EXPECT_THAT(seen, HasSubstr("onMagicLevelChange 50 25 0 0; onBaseMagicLevelChange 45 0; onSkillChange 0 10 0 0 0"));
    EXPECT_THAT(seen, HasSubstr("onSkillChange 6 16 6 0 0"));
    // The total capacity changes twice within one message: first to the 900 sent behind the
    // skills, then to 950 from the combat values, where 95000 is in hundredths. The second event
    // therefore names 900 as the old value.
    EXPECT_THAT(seen, HasSubstr("onTotalCapacityChange 900 0; onBaseCapacityChange 900; onTotalCapacityChange 950 900; "
                                "onFlatDamageHealingChange 12; onAttackInfoChange 48 1; onConvertedDamageChange 12.5 3; "
                                "onImbuementsChange 0.1 0.2 0.3 0.4 0.5; onDefenseInfoChange 20 11 5 0.5 1.5 7; "
                                "onCombatAbsorbValuesChange {0.3, -0.25}; onForgeBonusesChange 1 2 3"));
    EXPECT_EQ(player().getSkillLevel(16), 16);
    // Skill 10 is filled here, unlike in the case without the leech skills, so the skills 7 to 12
    // must be read without a gap.
    EXPECT_EQ(player().getSkillLevel(10), 10);
    EXPECT_EQ(player().getBaseCapacity(), 900u);
    expectClean();
}

TEST_F(PlayerStatsTest, InventoryCountsAddUpByItemAndTier)
{
    Writer counts;
    counts.u8(0xF5).u16(6);
    // Entries are item id, tier and count. The two entries of coins share id and tier, so 50 and
    // 25 add up to 75.
    counts.u16(Coins).u8(0).u16(50).u16(Coins).u8(0).u16(25);
    // The tiers of the sword stay apart as 3 and 4, while the apple's 2 and 5 meet under tier 0 as
    // 7 and leave nothing under tier 1.
    counts.u16(Sword).u8(1).u16(3).u16(Sword).u8(2).u16(4);
    // Items without a classification count under tier 0.
    counts.u16(Apple).u8(1).u16(2).u16(Apple).u8(2).u16(5);
    EXPECT_EQ(exchange(1100, {}, counts.bytes), "updateInventoryItems");
    EXPECT_EQ(player().getInventoryCount(Coins, 0), 75u);
    EXPECT_EQ(player().getInventoryCount(Sword, 1), 3u);
    EXPECT_EQ(player().getInventoryCount(Sword, 2), 4u);
    EXPECT_EQ(player().getInventoryCount(Apple, 0), 7u);
    EXPECT_EQ(player().getInventoryCount(Apple, 1), 0u);
    expectClean();
}

TEST_F(PlayerStatsTest, FromProtocol1500CountsAreCompactAndSaturate)
{
    Writer counts;
    counts.u8(0xF5).u16(4);
    // The top bits of the first byte tell the length of a count. 0x3F stands alone as 63; 0x41
    // 0x02 takes two bytes and gives 0x0102, which is 258.
    counts.u16(Coins).u8(0).u8(0x3F);
    counts.u16(Sword).u8(0).u8(0x41).u8(0x02);
    counts.u16(Apple).u8(0).u8(0x80).u8(0x01).u8(0x00).u8(0x00);
    // After 0xFF the count is in the next three bytes, here 5. The low bits of the 0xFF itself
    // must not be added to it.
    counts.u16(Helmet).u8(0).u8(0xFF).u8(0x00).u8(0x00).u8(0x05);
    // The last argument raises the protocol version to 1500 while the client version stays at
    // 1100, so the compact counts depend on the protocol.
    EXPECT_EQ(exchange(1100, {}, counts.bytes, 1500), "updateInventoryItems");
    EXPECT_EQ(player().getInventoryCount(Coins, 0), 63u);
    EXPECT_EQ(player().getInventoryCount(Sword, 0), 258u);
    EXPECT_EQ(player().getInventoryCount(Apple, 0), 65536u);
    EXPECT_EQ(player().getInventoryCount(Helmet, 0), 5u);

    Writer many;
    // The last three bytes alone are worth 16777215, and 300 times that is 5033164500, more than
    // 32 bits hold. The sum must stop at 4294967295, since a wrapped one would show a small count.
    many.u8(0xF5).u16(300);
    for(int i = 0; i < 300; ++i)
        many.u16(Coins).u8(0).u8(0xBF).u8(0xFF).u8(0xFF).u8(0xFF);
    EXPECT_EQ(send(many.bytes), "updateInventoryItems");
    EXPECT_EQ(player().getInventoryCount(Coins, 0), 4294967295u);
    expectClean();
}

TEST_F(PlayerStatsTest, TenThousandEntriesAreReadAndMoreEndTheMessage)
{
    Writer limit;
    // Exactly the largest list that is accepted. Each entry counts one apple, so the total of
    // 10000 also proves that no entry was skipped.
    limit.u8(0xF5).u16(10000);
    for(int i = 0; i < 10000; ++i)
        limit.u16(Apple).u8(0).u16(1);
    EXPECT_EQ(exchange(1100, {}, limit.bytes), "updateInventoryItems");
    EXPECT_EQ(player().getInventoryCount(Apple, 0), 10000u);
    expectClean();

    // The entries of a refused list must not be read as messages: the ping behind it is dropped too.
    world.send(Writer{}.u8(0xF5).u16(10001).u8(0x1E).bytes);
    // Sending nothing collects what the message before it caused. The empty line shows that the
    // refused list raised no updateInventoryItems.
    EXPECT_EQ(send(""), "");
    EXPECT_EQ(log.count("[game_actionBar][parsePlayerInventory]: inventory size 10001 exceeds maximum allowed 10000"), 1);
    EXPECT_EQ(log.count("parse message exception"), 1);
    // The counts of the list before are still there, so the size has to be checked before the old
    // counts are cleared.
    EXPECT_EQ(player().getInventoryCount(Apple, 0), 10000u);
}
