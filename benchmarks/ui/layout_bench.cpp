// Layout passes, each beside its floor: the same rectangles computed by the same rules in plain
// loops over plain structs (anchors resolved in dependency order, or a running pen with margins,
// padding and spacing), with the geometry notice that each changed widget gets once per poll.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <absl/container/flat_hash_map.h>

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
    int width() const { return x2 - x1 + 1; }
    int height() const { return y2 - y1 + 1; }
    bool operator==(const PlainRect&) const = default;
};

// A plain node with what the widget passes read and write: its rectangle, margins and flags,
// and the pending geometry notice, which reads the node's handler names once per poll (every
// name known to have no handler, as the widgets here have none).
struct PlainBox
{
    PlainRect rect;
    int marginTop{Margin}, marginRight{Margin}, marginBottom{Margin}, marginLeft{Margin};
    bool visible{true};
    bool fixedSize{false};
    bool noticePending{false};
    PlainRect noticedRect;
    absl::flat_hash_map<std::string, bool> handlers{
        {"onWidthChange", false}, {"onHeightChange", false}, {"onResize", false}, {"onGeometryChange", false}};
};

// Changes the rectangle; the first change of a poll queues the node's geometry notice.
void placeBox(PlainBox& box, const PlainRect& rect, std::vector<PlainBox*>& notices)
{
    if(rect == box.rect)
        return;
    if(!box.noticePending) {
        box.noticePending = true;
        box.noticedRect = box.rect;
        notices.push_back(&box);
    }
    box.rect = rect;
}

// The end of the poll: each queued notice, once, with the handlers of what changed.
std::size_t deliverNotices(std::vector<PlainBox*>& notices)
{
    std::size_t handled = 0;
    for(PlainBox* box : notices) {
        box->noticePending = false;
        if(box->rect == box->noticedRect)
            continue;
        const auto knows = [&](std::string_view name) {
            const auto it = box->handlers.find(absl::string_view(name.data(), name.size()));
            handled += it != box->handlers.end() && it->second;
        };
        if(box->rect.width() != box->noticedRect.width())
            knows("onWidthChange");
        if(box->rect.height() != box->noticedRect.height())
            knows("onHeightChange");
        knows("onResize");
        knows("onGeometryChange");
    }
    notices.clear();
    return handled;
}

// One anchor of a row: its edge hangs on an edge of the parent or of the row before.
enum class PlainEdge { Top, Bottom, Left, Right };
struct PlainAnchor
{
    PlainEdge anchored;
    bool onPrevious; // else on the parent
    PlainEdge hooked;
};
struct PlainAnchoredRow
{
    PlainBox box;
    std::vector<PlainAnchor> anchors;
    bool updated{false};
};

int edgeOf(const PlainRect& r, PlainEdge edge)
{
    switch(edge) {
    case PlainEdge::Top:
        return r.y1;
    case PlainEdge::Bottom:
        return r.y2;
    case PlainEdge::Left:
        return r.x1;
    default:
        return r.x2;
    }
}

// The first edge set on an axis moves the rectangle, the second one stretches it.
void setEdge(int& near, int& far, int value, bool& moved, bool setsNear)
{
    if(!moved) {
        const int shift = value - (setsNear ? near : far);
        near += shift;
        far += shift;
        moved = true;
    } else if(setsNear)
        near = value;
    else
        far = value;
}

// What the anchors compute for a row, placing first the row it hangs on (dependency order).
void placeAnchoredRow(std::vector<PlainAnchoredRow>& rows, std::size_t index, const PlainRect& parent,
                      std::vector<PlainBox*>& notices)
{
    PlainAnchoredRow& row = rows[index];
    PlainRect r = row.box.rect;
    bool movedVertically = false;
    bool movedHorizontally = false;
    for(const PlainAnchor& anchor : row.anchors) {
        if(anchor.onPrevious && index == 0)
            continue;
        if(anchor.onPrevious && !rows[index - 1].updated)
            placeAnchoredRow(rows, index - 1, parent, notices);
        const int point = edgeOf(anchor.onPrevious ? rows[index - 1].box.rect : parent, anchor.hooked);
        switch(anchor.anchored) {
        case PlainEdge::Top:
            setEdge(r.y1, r.y2, point + row.box.marginTop, movedVertically, true);
            break;
        case PlainEdge::Bottom:
            setEdge(r.y1, r.y2, point - row.box.marginBottom, movedVertically, false);
            break;
        case PlainEdge::Left:
            setEdge(r.x1, r.x2, point + row.box.marginLeft, movedHorizontally, true);
            break;
        case PlainEdge::Right:
            setEdge(r.x1, r.x2, point - row.box.marginRight, movedHorizontally, false);
            break;
        }
    }
    row.updated = true;
    placeBox(row.box, r, notices);
}

// The rows, anchored as the widget column is, placed last row first as the widget layout may.
std::vector<PlainAnchoredRow> makePlainColumn(int count)
{
    std::vector<PlainAnchoredRow> rows(static_cast<std::size_t>(count));
    for(std::size_t i = 0; i < rows.size(); ++i) {
        rows[i].box.rect = {0, 0, 9, RowHeight - 1};
        rows[i].anchors = {{PlainEdge::Left, false, PlainEdge::Left},
                           {PlainEdge::Right, false, PlainEdge::Right},
                           i == 0 ? PlainAnchor{PlainEdge::Top, false, PlainEdge::Top} : PlainAnchor{PlainEdge::Top, true, PlainEdge::Bottom}};
    }
    return rows;
}

void placePlainColumn(const PlainRect& parent, std::vector<PlainAnchoredRow>& rows, std::vector<PlainBox*>& notices)
{
    for(PlainAnchoredRow& row : rows)
        row.updated = false;
    for(std::size_t i = rows.size(); i-- > 0;)
        if(!rows[i].updated)
            placeAnchoredRow(rows, i, parent, notices);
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
    std::vector<PlainAnchoredRow> rows = makePlainColumn(AnchoredChildren);
    std::vector<PlainBox*> notices;
    PlainRect parent{0, 0, 399, 9999};
    placePlainColumn(parent, rows, notices);
    deliverNotices(notices);
    for(auto _ : state) {
        parent.x2 = parent.x2 == 399 ? 299 : 399;
        placePlainColumn(parent, rows, notices);
        benchmark::DoNotOptimize(deliverNotices(notices));
        const PlainRect& last = rows.back().box.rect;
        if(last.width() != parent.width() - 2 * Margin || last.y1 != (AnchoredChildren - 1) * (RowHeight - 1 + Margin) + Margin) {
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

// What the vertical layout computes: the visible children lined up from the top of the
// parent's padding rectangle, each stretched across it between its margins (a fixed-size one
// centred), a pen moved by its height, margins and the spacing; the parent's height fitted to them
// when asked.
int placePlainLine(const PlainRect& parentRect, const PlainRect& padding, int spacing, bool fitChildren,
                   std::vector<PlainBox>& rows, std::vector<PlainBox*>& notices)
{
    const PlainRect area{parentRect.x1 + padding.x1, parentRect.y1 + padding.y1, parentRect.x2 - padding.x2, parentRect.y2 - padding.y2};
    int pen = area.y1;
    int extent = 0;
    int placedCount = 0;
    for(PlainBox& row : rows) {
        if(!row.visible)
            continue;
        const int length = row.rect.height();
        const int position = pen + row.marginTop;
        int crossLength = row.rect.width();
        int crossPosition = 0;
        if(row.fixedSize)
            crossPosition = std::max(area.x1 + (area.width() - crossLength - row.marginLeft - row.marginRight) / 2, area.x1);
        else {
            crossLength = area.width() - row.marginLeft - row.marginRight;
            crossPosition = area.x1 + (row.marginLeft + row.marginRight) / 2;
        }
        placeBox(row, {crossPosition, position, crossPosition + crossLength - 1, position + length - 1}, notices);
        pen = position + length + row.marginBottom + spacing;
        extent += row.marginTop + length + row.marginBottom;
        ++placedCount;
    }
    if(!fitChildren)
        return parentRect.height();
    return padding.y1 + padding.y2 + extent + (placedCount > 1 ? spacing * (placedCount - 1) : 0);
}

void BM_PlainVerticalLine(benchmark::State& state)
{
    std::vector<PlainBox> rows(LineChildren);
    for(PlainBox& row : rows)
        row.rect = {0, 0, 9, RowHeight - 1};
    std::vector<PlainBox*> notices;
    PlainRect parent{0, 0, 399, 19999};
    const PlainRect noPadding{0, 0, 0, 0};
    placePlainLine(parent, noPadding, 1, false, rows, notices);
    deliverNotices(notices);
    for(auto _ : state) {
        parent.x2 = parent.x2 == 399 ? 299 : 399;
        benchmark::DoNotOptimize(placePlainLine(parent, noPadding, 1, false, rows, notices));
        benchmark::DoNotOptimize(deliverNotices(notices));
        const PlainRect& last = rows.back().rect;
        if(last.width() != parent.width() - 2 * Margin || last.y1 != (LineChildren - 1) * (RowHeight + 2 * Margin + 1) + Margin) {
            state.SkipWithError("the rows were not laid out");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * LineChildren);
}
BENCHMARK(BM_PlainVerticalLine)->Unit(benchmark::kMicrosecond);

} // namespace
