/*
 * Checks how highscore pages, tracker lines and a dropped entry list are read at the versions
 * where their layout or meaning changes. The messages are built by hand, played into a session and
 * compared with the event text the scripts receive. Where nothing is to be reported, a test looks
 * for the absence of an event or for the next message arriving intact.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/cyclopediasessiontest.h"
#include "support/testworld/marketmessages.h"

using namespace testworld;

namespace {

using messages::Writer;

// A page of highscores, the cyclopedia tracker's lines and the entry list the client drops.
class HighscoresTest : public CyclopediaSessionTest
{
protected:
    // A page whose world list has `worldCount` as its count and that many entries (one at least).
    static std::string page(uint8_t worldCount, uint8_t rows)
    {
        Writer w;
        w.u8(0).u8(9).str("Antica").str("All").u8(2).u8(5).u8(worldCount);
        // A count of 0 still comes with one entry, so the loop runs at least once. World 1 has the
        // largest 32-bit id, which would turn negative if it were read as signed.
        for(uint8_t i = 0; i < std::max<uint8_t>(worldCount, 1); ++i)
            w.u32(i == 1 ? 4294967295u : i).str("World" + std::to_string(i));
        // The 9s here and in the other lines are read and dropped. The list has one entry, {4,
        // Knights}, and 1 and 20 follow it in the event.
        w.u32(9).u8(1).u8(4).str("Knights").u8(9).u16(1).u16(20).u8(rows);
        for(uint8_t i = 0; i < rows; ++i)
            w.u32(1 + i).str("Bob").str("Hero").u8(4).str("Antica").u16(300).u8(1).u64(9007199254740993ull);
        return messages::highscores(w.u8(9).u8(9).u8(9).u32(4000000000u).bytes);
    }
};

} // namespace

TEST_F(HighscoresTest, APageDropsItsFirstWorldAndKeepsTheRest)
{
    const std::string head = "onProcessHighscores Antica All 2 5 ";
    const std::string tail = " {{4, Knights}} 1 20 ";
    // The row's last value is 2^53 + 1, which a double can't hold exactly; the text shows it
    // rounded to 14 significant digits.
    const std::string row = "{1, Bob, Hero, 4, Antica, 300, 1, 9.007199254741e+15}";
    expectCases({
        {"two worlds, one row", 1310, {}, page(2, 1), head + "{{4294967295, World1}}" + tail + "{" + row + "} 4000000000"},
        {"one world gives an empty list", 1310, {}, page(1, 0), head + "{}" + tail + "{} 4000000000"},
        {"no world still sends the first", 1310, {}, page(0, 0), head + "{}" + tail + "{} 4000000000"},
        {"a first byte other than 0 is the whole message", 1310, {}, messages::highscores(Writer{}.u8(1).bytes), ""},
    });
}

TEST_F(HighscoresTest, BeforeHighscoresTheOpcodeCarriesAnotherMessage)
{
    startSession(1309, {});
    world.send(page(2, 1));
    // Checks just that no highscores event comes out, since at 1309 the same bytes are read as
    // some other message.
    EXPECT_EQ(send("").find("onProcessHighscores"), std::string::npos);
}

TEST_F(HighscoresTest, TrackerLinesStartWithTheirLeadByteFrom1320)
{
    // One tracker line without its count. Before 1320 there is no lead byte to report, and the
    // event gives 0 in its place.
    const std::string line = Writer{}.u16(1).u32(4000000000u).u16(2).u16(3).u16(4).u8(5).bytes;
    expectCases({
        {"1319 has no lead byte", 1319, {}, messages::cyclopediaTracker(Writer{}.u8(1).bytes + line),
         "onParseCyclopediaTracker 0 {{1, 4000000000, 2, 3, 4, 5}}"},
        {"1320 has one", 1320, {}, messages::cyclopediaTracker(Writer{}.u8(7).u8(1).bytes + line),
         "onParseCyclopediaTracker 7 {{1, 4000000000, 2, 3, 4, 5}}"},
        {"no lines", 1320, {}, messages::cyclopediaTracker(Writer{}.u8(7).u8(0).bytes), "onParseCyclopediaTracker 7 {}"},
    });
}

TEST_F(HighscoresTest, TheEntryListIsReadToItsEndAndDropped)
{
    // One entry per statement below, seven in all, which must equal the count passed to
    // cyclopediaEntryList. The state is the byte after the four-byte 1 and a zero.
    Writer entries;
    // State 0 with a name and a second value, 1 alone, 2 flagged, 3 with both flags, 4 either way.
    entries.u32(1).u8(0).u8(0).str("a").u8(1).u8(0).u32(2).u64(3).u64(4);
    entries.u32(1).u8(0).u8(0).str("").u8(1).u8(0);
    entries.u32(1).u8(0).u8(1);
    entries.u32(1).u8(0).u8(2).str("b").u32(2).u8(1).u8(0).u8(0);
    entries.u32(1).u8(0).u8(3).str("c").u32(2).u8(1).u8(0).u8(0).u32(3).str("d").u8(0).u64(4).u8(1).u8(0).u8(0).u8(0);
    entries.u32(1).u8(0).u8(4).str("e").u32(2).u8(1).u8(0).u8(0).u32(3).u8(0);
    entries.u32(1).u8(0).u8(4).str("f").u32(2).u8(0).u32(3);
    // The list raises no event itself, so an item information message follows it. Its onItemInfo
    // {} arrives alone only if the list ended at exactly the right byte.
    expectCases({
        {"every state", 1100, {}, messages::cyclopediaEntryList(7, entries.bytes) + messages::itemInfo({}),
         "onItemInfo {}"},
    });
}
