// The walk updates of 400 creatures in an outfit with a walk animation stepping to and fro over
// ground on the map, run by the dispatcher at the pace of a 16 ms poll, beside the simplest code
// doing the same work: the same scheduled events (a shared event per update and per step's end,
// in a queue ordered by due time) keeping the walked pixels, the offset and the animation phase in
// plain arrays, and finding the ground stepped to and the tile a walker is drawn over by position
// in a hash map of tiles.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "../../../tests/client/things/support/datwriter.h"
#include "../../../tests/client/things/support/spritewriter.h"
#include "../things/benchenv.h"
#include "../things/benchthings.h"
#include "client/game/creature/creature.h"
#include "client/game/gameconfig.h"
#include "client/game/item.h"
#include "client/lua/creaturebindings.h"
#include "client/lua/thingsbindings.h"
#include "client/lua/tilebindings.h"
#include "client/map/map.h"
#include "client/map/minimap.h"
#include "client/things/assetversion.h"
#include "client/things/spritemanager.h"
#include "client/things/thingrules.h"
#include "client/things/thingtypemanager.h"
#include "client/things/tile/tile.h"
#include "foundation/dispatch/clock.h"
#include "foundation/dispatch/eventdispatcher.h"
#include "foundation/log/logger.h"

namespace {

constexpr int Walkers = 400;
constexpr int PollMillis = 16;
constexpr uint16_t Speed = 220;
constexpr int StepMillis = 700; // speed 220 on ground of speed 150, rounded to the 50 ms beat
// The outfit's walk: three phases, the first the standing one, so the walk steps through two
// every 205 ms (the step's duration over the two, at most 205).
constexpr int WalkPhases = 2;
constexpr int PhaseMillis = 205;
constexpr uint16_t GroundId = 100;

Position homeOf(int i) { return Position(uint16_t(1000 + 2 * (i % 20)), uint16_t(1000 + i / 20), 7); }
Position awayOf(int i) { return Position(uint16_t(homeOf(i).x + 1), homeOf(i).y, 7); }

// Ground of speed 150 and a creature look of a frame per direction and three phases.
void loadAssets()
{
    std::array<std::vector<assetgen::DatThing>, 4> types;
    types[0].resize(1);
    types[0][0].attr(0, assetgen::u16Data(150));
    types[0][0].groups[0].sprites = {1};
    types[1].resize(1);
    types[1][0].groups[0].patternX = 4;
    types[1][0].groups[0].phases = WalkPhases + 1;
    types[1][0].groups[0].sprites.assign(4 * (WalkPhases + 1), 1);
    types[2].resize(1);
    const std::vector<assetgen::SpritePixels> sprites{
        assetgen::makeSprite(32, [](int x, int y) { return std::array<uint8_t, 4>{uint8_t(x * 8), uint8_t(y * 8), 90, 255}; })};
    BenchRoot::get().write("walk.dat", assetgen::writeDat(1, types, assetgen::DatLayout{1100}));
    BenchRoot::get().write("walk.spr", assetgen::writeSpr(1, sprites, false, false));
    thingRules().version = loadBenchAssets("walk", "walk");
}

void ready()
{
    static const bool done = [] {
        BenchRoot::get(); // the Lua state the creatures' events are pushed into
        loadAssets();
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
        for(const Position& at : {homeOf(i), awayOf(i)})
            g_map.addThing(Item::create(GroundId), at, -1);
        auto creature = std::make_shared<Creature>();
        creature->setId(uint32_t(i + 1));
        Outfit outfit;
        outfit.setCategory(Krv::ThingCategoryCreature);
        outfit.setId(1);
        creature->setOutfit(outfit);
        creature->setSpeed(Speed);
        g_map.addCreature(creature);
        g_map.addThing(creature, homeOf(i), -1);
        creatures.push_back(std::move(creature));
    }
    int64_t steps = 0;
    int mostPixels = 0, mostPhase = 0;
    for(auto _ : state) {
        now += PollMillis;
        g_clock.setCachedMicros(now * 1000);
        g_dispatcher.poll();
        mostPixels = std::max<int>(mostPixels, creatures.back()->getWalkedPixels());
        mostPhase = std::max<int>(mostPhase, creatures.back()->getWalkAnimationPhase());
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
    // the floor steps at the pace the ground gives the path's walkers
    const bool paced = creatures.back()->getStepDuration() == StepMillis;
    // a short run may end before the first update, or the first change of phase
    const bool walked = paced && steps >= Walkers && (mostPixels > 0 || state.iterations() < 3) &&
                        (mostPhase > 0 || state.iterations() * PollMillis <= PhaseMillis + 2 * PollMillis);
    for(const CreaturePtr& creature : creatures)
        creature->stopWalk();
    g_map.clean();
    g_clock.setCachedMicros((now + 100000) * 1000);
    g_dispatcher.poll();
    if(!walked)
        state.SkipWithError("the creatures did not walk, or not at the floor's pace");
    state.SetItemsProcessed(state.iterations() * Walkers);
}
BENCHMARK(BM_WalkUpdates)->Unit(benchmark::kMicrosecond);

// The floor's scheduler: a shared event per scheduled call in a queue ordered by due time, first
// scheduled first among equals; a cancelled event stays queued and is skipped when due.
class FloorScheduler
{
public:
    struct Event
    {
        std::function<void()> callback;
        bool canceled{false};
    };
    using EventPtr = std::shared_ptr<Event>;

    EventPtr schedule(int64_t now, int delay, std::function<void()> callback)
    {
        auto event = std::make_shared<Event>(Event{std::move(callback)});
        m_queue.push_back({now + delay, m_order++, event});
        std::push_heap(m_queue.begin(), m_queue.end(), DueLater{});
        return event;
    }
    void runDue(int64_t now)
    {
        while(!m_queue.empty() && m_queue.front().ticks <= now) {
            std::pop_heap(m_queue.begin(), m_queue.end(), DueLater{});
            EventPtr event = std::move(m_queue.back().event);
            m_queue.pop_back();
            if(!event->canceled)
                event->callback();
        }
    }

private:
    struct Entry
    {
        int64_t ticks;
        uint64_t order;
        EventPtr event;
    };
    struct DueLater
    {
        bool operator()(const Entry& a, const Entry& b) const
        {
            return a.ticks != b.ticks ? a.ticks > b.ticks : a.order > b.order;
        }
    };
    std::vector<Entry> m_queue;
    uint64_t m_order{0};
};

void cancel(FloorScheduler::EventPtr& event)
{
    if(event) {
        event->canceled = true;
        event.reset();
    }
}

// The same work by the simplest code: each walker's update is a scheduled event every 16 ms that
// reads the pace from the ground stepped to and moves its pixels, offset and the tile it is drawn
// over (both tiles found by position in a hash map), and schedules the next; a finished step
// schedules the end of its animation one server beat later, which the next step cancels.
void BM_WalkUpdatesFloor(benchmark::State& state)
{
    constexpr int UpdateMillis = 16;
    constexpr int ServerBeat = 50;
    struct Walker
    {
        int64_t start{0};
        int pixels{0};
        int offsetX{0};
        int phase{0};
        int64_t phaseStart{0};
        bool walking{false};
        bool home{true};
        std::vector<Walker*>* tile{nullptr};
        FloorScheduler::EventPtr update;
        FloorScheduler::EventPtr finish;
    };
    struct Tile
    {
        int groundSpeed{0};
        std::vector<Walker*> walkers;
    };
    std::vector<Walker> walkers(Walkers);
    // The world's tiles are sparse and replaced at any time: found by position, as the map does.
    std::unordered_map<uint64_t, Tile> tiles;
    const auto keyOf = [](int x, int y) { return uint64_t(uint32_t(x)) << 32 | uint32_t(y); };
    for(int i = 0; i < Walkers; ++i)
        for(const Position& at : {homeOf(i), awayOf(i)})
            tiles[keyOf(at.x, at.y)].groundSpeed = 150;
    FloorScheduler scheduler;
    int64_t now = 0;
    int64_t steps = 0;
    std::function<void(Walker&)> update = [&](Walker& w) {
        cancel(w.update);
        if(now - w.phaseStart >= PhaseMillis) {
            w.phase = w.phase + 1 > WalkPhases ? 1 : w.phase + 1;
            w.phaseStart = now;
        }
        // The pace follows the ground stepped to, which may change during the step.
        const int index = int(&w - walkers.data());
        const Position to = w.home ? homeOf(index) : awayOf(index);
        const auto ground = tiles.find(keyOf(to.x, to.y));
        const int groundSpeed = ground != tiles.end() && ground->second.groundSpeed ? ground->second.groundSpeed : 150;
        const int duration = (groundSpeed * 1000 / Speed + ServerBeat - 1) / ServerBeat * ServerBeat;
        w.pixels = std::max(w.pixels, std::min(32, int(float(now - w.start) / (float(duration) / 32.0f))));
        w.offsetX = (w.pixels - 32) * (w.home ? -1 : 1);
        std::vector<Walker*>* tile = &tiles[keyOf(to.x + (w.offsetX < -16 ? -1 : w.offsetX > 16 ? 1 : 0), to.y)].walkers;
        if(tile != w.tile) {
            if(w.tile)
                w.tile->erase(std::find(w.tile->begin(), w.tile->end(), &w));
            tile->push_back(&w);
            w.tile = tile;
        }
        if(w.pixels == 32) {
            w.tile->erase(std::find(w.tile->begin(), w.tile->end(), &w));
            w.tile = nullptr;
            w.walking = false;
            cancel(w.finish);
            w.finish = scheduler.schedule(now, ServerBeat, [&w] { w.phase = 0; w.finish.reset(); });
            return;
        }
        w.update = scheduler.schedule(now, UpdateMillis, [&w, &update] {
            w.update.reset();
            update(w);
        });
    };
    for(auto _ : state) {
        now += PollMillis;
        scheduler.runDue(now);
        for(Walker& w : walkers) {
            if(w.walking)
                continue;
            w.home = !w.home;
            w.start = now;
            w.pixels = 0;
            w.walking = true;
            cancel(w.finish);
            update(w);
            ++steps;
        }
        benchmark::DoNotOptimize(walkers.data());
    }
    for(Walker& w : walkers) {
        cancel(w.update);
        cancel(w.finish);
    }
    if(steps < Walkers)
        state.SkipWithError("the walkers did not step");
    state.SetItemsProcessed(state.iterations() * Walkers);
}
BENCHMARK(BM_WalkUpdatesFloor)->Unit(benchmark::kMicrosecond);

} // namespace
