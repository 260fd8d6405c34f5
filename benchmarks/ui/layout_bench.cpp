// Layout passes, each beside its floor: the same rectangles computed by plain loops over plain
// structs (the parent's edges plus the margins, or a running pen).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/dispatch/eventdispatcher.h"
#include "graphics/geometry.h"
#include "support/uibench.h"
#include "ui/layout/uianchorlayout.h"
#include "ui/layout/uiverticallayout.h"
#include "ui/uiwidget.h"

namespace {

constexpr int AnchoredChildren = 500;
constexpr int MovedDescendants = 1000;
constexpr int LineChildren = 1000;
constexpr int Margin = 2;
constexpr int RowHeight = 10;

// Children stacked by anchors: each fills the parent's width and hangs below the one before.
UIWidgetPtr buildAnchoredColumn(int count)
{
    auto parent = std::make_shared<UIWidget>();
    parent->setId("column");
    parent->setRect(Rect(0, 0, 400, 10000));
    for(int i = 0; i < count; ++i) {
        auto child = std::make_shared<UIWidget>();
        parent->addChild(child);
        child->resize(10, RowHeight);
        child->setMargin(Margin);
        child->addAnchor(Fw::AnchorLeft, "parent", Fw::AnchorLeft);
        child->addAnchor(Fw::AnchorRight, "parent", Fw::AnchorRight);
        child->addAnchor(Fw::AnchorTop, i == 0 ? "parent" : "prev", i == 0 ? Fw::AnchorTop : Fw::AnchorBottom);
    }
    g_dispatcher.poll();
    return parent;
}

struct PlainRect
{
    int x1{0}, y1{0}, x2{-1}, y2{-1};
};

// What the anchors compute for the column, over plain rectangles.
void placePlainColumn(const PlainRect& parent, std::vector<PlainRect>& rows)
{
    int top = parent.y1;
    for(PlainRect& row : rows) {
        row.x1 = parent.x1 + Margin;
        row.x2 = parent.x2 - Margin;
        row.y1 = top + Margin;
        row.y2 = row.y1 + RowHeight - 1;
        top = row.y2;
    }
}

void BM_AnchoredColumnResize(benchmark::State& state)
{
    ensureLua();
    const UIWidgetPtr parent = buildAnchoredColumn(AnchoredChildren);
    int width = 400;
    for(auto _ : state) {
        width = width == 400 ? 300 : 400;
        parent->resize(width, 10000);
        g_dispatcher.poll();
        if(parent->getLastChild()->getWidth() != width - 2 * Margin) {
            state.SkipWithError("the children were not laid out");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * AnchoredChildren);
    parent->destroy();
    g_dispatcher.poll();
}
BENCHMARK(BM_AnchoredColumnResize)->Unit(benchmark::kMicrosecond);

void BM_PlainColumnResize(benchmark::State& state)
{
    std::vector<PlainRect> rows(AnchoredChildren);
    PlainRect parent{0, 0, 399, 9999};
    for(auto _ : state) {
        parent.x2 = parent.x2 == 399 ? 299 : 399;
        placePlainColumn(parent, rows);
        benchmark::DoNotOptimize(rows.data());
        if(rows.back().x2 - rows.back().x1 + 1 != parent.x2 + 1 - 2 * Margin) {
            state.SkipWithError("the rows were not laid out");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * AnchoredChildren);
}
BENCHMARK(BM_PlainColumnResize)->Unit(benchmark::kMicrosecond);

// A container whose descendants hang on its corner: moving it moves them all.
void BM_AnchoredDescendantsMove(benchmark::State& state)
{
    ensureLua();
    auto container = std::make_shared<UIWidget>();
    container->setRect(Rect(0, 0, 200, 200));
    for(int i = 0; i < MovedDescendants; ++i) {
        auto child = std::make_shared<UIWidget>();
        container->addChild(child);
        child->resize(4, 4);
        child->setMarginLeft(i % 100);
        child->setMarginTop(i / 100);
        child->addAnchor(Fw::AnchorLeft, "parent", Fw::AnchorLeft);
        child->addAnchor(Fw::AnchorTop, "parent", Fw::AnchorTop);
    }
    g_dispatcher.poll();
    int x = 0;
    for(auto _ : state) {
        x = x == 0 ? 50 : 0;
        container->move(x, x);
        g_dispatcher.poll();
        if(container->getLastChild()->getX() != x + 99) {
            state.SkipWithError("the descendants did not follow");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * MovedDescendants);
    container->destroy();
    g_dispatcher.poll();
}
BENCHMARK(BM_AnchoredDescendantsMove)->Unit(benchmark::kMicrosecond);

void BM_PlainDescendantsMove(benchmark::State& state)
{
    std::vector<PlainRect> rects(MovedDescendants);
    for(int i = 0; i < MovedDescendants; ++i)
        rects[static_cast<std::size_t>(i)] = {i % 100, i / 100, i % 100 + 3, i / 100 + 3};
    int x = 0;
    for(auto _ : state) {
        const int shift = x == 0 ? 50 : -50;
        x += shift;
        for(PlainRect& r : rects) {
            r.x1 += shift;
            r.x2 += shift;
            r.y1 += shift;
            r.y2 += shift;
        }
        benchmark::DoNotOptimize(rects.data());
        if(rects.back().x1 != x + 99) {
            state.SkipWithError("the rectangles did not follow");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * MovedDescendants);
}
BENCHMARK(BM_PlainDescendantsMove)->Unit(benchmark::kMicrosecond);

// One vertical layout of a thousand children, stretched to a new width on every pass.
void BM_VerticalLayoutPass(benchmark::State& state)
{
    ensureLua();
    auto parent = std::make_shared<UIWidget>();
    parent->setRect(Rect(0, 0, 400, 20000));
    auto layout = std::make_shared<UIVerticalLayout>(parent);
    parent->setLayout(layout);
    layout->setSpacing(1);
    for(int i = 0; i < LineChildren; ++i) {
        auto child = std::make_shared<UIWidget>();
        child->resize(10, RowHeight);
        child->setMargin(Margin);
        parent->addChild(child);
    }
    g_dispatcher.poll();
    int width = 400;
    for(auto _ : state) {
        width = width == 400 ? 300 : 400;
        parent->resize(width, 20000);
        g_dispatcher.poll();
        const UIWidgetPtr last = parent->getLastChild();
        if(last->getWidth() != width - 2 * Margin || last->getY() != (LineChildren - 1) * (RowHeight + 2 * Margin + 1) + Margin) {
            state.SkipWithError("the children were not laid out");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * LineChildren);
    parent->destroy();
    g_dispatcher.poll();
}
BENCHMARK(BM_VerticalLayoutPass)->Unit(benchmark::kMicrosecond);

void BM_PlainVerticalLine(benchmark::State& state)
{
    std::vector<PlainRect> rows(LineChildren);
    int width = 400;
    for(auto _ : state) {
        width = width == 400 ? 300 : 400;
        int pen = 0;
        for(PlainRect& row : rows) {
            row.x1 = Margin;
            row.x2 = width - Margin - 1;
            row.y1 = pen + Margin;
            row.y2 = row.y1 + RowHeight - 1;
            pen = row.y2 + 1 + Margin + 1;
        }
        benchmark::DoNotOptimize(rows.data());
        if(rows.back().y1 != (LineChildren - 1) * (RowHeight + 2 * Margin + 1) + Margin) {
            state.SkipWithError("the rows were not laid out");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * LineChildren);
}
BENCHMARK(BM_PlainVerticalLine)->Unit(benchmark::kMicrosecond);

} // namespace
