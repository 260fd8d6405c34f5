// Filling the visible area of the map (18 x 14 tiles on the eight floors above ground, three
// things a tile) and spectator queries over it, each beside the simplest code doing the same work:
// tiles in one hash map keyed by packed position, and a scan of every creature.
#include <benchmark/benchmark.h>

#include <unordered_map>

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
#include "client/things/thingtypemanager.h"
#include "client/things/tile/tile.h"
#include "foundation/log/logger.h"

namespace {

// Compares the map with plain containers on two jobs: placing and counting things, and finding the
// creatures around a centre. The benchmarks walk the same box of tiles through forVisibleArea, and
// all but the fill's floor work on the one global map, which ready() sets up once and which each
// user empties of its things again. The last result is compared with the expected count, so a run
// that did less work ends as an error and not as a fast time.
constexpr int Left = 8, Top = 6, Right = 9, Bottom = 7;
const Position Center(1000, 1000, 7);

template<typename Visit>
void forVisibleArea(Visit visit)
{
    // Both ends are included: 8 + 1 + 9 = 18 columns and 6 + 1 + 7 = 14 rows, 2016 tiles over the
    // eight floors. The x and y ranges are the same on every floor, with no shift for height.
    for(int z = 0; z <= 7; ++z)
        for(int y = Center.y - Top; y <= Center.y + Bottom; ++y)
            for(int x = Center.x - Left; x <= Center.x + Right; ++x)
                visit(Position(uint16_t(x), uint16_t(y), uint8_t(z)));
}

void ready()
{
    // The library may call a benchmark function several times while it settles the iteration
    // count, so the set-up sits behind a static and runs once.
    static const bool done = [] {
        // Three plain item types, 100 to 102: items of unknown types would be id 0, which the map drops.
        std::array<std::vector<assetgen::DatThing>, 4> types;
        types[0].resize(3);
        loadBenchThings(types);
        // the classes the map's events push to Lua
        registerThingsLuaInterface();
        registerTileLuaInterface();
        registerCreatureLuaInterface();
        g_gameConfig.reset();
        g_minimap.init();
        g_map.init();
        g_map.setCentralPosition(Center);
        return true;
    }();
    (void)done;
}

void BM_FillVisibleArea(benchmark::State& state)
{
    ready();
    std::size_t things = 0;
    for(auto _ : state) {
        forVisibleArea([](const Position& pos) {
            for(const uint16_t id : {100, 101, 102})
                g_map.addThing(Item::create(id), pos, -1);
        });
        // Counting is part of the timed work here and in the floor, and so is the emptying after
        // it.
        things = 0;
        for(const TilePtr& tile : g_map.getTiles(-1))
            things += tile->getThings().size();
        g_map.cleanDynamicThings();
    }
    if(things != 8u * 18 * 14 * 3)
        state.SkipWithError("not every thing was placed");
}
BENCHMARK(BM_FillVisibleArea)->Unit(benchmark::kMicrosecond);

void BM_FillVisibleAreaFloor(benchmark::State& state)
{
    ready();
    std::unordered_map<uint64_t, TilePtr> tiles;
    std::size_t things = 0;
    for(auto _ : state) {
        forVisibleArea([&](const Position& pos) {
            // Floor, y and x take separate bits, 16 each for x and y, so two positions cannot
            // share a key.
            TilePtr& tile = tiles[uint64_t(pos.z) << 32 | uint64_t(pos.y) << 16 | pos.x];
            // A new key comes with a null pointer, so the first visit to a position makes its
            // tile.
            if(!tile)
                tile = Tile::create(pos);
            for(const uint16_t id : {100, 101, 102})
                tile->addThing(Item::create(id), -1);
        });
        things = 0;
        for(const auto& [key, tile] : tiles)
            things += tile->getThings().size();
        tiles.clear();
    }
    if(things != 8u * 18 * 14 * 3)
        state.SkipWithError("not every thing was placed");
}
BENCHMARK(BM_FillVisibleAreaFloor)->Unit(benchmark::kMicrosecond);

// One creature on every fourth tile of the floors 0..7.
std::vector<CreaturePtr> placeCreatures()
{
    std::vector<CreaturePtr> creatures;
    uint32_t id = 0x10000000;
    int n = 0;
    // Visits 0, 4, 8 and so on get a creature, 2016 / 4 = 504 in all. A row has 18 tiles, so the
    // chosen columns shift by two from one row to the next.
    forVisibleArea([&](const Position& pos) {
        if(n++ % 4 != 0)
            return;
        auto creature = std::make_shared<Creature>();
        creature->setId(++id);
        g_map.addCreature(creature);
        g_map.addThing(creature, pos, -1);
        creatures.push_back(creature);
    });
    return creatures;
}

void BM_Spectators(benchmark::State& state)
{
    ready();
    const auto creatures = placeCreatures();
    std::size_t found = 0;
    for(auto _ : state) {
        found = g_map.getSpectators(Center, true).size();
        benchmark::DoNotOptimize(found);
    }
    if(found != creatures.size())
        state.SkipWithError("spectators missing");
    // placeCreatures starts from the same id on each call, so these creatures have to leave the
    // map before others come in under their ids.
    g_map.cleanDynamicThings();
}
BENCHMARK(BM_Spectators)->Unit(benchmark::kMicrosecond);

void BM_SpectatorsFloor(benchmark::State& state)
{
    ready();
    const auto creatures = placeCreatures();
    std::size_t found = 0;
    for(auto _ : state) {
        std::vector<CreaturePtr> out;
        for(const CreaturePtr& creature : creatures) {
            const Position p = creature->getPosition();
            // The same inclusive box as forVisibleArea, x from 992 to 1009 and y from 994 to 1007.
            if(p.z <= 7 && p.x + Left >= Center.x && p.x <= Center.x + Right && p.y + Top >= Center.y &&
               p.y <= Center.y + Bottom)
                out.push_back(creature);
        }
        found = out.size();
        benchmark::DoNotOptimize(found);
    }
    if(found != creatures.size())
        state.SkipWithError("spectators missing");
    g_map.cleanDynamicThings();
}
BENCHMARK(BM_SpectatorsFloor)->Unit(benchmark::kMicrosecond);

} // namespace
