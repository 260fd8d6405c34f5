// A keystroke in a text edit lays the whole text out again: a 10 KB line and a 2,000-line text,
// beside their floor, the same texts measured and their visible glyph quads built by the font
// alone, as any layout of them must.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "graphics/painter/coordsbuffer.h"
#include "support/uibench.h"
#include "ui/widgets/uitextedit.h"

namespace {

const Rect Area(0, 0, 400, 300);

std::string benchText(bool lines)
{
    std::string text;
    for(int i = 0; lines ? i < 2000 : text.size() < 10 * 1024; ++i)
        text += lines ? "line of the text number " + std::to_string(i) + "\n" : "lorem ipsum dolor ";
    return text;
}

// Each iteration types a character at the end and takes it back: two keystrokes.
void BM_TextEditKeystroke(benchmark::State& state)
{
    BenchFont font;
    const bool lines = state.range(0) != 0;
    const std::string text = benchText(lines);
    const auto edit = std::make_shared<UITextEdit>();
    edit->setFont(font.fontName);
    edit->setRect(Area);
    edit->setMultiline(lines);
    edit->setText(text);
    edit->setCursorPos(-1);
    for(auto _ : state) {
        edit->appendText("x");
        edit->removeCharacter(false);
    }
    if(edit->getText() != text || edit->getDisplayedText() != text || edit->getCursorPos() != int(text.size()))
        state.SkipWithError("the keystrokes were lost");
    state.SetItemsProcessed(int64_t(state.iterations()) * 2);
    edit->destroy();
    g_dispatcher.poll();
}
BENCHMARK(BM_TextEditKeystroke)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_TextLayoutFloor(benchmark::State& state)
{
    BenchFont font;
    const BitmapFontPtr bitmap = g_fonts.getFont(font.fontName);
    const std::string texts[2] = {benchText(state.range(0) != 0) + "x", benchText(state.range(0) != 0)};
    std::vector<Point> positions;
    CoordsBuffer coords;
    Size box;
    for(auto _ : state) {
        for(const std::string& text : texts) {
            bitmap->calculateGlyphsPositions(text, Fw::AlignTopLeft, positions, &box);
            bitmap->fillTextCoords(coords, text, box, Fw::AlignTopLeft, Area, positions);
        }
    }
    if(coords.getVertexCount() == 0)
        state.SkipWithError("no glyphs were built");
    state.SetItemsProcessed(int64_t(state.iterations()) * 2);
}
BENCHMARK(BM_TextLayoutFloor)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
