#include <benchmark/benchmark.h>

#include <sstream>

#include "graphics/image/apng.h"
#include "graphics/image/image.h"

namespace {

std::vector<uint8_t> noise(int width, int height)
{
    std::vector<uint8_t> pixels(std::size_t(width) * height * 4);
    uint32_t state = 12345;
    for(auto& byte : pixels) {
        state = state * 1664525u + 1013904223u;
        byte = uint8_t(state >> 24 & 0x3f); // some redundancy, like real art
    }
    return pixels;
}

std::string encoded(int side)
{
    const auto pixels = noise(side, side);
    std::ostringstream out;
    writePng(out, side, side, 4, pixels.data());
    return out.str();
}

void decodePng(benchmark::State& state)
{
    const int side = int(state.range(0));
    const std::string file = encoded(side);
    for(auto _ : state) {
        ApngData data;
        benchmark::DoNotOptimize(readApng(std::string_view(file), &data));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * side * side * 4);
}
BENCHMARK(decodePng)->Arg(64)->Arg(512);

void encodePng(benchmark::State& state)
{
    const auto pixels = noise(512, 512);
    for(auto _ : state) {
        std::ostringstream out;
        writePng(out, 512, 512, 4, pixels.data());
        benchmark::DoNotOptimize(out.tellp());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 512 * 512 * 4);
}
BENCHMARK(encodePng);

void composeOver(benchmark::State& state)
{
    const int side = 256;
    std::vector<uint8_t> canvas = noise(side, side);
    const std::vector<uint8_t> frame = noise(side, side);
    std::vector<uint8_t*> rows(side);
    for(int y = 0; y < side; ++y)
        rows[y] = canvas.data() + y * side * 4;
    for(auto _ : state) {
        composeApngFrame(rows.data(), frame.data(), side, side, side, 0, 0, ApngBlend::Over);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * side * side * 4);
}
BENCHMARK(composeOver);

void mipmapChain(benchmark::State& state)
{
    const auto pixels = noise(512, 512);
    for(auto _ : state) {
        Image image(Size(512, 512), 4, pixels.data());
        while(image.nextMipmap()) {}
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 512 * 512 * 4);
}
BENCHMARK(mipmapChain);

void blit(benchmark::State& state)
{
    Image target(Size(512, 512));
    auto stamp = std::make_shared<Image>(Size(256, 256), 4, noise(256, 256).data());
    for(auto _ : state) {
        target.blit(Point(100, 100), stamp);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 256 * 256 * 4);
}
BENCHMARK(blit);

} // namespace
