/*
 * Feeds server messages, built byte by byte with Writer, into a logged-in client and compares what
 * its Lua callbacks report with expected lines. SetUp installs handlers that write each event as
 * text into eventLog, and the tests read that text back as the result of a message. Version and
 * feature numbers come with each case, because they decide which fields the client reads. A field
 * read at the wrong width shifts all that follows, so it shows up as wrong text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/game/game.h"
#include "support/testworld/playersessiontest.h"

using namespace testworld;

namespace {

using messages::Writer;

// The server's container, shop, trade and stash messages, with their items shown by id
// ("105x1" is one apple, "100x7" seven coins).
class ContainerMessagesTest : public PlayerSessionTest
{
protected:
    // The base class comes first, since the handlers need a running Lua state and its eventLog.
    // onSupplyStashEnter goes through the general recorder, which prints its table as it is, for
    // example {{105, 70000}, {100, 1}}; the other events get handlers of their own that turn items
    // into text.
    void SetUp() override
    {
        PlayerSessionTest::SetUp();
        recordEvents("'onSupplyStashEnter'");
        // The script has to run without an error text, or the test stops here. Its local helpers
        // stay alive because the handlers refer to them. A missing item is written as "nil"
        // instead of raising an error inside a handler.
        ASSERT_EQ(runLua(R"(
            local function item(it) return it and (it:getId() .. "x" .. it:getCount()) or "nil" end
            local function items(list)
                local parts = {}
                for _, it in ipairs(list) do parts[#parts + 1] = item(it) end
                return "{" .. table.concat(parts, " ") .. "}"
            end
            local function log(...) eventLog[#eventLog + 1] = table.concat({...}, " ") end
            function Container:onOpen()
                log("open", self:getId(), item(self:getContainerItem()), self:getName(), self:getCapacity(),
                    tostring(self:hasParent()), tostring(self:isUnlocked()), tostring(self:hasPages()), self:getSize(),
                    self:getFirstIndex(), items(self:getItems()))
            end
            function Container:onRemoveItem(slot, removed) log("remove", self:getId(), slot, item(removed)) end
            function Container:onAddItem(slot, added) log("add", self:getId(), slot, item(added)) end
            g_game.onOpenNpcTrade = function(entries)
                for _, e in ipairs(entries) do log("npc", item(e[1]), e[2], e[3], e[4], e[5]) end
            end
            g_game.onPlayerGoods = function(money, goods)
                local parts = {}
                for _, g in ipairs(goods) do parts[#parts + 1] = item(g[1]) .. ":" .. g[2] end
                log("goods", money, table.concat(parts, " "))
            end
            g_game.onOwnTrade = function(name, list) log("own", name, items(list)) end
            g_game.onCounterTrade = function(name, list) log("counter", name, items(list)) end
        )"),
                  "");
    }
};

} // namespace

// Feature 40 adds an unlocked flag, a paging flag, a two-byte total and a two-byte first index
// before the item count: 0, 1, 30 and 8 read back as "false true 30 8". Without it the handler
// reports "true false 0 0", even though two items are listed. Apple is sent as a bare id and Coins
// with a count byte.
TEST_F(ContainerMessagesTest, ContainersOpenWithThePagesOfTheirFeature)
{
    expectAll({
        {"without pages", 1100, {},
         Writer{}.u8(0x6E).u8(2).u16(Apple).str("bag").u8(8).u8(1).u8(2).u16(Apple).u16(Coins).u8(7).bytes,
         "open 2 105x1 bag 8 true true false 0 0 {105x1 100x7}"},
        {"paged", 1100, {40},
         Writer{}.u8(0x6E).u8(3).u16(Apple).str("box").u8(4).u8(0).u8(0).u8(1).u16(30).u16(8).u8(0).bytes,
         "open 3 105x1 box 4 false false true 30 8 {}"},
        {"with filters and the newer bytes", 1340, {40, 113},
         Writer{}.u8(0x6E).u8(1).u16(Apple).str("bag").u8(8).u8(0).u8(9).u8(1).u8(0).u16(0).u16(0).u8(0).u8(5).u8(1)
             .u8(4).str("food").u8(0).u8(0).bytes,
         "open 1 105x1 bag 8 false true false 0 0 {}"},
    });
}

// With feature 40 the slot takes two bytes and is followed by the item that moves up from the next
// page; without it the slot is a single byte and nothing follows.
TEST_F(ContainerMessagesTest, ASlotRemovalBringsThePagesLastItem)
{
    // A full page of two, with a third item on the next page.
    startSession(1100, {40});
    // Capacity 2, a total of 3 and a first index of 0, with two apples on the page. The third item
    // is known to the client by the total alone.
    send(Writer{}.u8(0x6E).u8(2).u16(Apple).str("bag").u8(2).u8(0).u8(1).u8(1).u16(3).u16(0).u8(2).u16(Apple).u16(Apple)
             .bytes);
    // Discards the event of the opening, so that the next comparison sees just the removal.
    events();
    // The coins fill slot 1, since the second apple has moved down to slot 0; the removal that
    // follows takes that apple. The add is reported ahead of the remove.
    EXPECT_EQ(send(Writer{}.u8(0x72).u8(2).u16(0).u16(Coins).u8(9).bytes), "add 2 1 100x9; remove 2 0 105x1");
    // Id 0: no last item, five bytes in all.
    EXPECT_EQ(send(Writer{}.u8(0x72).u8(2).u16(0).u16(0).bytes), "remove 2 0 105x1");
    // A new session without the feature, so the container has to be opened again, this time
    // without the paging fields.
    startSession(1100, {});
    send(Writer{}.u8(0x6E).u8(2).u16(Apple).str("bag").u8(8).u8(0).u8(1).u16(Apple).bytes);
    events();
    EXPECT_EQ(send(Writer{}.u8(0x72).u8(2).u8(0).bytes), "remove 2 0 105x1");
}

// Covers how widths and headers change with the version. The shop's item count is one byte at 860
// and two at 1100, and the goods count grows from one byte at 1281 to two at 1334. A price of
// 0xFFFFFFFF is reported as 0. The money 5000000000 does not fit in 32 bits, so a narrower read
// would show. In the last case two balances arrive before the goods in one packet, and 5000000000
// + 7 gives 5000000007.
TEST_F(ContainerMessagesTest, NpcShopsListTheirItemsAndThePlayersGoods)
{
    expectAll({
        {"a shop with a name, prices not given read 0", 1100, {5},
         Writer{}.u8(0x7A).str("Tom").u16(2).u16(Apple).u8(0).str("apple").u32(20).u32(0xFFFFFFFF).u32(3)
             .u16(Coins).u8(5).str("coins").u32(1).u32(10).u32(0xFFFFFFFF).bytes,
         "npc 105x1 apple 20 0 3; npc 100x5 coins 1 10 0"},
        {"a one-byte count before 900", 860, {}, Writer{}.u8(0x7A).u8(1).u16(Apple).u8(0).str("apple").u32(2).u32(4).u32(1).bytes,
         "npc 105x1 apple 2 4 1"},
        {"the newer shop header", 1281, {},
         Writer{}.u8(0x7A).u16(1).str("gold").u16(1).u16(Apple).u8(0).str("apple").u32(2).u32(4).u32(1).bytes,
         "npc 105x1 apple 2 4 1"},
        {"goods with eight bytes of money", 1280, {98, 39},
         Writer{}.u8(0x7B).u64(5000000000ull).u8(1).u16(Apple).u16(300).bytes, "goods 5000000000 105x1:300"},
        {"goods of newer servers carry no money", 1281, {}, Writer{}.u8(0x7B).u8(1).u16(Apple).u8(3).bytes,
         "goods 0 105x1:3"},
        {"a wide goods list from 1334", 1334, {}, Writer{}.u8(0x7B).u16(1).u16(Apple).u8(3).bytes, "goods 0 105x1:3"},
        {"a named shop of newer servers: three fields before the list", 1281, {5},
         Writer{}.u8(0x7A).str("Tom").u16(1).str("gold").u16(1).u16(Apple).u8(0).str("apple").u32(2).u32(4).u32(1).bytes,
         "npc 105x1 apple 2 4 1"},
        {"newer goods: the bank and inventory balances make the money", 1281, {},
         Writer{}.u8(0xEE).u8(0).u64(5000000000ull).u8(0xEE).u8(1).u64(7).u8(0x7B).u8(0).bytes, "goods 5000000007 "},
    });
}

// Both trade sides share one layout: a name, a one-byte count and the items, where a count of 0
// still raises the event with an empty list. A stash entry is a two-byte id and a four-byte
// amount; 70000 is beyond two bytes and proves the width. The stash message of 1400 ends in two
// more bytes that the one for 1410 does not have.
TEST_F(ContainerMessagesTest, BothSidesOfATradeAndTheSupplyStash)
{
    expectAll({
        {"own offer", 1100, {}, Writer{}.u8(0x7D).str("Bob").u8(2).u16(Apple).u16(Coins).u8(4).bytes,
         "own Bob {105x1 100x4}"},
        {"counter offer", 1100, {}, Writer{}.u8(0x7E).str("Ann").u8(1).u16(Coins).u8(2).bytes, "counter Ann {100x2}"},
        {"an offer of nothing", 1100, {}, Writer{}.u8(0x7E).str("Ann").u8(0).bytes, "counter Ann {}"},
        {"stash with its trailer", 1400, {}, Writer{}.u8(0x29).u16(0).u16(0).bytes, "onSupplyStashEnter {}"},
    });
    // Protocol 1410 in the frames of 1400.
    EXPECT_EQ(exchange(1400, {}, Writer{}.u8(0x29).u16(2).u16(Apple).u32(70000).u16(Coins).u32(1).bytes, 1410),
              "onSupplyStashEnter {{105, 70000}, {100, 1}}");
}
