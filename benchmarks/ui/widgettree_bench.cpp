// Building, searching and tearing down widget trees, each beside its floor: the same tree as
// plain structs (a named node with its parent, its list of shared children and the index of their
// ids, as a widget has), and for the event notification one hash lookup.

#include <benchmark/benchmark.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

#include <absl/container/flat_hash_map.h>
#include <fmt/format.h>

#include "foundation/dispatch/eventdispatcher.h"
#include "lua/luainterface.h"
#include "support/uibench.h"
#include "ui/uiwidget.h"

namespace {

// Times operations on the engine's widgets and then the same work done on plain structs, so the
// gap between a pair shows what the engine adds. The tree benchmarks build through one helper per
// side, count or compare the result, and stop with an error if it is wrong, so a broken tree
// cannot pass as a fast one. The notification benchmarks count handler calls in Lua globals and
// compare the total with the iterations. They share the one Lua state, so each that needs it calls
// ensureLua first and takes its leftovers off the stack or out of the globals.
constexpr int Rows = 99;
// The create benchmarks compare against and report a literal 10000, which is 1 + 99 + 99 * 100, so
// changing either constant means changing those numbers too.
constexpr int RowSize = 100; // a top widget, 99 rows and 9,900 leaves: 10,000 widgets

// A child is owned twice, by the list and by the id index, while the parent link is a raw pointer,
// so no ownership cycle keeps a dropped tree alive. The index stays -1 until the node is attached
// and counts from 1 after that.
struct PlainNode
{
    std::string id;
    PlainNode* parent{nullptr};
    std::vector<std::shared_ptr<PlainNode>> children;
    absl::flat_hash_map<std::string, std::shared_ptr<PlainNode>> childrenById;
    int index{-1};
};

UIWidgetPtr buildWidgetTree()
{
    auto top = std::make_shared<UIWidget>();
    for(int row = 0; row < Rows; ++row) {
        auto line = std::make_shared<UIWidget>();
        top->addChild(line);
        for(int i = 0; i < RowSize; ++i)
            line->addChild(std::make_shared<UIWidget>());
    }
    return top;
}

std::shared_ptr<PlainNode> makePlainNode(int& counter)
{
    auto node = std::make_shared<PlainNode>();
    node->id = fmt::format("widget{}", ++counter);
    return node;
}

// The index takes its copy of the pointer first, because the push moves the child away and leaves
// it null. The position is read from the size after the push, so the first child gets 1. A
// repeated id would replace the entry in the index but leave both nodes in the list.
void addPlainChild(PlainNode& parent, std::shared_ptr<PlainNode> child)
{
    child->parent = &parent;
    parent.childrenById.insert_or_assign(child->id, child);
    parent.children.push_back(std::move(child));
    parent.children.back()->index = static_cast<int>(parent.children.size());
}

std::shared_ptr<PlainNode> buildPlainTree()
{
    // One counter runs through the whole tree, so every id is unique: the top is widget1, the
    // first row widget2 with leaves widget3 to widget102, and the second row widget103.
    int counter = 0;
    auto top = makePlainNode(counter);
    for(int row = 0; row < Rows; ++row) {
        auto line = makePlainNode(counter);
        for(int i = 0; i < RowSize; ++i)
            addPlainChild(*line, makePlainNode(counter));
        addPlainChild(*top, std::move(line));
    }
    return top;
}

// Tests all direct children before going down into any of them, and never tests the starting node
// itself. For the last leaf of the tree that makes 99 row ids and then 99 * 100 leaf ids, 9,999
// comparisons in all.
const PlainNode* findPlain(const PlainNode& node, std::string_view id)
{
    for(const auto& child : node.children)
        if(child->id == id)
            return child.get();
    for(const auto& child : node.children)
        if(const PlainNode* found = findPlain(*child, id))
            return found;
    return nullptr;
}

std::size_t countPlain(const PlainNode& node)
{
    std::size_t count = 1;
    for(const auto& child : node.children)
        count += countPlain(*child);
    return count;
}

// The widgets of a tree counted as the plain nodes are, without a list of them all.
std::size_t countWidgets(const UIWidget& widget)
{
    std::size_t count = 1;
    for(const UIWidgetPtr& child : widget.getChildren())
        count += countWidgets(*child);
    return count;
}

void BM_WidgetTreeCreateDestroy(benchmark::State& state)
{
    ensureLua();
    for(auto _ : state) {
        const UIWidgetPtr top = buildWidgetTree();
        if(countWidgets(*top) != 10000) {
            state.SkipWithError("the tree was not built");
            break;
        }
        // Held weakly so that this check does not itself keep the leaf alive past the teardown.
        std::weak_ptr<UIWidget> leaf = top->getLastChild()->getLastChild();
        top->destroy();
        g_dispatcher.poll();
        // Passes if the leaf is already freed, or if something still holds it but it is marked
        // destroyed. The poll before it is part of the measured time.
        if(const UIWidgetPtr left = leaf.lock(); left && !left->isDestroyed()) {
            state.SkipWithError("a leaf outlived its tree");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_WidgetTreeCreateDestroy)->Unit(benchmark::kMillisecond);

void BM_PlainTreeCreateDestroy(benchmark::State& state)
{
    for(auto _ : state) {
        auto top = buildPlainTree();
        if(countPlain(*top) != 10000) {
            state.SkipWithError("the tree was not built");
            break;
        }
        top.reset();
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_PlainTreeCreateDestroy)->Unit(benchmark::kMillisecond);

void BM_WidgetTreeRecursiveSearch(benchmark::State& state)
{
    ensureLua();
    const UIWidgetPtr top = buildWidgetTree();
    // The last leaf of the last row. The tree is built outside the loop, so only the search is
    // timed, and the id is read back from the widget because the builder sets none.
    const UIWidgetPtr wanted = top->getLastChild()->getLastChild();
    const std::string id = wanted->getId();
    for(auto _ : state) {
        const UIWidgetPtr found = top->recursiveGetChildById(id);
        if(found != wanted) {
            state.SkipWithError("the search missed");
            break;
        }
        benchmark::DoNotOptimize(found);
    }
    top->destroy();
    g_dispatcher.poll();
}
BENCHMARK(BM_WidgetTreeRecursiveSearch)->Unit(benchmark::kMicrosecond);

void BM_PlainTreeRecursiveSearch(benchmark::State& state)
{
    const auto top = buildPlainTree();
    const PlainNode* wanted = top->children.back()->children.back().get();
    for(auto _ : state) {
        const PlainNode* found = findPlain(*top, wanted->id);
        if(found != wanted) {
            state.SkipWithError("the search missed");
            break;
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_PlainTreeRecursiveSearch)->Unit(benchmark::kMicrosecond);

// 10,000 children inserted at the front, each renumbering the ones after it.
void BM_WidgetInsertAtFront(benchmark::State& state)
{
    ensureLua();
    for(auto _ : state) {
        const auto parent = std::make_shared<UIWidget>();
        for(int i = 0; i < 10000; ++i)
            parent->insertChild(1, std::make_shared<UIWidget>());
        // The last child is the first one inserted: it started at position 1 and was pushed back
        // by each of the 9,999 inserts after it, so its index shows that renumbering kept up.
        if(parent->getChildIndex(parent->getLastChild()) != 10000) {
            state.SkipWithError("the children were not numbered");
            break;
        }
        parent->destroy();
        g_dispatcher.poll();
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_WidgetInsertAtFront)->Unit(benchmark::kMillisecond);

void BM_PlainInsertAtFront(benchmark::State& state)
{
    for(auto _ : state) {
        int counter = 0;
        auto parent = makePlainNode(counter);
        for(int i = 0; i < 10000; ++i) {
            auto child = makePlainNode(counter);
            child->parent = parent.get();
            parent->childrenById.insert_or_assign(child->id, child);
            parent->children.insert(parent->children.begin(), std::move(child));
            // Renumbers the whole list after every insert, which adds up to 1 + 2 + ... + 10,000 =
            // 50,005,000 index writes per iteration.
            for(std::size_t n = 0; n < parent->children.size(); ++n)
                parent->children[n]->index = static_cast<int>(n + 1);
        }
        if(parent->children.back()->index != 10000) {
            state.SkipWithError("the children were not numbered");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_PlainInsertAtFront)->Unit(benchmark::kMillisecond);

// A notification that no script handles: after the first lookup, one hash lookup per event.
void BM_WidgetNotificationWithoutHandler(benchmark::State& state)
{
    ensureLua();
    const auto widget = std::make_shared<UIWidget>();
    // Called once before timing starts, so that the first lookup is not measured.
    widget->onLayoutUpdate();
    for(auto _ : state)
        widget->onLayoutUpdate();
    if(g_lua.stackSize() != 0)
        state.SkipWithError("the stack grew");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WidgetNotificationWithoutHandler);

// With a handler every notification enters Lua; the floor calls the same function through the
// Lua C API, with the widget's userdata already made.
void BM_WidgetNotificationWithHandler(benchmark::State& state)
{
    ensureLua();
    const auto widget = std::make_shared<UIWidget>();
    g_lua.pushObject(widget);
    g_lua.setGlobal("benchWidget");
    // The chunk sets the counter back to zero each time this function runs. The library may run it
    // several times with different iteration counts, and the check below compares against the
    // current run only.
    g_lua.loadBuffer("calls = 0 function benchWidget:onLayoutUpdate() calls = calls + 1 end", "=bench");
    g_lua.protectedCall(0, 0);
    for(auto _ : state)
        widget->onLayoutUpdate();
    g_lua.getGlobal("calls");
    if(g_lua.popInteger() != static_cast<long>(state.iterations()))
        state.SkipWithError("the handler missed calls");
    // Clearing the global drops the reference to the widget that it held.
    g_lua.pushNil();
    g_lua.setGlobal("benchWidget");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WidgetNotificationWithHandler);

void BM_LuaCallFloor(benchmark::State& state)
{
    ensureLua();
    lua_State* L = g_lua.getLuaState();
    // The argument is a blank userdata made once, so the loop measures the call without creating
    // an object.
    luaL_dostring(L, "floorCalls = 0 floorTarget = newproxy() function floorHandler(self) floorCalls = floorCalls + 1 end");
    for(auto _ : state) {
        lua_getglobal(L, "floorHandler");
        lua_getglobal(L, "floorTarget");
        // The call pops the function and its argument, and the handler returns nothing, so the
        // stack stays level between iterations. A failed call would not raise the counter, which
        // the check after the loop catches.
        lua_pcall(L, 1, LUA_MULTRET, 0);
    }
    lua_getglobal(L, "floorCalls");
    if(lua_tointeger(L, -1) != static_cast<lua_Integer>(state.iterations()))
        state.SkipWithError("the floor missed calls");
    lua_settop(L, 0);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LuaCallFloor);

// The same call with what the engine must make for each one: the handler gets a userdata of its
// own holding a shared reference to the widget, with the class's metatable (each push of an
// object is a new userdata, and the collector finalises it).
struct FloorObjectBlock
{
    std::shared_ptr<UIWidget> object;
    const void* tag;
};

int collectFloorObject(lua_State* L)
{
    // Lua frees the block's memory itself, so only the destructor is run here. Without it the
    // shared reference to the widget would never be given up.
    static_cast<FloorObjectBlock*>(lua_touserdata(L, 1))->~FloorObjectBlock();
    return 0;
}

void BM_LuaCallWithNewObjectFloor(benchmark::State& state)
{
    ensureLua();
    lua_State* L = g_lua.getLuaState();
    const auto widget = std::make_shared<UIWidget>();
    luaL_dostring(L, "objectFloorCalls = 0 function objectFloorHandler(self) objectFloorCalls = objectFloorCalls + 1 end");
    lua_newtable(L);
    lua_pushcfunction(L, collectFloorObject);
    lua_setfield(L, -2, "__gc");
    // The reference call pops the metatable and keeps it in the registry under an integer, by
    // which each iteration fetches it.
    const int metatable = luaL_ref(L, LUA_REGISTRYINDEX);
    for(auto _ : state) {
        lua_getglobal(L, "objectFloorHandler");
        // The object is constructed in Lua's memory before the metatable is attached, so the
        // finaliser can never run on a block that holds no object yet.
        new(lua_newuserdata(L, sizeof(FloorObjectBlock))) FloorObjectBlock{widget, &metatable};
        lua_rawgeti(L, LUA_REGISTRYINDEX, metatable);
        lua_setmetatable(L, -2);
        lua_pcall(L, 1, LUA_MULTRET, 0);
    }
    lua_getglobal(L, "objectFloorCalls");
    if(lua_tointeger(L, -1) != static_cast<lua_Integer>(state.iterations()))
        state.SkipWithError("the floor missed calls");
    lua_settop(L, 0);
    // With the stack cleared, a full collection finalises the blocks still waiting, so their
    // references to the widget are released before the function returns.
    lua_gc(L, LUA_GCCOLLECT, 0);
    luaL_unref(L, LUA_REGISTRYINDEX, metatable);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LuaCallWithNewObjectFloor);

void BM_HashLookupFloor(benchmark::State& state)
{
    absl::flat_hash_map<std::string, bool> known{{"onLayoutUpdate", false}};
    const std::string_view name = "onLayoutUpdate";
    for(auto _ : state) {
        // The lookup takes a view of the name, so no string is built for each search and only
        // hashing and comparing are timed.
        const auto it = known.find(absl::string_view(name.data(), name.size()));
        benchmark::DoNotOptimize(it);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HashLookupFloor);

} // namespace
