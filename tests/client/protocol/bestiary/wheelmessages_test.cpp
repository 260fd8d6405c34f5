/*
 * Sends hand-built wheel and weapon proficiency messages through a client session and compares the
 * Lua event each raises, written out as one line, with the expected text. The fixture chooses the
 * recorded events, and its two builders supply the byte blocks shared by the filled wheels. Slots,
 * Gems and Filled spell out the text those same blocks must produce, so a builder and its text
 * have to change together. The rows put the bytes that depend on protocol version or feature
 * between and behind the blocks.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/log/logger.h"
#include "support/testworld/huntingmessages.h"
#include "client/protocol/bestiary/huntingsessiontest.h"

using namespace testworld;

namespace {

using messages::destinyWheel;
using messages::Writer;

// The destiny wheel's window and the weapon proficiency messages.
class WheelMessagesTest : public HuntingSessionTest
{
protected:
    void SetUp() override
    {
        HuntingSessionTest::SetUp();
        recordEvents("'onDestinyWheel', 'onWeaponProficiency', 'onWeaponProficiencyExperience'");
    }

    // Change state 1, vocation 4, points 10 and 2, slot i holding i points.
    static std::string slots()
    {
        // Six bytes of header, then 36 two-byte slots, 78 bytes in all. Each slot holds its own
        // index, so a slot read out of place shows in the event.
        Writer writer;
        writer.u8(1).u8(4).u16(10).u16(2);
        for(uint16_t i = 0; i < 36; ++i)
            writer.u16(i);
        return writer.bytes;
    }
    // One active gem (index 3), the revealed gems of types 0, 1 and 2, and the upgrades: basic
    // position 1 set twice, supreme positions 1 and 2.
    static std::string gemsAndUpgrades()
    {
        // A gem's length follows its type, the fourth value: type 0 stops after the lesser bonus,
        // type 1 adds a regular one, type 2 a supreme one as well. Bonuses not sent appear as 0 in
        // Gems. Of the two values for basic position 1, 7 and then 8, the later wins, hence {8} in
        // Filled.
        return Writer{}.u8(1).u16(3).u16(3)
            .u16(10).u8(1).u8(2).u8(0).u8(4)
            .u16(11).u8(0).u8(1).u8(1).u8(4).u8(5)
            .u16(12).u8(0).u8(3).u8(2).u8(4).u8(5).u8(6)
            .u8(2).u8(1).u8(7).u8(1).u8(8).u8(2).u8(1).u8(9).u8(2).u8(6).bytes;
    }
};

const std::string Slots = "{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, "
                          "25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35}";
const std::string Gems = "{{gemDomain=2, gemID=10, gemType=0, lesserBonus=4, locked=1, regularBonus=0, supremeBonus=0}, "
                         "{gemDomain=1, gemID=11, gemType=1, lesserBonus=4, locked=0, regularBonus=5, supremeBonus=0}, "
                         "{gemDomain=3, gemID=12, gemType=2, lesserBonus=4, locked=0, regularBonus=5, supremeBonus=6}}";
// Must stay below Slots and Gems: strings at namespace scope are initialised in the order of their
// definition, and this one copies both.
const std::string Filled = " 1 4 10 2 " + Slots + " {7, 8} {3} " + Gems + " {8} {9, 6} 0";

TEST_F(WheelMessagesTest, TheWheelAndWhatItsVersionsAdd)
{
    // The two scrolls with their count take 6 bytes at 1499 and 8 at 1500, where each has a points
    // byte. Neither those points nor the extra bytes of 1510 reach the event, so three rows share
    // Filled. The id 3000000000 does not fit a signed 32-bit number and would come out negative if
    // read as one.
    expectAll({
        {"a wheel the player cannot open", 1100, {}, destinyWheel(3000000000u, 0),
         "onDestinyWheel 3000000000 0 0 0 0 0 {} {} {} {} {} {} 0"},
        {"scrolls of two bytes before protocol 1500", 1499, {},
         destinyWheel(7, 1, slots() + Writer{}.u16(2).u16(7).u16(8).bytes + gemsAndUpgrades()), "onDestinyWheel 7 1" + Filled},
        {"a points byte per scroll from 1500", 1500, {},
         destinyWheel(7, 1, slots() + Writer{}.u16(2).u16(7).u8(1).u16(8).u8(0).bytes + gemsAndUpgrades()),
         "onDestinyWheel 7 1" + Filled},
        {"the monk quest byte and the skipped u16 of feature 134, the achievements byte of 1510", 1510, {130, 134},
         destinyWheel(7, 1, slots() + Writer{}.u16(2).u16(7).u8(1).u16(8).u8(0).u8(1).u16(99).bytes + gemsAndUpgrades() +
                                Writer{}.u8(4).bytes),
         "onDestinyWheel 7 1" + Filled},
        {"all zeros still fill 36 slots", 1100, {},
         destinyWheel(7, 1, Writer{}.u8(0).u8(0).u16(0).u16(0).bytes + std::string(72, '\0') +
                                Writer{}.u16(0).u8(0).u16(0).u8(0).u8(0).bytes),
         "onDestinyWheel 7 1 0 0 0 0 {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "
         "0, 0, 0, 0, 0, 0, 0, 0} {} {} {} {} {} 0"},
    },
              true);
}

TEST_F(WheelMessagesTest, SurplusBytesAreLoggedAndRead)
{
    // A wheel without scrolls, gems or upgrades, and three bytes more: the rest of its server
    // message, whatever it holds, is taken as the wheel's.
    const std::string surplus = Writer{}.u8(0x0A).u8(0xFF).u8(0x10).bytes;
    EXPECT_EQ(exchangeAt(1500, {}, destinyWheel(7, 1, slots() + Writer{}.u16(0).u8(0).u16(0).u8(0).u8(0).bytes + surplus), true),
              "onDestinyWheel 7 1 1 4 10 2 " + Slots + " {} {} {} {} {} 0");
    // Both log lines are matched literally. The dump has two lower-case digits and a space per
    // byte, so 0x0A gives "0a " and the text ends in a space.
    EXPECT_EQ(log.count("[WheelOfDestiny] Restaram 3 bytes após parseOpenWheelWindow (descartados)."), 1);
    EXPECT_EQ(log.count("[WheelOfDestiny] Bytes extras (hex): 0a ff 10 "), 1);
    EXPECT_EQ(log.count("parse message exception"), 0);
}

TEST_F(WheelMessagesTest, DebugTracesAreNotFormattedWhenNotWritten)
{
    // Debug lines are never written, so none of the narration reaches the log.
    ASSERT_FALSE(g_logger.writesLevel(Fw::LogDebug));
    EXPECT_EQ(exchangeAt(1100, {}, destinyWheel(7, 0), true), "onDestinyWheel 7 0 0 0 0 0 {} {} {} {} {} {} 0");
    EXPECT_EQ(log.count("canView"), 0);
    EXPECT_EQ(log.count("não pode"), 0);
}

TEST_F(WheelMessagesTest, AWeaponsProficiencyNamesItsMarketCategory)
{
    // The last number of onWeaponProficiency is the category: 17 for item 106, and 32 as the
    // fallback for item 0, an item without market data and an id past the item types.
    expectAll({
        {"a weapon the market lists", 1100, {}, messages::weaponProficiency(106, 4000000000u, {{1, 2}, {3, 4}}),
         "onWeaponProficiency 106 4000000000 {{1, 2}, {3, 4}} 17"},
        {"item 0", 1100, {}, messages::weaponProficiency(0, 1, {}), "onWeaponProficiency 0 1 {} 32"},
        {"an item without market data", 1100, {}, messages::weaponProficiency(104, 1, {}), "onWeaponProficiency 104 1 {} 32"},
        {"an id beyond the item types", 1100, {}, messages::weaponProficiency(60000, 1, {}),
         "onWeaponProficiency 60000 1 {} 32"},
        {"experience with any non-zero flag", 1100, {}, messages::weaponProficiencyExperience(104, 3000000000u, 255),
         "onWeaponProficiencyExperience 104 3000000000 true"},
        {"and a zero flag", 1100, {}, messages::weaponProficiencyExperience(104, 1, 0),
         "onWeaponProficiencyExperience 104 1 false"},
    });
}

} // namespace
