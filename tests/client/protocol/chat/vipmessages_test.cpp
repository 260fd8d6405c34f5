/*
 * Tests the list of VIP players: how entries, state changes and groups are read under different
 * features, and that the server cannot make the client's memory grow without limit. The first
 * tests compare recorded event lines. The last two send very many players in packets, wait for the
 * answer to a ping after each packet, and replace the recorder with Lua counters so that the event
 * log does not grow along with the test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "client/game/game.h"
#include "support/heapinuse.h"
#include "support/residentmemory.h"
#include "support/testworld/playersessiontest.h"

using namespace testworld;

namespace {

using messages::Writer;

constexpr int FormatNames = 22, VipStates = 35, VipDetails = 52, VipGroups = 96;

class VipMessagesTest : public PlayerSessionTest
{
protected:
    void SetUp() override
    {
        PlayerSessionTest::SetUp();
        recordEvents("'onAddVip', 'onVipStateChange', 'onVipGroupChange'");
    }
};

} // namespace

TEST_F(VipMessagesTest, EntriesCarryWhatTheirFeaturesAdd)
{
    // The event does not keep the wire order: the state is sent after the text, the number and the
    // flag, but reported right after the name. The two spaces in the bare entry enclose its empty
    // text. A flag of 2 counts as true.
    expectAll({
        {"a bare entry", 1100, {FormatNames}, Writer{}.u8(0xD2).u32(7).str("bob").u8(1).bytes,
         "onAddVip 7 Bob 1  0 false {}"},
        {"with details and groups", 1100, {VipDetails, VipGroups},
         Writer{}.u8(0xD2).u32(0xFFFFFFFF).str("Ann").str("friend").u32(3000000000u).u8(2).u8(0).u8(2).u8(4).u8(9).bytes,
         "onAddVip 4294967295 Ann 0 friend 3000000000 true {4, 9}"},
    });
}

TEST_F(VipMessagesTest, StatesReachTheEntryOfTheirPlayer)
{
    startSession(1100, {VipGroups});
    EXPECT_EQ(send(Writer{}.u8(0xD2).u32(7).str("Bob").u8(0).u8(1).u8(3).bytes), "onAddVip 7 Bob 0  0 false {3}");
    // Without VipStates the message has no state byte, and 0xD3 itself stands for state 1. The
    // groups come from the entry stored by the message before.
    EXPECT_EQ(send(Writer{}.u8(0xD3).u32(7).bytes), "onVipStateChange 7 1 {3}");
    // A player never added is announced without groups, and kept nowhere.
    EXPECT_EQ(send(Writer{}.u8(0xD3).u32(8).bytes), "onVipStateChange 8 1 {}");
    EXPECT_FALSE(g_game.getVips().contains(8));
    EXPECT_EQ(g_game.getVips().at(7).status, 1u);
    // These rows do not see the entry stored above, so player 7 has no groups here. Without
    // VipGroups, 0xD4 is a logout with a player id; with that feature the same opcode carries the
    // group list of the next test.
    expectAll({
        {"a state byte", 1100, {VipStates}, Writer{}.u8(0xD3).u32(7).u8(2).bytes, "onVipStateChange 7 2 {}"},
        {"a logout without groups", 1100, {}, Writer{}.u8(0xD4).u32(7).bytes, "onVipStateChange 7 0 {}"},
    });
}

TEST_F(VipMessagesTest, GroupsArriveAsIdNameAndEditableWithTheGroupsLeft)
{
    expectAll({
        {"two groups", 1100, {VipGroups},
         Writer{}.u8(0xD4).u8(2).u8(1).str("Friends").u8(0).u8(2).str("Guild").u8(5).u8(3).bytes,
         "onVipGroupChange {{1, Friends, false}, {2, Guild, true}} 3"},
        {"none", 1100, {VipGroups}, Writer{}.u8(0xD4).u8(0).u8(5).bytes, "onVipGroupChange {} 5"},
    });
}

// A server may name players the client never added, as many as it likes: their states reach the
// scripts, and the client keeps nothing of them.
TEST_F(VipMessagesTest, StatesOfMillionsOfPlayersNeverAddedLeaveNothingAllocated)
{
    // This makes 650 packets of 12,000 five-byte messages, or 60,000 bytes each before the ping.
    // The bound of 64 MiB leaves about 8.6 bytes per player, so keeping even a small record for
    // each would exceed it.
    constexpr uint32_t Players = 7'800'000, PlayersPerPacket = 12'000;
    constexpr std::ptrdiff_t HeapBound = 64 << 20;
    startSession(1100, {});
    ASSERT_EQ(runLua(R"(
        vipStates, withoutGroups = 0, 0
        function g_game.onVipStateChange(id, status, groups)
            vipStates = vipStates + 1
            if status == 1 and #groups == 0 then withoutGroups = withoutGroups + 1 end
        end
    )"),
              "");
    const std::size_t heapBefore = heapBytesInUse();
    for(uint32_t first = 1; first <= Players; first += PlayersPerPacket) {
        Writer packet;
        for(uint32_t id = first; id < std::min(first + PlayersPerPacket, Players + 1); ++id)
            packet.u8(0xD3).u32(id);
        // The ping's answer shows the packet was read, and keeps the socket's buffers small.
        world.send(packet.bytes + messages::opcodeOnly(0x1E));
        ASSERT_EQ(world.receive(), messages::opcodeOnly(0x1E));
    }
    // Both values are made signed first, as the heap may also have shrunk and an unsigned
    // difference would then wrap to a huge number.
    const auto heapGrowth = static_cast<std::ptrdiff_t>(heapBytesInUse()) - static_cast<std::ptrdiff_t>(heapBefore);
    EXPECT_LT(heapGrowth, HeapBound);
    EXPECT_TRUE(g_game.getVips().empty());
    g_lua.getGlobal("vipStates");
    EXPECT_EQ(g_lua.popInteger(), long(Players));
    g_lua.getGlobal("withoutGroups");
    EXPECT_EQ(g_lua.popInteger(), long(Players));
    EXPECT_EQ(log.count("parse message exception"), 0);
}

// A server may add fresh players without end: the list keeps a generous number of them and
// ignores the rest, with one warning a session, and its memory stays bounded.
TEST_F(VipMessagesTest, AddsPastTheBoundAreIgnoredWithOneWarning)
{
    // The names alone come to 200,000 times 200 bytes, about 38 MiB, so a list that kept them all
    // would break the bound of 24 MiB.
    constexpr uint32_t Players = 200'000, PlayersPerPacket = 250;
    constexpr std::size_t ResidentBound = 24 << 20;
    startSession(1100, {});
    ASSERT_EQ(runLua("vipAdds = 0 function g_game.onAddVip() vipAdds = vipAdds + 1 end"), "");
    const std::string name(200, 'v');
    residentmemory::resetPeak();
    const std::size_t before = residentmemory::currentBytes();
    for(uint32_t first = 1; first <= Players; first += PlayersPerPacket) {
        Writer packet;
        for(uint32_t id = first; id < std::min(first + PlayersPerPacket, Players + 1); ++id)
            packet.u8(0xD2).u32(id).str(name).u8(1);
        world.send(packet.bytes + messages::opcodeOnly(0x1E));
        ASSERT_EQ(world.receive(), messages::opcodeOnly(0x1E));
    }
    // Taking the smaller value as the start makes the growth 0, not a wrapped number, if the peak
    // lies below the first reading.
    const std::size_t grown = residentmemory::peakBytes() - std::min(before, residentmemory::peakBytes());
    if(residentmemory::ShowsHeldMemory) {
        EXPECT_LT(grown, ResidentBound);
    }
    EXPECT_EQ(g_game.getVips().size(), Game::MaxVips);
    g_lua.getGlobal("vipAdds");
    EXPECT_EQ(g_lua.popInteger(), long(Game::MaxVips));
    EXPECT_EQ(log.count("VIP entries; the rest are ignored"), 1);
    // An entry already kept is still replaced.
    events();
    // onAddVip now goes to the counter, which writes no event line, hence the empty result. The
    // changed name shows that a full list still updates player 1.
    EXPECT_EQ(send(Writer{}.u8(0xD2).u32(1).str("Ann").u8(0).bytes), "");
    EXPECT_EQ(g_game.getVips().at(1).name, "Ann");
    EXPECT_EQ(log.count("parse message exception"), 0);
}
