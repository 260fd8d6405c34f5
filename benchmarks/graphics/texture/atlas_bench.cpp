// Placing textures of random sizes into an atlas: the best-fit search alone, without OpenGL.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "graphics/texture/atlaspacker.h"

namespace {

constexpr int Additions = 10000;

struct Sizes
{
    Sizes()
    {
        std::mt19937 random(12345);
        std::uniform_int_distribution<int> side(8, 96);
        for(int i = 0; i < Additions; ++i)
            items.push_back({side(random), side(random), i % 4 == 0});
    }
    struct Item
    {
        int w, h;
        bool smooth;
    };
    std::vector<Item> items;
};

void atlasRandomAdditions(benchmark::State& state)
{
    static const Sizes sizes;
    int layers = 0;
    int placed = 0;
    for(auto _ : state) {
        AtlasPacker packer(int(state.range(0)), nullptr);
        packer.createLayer(0);
        uint32_t id = 1;
        placed = 0;
        for(const auto& item : sizes.items)
            placed += packer.add(id++, item.w, item.h, 0, item.smooth) ? 1 : 0;
        layers = packer.layerCount(0) + packer.layerCount(1);
    }
    if(placed != Additions)
        state.SkipWithError("textures were not placed");
    // seconds per addition, printed with an SI prefix ("1.5u" is 1.5 us)
    state.counters["per_add"] =
        benchmark::Counter(double(state.iterations()) * Additions, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["layers"] = layers;
}
BENCHMARK(atlasRandomAdditions)->Arg(2048)->Arg(8192)->Unit(benchmark::kMillisecond);

// Retired regions of the same size come back without a search.
void atlasReuse(benchmark::State& state)
{
    AtlasPacker packer(2048, nullptr);
    packer.createLayer(0);
    for(uint32_t id = 1; id <= 1000; ++id)
        packer.add(id, 32, 32, 0, false);
    uint32_t id = 1;
    bool reused = true;
    for(auto _ : state) {
        reused &= packer.remove(id);
        reused &= packer.add(id, 32, 32, 0, false) != nullptr;
        id = id % 1000 + 1;
    }
    if(!reused)
        state.SkipWithError("a region did not come back");
}
BENCHMARK(atlasReuse);

} // namespace
