#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "foundation/resources/resourcemanager.h"
#include "graphics/drawpool/drawpoolmanager.h"
#include "graphics/text/ttfloader.h"

namespace {

// DejaVu Sans from Debian's fonts-dejavu-core, mounted where the loader finds it.
struct DejaVu
{
    DejaVu()
    {
        g_resources.init(nullptr);
        g_resources.addSearchPath("/usr/share/fonts/truetype/dejavu");
        TTFLoader::init();
    }
    ~DejaVu()
    {
        TTFLoader::terminate();
        g_resources.terminate();
    }
};

std::vector<std::string> sampleLines(int count)
{
    std::vector<std::string> lines;
    for(int i = 0; i < count; ++i)
        lines.push_back("Line " + std::to_string(i) + ": the quick brown fox jumps over the lazy dog");
    return lines;
}

void BM_LayOutAndRecordThousandLines(benchmark::State& state)
{
    DejaVu fonts;
    const BitmapFontPtr font = TTFLoader::load("/DejaVuSans.ttf", 14);
    g_drawPool.initPools();
    const std::vector<std::string> lines = sampleLines(1000);
    DrawPool* pool = g_drawPool.get(DrawPoolType::FOREGROUND);
    for(auto _ : state) {
        pool->repaint();
        g_drawPool.preDraw(DrawPoolType::FOREGROUND, [&] {
            int y = 0;
            for(const std::string& line : lines) {
                font->drawText(line, Rect(0, y % 2000, 800, 20), Color::white, Fw::AlignLeftCenter);
                y += 16;
            }
        });
        pool->takeFrame();
    }
    g_drawPool.terminate();
}
BENCHMARK(BM_LayOutAndRecordThousandLines)->Unit(benchmark::kMicrosecond);

void BM_GlyphPositionsPerByte(benchmark::State& state)
{
    DejaVu fonts;
    const BitmapFontPtr font = TTFLoader::load("/DejaVuSans.ttf", 14);
    std::string text;
    for(const std::string& line : sampleLines(20))
        text += line + "\n";
    std::vector<Point> positions;
    Size box;
    for(auto _ : state) {
        font->calculateGlyphsPositions(text, Fw::AlignCenter, positions, &box);
        benchmark::DoNotOptimize(box);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_GlyphPositionsPerByte);

void BM_WrapParagraph(benchmark::State& state)
{
    DejaVu fonts;
    const BitmapFontPtr font = TTFLoader::load("/DejaVuSans.ttf", 14);
    std::string text;
    for(const std::string& line : sampleLines(20))
        text += line + " ";
    TextWrapOptions options;
    options.wordBreak = 1;
    options.hyphens = 1;
    for(auto _ : state)
        benchmark::DoNotOptimize(font->wrapText(text, 300, options));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_WrapParagraph);

void BM_LoadTrueTypeFont(benchmark::State& state)
{
    DejaVu fonts;
    const int size = int(state.range(0));
    for(auto _ : state)
        benchmark::DoNotOptimize(TTFLoader::load("/DejaVuSans.ttf", size, 0, Color::black));
}
BENCHMARK(BM_LoadTrueTypeFont)->Arg(12)->Arg(32)->Unit(benchmark::kMillisecond);

} // namespace
