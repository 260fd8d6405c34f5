/*
 * Covers messages that open something in front of the player or report a client event: modal
 * dialogs, text and list windows, screenshots and the outfit window. Most tests are tables of
 * version, features, bytes and expected event line. Tests that depend on time, on log counts or on
 * several windows in one message run their own session and call send, which returns the events
 * since the last look, joined by "; ". Outfit windows need Lua handlers of their own, because
 * their arguments include creatures and tables that can be very long.
 */
#include <gtest/gtest.h>

#include "client/game/game.h"
#include "support/testworld/playersessiontest.h"
#include "support/testworld/socialmessages.h"

using namespace testworld;

namespace {

using messages::Writer;

constexpr int TextDates = 51, TextWholeItem = 101, PlayerMounts = 12, LookTypeU16 = 42, OutfitNames = 49;

class DialogMessagesTest : public PlayerSessionTest
{
protected:
    void SetUp() override
    {
        PlayerSessionTest::SetUp();
        // onOpenOutfitWindow is not in this list because its first arguments are creatures. The
        // handler below writes their look types itself, then passes the remaining tables to a
        // recorded outfitLists, so one window gives two event lines.
        recordEvents("'onModalDialog', 'onEditText', 'onEditList', 'onClientEvent', 'onGMActions'");
        // The window's creatures, facing south, are shown by their look type, or nil.
        ASSERT_EQ(runLua(R"(
            g_game.onOpenOutfitWindow = function(preview, outfits, mount, ...)
                assert(preview:getDirection() == 2 and (not mount or mount:getDirection() == 2))
                local line = "onOpenOutfitWindow " .. preview:getOutfit().type .. " " ..
                    (mount and mount:getOutfit().type or "nil")
                eventLog[#eventLog + 1] = line
                recordEvents({"outfitLists"})
                g_game.outfitLists(outfits, ...)
            end
        )"),
                  "");
    }
};

} // namespace

TEST_F(DialogMessagesTest, ModalDialogButtonsSwapTheirPlacesFrom971)
{
    // Both versions get the same bytes, with 3 before 5. The event names the enter button first:
    // 970 reads 3 as enter and reports "3 5", 971 reads 3 as escape and reports "5 3". The builder
    // takes a button as name and id, while the event lists id and name.
    const std::string dialog =
        messages::modalDialog(0xFFFFFFFF, "Title", "Pick", {{"Ok", 1}, {"No", 2}}, {{"Red", 7}}, 3, 5, 2);
    expectAll({
        {"enter, then escape", 970, {}, dialog, "onModalDialog 4294967295 Title Pick {{1, Ok}, {2, No}} 3 5 {{7, Red}} true"},
        {"escape, then enter", 971, {}, dialog, "onModalDialog 4294967295 Title Pick {{1, Ok}, {2, No}} 5 3 {{7, Red}} true"},
        {"no buttons, no choices", 1100, {}, messages::modalDialog(1, "", "", {}, {}, 1, 2, 0),
         "onModalDialog 1   {} 2 1 {} false"},
    });
}

TEST_F(DialogMessagesTest, TextWindowsReadTheItemAndDateOfTheirVersion)
{
    // Appends the fields that follow the item in each version: the number 50, the text and the
    // writer's name. The lambda returns a copy of its Writer, so a row can go on adding a date or
    // a byte to it.
    const auto text = [](Writer writer) { return writer.u16(50).str("Once").str("Bob"); };
    // The event ends with the date, so a row without one expects a trailing space. Apple is item
    // 105 and Coins 100. Coins is followed by a count of 3 and an empty shader string; if these
    // were not read as part of the item, every later field would shift. The extra byte of 1281
    // does not show in the event.
    expectAll({
        {"an item id", 1000, {}, text(Writer{}.u8(0x96).u32(9).u16(Apple)).bytes, "onEditText 9 105 50 Once Bob "},
        // The feature also gives items a shader.
        {"a whole item with its feature", 1000, {TextWholeItem}, text(Writer{}.u8(0x96).u32(9).u16(Coins).u8(3).str("")).bytes,
         "onEditText 9 100 50 Once Bob "},
        {"a whole item from 1010, with a date", 1010, {TextDates},
         text(Writer{}.u8(0x96).u32(9).u16(Apple)).str("today").bytes, "onEditText 9 105 50 Once Bob today"},
        {"a byte after the writer from 1281", 1281, {}, text(Writer{}.u8(0x96).u32(9).u16(Apple)).u8(1).bytes,
         "onEditText 9 105 50 Once Bob "},
        {"a list: the id before the kind", 1100, {}, Writer{}.u8(0x97).u8(5).u32(7).str("Ann\nBob").bytes,
         "onEditList 7 5 Ann\nBob"},
        {"game-master actions are a dropped text from 1200", 1200, {}, Writer{}.u8(0x0B).str("kick").bytes, ""},
    });
}

TEST_F(DialogMessagesTest, ClientEventsPassTheirFieldsInWireOrder)
{
    // From 1521 the first byte selects the layout of the rest, and the rows go through kinds 1 to
    // 13. Kind 5 sends its byte before the number, kinds 6 and 7 after it. Values 8 and 9 of kind
    // 1 sit on the two sides of the screenshot limit.
    expectAll({
        {"before 1521 one byte, always a screenshot", 1520, {}, Writer{}.u8(0x75).u8(200).bytes, "onTakeScreenshot 200"},
        {"kind 1 up to 8 is a screenshot", 1521, {}, Writer{}.u8(0x75).u8(1).u8(8).bytes, "onTakeScreenshot 8"},
        {"kind 1 above 8", 1521, {}, Writer{}.u8(0x75).u8(1).u8(9).bytes, "onClientEvent 1 9"},
        {"an empty text", 1521, {}, Writer{}.u8(0x75).u8(2).str("").bytes, "onClientEvent 2 "},
        {"a text", 1521, {}, Writer{}.u8(0x75).u8(3).str("hi").bytes, "onClientEvent 3 hi"},
        {"a number", 1521, {}, Writer{}.u8(0x75).u8(4).u16(300).bytes, "onClientEvent 4 300"},
        {"a byte, then a number", 1521, {}, Writer{}.u8(0x75).u8(5).u8(1).u16(300).bytes, "onClientEvent 5 1 300"},
        {"a number, then a byte", 1521, {}, Writer{}.u8(0x75).u8(7).u16(300).u8(1).bytes, "onClientEvent 7 300 1"},
        {"another number, then a byte", 1521, {}, Writer{}.u8(0x75).u8(6).u16(301).u8(2).bytes, "onClientEvent 6 301 2"},
        {"a number of kind 11", 1521, {}, Writer{}.u8(0x75).u8(11).u16(65535).bytes, "onClientEvent 11 65535"},
        {"a text, then a byte", 1521, {}, Writer{}.u8(0x75).u8(8).str("hi").u8(1).bytes, "onClientEvent 8 hi 1"},
        {"a number, a text, a byte", 1521, {}, Writer{}.u8(0x75).u8(9).u16(2).str("hi").u8(1).bytes,
         "onClientEvent 9 2 hi 1"},
        {"a number, then a text", 1521, {}, Writer{}.u8(0x75).u8(10).u16(2).str("hi").bytes, "onClientEvent 10 2 hi"},
        {"a count", 1521, {}, Writer{}.u8(0x75).u8(12).u16(2).bytes, "onClientEvent 12 2"},
        {"a wide number stays unsigned", 1521, {}, Writer{}.u8(0x75).u8(13).u32(4294967295u).bytes,
         "onClientEvent 13 4294967295"},
    });
}

TEST_F(DialogMessagesTest, UnknownClientEventsAreLoggedAndReadNoFurther)
{
    startBlockFrameSession(1521);
    // 0 and 14 are the neighbours of the known kinds 1 to 13, and 255 is the largest a byte can
    // hold.
    for(const int kind : {0, 14, 255}) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(send(Writer{}.u8(0x75).u8(static_cast<uint8_t>(kind)).bytes), "");
        EXPECT_EQ(log.count("[ProtocolGame::parseClientEvent] Unknown event type " + std::to_string(kind)), 1);
    }
    // The opcode itself has a parser; it is the kind inside that is unknown, so the message must
    // not be reported as unhandled too.
    EXPECT_EQ(log.count("Unhandled"), 0);
}

TEST_F(DialogMessagesTest, TheServerGetsOneScreenshotASecond)
{
    startBlockFrameSession(1521);
    int64_t now = 0;
    // The clock reads now by reference, so assigning to now moves the protocol's time and the test
    // needs no waiting.
    g_game.getProtocolGame()->setRealMillisClock([&now] { return now; });
    const std::string shot = Writer{}.u8(0x75).u8(1).u8(3).bytes;
    struct Step
    {
        int64_t at;
        const char* events;
    };
    // After the capture at 20000, 20999 is 999 ms later and still too early, while 21000 is
    // exactly one second and passes. It also shows that a dropped request does not restart the
    // wait: counted from 20999, the last step would be dropped as well.
    const Step steps[]{{20000, "onTakeScreenshot 3"}, {20000, ""}, {20999, ""}, {21000, "onTakeScreenshot 3"}};
    for(const Step& step : steps) {
        SCOPED_TRACE(step.at);
        now = step.at;
        EXPECT_EQ(send(shot), step.events);
    }
    EXPECT_EQ(log.count("screenshot 3 dropped"), 2);
    // A client event of kind 1 above the screenshot values is not a capture and is never held back.
    EXPECT_EQ(send(Writer{}.u8(0x75).u8(1).u8(9).bytes + Writer{}.u8(0x75).u8(1).u8(9).bytes),
              "onClientEvent 1 9; onClientEvent 1 9");
}

TEST_F(DialogMessagesTest, TheOutfitWindowListsWhatThePlayerMayWear)
{
    // The world knows no creature types: the current outfit is an invisible one.
    const auto noOutfit = [](Writer writer) { return writer.u8(0).u16(0); };
    // A range includes both ends, so 128 to 130 gives three outfits and 130 to 128 none. An outfit
    // is listed as look type, name, addons and mode. Without PlayerMounts the mount is nil; with
    // it, a mount of type 0 is still passed. The list counts of the named rows take one byte at
    // 1100 and two at 1281. The 99 behind mode 1 is read past, whereas the mount's mode 2 has no
    // value behind it.
    expectAll({
        {"a range of look types", 1100, {}, noOutfit(Writer{}.u8(0xC8)).u8(128).u8(130).bytes,
         "onOpenOutfitWindow 0 nil; outfitLists {{128, , 0, 0}, {129, , 0, 0}, {130, , 0, 0}} {} {} {} {} {} {}"},
        {"a range of 16-bit look types", 1100, {LookTypeU16}, Writer{}.u8(0xC8).u16(0).u16(0).u16(128).u16(130).bytes,
         "onOpenOutfitWindow 0 nil; outfitLists {{128, , 0, 0}, {129, , 0, 0}, {130, , 0, 0}} {} {} {} {} {} {}"},
        {"an empty range", 1100, {}, noOutfit(Writer{}.u8(0xC8)).u8(130).u8(128).bytes,
         "onOpenOutfitWindow 0 nil; outfitLists {} {} {} {} {} {} {}"},
        {"named outfits and mounts", 1100, {OutfitNames, PlayerMounts},
         noOutfit(Writer{}.u8(0xC8)).u16(0).u8(1).u16(128).str("Citizen").u8(3).u8(1).u16(368).str("Horse").bytes,
         "onOpenOutfitWindow 0 0; outfitLists {{128, Citizen, 3, 0}} {{368, Horse, 0}} {} {} {} {} {}"},
        // From 1281 no mount still has its four colours, a mode of 1 a value behind it.
        {"modes from 1281", 1281, {OutfitNames, PlayerMounts},
         noOutfit(Writer{}.u8(0xC8))
             .u16(0).u32(0).u16(0)
             .u16(1).u16(128).str("Citizen").u8(3).u8(1).u32(99)
             .u16(1).u16(368).str("Horse").u8(2)
             .u8(0).u8(0).u8(0)
             .bytes,
         "onOpenOutfitWindow 0 0; outfitLists {{128, Citizen, 3, 1}} {{368, Horse, 2}} {} {} {} {} {}"},
        {"familiars and further appearances", 1100, {123, 118},
         noOutfit(Writer{}.u8(0xC8)).u16(0).u16(0).u16(0).str("").u8(128).u8(128)
             .u16(1).u16(5).str("Fox").u8(1).u32(0)
             .u8(1).u16(6).str("Wings").u8(0).u8(0).u8(1).u16(7).str("Glow")
             .bytes,
         "onOpenOutfitWindow 0 nil; outfitLists {{128, , 0, 0}} {} {{5, Fox}} {{6, Wings}} {} {} {{7, Glow}}"},
    });
}

TEST_F(DialogMessagesTest, OneServerMessageMakesAtMostOneFullRangeOfOutfits)
{
    // Each window shown by its count and its first and last look type; the tables stay unprinted.
    ASSERT_EQ(runLua(R"(
        g_game.onOpenOutfitWindow = function(preview, outfits)
            local line = "window " .. #outfits
            if #outfits > 0 then
                line = line .. " " .. outfits[1][1] .. "-" .. outfits[#outfits][1]
            end
            eventLog[#eventLog + 1] = line
        end
    )"),
              "");
    // Both ends belong to the range, and a last below first makes it empty.
    struct Range
    {
        uint16_t first, last;
    };
    struct Case
    {
        const char* name;
        bool wide; // look types of 16 bits
        std::vector<Range> windows;
        std::size_t read; // the windows that open before one is refused
        const char* refusal;
    };
    // The limit is 65536 entries and may be reached exactly. 0 to 65535 uses it up alone; 65000
    // plus 536 reaches it too, so a single outfit more would make 65537. In the third row two
    // empty ranges add nothing, and the final three outfits would make 65539. Narrow ranges hold
    // 256 each, so 256 windows fit and the 257th would make 65792.
    const Case cases[]{
        {"a full range opens, the next is refused", true, {{0, 65535}, {0, 65535}, {0, 65535}}, 1,
         "65536 outfits of a look type range would take this server message to 131072 made entries, past the 65536 one "
         "message may make"},
        {"ranges up to the bound open, one outfit more is refused", true, {{0, 64999}, {65000, 65535}, {7, 7}}, 2,
         "1 outfits of a look type range would take this server message to 65537 made entries"},
        {"empty ranges cost nothing", true, {{0, 65535}, {9, 8}, {65535, 0}, {128, 130}}, 3,
         "3 outfits of a look type range would take this server message to 65539 made entries"},
        {"narrow ranges count alike", false, std::vector<Range>(257, Range{0, 255}), 256,
         "256 outfits of a look type range would take this server message to 65792 made entries"},
    };
    for(const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startSession(1100, c.wide ? std::vector<int>{LookTypeU16} : std::vector<int>{});
        Writer windows;
        for(const Range& range : c.windows) {
            // An invisible current outfit, then the range.
            windows.u8(0xC8);
            // The wide layout sends the current look type and the range ends as 16-bit values. The
            // casts of the narrow one lose nothing, as its case stays within 0 to 255.
            if(c.wide)
                windows.u16(0).u16(0).u16(range.first).u16(range.last);
            else
                windows.u8(0).u16(0).u8(static_cast<uint8_t>(range.first)).u8(static_cast<uint8_t>(range.last));
        }
        // All windows travel in one server message, because the allowance is counted per message
        // and not per window.
        world.send(windows.bytes);
        // The rest of the refused message is dropped; the next message has an allowance of its own.
        std::string expected;
        for(std::size_t i = 0; i < c.read; ++i) {
            const Range& range = c.windows[i];
            // The 16-bit ends are promoted to int before the subtraction, so 65535 - 0 + 1 gives
            // 65536 and does not wrap to 0.
            expected += range.last < range.first ? "window 0; "
                                                 : "window " + std::to_string(range.last - range.first + 1) + " " +
                                                       std::to_string(range.first) + "-" + std::to_string(range.last) + "; ";
        }
        expected += "window 3 128-130";
        const std::string next = c.wide ? Writer{}.u8(0xC8).u16(0).u16(0).u16(128).u16(130).bytes
                                      : Writer{}.u8(0xC8).u8(0).u16(0).u8(128).u8(130).bytes;
        // The result holds the windows of the refused message that opened before the refusal,
        // followed by the one from the new message, which shows that the session goes on.
        EXPECT_EQ(send(next), expected);
        EXPECT_EQ(log.count(std::string("ProtocolGame::parseOpenOutfitWindow: ") + c.refusal), 1);
        EXPECT_EQ(log.count("parse message exception"), 1);
        // Later counts start from here; otherwise the second case would find two exceptions
        // instead of one.
        log.mark();
    }
}
