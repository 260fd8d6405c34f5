#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "support/uibench.h"
#include "ui/uiwidget.h"

namespace {

UIWidgetPtr htmlWidget(DisplayType display, const UIWidgetPtr& parent, int width = 0, int height = 0)
{
    auto widget = std::make_shared<UIWidget>();
    widget->setDisplay(display);
    if(parent)
        parent->addChild(widget);
    widget->resize(width, height);
    return widget;
}

// Width and height declared "auto", as a sheet declares the table parts the table is to size.
UIWidgetPtr autoSized(const UIWidgetPtr& widget)
{
    widget->getHtmlBox().width = {SizeUnit::Auto};
    widget->getHtmlBox().height = {SizeUnit::Auto};
    return widget;
}

int cellWidth(int row, int column)
{
    return 10 + (row * 7 + column * 13) % 40;
}

// A 100-row table of 10 cells of varied widths.
void tableLayout(benchmark::State& state)
{
    ensureLua();
    const UIWidgetPtr table = autoSized(htmlWidget(DisplayTable, nullptr));
    for(int r = 0; r < 100; ++r) {
        const UIWidgetPtr row = autoSized(htmlWidget(DisplayTableRow, table));
        for(int c = 0; c < 10; ++c)
            autoSized(htmlWidget(DisplayTableCell, row, cellWidth(r, c), 12));
    }
    for(auto _ : state)
        table->updateTableLayout();
    int expected = 0;
    for(int c = 0; c < 10; ++c) {
        int widest = 0;
        for(int r = 0; r < 100; ++r)
            widest = std::max(widest, cellWidth(r, c));
        expected += widest;
    }
    if(table->getWidth() != expected || table->getHeight() != 1200)
        state.SkipWithError("the table has the wrong size");
    table->destroy();
}
BENCHMARK(tableLayout)->Unit(benchmark::kMicrosecond);

// The floor: the same widgets walked by hand, each column as wide as its widest cell and each
// cell, row and the table given those sizes, with no spans, needs or free width.
void tableColumnsFloor(benchmark::State& state)
{
    ensureLua();
    const UIWidgetPtr table = htmlWidget(DisplayTable, nullptr);
    for(int r = 0; r < 100; ++r) {
        const UIWidgetPtr row = htmlWidget(DisplayTableRow, table);
        for(int c = 0; c < 10; ++c)
            htmlWidget(DisplayTableCell, row, cellWidth(r, c), 12);
    }
    for(auto _ : state) {
        std::vector<int> columns(10, 0);
        for(const UIWidgetPtr& row : table->getChildren())
            for(size_t c = 0; c < row->getChildren().size(); ++c)
                columns[c] = std::max(columns[c], row->getChildren()[c]->getWidth());
        int total = 0;
        for(const int width : columns)
            total += width;
        int height = 0;
        for(const UIWidgetPtr& row : table->getChildren()) {
            int rowHeight = 0;
            for(size_t c = 0; c < row->getChildren().size(); ++c) {
                row->getChildren()[c]->resizeWidth(columns[c]);
                rowHeight = std::max(rowHeight, row->getChildren()[c]->getHeight());
            }
            row->resize(total, rowHeight);
            height += rowHeight;
        }
        table->resize(total, height);
    }
    if(table->getHeight() != 1200)
        state.SkipWithError("the table has the wrong size");
    table->destroy();
}
BENCHMARK(tableColumnsFloor)->Unit(benchmark::kMicrosecond);

// The row given a new width, laid out again.
void layoutRowAt(const UIWidgetPtr& box, int width)
{
    box->setRect(Rect(0, 0, width, 10));
    box->getHtmlBox().width = {SizeUnit::Px, width};
    box->layoutFlex();
}

// A wrapping row of N growing items whose width changes on every pass, between 500 and 460
// pixels, so that its lines wrap again and its items move, as a resized window's row does.
void flexWrapRow(benchmark::State& state)
{
    ensureLua();
    const auto count = int(state.range(0));
    const UIWidgetPtr box = htmlWidget(DisplayFlex, nullptr);
    box->getHtmlBox().flex.wrap = FlexWrap::Wrap;
    for(int i = 0; i < count; ++i)
        htmlWidget(DisplayBlock, box, 40 + i % 30, 16)->getHtmlBox().flexItem.grow = 1;
    int width = 500;
    for(auto _ : state) {
        width = width == 500 ? 460 : 500;
        layoutRowAt(box, width);
    }
    const UIWidgetPtr last = box->getLastChild();
    const Rect before = last->getRect();
    layoutRowAt(box, width == 500 ? 460 : 500);
    // each rectangle is rounded on its own: the end may miss by a pixel
    if(std::abs(last->getRect().right() - box->getRect().right()) > 1 || last->getRect() == before)
        state.SkipWithError("the last line does not fill the row, or the items did not move");
    box->destroy();
    state.SetItemsProcessed(int64_t(state.iterations()) * count);
}
BENCHMARK(flexWrapRow)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace
