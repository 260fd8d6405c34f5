#include <benchmark/benchmark.h>

#include "graphics/painter/coordsbuffer.h"

namespace {

// Appending textured rectangles, as a draw pool does for every recorded sprite.
void addTexturedRects(benchmark::State& state)
{
    CoordsBuffer buffer;
    for(auto _ : state) {
        buffer.clear();
        for(int i = 0; i < 10000; ++i)
            buffer.addRect(Rect(i % 800, i % 600, 32, 32), Rect(0, 0, 32, 32));
        benchmark::DoNotOptimize(buffer.getVertices());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 10000);
}
BENCHMARK(addTexturedRects);

void addRepeatedRects(benchmark::State& state)
{
    CoordsBuffer buffer;
    for(auto _ : state) {
        buffer.clear();
        buffer.addRepeatedRects(Rect(0, 0, 1024, 1024), Rect(0, 0, 8, 8));
        benchmark::DoNotOptimize(buffer.getVertices());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 128 * 128);
}
BENCHMARK(addRepeatedRects);

} // namespace
