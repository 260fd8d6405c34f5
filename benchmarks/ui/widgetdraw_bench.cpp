// Recording a tree of 2,000 labelled widgets into the foreground pool with every cache hit,
// beside its floor: the same backgrounds and prebuilt glyph buffers handed to the pool directly.

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graphics/drawpool/drawpoolmanager.h"
#include "graphics/painter/coordsbuffer.h"
#include "graphics/text/fontmanager.h"
#include "support/uibench.h"
#include "ui/uiwidget.h"

namespace {

constexpr int Widgets = 2000;
constexpr int Columns = 50;
// Forty rows of fifty cells, each 40 by 20, so the root covers 2000 by 800 and no label falls
// outside it.
const Rect Screen(0, 0, Columns * 40, Widgets / Columns * 20);

// Fills row by row and leaves a gap of 2 between neighbours: widget 51 is column 1 of row 1, at
// (40, 20), sized 38 by 18.
Rect cellAt(int i)
{
    return Rect((i % Columns) * 40, (i / Columns) * 20, 38, 18);
}

// DejaVu Sans as the font of every label, and the foreground pool to record into.
struct Labels : BenchFont
{
    // The base has loaded the font by the time this body runs. On the way out the pool is
    // terminated first, and only then does the base end the fonts and resources.
    Labels() { g_drawPool.initPools(); }
    ~Labels() { g_drawPool.terminate(); }

    // Reads what the last record() left in the pool. An object without a coords buffer adds
    // nothing.
    static int recordedVertices()
    {
        int vertices = 0;
        for(const DrawObject& object : g_drawPool.get(DrawPoolType::FOREGROUND)->getDrawingObjects())
            vertices += object.coords ? object.coords->getVertexCount() : 0;
        return vertices;
    }
    // Both benchmarks record through here, so the pool's own cost per frame is in both times.
    static void record(const std::function<void()>& draw)
    {
        DrawPool* pool = g_drawPool.get(DrawPoolType::FOREGROUND);
        pool->repaint();
        g_drawPool.preDraw(DrawPoolType::FOREGROUND, draw);
        pool->takeFrame();
    }
};

void BM_RecordWidgetTree(benchmark::State& state)
{
    Labels labels;
    const auto root = std::make_shared<UIWidget>();
    root->setRect(Screen);
    for(int i = 0; i < Widgets; ++i) {
        const auto label = std::make_shared<UIWidget>();
        root->addChild(label);
        label->setRect(cellAt(i));
        label->setBackgroundColor(Color::darkBlue);
        label->setFont(labels.fontName);
        label->setText("n" + std::to_string(i));
    }
    const auto draw = [&] { root->draw(Screen, DrawPoolType::FOREGROUND); };
    Labels::record(draw); // builds the glyph caches
    const int expected = Labels::recordedVertices();
    for(auto _ : state)
        Labels::record(draw);
    // At six vertices each, two triangles, the 2,000 backgrounds come to 12,000, so a greater
    // total shows that glyphs were recorded too. The second test catches a last frame that differs
    // from the first.
    if(expected <= Widgets * 6 || Labels::recordedVertices() != expected)
        state.SkipWithError("the labels were not recorded");
    state.SetItemsProcessed(int64_t(state.iterations()) * Widgets);
    // Done while labels, declared first, still keeps the pool and the font alive.
    root->destroy();
    g_dispatcher.poll();
}
BENCHMARK(BM_RecordWidgetTree)->Unit(benchmark::kMicrosecond);

void BM_RecordPrebuiltLabels(benchmark::State& state)
{
    Labels labels;
    const BitmapFontPtr font = g_fonts.getFont(labels.fontName);
    std::vector<CoordsBufferPtr> glyphs;
    for(int i = 0; i < Widgets; ++i) {
        const std::string text = "n" + std::to_string(i);
        std::vector<Point> positions;
        Size box;
        // The box measured here is what the next call aligns the text by within its cell.
        font->calculateGlyphsPositions(text, Fw::AlignCenter, positions, &box);
        glyphs.push_back(std::make_shared<CoordsBuffer>());
        font->fillTextCoords(*glyphs.back(), text, box, Fw::AlignCenter, cellAt(i), positions);
    }
    const auto draw = [&] {
        for(int i = 0; i < Widgets; ++i) {
            // Background before glyphs, label by label, so that each text lies over its own
            // rectangle.
            g_drawPool.addFilledRect(cellAt(i), Color::darkBlue);
            g_drawPool.addTexturedCoordsBuffer(font->getTexture(), glyphs[i], Color::white);
        }
    };
    Labels::record(draw);
    const int expected = Labels::recordedVertices();
    for(auto _ : state)
        Labels::record(draw);
    if(expected <= Widgets * 6 || Labels::recordedVertices() != expected)
        state.SkipWithError("the labels were not recorded");
    // Counted per label, as in the widget benchmark, so the two rates compare directly.
    state.SetItemsProcessed(int64_t(state.iterations()) * Widgets);
}
BENCHMARK(BM_RecordPrebuiltLabels)->Unit(benchmark::kMicrosecond);

} // namespace
