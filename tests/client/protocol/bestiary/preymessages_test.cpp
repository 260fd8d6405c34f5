/*
 * Sends prey window messages to a client session and compares the Lua events they fire with
 * expected text, the arguments standing in call order. A slot message is the slot number, the
 * state and the state's own fields, closed by a timer whose width depends on the version; the
 * state picks the event. Rerolls, time left and price are messages of their own, and their layout
 * depends on features and version. The last test sets the client and protocol versions apart, to
 * pin down which of them each threshold looks at.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/testworld/huntingmessages.h"
#include "support/testworld/playersessiontest.h"

using namespace testworld;

namespace {

using messages::preyMonster;
using messages::preySlot;
using messages::Writer;

// The prey window's messages: one event per slot state, and the rerolls, timers and price.
class PreyMessagesTest : public PlayerSessionTest
{
protected:
    void SetUp() override
    {
        PlayerSessionTest::SetUp();
        recordEvents("'onPreyLocked', 'onPreyInactive', 'onPreyActive', 'onPreySelection', "
                     "'onPreySelectionChangeMonster', 'onPreyListSelection', 'onPreyWildcardSelection', "
                     "'onPreyFreeRerolls', 'onPreyTimeLeft', 'onPreyRerollPrice'");
    }

    // The timer and tail byte that end every state from version 1150.
    static std::string timer() { return Writer{}.u32(3600).u8(9).bytes; }
};

// An item outfit, as a version without outfit features shows it.
const std::string Apple = "{auxType=105, body=0, feet=0, head=0, legs=0, type=0}";
// The Bat's look in the cases below: the 100 given to preyMonster comes out as auxType, while type
// stays 0.
const std::string Coins = "{auxType=100, body=0, feet=0, head=0, legs=0, type=0}";

TEST_F(PreyMessagesTest, EachSlotStateFiresItsEvent)
{
    // States 3 and 4 both carry this list, count first; state 4 puts three fields of its own ahead
    // of it.
    const std::string twoMonsters = Writer{}.u8(2).bytes + preyMonster("Rat", 105) + preyMonster("Bat", 100);
    // State 2 sends six values after the monster and the event has seven: the ninth argument is
    // not read from the message, and the last 0 is the tail byte. State 4 reports 1, 2, 3 after
    // the lists although they arrive before them, while state 6 skips the same four bytes (1 + 2 +
    // 1). At 1149 the tail byte is absent and reported as 0. State 7 comes with no fields at all,
    // so reading a timer for it would take bytes that are not its own.
    expectAll({
        {"locked", 1150, {}, preySlot(1, 0, Writer{}.u8(4).bytes + timer()), "onPreyLocked 1 4 3600 9"},
        {"inactive", 1150, {}, preySlot(1, 1, timer()), "onPreyInactive 1 3600 9"},
        {"active: the ninth argument is always 0", 1150, {},
         preySlot(2, 2, preyMonster("Rat", 105) + Writer{}.u8(1).u16(20).u8(3).u16(40).u32(60).u8(0).bytes),
         "onPreyActive 2 Rat " + Apple + " 1 20 3 40 60 0 0"},
        {"a selection", 1150, {}, preySlot(0, 3, twoMonsters + timer()),
         "onPreySelection 0 {Rat, Bat} {" + Apple + ", " + Coins + "} 3600 9"},
        {"an empty selection", 1150, {}, preySlot(0, 3, Writer{}.u8(0).bytes + timer()), "onPreySelection 0 {} {} 3600 9"},
        {"a selection to change the monster", 1150, {}, preySlot(0, 4, Writer{}.u8(1).u16(2).u8(3).bytes + twoMonsters + timer()),
         "onPreySelectionChangeMonster 0 {Rat, Bat} {" + Apple + ", " + Coins + "} 1 2 3 3600 9"},
        {"a list of races", 1150, {}, preySlot(0, 5, Writer{}.u16(2).u16(21).u16(22).bytes + timer()),
         "onPreyListSelection 0 {21, 22} 3600 9"},
        {"a wildcard selection skips four bytes", 1150, {},
         preySlot(0, 6, Writer{}.u8(1).u16(2).u8(3).u16(1).u16(21).bytes + timer()), "onPreyWildcardSelection 0 {21} 3600 9"},
        {"a 16-bit timer and no tail byte before 1150", 1149, {}, preySlot(1, 1, Writer{}.u16(600).bytes),
         "onPreyInactive 1 600 0"},
        {"an unknown state reads no more", 1150, {}, preySlot(1, 7, ""), ""},
    });
}

TEST_F(PreyMessagesTest, RerollsTimersAndThePrice)
{
    // Before 1230 the price stands alone and the event fills its last two arguments with 0. From
    // 1230 twelve bytes follow: 1 and 2 are reported, then 4 + 4 + 1 + 1 = 10 are dropped, unless
    // feature 134 is on, where those ten are not sent. The price 3000000000 lies above the signed
    // 32-bit range, so a signed reading would show as a negative number.
    expectAll({
        {"free rerolls", 1100, {}, messages::preyFreeRerolls(2, 300), "onPreyFreeRerolls 2 300"},
        {"with feature 97 four bytes and nothing fired", 1100, {97}, Writer{}.u8(0xE6).u32(7).bytes, ""},
        {"time left", 1100, {}, messages::preyTimeLeft(1, 120), "onPreyTimeLeft 1 120"},
        {"a price alone before protocol 1230", 1229, {}, messages::preyRerollPrice(3000000000u, ""),
         "onPreyRerollPrice 3000000000 0 0"},
        {"two bytes and ten dropped from 1230", 1230, {},
         messages::preyRerollPrice(500, Writer{}.u8(1).u8(2).u32(3).u32(4).u8(5).u8(6).bytes), "onPreyRerollPrice 500 1 2"},
        {"only the two bytes with feature 134", 1230, {134}, messages::preyRerollPrice(500, Writer{}.u8(1).u8(2).bytes),
         "onPreyRerollPrice 500 1 2"},
    });
}

// The slot trailer follows the client version, the reroll price the protocol version: a session
// whose two versions lie on different sides of a threshold tells which one is read.
TEST_F(PreyMessagesTest, TheTrailerGoesByTheClientVersionAndThePriceByTheProtocolVersion)
{
    struct Case
    {
        const char* name;
        uint16_t clientVersion;
        uint16_t protocolVersion;
        std::string bytes;
        const char* events;
    };
    // The full set for protocol 1230 without feature 134: two reported bytes and ten dropped ones.
    const std::string priceBytes = Writer{}.u8(1).u8(2).u32(3).u32(4).u8(5).u8(6).bytes;
    // Each case has bytes that fit just one of its two versions. With client 1300 and protocol
    // 1229, for example, a reader going by the client would look for twelve bytes after the price
    // that are not there.
    const Case cases[]{
        {"a narrow trailer by an old client", 1149, 1150, preySlot(1, 1, Writer{}.u16(600).bytes), "onPreyInactive 1 600 0"},
        {"a wide trailer by a new client", 1150, 1149, preySlot(1, 1, timer()), "onPreyInactive 1 3600 9"},
        {"no price bytes by an old protocol", 1300, 1229, messages::preyRerollPrice(500, ""), "onPreyRerollPrice 500 0 0"},
        {"price bytes by a new protocol", 1229, 1230, messages::preyRerollPrice(500, priceBytes), "onPreyRerollPrice 500 1 2"},
    };
    for(const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The client version goes first and the protocol version last; swapping them would turn
        // each case into its opposite.
        EXPECT_EQ(exchange(c.clientVersion, {}, c.bytes, c.protocolVersion), c.events);
        EXPECT_EQ(log.count("parse message exception"), 0);
    }
}

} // namespace
