// The lookups scripts make on mouse moves, recursiveGetChildById and recursiveGetChildByPos,
// called from Lua on a tree of 2,000 widgets, beside the same searches called from C++ and a
// plain recursive walk over the same tree, which is the floor. Each search is the worst case:
// the widget sought is the last one the search reaches. Items/s is searches/s.

#include <benchmark/benchmark.h>

#include <string>
#include <utility>

#include "foundation/dispatch/eventdispatcher.h"
#include "lua/bindings/uiwidgetbindings.h"
#include "lua/luainterface.h"
#include "ui/uiwidget.h"

namespace {

constexpr int Rows = 40;
constexpr int RowLength = 49; // 40 rows and 1,960 leaves: 2,000 widgets below the top
constexpr int LeafWidth = 20;
constexpr int RowHeight = 25;
constexpr int SearchesPerIteration = 100;

// The top widget of the tree, made once and kept as the script global "top". The last leaf
// comes last in a forward walk (by id), the first leaf last in the reverse walk (by position).
struct Tree
{
    Tree()
    {
        g_dispatcher.init();
        g_lua.init();
        registerUIWidgetLuaFunctions();
        top = std::make_shared<UIWidget>();
        top->setRect(Rect(0, 0, LeafWidth * RowLength, RowHeight * Rows));
        for(int r = 0; r < Rows; ++r) {
            auto row = std::make_shared<UIWidget>();
            top->addChild(row);
            row->setRect(Rect(0, r * RowHeight, LeafWidth * RowLength, RowHeight));
            for(int i = 0; i < RowLength; ++i) {
                auto leaf = std::make_shared<UIWidget>();
                row->addChild(leaf);
                leaf->setRect(Rect(i * LeafWidth, r * RowHeight, LeafWidth, RowHeight));
            }
        }
        byId = top->getLastChild()->getLastChild();
        byPos = top->getFirstChild()->getFirstChild();
        g_lua.pushObject(top);
        g_lua.setGlobal("top");
        g_lua.pushString(byId->getId());
        g_lua.setGlobal("wantedId");
        g_lua.loadBuffer(R"(
            wantedPos = {x = 5, y = 5}
            function searchById(n) local found for i = 1, n do found = top:recursiveGetChildById(wantedId) end return found end
            function searchByPos(n) local found for i = 1, n do found = top:recursiveGetChildByPos(wantedPos, false) end return found end
        )", "=bench");
        g_lua.protectedCall(0, 0);
    }
    // The Lua state goes before the process ends: what it holds is not left behind.
    ~Tree()
    {
        byId.reset();
        byPos.reset();
        top->destroy();
        top.reset();
        g_dispatcher.poll();
        g_lua.terminate();
        g_dispatcher.shutdown();
    }
    Tree(const Tree&) = delete;
    Tree& operator=(const Tree&) = delete;

    UIWidgetPtr top;
    UIWidgetPtr byId;
    UIWidgetPtr byPos;
};

Tree& tree()
{
    static Tree instance;
    return instance;
}

const Point WantedPos(5, 5);

// The floor: the walks without the widget's own rules (id index, visibility, phantom, clipping).
const UIWidget* plainFindById(const UIWidget& widget, const std::string& id)
{
    for(const UIWidgetPtr& child : widget.getChildren())
        if(child->getId() == id)
            return child.get();
    for(const UIWidgetPtr& child : widget.getChildren())
        if(const UIWidget* found = plainFindById(*child, id))
            return found;
    return nullptr;
}

const UIWidget* plainFindByPos(const UIWidget& widget, const Point& pos)
{
    const auto& children = widget.getChildren();
    for(auto it = children.rbegin(); it != children.rend(); ++it) {
        if(const UIWidget* found = plainFindByPos(**it, pos))
            return found;
        if((*it)->getRect().contains(pos))
            return it->get();
    }
    return nullptr;
}

// Runs the script function and checks that its last search found the wanted widget.
void scriptSearches(benchmark::State& state, const char* function, const UIWidgetPtr& wanted)
{
    for(auto _ : state) {
        g_lua.getGlobal(function);
        g_lua.pushInteger(SearchesPerIteration);
        g_lua.protectedCall(1, 1);
        if(g_lua.popValue<UIWidgetPtr>() != wanted) {
            state.SkipWithError("the script's search missed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * SearchesPerIteration);
}

template<typename Search>
void nativeSearches(benchmark::State& state, const UIWidgetPtr& wanted, Search search)
{
    for(auto _ : state) {
        const UIWidget* found = nullptr;
        for(int i = 0; i < SearchesPerIteration; ++i) {
            found = search();
            // Kept as an input only: GCC 12 with the address and undefined sanitizers loses a
            // pointer passed through DoNotOptimize's in-out form.
            benchmark::DoNotOptimize(std::as_const(found));
        }
        if(found != wanted.get()) {
            state.SkipWithError("the search missed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * SearchesPerIteration);
}

void BM_ScriptRecursiveGetChildById(benchmark::State& state)
{
    scriptSearches(state, "searchById", tree().byId);
}
BENCHMARK(BM_ScriptRecursiveGetChildById);

void BM_EngineRecursiveGetChildById(benchmark::State& state)
{
    Tree& t = tree();
    const std::string id = t.byId->getId();
    nativeSearches(state, t.byId, [&] { return t.top->recursiveGetChildById(id).get(); });
}
BENCHMARK(BM_EngineRecursiveGetChildById);

void BM_PlainWalkById(benchmark::State& state)
{
    Tree& t = tree();
    const std::string id = t.byId->getId();
    nativeSearches(state, t.byId, [&] { return plainFindById(*t.top, id); });
}
BENCHMARK(BM_PlainWalkById);

void BM_ScriptRecursiveGetChildByPos(benchmark::State& state)
{
    scriptSearches(state, "searchByPos", tree().byPos);
}
BENCHMARK(BM_ScriptRecursiveGetChildByPos);

void BM_EngineRecursiveGetChildByPos(benchmark::State& state)
{
    Tree& t = tree();
    nativeSearches(state, t.byPos, [&] { return t.top->recursiveGetChildByPos(WantedPos, false).get(); });
}
BENCHMARK(BM_EngineRecursiveGetChildByPos);

void BM_PlainWalkByPos(benchmark::State& state)
{
    Tree& t = tree();
    nativeSearches(state, t.byPos, [&] { return plainFindByPos(*t.top, WantedPos); });
}
BENCHMARK(BM_PlainWalkByPos);

} // namespace
