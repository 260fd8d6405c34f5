// Routing mouse moves through a tree of about 2,000 widgets (hover recomputation, move targets and
// their script events), beside its floor: the same rectangles as plain structs, walked for the
// deepest one under the pointer and the chain above it.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "foundation/dispatch/eventdispatcher.h"
#include "lua/bindings/uimanagerbindings.h"
#include "lua/bindings/uiwidgetbindings.h"
#include "lua/luainterface.h"
#include "platform/input.h"
#include "platform/platformwindow.h"
#include "support/uibench.h"
#include "ui/uimanager.h"
#include "ui/uiwidget.h"

namespace {

// 20 panels of 10 rows of 9 leaves under the root: 2,021 widgets.
constexpr int PanelColumns = 4;
constexpr int PanelRows = 5;
constexpr int RowsPerPanel = 10;
constexpr int LeavesPerRow = 9;
constexpr Size PanelSize(252, 160);
constexpr Size LeafSize(28, 16);
constexpr int WidgetCount = 1 + PanelColumns * PanelRows * (1 + RowsPerPanel * (1 + LeavesPerRow));

struct WindowInput : PlatformWindow
{
    using PlatformWindow::fireMouseMove;
};

// The rectangle of every widget, in the order of the tree: panel, then its rows, each with its leaves.
template<typename Visit>
void forEachRect(const Visit& visit)
{
    for(int p = 0; p < PanelColumns * PanelRows; ++p) {
        const Point panel((p % PanelColumns) * PanelSize.width(), (p / PanelColumns) * PanelSize.height());
        visit(0, Rect(panel, PanelSize));
        for(int r = 0; r < RowsPerPanel; ++r) {
            const Point row(panel.x, panel.y + r * LeafSize.height());
            visit(1, Rect(row, Size(PanelSize.width(), LeafSize.height())));
            for(int l = 0; l < LeavesPerRow; ++l)
                visit(2, Rect(Point(row.x + l * LeafSize.width(), row.y), LeafSize));
        }
    }
}

// A pointer path that crosses many leaves, rows and panels.
std::vector<Point> pointerPath()
{
    std::vector<Point> path;
    for(int i = 0; i < 1000; ++i)
        path.emplace_back((i * 7) % (PanelColumns * PanelSize.width()), (i * 13) % (PanelRows * PanelSize.height()));
    return path;
}

void ensureUI()
{
    static const bool ready = [] {
        // The one Lua state of the program: the other benchmarks' widgets live in it too.
        ensureLua();
        registerUIManagerLuaFunctions();
        g_ui.init();
        g_ui.resize(Size(PanelColumns * PanelSize.width(), PanelRows * PanelSize.height()));
        UIWidgetPtr levels[3];
        forEachRect([&](int level, const Rect& rect) {
            auto widget = std::make_shared<UIWidget>();
            (level == 0 ? g_ui.getRootWidget() : levels[level - 1])->addChild(widget);
            widget->setRect(rect);
            levels[level] = widget;
        });
        // Every leaf counts its hover changes in a script handler.
        g_lua.loadBuffer(R"(
            hoverChanges = 0
            for _, w in ipairs(g_ui.getRootWidget():recursiveGetChildren()) do
                if not w:hasChildren() then w.onHoverChange = function() hoverChanges = hoverChanges + 1 end end
            end
        )", "=bench");
        g_lua.protectedCall(0, 0);
        g_dispatcher.poll();
        g_window.setInputEventCallback([](const InputEvent& event) { g_ui.inputEvent(event); });
        return true;
    }();
    (void)ready;
}

void BM_RouteMouseMovesThroughWidgetTree(benchmark::State& state)
{
    ensureUI();
    if(static_cast<int>(g_ui.getRootWidget()->recursiveGetChildren().size()) + 1 != WidgetCount) {
        state.SkipWithError("the tree was not built");
        return;
    }
    const std::vector<Point> path = pointerPath();
    std::size_t i = 0;
    for(auto _ : state) {
        (g_window.*(&WindowInput::fireMouseMove))(path[i++ % path.size()]);
        benchmark::DoNotOptimize(g_ui.getHoveredWidget().get());
    }
    g_lua.getGlobal("hoverChanges");
    if(g_lua.popValue<int>() == 0 || !g_ui.getHoveredWidget())
        state.SkipWithError("no hover was routed");
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    state.counters["widgets"] = WidgetCount;
}
BENCHMARK(BM_RouteMouseMovesThroughWidgetTree);

struct PlainNode
{
    Rect rect;
    std::vector<std::unique_ptr<PlainNode>> children;
};

// The deepest node under the point, topmost children first, with its ancestors after it.
bool plainHit(const PlainNode& node, const Point& point, std::vector<const PlainNode*>& chain)
{
    for(auto it = node.children.rbegin(); it != node.children.rend(); ++it) {
        if(plainHit(**it, point, chain)) {
            chain.push_back(&node);
            return true;
        }
    }
    if(!node.rect.contains(point))
        return false;
    chain.push_back(&node);
    return true;
}

void BM_RouteMouseMovesFloor(benchmark::State& state)
{
    PlainNode root;
    root.rect = Rect(Point(0, 0), Size(PanelColumns * PanelSize.width(), PanelRows * PanelSize.height()));
    PlainNode* levels[3] = {};
    int count = 1;
    forEachRect([&](int level, const Rect& rect) {
        PlainNode* parent = level == 0 ? &root : levels[level - 1];
        parent->children.push_back(std::make_unique<PlainNode>());
        levels[level] = parent->children.back().get();
        levels[level]->rect = rect;
        ++count;
    });
    const std::vector<Point> path = pointerPath();
    std::vector<const PlainNode*> chain;
    std::size_t i = 0;
    std::size_t found = 0;
    for(auto _ : state) {
        chain.clear();
        plainHit(root, path[i++ % path.size()], chain);
        found += chain.size();
        benchmark::DoNotOptimize(chain.data());
    }
    if(count != WidgetCount || found == 0)
        state.SkipWithError("the floor did no work");
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_RouteMouseMovesFloor);

} // namespace
