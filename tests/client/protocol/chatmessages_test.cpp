/*
 * Follows speech, text messages, channel openings and the NPC chat window from server bytes to Lua
 * events, and damage and healing numbers on to the animated texts on the map. The fixture starts
 * the map dispatcher, since those texts are collected from the global map after polling it.
 * shownTexts both reports and removes them, so a test calls it after each table whose texts it
 * wants to see separately. floated writes an expected text in the same form.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/game/animatedtext.h"
#include "client/game/game.h"
#include "client/map/map.h"
#include "foundation/dispatch/eventdispatcher.h"
#include "support/testworld/playersessiontest.h"

using namespace testworld;

namespace {

using messages::Writer;

// Server codes at protocol versions from 1055: say 1, the mode without a place 4, a channel 7,
// a channel's text message 6, damage 23, healing 26, a plain status text 19.
constexpr uint8_t SayCode = 1, NoPlaceCode = 4, ChannelCode = 7, ChannelTextCode = 6;
// Events report the client's own mode instead of the code sent: 23 arrives as 21, 26 as 24 and 19
// as 18, while 1, 4, 6 and 7 stay as they are.
constexpr uint8_t DamageCode = 23, HealCode = 26, StatusCode = 19;

// The speech, text and channel messages of the server, with the numbers they float over the map.
class ChatMessagesTest : public PlayerSessionTest
{
protected:
    void SetUp() override
    {
        PlayerSessionTest::SetUp();
        g_mapDispatcher.init();
        recordEvents("'onTalk', 'onTextMessage', 'onOpenChannel', 'onOpenOwnPrivateChannel', 'onNpcChatWindow', "
                     "'onNpcChatWindowClose'");
    }
    // The map is global, so texts still queued or shown are cleared before the session ends and
    // cannot turn up in the next test.
    void TearDown() override
    {
        shownTexts();
        PlayerSessionTest::TearDown();
    }

    // The animated texts placed since the last call, as "text/colour", and off the map again.
    static std::vector<std::string> shownTexts()
    {
        // Work waiting in the dispatcher has to run first, or texts just received could be missing
        // from the map.
        g_mapDispatcher.poll();
        std::vector<std::string> shown;
        // The loop goes over a copy, because removing a text changes the map's own list.
        const std::vector<AnimatedTextPtr> texts = g_map.getAnimatedTexts();
        for(const AnimatedTextPtr& text : texts) {
            shown.push_back(text->getText() + "/" + std::to_string(text->getColor().rgba()));
            g_map.removeAnimatedText(text);
        }
        return shown;
    }

    // A text as shownTexts() writes it.
    static std::string floated(const std::string& text, int paletteColor)
    {
        return text + "/" + std::to_string(Color::from8bit(paletteColor).rgba());
    }

    // Adds the position {x=100, y=200, z=7} and returns the writer it was given. Callers pass a
    // temporary's chain, so the bytes must be taken within the same expression.
    static Writer& place(Writer& writer) { return writer.u16(100).u16(200).u8(7); }
};

} // namespace

TEST_F(ChatMessagesTest, SpeechCarriesThePlaceOrTheChannelItsModeNames)
{
    // An event lists name, level, mode, text, channel and place, with 0 for a missing level or
    // channel and nil for no place. In the second row the 9 follows a non-zero statement id and is
    // skipped; left unread, it would be taken for the mode. A statement id of 0 has no such byte.
    expectAll({
        {"said with statement and level", 1100, {45, 46},
         place(Writer{}.u8(0xAA).u32(0).str("Bob").u16(42).u8(SayCode)).str("hi").bytes,
         "onTalk Bob 42 1 hi 0 {x=100, y=200, z=7}"},
        {"a statement id skips a byte from 1281", 1281, {45},
         place(Writer{}.u8(0xAA).u32(7).str("Bob").u8(9).u8(SayCode)).str("hi").bytes,
         "onTalk Bob 0 1 hi 0 {x=100, y=200, z=7}"},
        {"no statement id, no byte", 1281, {45}, place(Writer{}.u8(0xAA).u32(0).str("Bob").u8(SayCode)).str("hi").bytes,
         "onTalk Bob 0 1 hi 0 {x=100, y=200, z=7}"},
        {"a mode without a place", 1100, {}, Writer{}.u8(0xAA).str("Bob").u8(NoPlaceCode).str("psst").bytes,
         "onTalk Bob 0 4 psst 0 nil"},
        {"on a channel", 1100, {}, Writer{}.u8(0xAA).str("Bob").u8(ChannelCode).u16(3).str("all").bytes,
         "onTalk Bob 0 7 all 3 nil"},
        // Modes 4 and 5 share code 6 from 840 to 860: the lower mode is read.
        {"a shared code reads as the lower mode", 850, {}, Writer{}.u8(0xAA).str("Bob").u8(6).str("psst").bytes,
         "onTalk Bob 0 4 psst 0 nil"},
    });
}

TEST_F(ChatMessagesTest, AnUnknownModeEndsTheMessageWithItsCode)
{
    // The rest of the server message is dropped, so the ping that closes an exchange goes alone.
    startSession(1100, {});
    // The channel opening shares a message with the bad speech and must be lost with it. The text
    // message is sent separately, so it is still parsed and logs an error of its own.
    world.send(Writer{}.u8(0xAA).str("Bob").u8(200).str("hi").bytes + Writer{}.u8(0xAC).u16(3).str("Trade").bytes);
    world.send(Writer{}.u8(0xB4).u8(200).str("hi").bytes);
    EXPECT_EQ(send(""), "");
    EXPECT_EQ(log.count("ProtocolGame::parseTalk: unknown message mode 200"), 1);
    EXPECT_EQ(log.count("ProtocolGame::parseTextMessage: unknown message mode 200"), 1);
}

TEST_F(ChatMessagesTest, TextMessagesFloatTheirNumbersOverThePlace)
{
    // The two values have different colours, 180 for the 0 and 198 for the 15, so the one text
    // left shows which was dropped. Healing differs: its 0 does float. 5000000000 is beyond 32
    // bits and would be cut short if read in 4 bytes.
    expectAll({
        {"damage: a zero value floats nothing", 1100, {},
         place(Writer{}.u8(0xB4).u8(DamageCode)).u32(0).u8(180).u32(15).u8(198).str("You lose 15.").bytes,
         "onTextMessage 21 You lose 15."},
    });
    EXPECT_EQ(shownTexts(), std::vector<std::string>{floated("15", 198)});
    expectAll({
        {"healing in 8 bytes from 1332", 1332, {},
         place(Writer{}.u8(0xB4).u8(HealCode)).u64(5000000000ull).u8(30).str("healed").bytes, "onTextMessage 24 healed"},
    });
    EXPECT_EQ(shownTexts(), std::vector<std::string>{floated("5000000000", 30)});
    expectAll({
        {"healing in 4 bytes before", 1331, {}, place(Writer{}.u8(0xB4).u8(HealCode)).u32(0).u8(30).str("healed").bytes,
         "onTextMessage 24 healed"},
    });
    EXPECT_EQ(shownTexts(), std::vector<std::string>{floated("0", 30)});
    expectAll({
        {"a channel's text, empty", 1100, {}, Writer{}.u8(0xB4).u8(ChannelTextCode).u16(3).str("").bytes,
         "onTextMessage 6 "},
        {"a status text", 1100, {}, Writer{}.u8(0xB4).u8(StatusCode).str("Welcome").bytes, "onTextMessage 18 Welcome"},
    });
    // Neither of these two modes carries a number, so nothing may have reached the map.
    EXPECT_TRUE(shownTexts().empty());
}

TEST_F(ChatMessagesTest, ChannelsOpenWithoutTheirPlayerLists)
{
    // With feature 11 two counted lists of names follow the channel's name. They are read but not
    // passed on, so the event is the same with and without them.
    expectAll({
        {"a channel", 1100, {}, Writer{}.u8(0xAC).u16(3).str("Trade").bytes, "onOpenChannel 3 Trade"},
        {"a channel with its players", 1100, {11},
         Writer{}.u8(0xAC).u16(3).str("Trade").u16(2).str("Ann").str("Bob").u16(1).str("Cid").bytes,
         "onOpenChannel 3 Trade"},
        {"the own channel", 1100, {11}, Writer{}.u8(0xB2).u16(9).str("Bob's").u16(0).u16(0).bytes,
         "onOpenOwnPrivateChannel 9 Bob's"},
    });
}

TEST_F(ChatMessagesTest, TheNpcChatWindowOpensWithItsButtonsOrCloses)
{
    // A first byte of 1 closes the window and nothing follows. After a 0 come a counted list of
    // 32-bit ids and a counted list of buttons, each an id and a text.
    expectAll({
        {"closed", 1100, {}, Writer{}.u8(0x1C).u8(1).bytes, "onNpcChatWindowClose"},
        {"empty", 1100, {}, Writer{}.u8(0x1C).u8(0).u8(0).u8(0).bytes, "onNpcChatWindow {buttons={}, npcIds={}}"},
        {"with buttons", 1100, {}, Writer{}.u8(0x1C).u8(0).u8(2).u32(7).u32(8).u8(1).u8(3).str("trade").bytes,
         "onNpcChatWindow {buttons={{id=3, text=trade}}, npcIds={7, 8}}"},
    });
}
