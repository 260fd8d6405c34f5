// The walk updates of 400 creatures stepping to and fro on the map, run by the dispatcher at the
// pace of a 16 ms poll, beside the simplest code doing the same work: the walked pixels, the
// offset and the tile a walker is drawn over, kept in plain arrays.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "../things/benchenv.h"
#include "client/game/creature/creature.h"
#include "client/game/gameconfig.h"
#include "client/game/item.h"
#include "client/lua/creaturebindings.h"
#include "client/lua/thingsbindings.h"
#include "client/lua/tilebindings.h"
#include "client/map/map.h"
#include "client/map/minimap.h"
#include "client/things/tile/tile.h"
#include "foundation/dispatch/clock.h"
#include "foundation/dispatch/eventdispatcher.h"
#include "foundation/log/logger.h"

namespace {

constexpr int Walkers = 400;
constexpr int PollMillis = 16;
constexpr uint16_t Speed = 220;
constexpr int StepMillis = 700; // speed 220 on ground of speed 150, rounded to the 50 ms beat

Position homeOf(int i) { return Position(uint16_t(1000 + 2 * (i % 20)), uint16_t(1000 + i / 20), 7); }
Position awayOf(int i) { return Position(uint16_t(homeOf(i).x + 1), homeOf(i).y, 7); }

void ready()
{
    static const bool done = [] {
        BenchRoot::get(); // the Lua state the creatures' events are pushed into
        g_logger.setLevel(Fw::LogFatal); // the creatures have no thing types, which is logged for each
        registerThingsLuaInterface();
        registerTileLuaInterface();
        registerCreatureLuaInterface();
        g_dispatcher.init();
        g_gameConfig.reset();
        g_minimap.init();
        g_map.init();
        return true;
    }();
    (void)done;
}

void BM_WalkUpdates(benchmark::State& state)
{
    ready();
    int64_t now = 1000000;
    g_clock.setCachedMicros(now * 1000);
    std::vector<CreaturePtr> creatures;
    for(int i = 0; i < Walkers; ++i) {
        auto creature = std::make_shared<Creature>();
        creature->setId(uint32_t(i + 1));
        creature->setSpeed(Speed);
        g_map.addCreature(creature);
        g_map.addThing(creature, homeOf(i), -1);
        creatures.push_back(std::move(creature));
    }
    int64_t steps = 0;
    int mostPixels = 0;
    for(auto _ : state) {
        now += PollMillis;
        g_clock.setCachedMicros(now * 1000);
        g_dispatcher.poll();
        mostPixels = std::max<int>(mostPixels, creatures.back()->getWalkedPixels());
        for(int i = 0; i < Walkers; ++i) {
            Creature& creature = *creatures[std::size_t(i)];
            if(creature.isWalking())
                continue;
            const bool home = creature.getPosition() == homeOf(i);
            creature.walk(creature.getPosition(), home ? awayOf(i) : homeOf(i));
            creature.setPosition(home ? awayOf(i) : homeOf(i));
            ++steps;
        }
    }
    const bool walked = steps >= Walkers && (mostPixels > 0 || state.iterations() < 3);
    for(const CreaturePtr& creature : creatures)
        creature->stopWalk();
    g_map.clean();
    g_clock.setCachedMicros((now + 100000) * 1000);
    g_dispatcher.poll();
    if(!walked)
        state.SkipWithError("the creatures did not walk");
    state.SetItemsProcessed(state.iterations() * Walkers);
}
BENCHMARK(BM_WalkUpdates)->Unit(benchmark::kMicrosecond);

void BM_WalkUpdatesFloor(benchmark::State& state)
{
    struct Walker
    {
        int64_t start{0};
        int pixels{0};
        int offsetX{0};
        std::vector<Walker*>* tile{nullptr};
    };
    std::vector<Walker> walkers(Walkers);
    std::vector<std::vector<Walker*>> tiles(std::size_t(Walkers) * 2);
    int64_t now = 0;
    int64_t steps = 0;
    for(auto _ : state) {
        now += PollMillis;
        for(std::size_t i = 0; i < walkers.size(); ++i) {
            Walker& w = walkers[i];
            if(w.pixels == 32) {
                w = Walker{now, 0, 0, w.tile};
                ++steps;
            }
            w.pixels = std::max(w.pixels, std::min(32, int(float(now - w.start) / (StepMillis / 32.0f))));
            w.offsetX = w.pixels - 32;
            std::vector<Walker*>* tile = &tiles[2 * i + (w.offsetX < -16 ? 0 : 1)];
            if(tile != w.tile) {
                if(w.tile)
                    w.tile->erase(std::find(w.tile->begin(), w.tile->end(), &w));
                tile->push_back(&w);
                w.tile = tile;
            }
        }
        benchmark::DoNotOptimize(walkers.data());
    }
    if(steps < Walkers && state.iterations() > StepMillis / PollMillis)
        state.SkipWithError("the walkers did not step");
    state.SetItemsProcessed(state.iterations() * Walkers);
}
BENCHMARK(BM_WalkUpdatesFloor)->Unit(benchmark::kMicrosecond);

} // namespace
