/*
 * Times four kinds of text work: recording a frame of drawn lines, placing glyphs, wrapping a
 * paragraph and loading a font. Each benchmark builds the font set-up first, because loading goes
 * through the global resource manager and font loader, and prepares its input outside the timed
 * loop. After the loop it checks the last result and reports an error if the work was not done, so
 * a call that silently does nothing cannot pass as a fast one.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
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
        // Undone in reverse order of the constructor. Benchmarks declare this object before their
        // font handle, so the handle is destroyed before the loader shuts down.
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
    int vertices = 0;
    for(const DrawObject& object : pool->getDrawingObjects())
        vertices += object.coords ? object.coords->getVertexCount() : 0;
    // Two triangles for each of the lines' visible glyphs (over 40 a line).
    if(vertices < 1000 * 40 * 6)
        state.SkipWithError("the lines were not recorded");
    // Runs while the fonts are still loaded, since their set-up is torn down only when the
    // function returns.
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
    // One position is expected for each byte, newlines included: 20 lines with their newlines make
    // 1050.
    if(positions.size() != text.size() || box.height() < 20 * font->getGlyphHeight())
        state.SkipWithError("the glyphs were not placed");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_GlyphPositionsPerByte);

// The floor of placing glyphs: the same centred lines by hand, each glyph's advance added up
// along its line once to measure the lines and once more to place the glyphs.
void BM_GlyphAdvancesSummed(benchmark::State& state)
{
    DejaVu fonts;
    const BitmapFontPtr font = TTFLoader::load("/DejaVuSans.ttf", 14);
    std::string text;
    for(const std::string& line : sampleLines(20))
        text += line + "\n";
    std::vector<Point> positions(text.size());
    std::vector<int> widths;
    std::array<int, 256> advances{};
    // Filled before timing, so the loop measures additions and table reads, not calls into the
    // font. Bytes index it as unsigned, because a plain char may be negative.
    for(int c = 0; c < 256; ++c)
        advances[c] = font->getGlyphAdvance(static_cast<uint8_t>(c));
    const int spacing = font->getGlyphSpacing().width();
    const int lineHeight = font->getGlyphHeight() + font->getGlyphSpacing().height();
    Size box;
    for(auto _ : state) {
        widths.clear();
        int width = 0;
        for(std::size_t i = 0; i < text.size(); ++i) {
            if(text[i] == '\n') {
                // Spacing follows each glyph, so the last one is taken off: advances 8 and 7 with
                // spacing 1 add up to 17 and give a width of 16. An empty line stays at 0.
                widths.push_back(width > 0 ? width - spacing : 0);
                width = 0;
            } else
                width += advances[static_cast<uint8_t>(text[i])] + spacing;
        }
        // The text ends in a newline, so this adds a 21st, empty line. The placing pass reads its
        // width after the last newline.
        widths.push_back(width > 0 ? width - spacing : 0);
        const int widest = *std::max_element(widths.begin(), widths.end());
        std::size_t line = 0;
        Point at((widest - widths[0]) / 2, 0);
        for(std::size_t i = 0; i < text.size(); ++i) {
            if(text[i] == '\n') {
                ++line;
                at = Point((widest - widths[line]) / 2, at.y + lineHeight);
            } else {
                positions[i] = at;
                at.x += advances[static_cast<uint8_t>(text[i])] + spacing;
            }
        }
        box = Size(widest, at.y + font->getGlyphHeight());
        benchmark::DoNotOptimize(positions.data());
        benchmark::DoNotOptimize(box);
    }
    // The last byte is a newline, which gets no position here, so the check looks at the glyph
    // before it, on line index 19.
    if(box.width() <= 0 || positions[text.size() - 2].y < 19 * font->getGlyphHeight())
        state.SkipWithError("the glyphs were not placed");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_GlyphAdvancesSummed);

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
    std::string wrapped;
    for(auto _ : state)
        wrapped = font->wrapText(text, 300, options);
    // The input is joined with spaces and has no newline, so those counted come from wrapping.
    if(std::count(wrapped.begin(), wrapped.end(), '\n') < 20)
        state.SkipWithError("the paragraph was not wrapped");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_WrapParagraph);

void BM_LoadTrueTypeFont(benchmark::State& state)
{
    DejaVu fonts;
    const int size = int(state.range(0));
    BitmapFontPtr font;
    for(auto _ : state)
        font = TTFLoader::load("/DejaVuSans.ttf", size, 0, Color::black);
    // The null test comes first, as the other two use the font.
    if(!font || font->getGlyphHeight() < size || font->getGlyphSize('W').width() <= 0)
        state.SkipWithError("the font did not load");
}
BENCHMARK(BM_LoadTrueTypeFont)->Arg(12)->Arg(32)->Unit(benchmark::kMillisecond);

} // namespace
