/*
 * Builds market messages field by field, plays them to a player session and compares the resulting
 * Lua events as text. The client version, the session's features, the item and the kind of request
 * decide which fields are on the wire. A field read at the wrong width or in the wrong place
 * therefore shows up as shifted values in the expected text. The fixture records the opening and
 * browse events directly and formats the detail event itself, since its tables need sorting and
 * its times depend on the current day.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/testworld/marketmessages.h"
#include "support/testworld/playersessiontest.h"

using namespace testworld;

namespace {

using messages::Writer;

// Number of the session feature that puts a text for attribute 16 on the wire; it goes into a
// case's feature list.
constexpr int AttributeSixteen = 110;

// The market's opening, browse and detail messages. The details' statistics rows show their
// time as "D-1" when it is the start of the day before today.
class MarketMessagesTest : public PlayerSessionTest
{
protected:
    void SetUp() override
    {
        PlayerSessionTest::SetUp();
        recordEvents("'onMarketEnter', 'onMarketReadOffer', 'onMarketBrowse'");
        // The descriptions are keyed by attribute number and may have gaps, and pairs gives no
        // fixed order, so the keys are sorted before printing. Yesterday is found by rounding down
        // to a whole day of 86400 seconds and going back one: a clock of 200000 gives 172800 -
        // 86400 = 86400. A time that differs from it is printed as its number, so a wrong day is
        // visible.
        ASSERT_EQ(runLua(R"(
            local function rows(list)
                local parts = {}
                local yesterday = math.floor(os.time() / 86400) * 86400 - 86400
                for _, row in ipairs(list) do
                    local time = row[1] == yesterday and "D-1" or tostring(row[1])
                    parts[#parts + 1] = table.concat({time, row[2], row[3], row[4], row[5], row[6]}, " ")
                end
                return "{" .. table.concat(parts, ", ") .. "}"
            end
            g_game.onMarketDetail = function(itemId, descriptions, purchases, sales, tier)
                local keys = {}
                for key in pairs(descriptions) do keys[#keys + 1] = key end
                table.sort(keys)
                local texts = {}
                for _, key in ipairs(keys) do texts[#texts + 1] = key .. ":" .. descriptions[key] end
                eventLog[#eventLog + 1] = "onMarketDetail " .. itemId .. " {" .. table.concat(texts, " ") .. "} " ..
                    rows(purchases) .. " " .. rows(sales) .. " " .. tier
            end
        )"),
                  "");
    }

    // An old offer's fields before the part that depends on the request.
    static Writer offer(uint32_t timestamp, uint16_t counter) { return Writer{}.u32(timestamp).u16(counter); }

    // The attributes 1 to count as the server writes them, each its number as text, except those
    // listed as absent; the sixteenth only when the session has its feature.
    static std::string attributes(int count, const std::vector<int>& absent = {}, bool withSixteen = false)
    {
        Writer writer;
        for(int attribute = 1; attribute <= count; ++attribute) {
            // A skipped attribute writes no bytes at all, while an absent one still writes a zero
            // length. The reader counts positions, so the two are not interchangeable:
            // attributes(3, {2}) is "1", an empty text, "3".
            if(attribute == 16 && !withSixteen)
                continue;
            if(std::find(absent.begin(), absent.end(), attribute) != absent.end())
                writer.u16(0);
            else
                writer.str(std::to_string(attribute));
        }
        return writer.bytes;
    }
};

} // namespace

TEST_F(MarketMessagesTest, TheMarketOpensWithWhatThePlayerCanOffer)
{
    // The values after the item list are the offer count, the balance and the vocation. The 1281
    // messages carry neither of the last two, which are then reported as -1. At 940 the vocation
    // comes before the offer count, so the bytes 4 and 1 print as "1 70000 4". The balance of
    // 5000000000 does not fit in 32 bits and proves the eight-byte read at 1100.
    expectAll({
        {"tiers of classified items from 1281", 1281, {},
         messages::marketEnter(Writer{}.u8(5).bytes,
                               {Writer{}.u16(Sword).u8(3).u16(2).bytes, Writer{}.u16(Apple).u16(7).bytes}),
         "onMarketEnter {{104, 3, 2}, {105, 0, 7}} 5 -1 -1"},
        {"an item the thing types do not know has no tier", 1281, {},
         messages::marketEnter(Writer{}.u8(0).bytes, {Writer{}.u16(999).u16(1).bytes}), "onMarketEnter {{999, 0, 1}} 0 -1 -1"},
        {"an eight-byte balance and the player's vocation", 1100, {},
         messages::marketEnter(Writer{}.u64(5000000000ull).u8(2).bytes, {Writer{}.u16(Apple).u16(7).bytes}),
         "onMarketEnter {{105, 7}} 2 5000000000 0"},
        {"a four-byte balance and the vocation before 950", 940, {},
         messages::marketEnter(Writer{}.u32(70000).u8(4).u8(1).bytes, {}), "onMarketEnter {} 1 70000 4"},
        {"a four-byte balance before 981", 960, {}, messages::marketEnter(Writer{}.u32(9).u8(0).bytes, {}),
         "onMarketEnter {} 0 9 0"},
    });
    // Unknown items are simply untiered, not thing-type errors.
    EXPECT_EQ(log.count("Invalid thing type"), 0);
}

TEST_F(MarketMessagesTest, TheRequestDecidesWhatEachOfferCarries)
{
    // An offer event lists side (0 for the first list, 1 for the second), amount, counter, item,
    // holder, price, state, timestamp, request and tier. The request is the item id, or 65535 and
    // 65534 for the player's own offers and history; at 1281 a leading kind byte replaces those
    // two and is reported as 1 or 2. The rows of onMarketBrowse omit the holder, whose names
    // follow as a separate list. One empty name prints as "{}", just like an empty list; two print
    // as "{, }".
    expectAll({
        {"an item's offers name their holders", 1100, {},
         messages::marketBrowse(Writer{}.u16(Apple).bytes, {offer(1000, 1).u16(3).u32(50).str("Ann").bytes},
                                {offer(2000, 2).u16(4).u32(60).str("").bytes}),
         "onMarketReadOffer 0 3 1 105 Ann 50 0 1000 105 0; onMarketReadOffer 1 4 2 105  60 0 2000 105 0; "
         "onMarketBrowse {{0, 3, 1, 105, 50, 0, 1000, 105, 0}, {1, 4, 2, 105, 60, 0, 2000, 105, 0}} {Ann, }"},
        {"the own offers carry an item and a state", 1100, {},
         messages::marketBrowse(Writer{}.u16(0xFFFF).bytes, {offer(7, 1).u16(Apple).u16(3).u32(50).u8(2).bytes}, {}),
         "onMarketReadOffer 0 3 1 105  50 2 7 65535 0; onMarketBrowse {{0, 3, 1, 105, 50, 2, 7, 65535, 0}} {}"},
        {"the own history carries an item only", 1100, {},
         messages::marketBrowse(Writer{}.u16(0xFFFE).bytes, {}, {offer(7, 1).u16(Apple).u16(3).u32(50).bytes}),
         "onMarketReadOffer 1 3 1 105  50 0 7 65534 0; onMarketBrowse {{1, 3, 1, 105, 50, 0, 7, 65534, 0}} {}"},
        {"kind 3 names a classified item whose tier is dropped", 1281, {},
         messages::marketBrowse(Writer{}.u8(3).u16(Sword).u8(2).bytes,
                                {offer(7, 1).u16(1).u64(6000000000ull).str("Bob").bytes}, {}),
         "onMarketReadOffer 0 1 1 104 Bob 6000000000 0 7 104 0; "
         "onMarketBrowse {{0, 1, 1, 104, 6000000000, 0, 7, 104, 0}} {Bob}"},
        {"kind 1: own offers with tiers of classified items", 1281, {},
         messages::marketBrowse(Writer{}.u8(1).bytes, {offer(7, 1).u16(Sword).u8(4).u16(1).u64(9).u8(1).bytes},
                                {offer(8, 2).u16(Apple).u16(2).u64(5).u8(0).bytes}),
         "onMarketReadOffer 0 1 1 104  9 1 7 1 4; onMarketReadOffer 1 2 2 105  5 0 8 1 0; "
         "onMarketBrowse {{0, 1, 1, 104, 9, 1, 7, 1, 4}, {1, 2, 2, 105, 5, 0, 8, 1, 0}} {, }"},
        {"kind 2: own history without state or name", 1281, {},
         messages::marketBrowse(Writer{}.u8(2).bytes, {offer(7, 1).u16(Apple).u16(1).u64(9).bytes}, {}),
         "onMarketReadOffer 0 1 1 105  9 0 7 2 0; onMarketBrowse {{0, 1, 1, 105, 9, 0, 7, 2, 0}} {}"},
        {"no offers at all", 1100, {}, messages::marketBrowse(Writer{}.u16(Apple).bytes, {}, {}), "onMarketBrowse {} {}"},
    });
}

TEST_F(MarketMessagesTest, AnOfferCountPastTheMessageEndReservesNothing)
{
    startSession(1100, {});
    // Four billion offers announced, one sent: the message is refused before any offer is read.
    const std::string browse = Writer{}.u8(0xF9).u16(Apple).u32(0xFFFFFFFF).bytes + offer(1, 1).u16(1).u32(1).str("").bytes;
    // Written by hand because the announced count has to disagree with the single offer that
    // follows it.
    world.send(browse);
    EXPECT_EQ(send(""), "");
    EXPECT_EQ(log.count("count 4294967295 runs past the message end"), 1);
}

TEST_F(MarketMessagesTest, AnErrorInAnOfferHandlerKeepsTheBrowseGoing)
{
    startSession(1100, {});
    // Replaces the recording callback with one that throws for both offers. The browse event must
    // still hold both rows and both names, so its tables may not depend on the per-offer callback
    // succeeding.
    ASSERT_EQ(runLua("g_game.onMarketReadOffer = function() error('broken') end"), "");
    EXPECT_EQ(send(messages::marketBrowse(Writer{}.u16(Apple).bytes, {offer(1, 1).u16(1).u32(1).str("A").bytes},
                                          {offer(2, 2).u16(1).u32(1).str("B").bytes})),
              "onMarketBrowse {{0, 1, 1, 105, 1, 0, 1, 105, 0}, {1, 1, 2, 105, 1, 0, 2, 105, 0}} {A, B}");
}

TEST_F(MarketMessagesTest, DetailsCarryTheVersionsAttributesAndStatistics)
{
    // One row of yesterday's statistics. It prints as "D-1 0 3 10 20 30" among the purchases and
    // "D-1 1 3 10 20 30" among the sales, the second value being the side.
    const std::string rows = messages::marketStatistic(3, 10, 20, 30);
    // Attributes with an empty text are left out of the table, so only the others print: with 2
    // and 3 absent the list goes from 1 straight to 4.
    expectAll({
        {"15 attributes before 1100", 1099, {},
         messages::marketDetail(Writer{}.u16(Apple).bytes, attributes(15, {2, 3}), {rows}, {}),
         "onMarketDetail 105 {1:1 4:4 5:5 6:6 7:7 8:8 9:9 10:10 11:11 12:12 13:13 14:14 15:15} {D-1 0 3 10 20 30} {} 0"},
        {"17 from 1100, the sixteenth only with its feature", 1100, {AttributeSixteen},
         messages::marketDetail(Writer{}.u16(Apple).bytes, attributes(17, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, true),
                                {}, {rows, rows}),
         "onMarketDetail 105 {14:14 15:15 16:16 17:17} {} {D-1 1 3 10 20 30, D-1 1 3 10 20 30} 0"},
    });
    // Without the feature the sixteenth text on the wire is the seventeenth attribute.
    Writer sixteen;
    // Fifteen empty texts use up attributes 1 to 15, so the "x" added below is the sixteenth text
    // and must land on key 17.
    for(int attribute = 1; attribute <= 15; ++attribute)
        sixteen.u16(0);
    // At 1281 there are 22 attributes, 21 of them on the wire without the feature, hence 2 * 21
    // zero bytes for all of them empty. Apple has no tier byte, so those zeros start right after
    // its id; Sword has one, the 5 reported at the end. The last three values of a statistics row
    // are eight bytes wide here, which 5000000000 needs.
    expectAll({
        {"attribute 16 skipped", 1100, {}, messages::marketDetail(Writer{}.u16(Apple).bytes, sixteen.str("x").bytes, {}, {}),
         "onMarketDetail 105 {17:x} {} {} 0"},
        {"no tier for an unclassified item", 1281, {},
         messages::marketDetail(Writer{}.u16(Apple).bytes, std::string(2 * 21, '\0'), {}, {}),
         "onMarketDetail 105 {} {} {} 0"},
        {"a classified item's tier and wide values from 1281", 1281, {},
         messages::marketDetail(Writer{}.u16(Sword).u8(5).bytes, attributes(22),
                                {Writer{}.u32(1).u64(5000000000ull).u64(2).u64(3).bytes}, {}),
         "onMarketDetail 104 {1:1 2:2 3:3 4:4 5:5 6:6 7:7 8:8 9:9 10:10 11:11 12:12 13:13 14:14 15:15 17:17 18:18 19:19 "
         "20:20 21:21 22:22} {D-1 0 1 5000000000 2 3} {} 5"},
    });
}
