// Creature moves, the most frequent message where crowds walk: 400 creatures each stepping to a
// neighbouring tile and back, one server message of 400 moves a 16 ms poll, beside the floor: the
// same moves made by direct map calls, with the same poll of the creatures' walk events.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "client/game/creature/creature.h"
#include "client/game/item.h"
#include "client/map/map.h"
#include "client/protocol/protocolgame.h"
#include "foundation/dispatch/clock.h"
#include "net/inputmessage.h"
#include "protocolbenchenv.h"

namespace {

constexpr int Walkers = 400;
constexpr int PollMillis = 16;

Position homeOf(int i) { return Position(uint16_t(1000 + 2 * (i % 20)), uint16_t(1000 + i / 20), 7); }
Position awayOf(int i) { return Position(uint16_t(homeOf(i).x + 1), homeOf(i).y, 7); }

std::string u16(uint16_t v) { return {char(v & 0xFF), char(v >> 8)}; }
std::string u32(uint32_t v) { return u16(uint16_t(v)) + u16(uint16_t(v >> 16)); }

// The moves of every creature to one side: away or home.
std::string moves(bool away)
{
    std::string out;
    for(int i = 0; i < Walkers; ++i) {
        const Position to = away ? awayOf(i) : homeOf(i);
        out += "\x6D" + u16(0xFFFF) + u32(uint32_t(i + 1)) + u16(to.x) + u16(to.y) + std::string(1, char(to.z));
    }
    return out;
}

// Ground under both places of every walker, and the walkers at home, known to the map.
std::vector<CreaturePtr> placeWalkers()
{
    g_map.clean();
    g_map.setCentralPosition(homeOf(Walkers / 2));
    std::vector<CreaturePtr> creatures;
    for(int i = 0; i < Walkers; ++i) {
        g_map.addThing(Item::create(100), homeOf(i), -1);
        g_map.addThing(Item::create(100), awayOf(i), -1);
        auto creature = std::make_shared<Monster>();
        creature->setId(uint32_t(i + 1));
        creature->setSpeed(220);
        g_map.addCreature(creature);
        g_map.addThing(creature, homeOf(i), -1);
        creatures.push_back(std::move(creature));
    }
    return creatures;
}

// The clock moves one poll on and the dispatcher runs what is due.
void poll(int64_t& now)
{
    now += PollMillis;
    g_clock.setCachedMicros(now * 1000);
    g_dispatcher.poll();
}

// The map cleaned, and the creatures' disappearance run: it ends their walks, whose events hold them.
void clearWalkers(int64_t& now)
{
    g_map.clean();
    poll(now);
}

bool allAt(const std::vector<CreaturePtr>& creatures, bool away)
{
    for(int i = 0; i < Walkers; ++i) {
        if(creatures[i]->getPosition() != (away ? awayOf(i) : homeOf(i)))
            return false;
    }
    return true;
}

void BM_CreatureMoves(benchmark::State& state)
{
    readyProtocolBench();
    const auto creatures = placeWalkers();
    const std::string there = moves(true), back = moves(false);
    const auto protocol = std::make_shared<ProtocolGame>();
    const auto msg = InputMessage::create();
    int64_t now = 1000000;
    bool away = false;
    for(auto _ : state) {
        away = !away;
        msg->setBuffer(away ? there : back);
        protocol->parseMessage(msg);
        poll(now);
    }
    if(!allAt(creatures, away))
        state.SkipWithError("a creature did not move");
    clearWalkers(now);
    state.SetItemsProcessed(state.iterations() * Walkers);
}
BENCHMARK(BM_CreatureMoves)->Unit(benchmark::kMicrosecond);

void BM_CreatureMovesFloor(benchmark::State& state)
{
    readyProtocolBench();
    const auto creatures = placeWalkers();
    int64_t now = 1000000;
    bool away = false;
    for(auto _ : state) {
        away = !away;
        for(int i = 0; i < Walkers; ++i) {
            g_map.removeThing(creatures[i]);
            creatures[i]->allowAppearWalk();
            g_map.addThing(creatures[i], away ? awayOf(i) : homeOf(i), -1);
        }
        poll(now);
    }
    if(!allAt(creatures, away))
        state.SkipWithError("a creature did not move");
    clearWalkers(now);
    state.SetItemsProcessed(state.iterations() * Walkers);
}
BENCHMARK(BM_CreatureMovesFloor)->Unit(benchmark::kMicrosecond);

} // namespace
