/*
 * Times filling a coordinate buffer with separate rectangles and with one repeated tile, beside
 * plain float vectors filled by hand. Containers live outside the timed loops and are cleared at
 * the start of each pass, so the counts checked afterwards are those of the last pass alone.
 */
#include <benchmark/benchmark.h>

#include <vector>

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
    // Two triangles of three vertices make 6 per rectangle, 60,000 in all.
    if(buffer.getVertexCount() != 10000 * 6)
        state.SkipWithError("rectangles were lost");
    state.SetItemsProcessed(int64_t(state.iterations()) * 10000);
}
BENCHMARK(addTexturedRects);

// The floor: the two triangles of each rectangle and their texture coordinates pushed by hand.
void pushRectFloats(benchmark::State& state)
{
    std::vector<float> vertices;
    std::vector<float> texCoords;
    const auto push = [](std::vector<float>& out, float l, float t, float r, float b) {
        // Triangles are (left top, right top, left bottom) and (left bottom, right top, right
        // bottom): six x, y pairs, hence the 12 floats per rectangle checked below.
        out.insert(out.end(), {l, t, r, t, l, b, l, b, r, t, r, b});
    };
    for(auto _ : state) {
        vertices.clear();
        texCoords.clear();
        for(int i = 0; i < 10000; ++i) {
            const float x = float(i % 800);
            const float y = float(i % 600);
            push(vertices, x, y, x + 32, y + 32);
            push(texCoords, 0, 0, 32, 32);
        }
        benchmark::DoNotOptimize(vertices.data());
    }
    if(vertices.size() != 10000 * 12)
        state.SkipWithError("rectangles were lost");
    state.SetItemsProcessed(int64_t(state.iterations()) * 10000);
}
BENCHMARK(pushRectFloats);

void addRepeatedRects(benchmark::State& state)
{
    CoordsBuffer buffer;
    for(auto _ : state) {
        buffer.clear();
        buffer.addRepeatedRects(Rect(0, 0, 1024, 1024), Rect(0, 0, 8, 8));
        benchmark::DoNotOptimize(buffer.getVertices());
    }
    // An 8-pixel tile fits 1024 / 8 = 128 times along each side, giving 16,384 rectangles and
    // 98,304 vertices.
    if(buffer.getVertexCount() != 128 * 128 * 6)
        state.SkipWithError("rectangles were lost");
    state.SetItemsProcessed(int64_t(state.iterations()) * 128 * 128);
}
BENCHMARK(addRepeatedRects);

} // namespace
