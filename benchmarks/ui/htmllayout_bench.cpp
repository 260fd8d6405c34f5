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

// A 100-row table of 10 cells of varied widths, every part sized "auto".
UIWidgetPtr buildTable()
{
    const UIWidgetPtr table = autoSized(htmlWidget(DisplayTable, nullptr));
    for(int r = 0; r < 100; ++r) {
        const UIWidgetPtr row = autoSized(htmlWidget(DisplayTableRow, table));
        for(int c = 0; c < 10; ++c)
            autoSized(htmlWidget(DisplayTableCell, row, cellWidth(r, c), 12));
    }
    return table;
}

int expectedTableWidth()
{
    int expected = 0;
    for(int c = 0; c < 10; ++c) {
        int widest = 0;
        for(int r = 0; r < 100; ++r)
            widest = std::max(widest, cellWidth(r, c));
        expected += widest;
    }
    return expected;
}

void tableLayout(benchmark::State& state)
{
    ensureLua();
    const UIWidgetPtr table = buildTable();
    for(auto _ : state)
        table->updateTableLayout();
    if(table->getWidth() != expectedTableWidth() || table->getHeight() != 1200)
        state.SkipWithError("the table has the wrong size");
    table->destroy();
}
BENCHMARK(tableLayout)->Unit(benchmark::kMicrosecond);

// A size set by hand, recorded in the widget's rule as the table records it.
void recordSize(SizeRule& rule, int size)
{
    rule.computed = size;
    rule.generation = html::updateGeneration();
    rule.dirty = false;
}

// The floor: the same widgets walked by hand with no spans, needs or free width. Each column is as
// wide as its widest cell (margins and padding included). As the table sets them, one after the
// other: the table's width, each row's width and its cells' widths (their column's), then the
// cells' heights (their row's, from their content and padding), the rows' heights and the table's,
// each size recorded in the widget's rule.
void tableColumnsFloor(benchmark::State& state)
{
    ensureLua();
    const UIWidgetPtr table = buildTable();
    const auto horizontalEdges = [](const UIWidget& w) {
        return w.getMarginLeft() + w.getMarginRight() + w.getPaddingLeft() + w.getPaddingRight();
    };
    const auto setWidth = [](UIWidget& w, int width) {
        w.resizeWidth(width);
        recordSize(w.getHtmlBox().width, width);
    };
    const auto setHeight = [](UIWidget& w, int height) {
        w.resizeHeight(height);
        recordSize(w.getHtmlBox().height, height);
    };
    std::vector<int> rowHeights(table->getChildren().size());
    for(auto _ : state) {
        std::vector<int> columns(10, 0);
        for(const UIWidgetPtr& row : table->getChildren())
            for(size_t c = 0; c < row->getChildren().size(); ++c) {
                const UIWidget& cell = *row->getChildren()[c];
                columns[c] = std::max(columns[c], cell.getWidth() + horizontalEdges(cell));
            }
        int total = 0;
        for(const int width : columns)
            total += width;
        setWidth(*table, total);
        for(size_t r = 0; r < table->getChildren().size(); ++r) {
            UIWidget& row = *table->getChildren()[r];
            setWidth(row, total);
            rowHeights[r] = 0;
            for(size_t c = 0; c < row.getChildren().size(); ++c) {
                UIWidget& cell = *row.getChildren()[c];
                setWidth(cell, columns[c] - horizontalEdges(cell));
                rowHeights[r] = std::max(rowHeights[r], cell.getHeight() + cell.getPaddingTop() + cell.getPaddingBottom());
            }
        }
        for(size_t r = 0; r < table->getChildren().size(); ++r)
            for(const UIWidgetPtr& cell : table->getChildren()[r]->getChildren())
                setHeight(*cell, rowHeights[r] - cell->getPaddingTop() - cell->getPaddingBottom());
        int height = 0;
        for(size_t r = 0; r < table->getChildren().size(); ++r) {
            UIWidget& row = *table->getChildren()[r];
            setHeight(row, rowHeights[r]);
            height += rowHeights[r] + row.getMarginTop() + row.getMarginBottom() + row.getPaddingTop() + row.getPaddingBottom();
        }
        setHeight(*table, height);
    }
    if(table->getWidth() != expectedTableWidth() || table->getHeight() != 1200)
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
