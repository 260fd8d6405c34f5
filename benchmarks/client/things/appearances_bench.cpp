// Parsing and filling a generated appearance file of over 10 MB: 60,000 items, 20,000 outfits with
// idle and walking groups, and effects; time, heap held afterwards and peak resident size. Beside
// it, the floor: protobuf reading and parsing the same file alone.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>

#include "../../../tests/client/things/support/appearancewriter.h"
#include "benchenv.h"
#include "client/things/assetversion.h"
#include "client/things/spriteappearances.h"
#include "client/things/thingtypemanager.h"

using namespace assetgen;

namespace {

// Item ids start at 100, so the last one is 60,099. It must stay below 65,536, because
// allTypesLoaded looks types up by a 16-bit id.
constexpr uint32_t Items = 60000;
constexpr uint32_t Outfits = 20000;
constexpr uint32_t Effects = 500;

std::size_t makeAppearanceFiles()
{
    pba::Appearances set;
    uint32_t sprite = 1;
    // Hands out the next consecutive sprite ids, so no two frame groups share a sprite. After the
    // last call, sprite is one past the highest id used, which is the bound the catalogue loop
    // below relies on.
    const auto sprites = [&](std::size_t count) {
        std::vector<uint32_t> ids;
        for(std::size_t i = 0; i < count; ++i)
            ids.push_back(sprite++);
        return ids;
    };
    for(uint32_t id = 100; id < 100 + Items; ++id) {
        pba::Appearance& item = *set.add_object();
        item.set_id(id);
        item.set_name("item " + std::to_string(id));
        item.set_description("a generated item of the benchmark set, number " + std::to_string(id));
        // One to four patterns in turn: item 100 gets 1, item 103 gets 4. The sprite list passed
        // below must have the same length.
        const uint32_t patterns = 1 + id % 4;
        addFrameGroup(item, {patterns, 1, 1, 1}, sprites(patterns));
        pba::AppearanceFlags& flags = *item.mutable_flags();
        flags.mutable_bank()->set_waypoints(150);
        flags.set_take(true);
        flags.mutable_light()->set_brightness(3);
        if(id % 3 == 0) {
            flags.mutable_market()->set_name("market name");
            flags.mutable_market()->add_restrict_to_profession(pba::PLAYER_PROFESSION_DRUID);
            flags.add_npcsaledata()->set_name("trader");
        }
    }
    for(uint32_t id = 1; id <= Outfits; ++id) {
        pba::Appearance& outfit = *set.add_outfit();
        outfit.set_id(id);
        // The number of sprites is the product of the group's dimensions: 4 * 1 * 1 * 2 = 8 for
        // standing, and 8 phases of that, 64, for walking. Change both together.
        addFrameGroup(outfit, {4, 1, 1, 2}, sprites(8));
        addFrameGroup(outfit, {4, 1, 1, 2, 8, pba::FIXED_FRAME_GROUP_OUTFIT_MOVING}, sprites(64));
    }
    for(uint32_t id = 1; id <= Effects; ++id) {
        pba::Appearance& effect = *set.add_effect();
        effect.set_id(id);
        addFrameGroup(effect, {1, 1, 1, 1, 10}, sprites(10)).mutable_sprite_info()->mutable_animation()->set_loop_count(1);
    }

    const std::string bytes = set.SerializeAsString();
    CatalogueWriter catalogue;
    catalogue.entry("appearances", "appearances.dat");
    // Lists sheets of 144 consecutive sprites until each id handed out is covered: 1 to 144, 145
    // to 288 and so on. The last range may run past the highest id in use. The sheets are named in
    // the catalogue but not written here.
    for(uint32_t first = 1; first < sprite; first += 144)
        catalogue.sprite("sheet-" + std::to_string(first) + ".lzma", 0, first, first + 143);
    BenchRoot::get().write("bench-assets/catalog-content.json", catalogue.text());
    BenchRoot::get().write("bench-assets/appearances.dat", bytes);
    return bytes.size();
}

std::size_t appearanceFileBytes()
{
    // The static makes whichever benchmark runs first generate the files, and the later one reuse
    // them.
    static const std::size_t bytes = makeAppearanceFiles();
    return bytes;
}

// Whether the last type of each generated list was read with its shape.
bool allTypesLoaded()
{
    using namespace Krv;
    // The last item is 60,099, and 60,099 % 4 is 3, so it must come back with 4 patterns. This
    // repeats the formula in makeAppearanceFiles and has to change with it.
    const ThingTypePtr& item = g_things.getThingType(uint16_t(100 + Items - 1), ThingCategoryItem);
    const ThingTypePtr& outfit = g_things.getThingType(uint16_t(Outfits), ThingCategoryCreature);
    const ThingTypePtr& effect = g_things.getThingType(uint16_t(Effects), ThingCategoryEffect);
    return item && item->getId() == 100 + Items - 1 && item->getNumPatternX() == int(1 + (100 + Items - 1) % 4) &&
           outfit && outfit->getId() == Outfits && effect && effect->getId() == Effects;
}

void BM_LoadAppearances(benchmark::State& state)
{
    // Generating comes before the peak is reset and the heap is read, so the memory taken by
    // building the set does not count as the loader's.
    const std::size_t fileBytes = appearanceFileBytes();
    const AssetVersion version{1300, 1300, {}};
    g_things.init();
    resetPeakResident();
    const double heapBefore = heapInUseMiB();
    for(auto _ : state) {
        if(!g_things.loadAppearances("/bench-assets/", version))
            state.SkipWithError("load failed");
    }
    if(!allTypesLoaded())
        state.SkipWithError("types are missing");
    state.counters["fileMiB"] = double(fileBytes) / (1024.0 * 1024.0);
    // Read before the unloading below, while the types of the last load are still held.
    state.counters["heldMiB"] = heapInUseMiB() - heapBefore;
    state.counters["peakRssMiB"] = peakResidentMiB();
    g_things.unload();
    g_spriteAppearances.unload();
}
BENCHMARK(BM_LoadAppearances)->Unit(benchmark::kMillisecond);

void BM_ParseAppearancesProtobufAlone(benchmark::State& state)
{
    // Called for its side effect: this benchmark may run alone, and then the file does not exist
    // yet.
    appearanceFileBytes();
    std::size_t types = 0;
    for(auto _ : state) {
        // Opening and reading the file is timed too, in each iteration, so that the floor covers
        // the same input path from disk to message.
        std::ifstream in(BenchRoot::get().path("bench-assets/appearances.dat"), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        pba::Appearances set;
        if(!set.ParseFromString(bytes))
            state.SkipWithError("protobuf refused the file");
        // Counting the parsed types gives the check after the loop its number, 60,000 + 20,000 +
        // 500 = 80,500.
        types = std::size_t(set.object_size() + set.outfit_size() + set.effect_size());
    }
    if(types != Items + Outfits + Effects)
        state.SkipWithError("types are missing");
}
BENCHMARK(BM_ParseAppearancesProtobufAlone)->Unit(benchmark::kMillisecond);

} // namespace
