// The game's sound hot paths beside the simplest code doing the same work: the server's sound
// effects through the filter and the throttle (the audio switch, a map lookup, a settings table
// and a hash lookup by hand), and the ambient item sounds' full refresh at hearing radius 8 and 16
// (the same circle of tiles walked, its counting tiles kept with their counts, the total and the
// nearest tile by hand) and one step of the player.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <vector>

#include <absl/container/flat_hash_map.h>

#include "../../../tests/client/things/support/datwriter.h"
#include "client/game/gameconfig.h"
#include "client/game/item.h"
#include "client/map/map.h"
#include "client/map/minimap.h"
#include "client/schemas/sounds.pb.h"
#include "client/sound/gamesounds.h"
#include "client/things/assetversion.h"
#include "client/things/thingtypemanager.h"
#include "client/things/tile/tile.h"
#include "foundation/dispatch/clock.h"
#include "foundation/log/logger.h"
#include "foundation/resources/resourcemanager.h"
#include "lua/luainterface.h"
#include "sound/soundmanager.h"

namespace {

namespace proto = korvo::protobuf::sounds;

const Position Center(1000, 1000, 7);
constexpr uint16_t FirstCounted = 100, Counted = 5;
constexpr uint16_t Ground = FirstCounted + Counted;
constexpr int ItemsPerFloor = 50;
constexpr uint16_t Effect = 10;

Position listener = Center;

// The virtual file system on a temporary directory, the item types (the map drops items of
// unknown types), the map with a ground on every tile of the largest hearing square and 50
// counting items on it, and the sound manager on the null device.
struct World
{
    World()
    {
        g_logger.setLevel(Fw::LogError);
        std::string path = (std::filesystem::temp_directory_path() / "korvosounds.XXXXXX").string();
        if(!mkdtemp(path.data()))
            std::abort();
        dir = path;
        g_resources.init(nullptr);
        if(!g_resources.addSearchPath(path))
            std::abort();
        g_lua.init(); // the loaders tell scripts what they loaded
        loadItemTypes();
        g_gameConfig.reset();
        g_minimap.init();
        g_map.init();
        const int r = int(SoundCatalogue::MaxHearingDistance);
        for(int y = -r; y <= r; ++y)
            for(int x = -r; x <= r; ++x)
                g_map.addThing(Item::create(Ground), at(x, y), -1);
        for(int i = 0; i < ItemsPerFloor; ++i)
            g_map.addThing(Item::create(uint16_t(FirstCounted + i % Counted)), at(i * 7 % (2 * r + 1) - r, i * 13 % (2 * r + 1) - r), -1);

        setenv("ALSOFT_DRIVERS", "null", 0);
        g_sounds.init();
        g_sounds.setAudioEnabled(true);
        g_gameSounds.setListener([] { return listener; });
        g_gameSounds.init();
    }
    ~World()
    {
        g_gameSounds.terminate();
        g_sounds.terminate();
        g_map.terminate();
        g_lua.terminate();
        g_resources.terminate();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // Items 100 to 104 are counted, 105 is the ground.
    void loadItemTypes() const
    {
        std::array<std::vector<assetgen::DatThing>, 4> types;
        types[0].resize(Counted);
        types[0].push_back(assetgen::DatThing{}.attr(0, assetgen::u16Data(150)));
        std::ofstream(dir / "things.dat", std::ios::binary) << assetgen::writeDat(1, types, assetgen::DatLayout{1100});
        AssetVersion version;
        version.clientVersion = 1100;
        g_things.init();
        if(!g_things.loadDat("/things", version))
            std::abort();
    }
    static Position at(int dx, int dy) { return {uint16_t(Center.x + dx), uint16_t(Center.y + dy), Center.z}; }

    // One stream of the counting items with this hearing distance, whose sound has no file, so
    // that nothing starts; and an effect of a creature's noise, which has one.
    void loadCatalogue(uint32_t distance)
    {
        proto::Sounds sounds;
        proto::AmbienceObjectStream* stream = sounds.add_ambience_object_stream();
        stream->set_id(1);
        stream->set_max_sound_distance(distance);
        for(uint16_t id = FirstCounted; id < FirstCounted + Counted; ++id)
            stream->add_counted_appearance_types(id);
        proto::AppearanceTypesCountSoundEffect* loop = stream->add_sound_effects();
        loop->set_count(1);
        loop->set_looping_sound_id(77);
        proto::NumericSoundEffect* effect = sounds.add_numeric_sound_effect();
        effect->set_id(Effect);
        effect->set_numeric_sound_type(proto::NUMERIC_SOUND_TYPE_CREATURE_NOISE);
        effect->mutable_simple_sound_effect()->set_sound_id(78);
        proto::Sound* noise = sounds.add_sound();
        noise->set_id(78);
        noise->set_filename("noise.ogg");
        std::ofstream(dir / "sounds.dat", std::ios::binary) << sounds.SerializeAsString();
        if(!g_gameSounds.loadSoundsFile("/", "sounds.dat"))
            std::abort();
    }

    std::filesystem::path dir;
};

World& world()
{
    static World instance;
    return instance;
}

void refreshAmbient()
{
    g_gameSounds.requestAmbientRefresh();
    g_gameSounds.onPoll();
}

int countedItems()
{
    const auto& aggregates = g_gameSounds.ambient().getStreamAggregates();
    const auto it = aggregates.find(1);
    return it == aggregates.end() ? 0 : it->second.total;
}

void BM_AmbientFullRefresh(benchmark::State& state)
{
    world().loadCatalogue(uint32_t(state.range(0)));
    listener = Center;
    for(auto _ : state)
        refreshAmbient();
    if(countedItems() == 0)
        state.SkipWithError("no item was counted");
    state.counters["items"] = countedItems();
}
BENCHMARK(BM_AmbientFullRefresh)->Arg(8)->Arg(16)->Unit(benchmark::kMicrosecond);

// The floor: the same circle walked in the same order, each tile's items looked up in a hash map
// from counting appearance to its streams, the tiles that count kept with their count in a hash map
// by position, and the stream's total and nearest tile.
void BM_AmbientSquareByHand(benchmark::State& state)
{
    world();
    const int r = int(state.range(0));
    absl::flat_hash_map<uint32_t, std::vector<uint32_t>> streams;
    for(uint16_t id = FirstCounted; id < FirstCounted + Counted; ++id)
        streams[id] = {1};
    absl::flat_hash_map<Position, int, SoundPositionHash> counted;
    int total = 0;
    for(auto _ : state) {
        counted.clear();
        total = 0;
        int nearest = std::numeric_limits<int>::max();
        Position nearestPosition;
        for(int x = -r; x <= r; ++x)
            for(int y = -r; y <= r; ++y) {
                const int distance = x * x + y * y;
                if(distance > r * r)
                    continue;
                const Position pos = World::at(x, y);
                const TilePtr& tile = g_map.getTile(pos);
                if(!tile)
                    continue;
                int count = 0;
                for(const ThingPtr& thing : tile->getThings())
                    count += thing->isItem() && streams.contains(thing->getId());
                if(count == 0)
                    continue;
                counted[pos] = count;
                total += count;
                if(distance < nearest) {
                    nearest = distance;
                    nearestPosition = pos;
                }
            }
        benchmark::DoNotOptimize(nearestPosition);
    }
    if(total == 0)
        state.SkipWithError("no item was counted");
    state.counters["items"] = total;
}
BENCHMARK(BM_AmbientSquareByHand)->Arg(8)->Arg(16)->Unit(benchmark::kMicrosecond);

// One step east and back per iteration, each applied incrementally.
void BM_AmbientStep(benchmark::State& state)
{
    world().loadCatalogue(uint32_t(state.range(0)));
    listener = Center;
    refreshAmbient();
    const Position east = World::at(1, 0);
    for(auto _ : state) {
        listener = east;
        g_gameSounds.updatePosition(east, Center);
        listener = Center;
        g_gameSounds.updatePosition(Center, east);
    }
    if(g_gameSounds.ambient().isRefreshPending() || countedItems() == 0)
        state.SkipWithError("the steps were not applied incrementally");
}
BENCHMARK(BM_AmbientStep)->Arg(8)->Arg(16)->Unit(benchmark::kMicrosecond);

// A creature's noise sent again and again: the filter passes it and the throttle holds it back.
void BM_ProtocolSoundThrottled(benchmark::State& state)
{
    world().loadCatalogue(8);
    listener = Center;
    g_clock.setCachedMicros(1'000'000'000);
    g_gameSounds.playProtocolSound(3, Effect, Center);
    const std::size_t started = g_sounds.getSources().size();
    for(auto _ : state)
        g_gameSounds.playProtocolSound(3, Effect, Center);
    if(started == 0 || g_sounds.getSources().size() != started || !g_gameSounds.wasPlayedRecently(Effect))
        state.SkipWithError("the first effect did not start, or a later one did");
}
BENCHMARK(BM_ProtocolSoundThrottled);

// The floor: whether audio is on, the effect's type from an ordered map, its volume and switch
// from a table by type, the clock, the purge's due time and a throttle hash lookup.
void BM_ProtocolSoundByHand(benchmark::State& state)
{
    world();
    g_clock.setCachedMicros(1'000'000'000);
    std::map<uint32_t, uint8_t> types{{Effect, 5}};
    std::array<std::pair<int, bool>, 20> settings;
    settings.fill({100, true});
    absl::flat_hash_map<uint16_t, int64_t> throttle{{Effect, g_clock.millis()}};
    int64_t lastPurge = g_clock.millis();
    bool played = false;
    for(auto _ : state) {
        bool allowed = g_sounds.isAudioEnabled();
        if(allowed) {
            const auto type = types.find(Effect);
            const auto& [volume, on] = settings[type == types.end() ? 0 : type->second];
            allowed = volume > 1 && on;
        }
        const int64_t now = g_clock.millis();
        if(now - lastPurge > 10000) {
            absl::erase_if(throttle, [now](const auto& entry) { return now - entry.second > 10000; });
            lastPurge = now;
        }
        const auto last = throttle.find(Effect);
        played = allowed && (last == throttle.end() || now - last->second >= 1000);
        benchmark::DoNotOptimize(played);
    }
    if(played)
        state.SkipWithError("the effect was not held back");
}
BENCHMARK(BM_ProtocolSoundByHand);

} // namespace
