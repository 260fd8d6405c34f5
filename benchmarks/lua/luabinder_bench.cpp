// Calls between Lua and the engine: the bound forms beside hand-written Lua C API code doing the
// same work, which is the floor. Each benchmark iteration makes 1000 calls; items/s is calls/s.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "foundation/resources/resourcemanager.h"
#include "foundation/stats/stats.h"
#include "lua/luainterface.h"

class Sprite : public LuaObject
{
public:
    int add(int a, int b) { return a + b + m_bias; }
    void touch() { ++m_touches; }
    int touches() const { return m_touches; }
    int sum3(int a, int b, int c) { return a + b + c; }
    int sum6(int a, int b, int c, int d, int e, int f) { return a + b + c + d + e + f; }
    std::size_t length(std::string_view text) { return text.size(); }
    std::size_t lengthCopy(const std::string& text) { return text.size(); }
    TPoint<int> position() { return {m_bias, m_bias}; }
    int distance(const std::shared_ptr<Sprite>& other) { return other ? other->m_bias - m_bias : 0; }

    int m_bias{1};
    int m_touches{0};
};

namespace {

constexpr int CallsPerIteration = 1000;

// Kept out of line, so that instruction counts can be taken for the measured calls alone.
template<typename F>
[[gnu::noinline]] void repeatCalls(F&& call)
{
    for(int i = 0; i < CallsPerIteration; ++i)
        call(i);
}

// What a binding does, written by hand against the Lua C API.
int handWrittenAdd(lua_State* L)
{
    const LuaObjectPtr* held = g_lua.objectAt(1);
    if(!held)
        return luaL_error(L, "not a sprite");
    auto* sprite = static_cast<Sprite*>(held->get());
    const int a = static_cast<int>(luaL_checkinteger(L, 2));
    const int b = static_cast<int>(luaL_checkinteger(L, 3));
    lua_pushinteger(L, sprite->add(a, b));
    return 1;
}

class LuaState
{
public:
    LuaState()
    {
        g_lua.init();
        g_lua.registerClass<Sprite>();
        g_lua.bindClassStaticFunction<Sprite>("create", [] { return std::make_shared<Sprite>(); });
        g_lua.bindClassMemberFunction<Sprite>("add", &Sprite::add);
        g_lua.bindClassMemberFunction<Sprite>("touch", &Sprite::touch);
        g_lua.bindClassMemberFunction<Sprite>("touches", &Sprite::touches);
        g_lua.bindClassMemberFunction<Sprite>("sum3", &Sprite::sum3);
        g_lua.bindClassMemberFunction<Sprite>("sum6", &Sprite::sum6);
        g_lua.bindClassMemberFunction<Sprite>("length", &Sprite::length);
        g_lua.bindClassMemberFunction<Sprite>("lengthCopy", &Sprite::lengthCopy);
        g_lua.bindClassMemberFunction<Sprite>("position", &Sprite::position);
        g_lua.bindClassMemberFunction<Sprite>("distance", &Sprite::distance);
        g_lua.getGlobal("Sprite");
        lua_pushcfunction(g_lua.getLuaState(), handWrittenAdd);
        g_lua.setField("handAdd");
        g_lua.pop();
        run("s = Sprite.create() other = Sprite.create() s.field = 5 text = ('x'):rep(64)");
    }
    ~LuaState() { g_lua.terminate(); }

    static void run(const std::string& code)
    {
        g_lua.loadBuffer(code, "=bench");
        g_lua.protectedCall(0, 0);
    }
    // A function that runs the loop body CallsPerIteration times; the body's last 'r' becomes
    // the global 'result'.
    static void prepareLoop(const std::string& body)
    {
        run("function loop() local s, other, text = s, other, text local r for i = 1, " +
            std::to_string(CallsPerIteration) + " do " + body + " end result = r end");
    }
    // Whether a Lua expression holds, with 'runs' set to the number of calls made.
    static bool holds(benchmark::State& state, const std::string& expression)
    {
        g_lua.pushInteger(static_cast<long long>(state.iterations()) * CallsPerIteration);
        g_lua.setGlobal("runs");
        run("holds = (" + expression + ") == true");
        g_lua.getGlobal("holds");
        return g_lua.popBoolean();
    }
    static void expect(benchmark::State& state, const std::string& expression)
    {
        if(!holds(state, expression))
            state.SkipWithError(("the calls did not do their work: " + expression).c_str());
    }
    // Kept out of line, so that instruction counts can be taken for it alone.
    [[gnu::noinline]] static void callLoop()
    {
        g_lua.getGlobal("loop");
        g_lua.protectedCall(0, 0);
    }
    static void runLoop(benchmark::State& state)
    {
        for(auto _ : state)
            callLoop();
        state.SetItemsProcessed(state.iterations() * CallsPerIteration);
    }
};

// A loop body and what must hold after the run (the last call was made with i = 1000).
void scriptLoop(benchmark::State& state, const char* body, const char* check)
{
    LuaState lua;
    LuaState::prepareLoop(body);
    LuaState::runLoop(state);
    LuaState::expect(state, check);
}

BENCHMARK_CAPTURE(scriptLoop, boundMethodTwoArgs, "r = s:add(i, 2)", "result == 1003");
BENCHMARK_CAPTURE(scriptLoop, handWrittenTwoArgs, "r = s:handAdd(i, 2)", "result == 1003");
BENCHMARK_CAPTURE(scriptLoop, boundLocalTwoArgs, "r = Sprite.add(s, i, 2)", "result == 1003");
BENCHMARK_CAPTURE(scriptLoop, boundNoArgs, "s:touch()", "s:touches() == runs");
BENCHMARK_CAPTURE(scriptLoop, boundThreeArgs, "r = s:sum3(i, 2, 3)", "result == 1005");
BENCHMARK_CAPTURE(scriptLoop, boundSixArgs, "r = s:sum6(i, 2, 3, 4, 5, 6)", "result == 1020");
BENCHMARK_CAPTURE(scriptLoop, boundViewArgument, "r = s:length(text)", "result == 64");
BENCHMARK_CAPTURE(scriptLoop, boundStringCopyArgument, "r = s:lengthCopy(text)", "result == 64");
BENCHMARK_CAPTURE(scriptLoop, boundTableResult, "r = s:position()", "result.x == 1 and result.y == 1");
BENCHMARK_CAPTURE(scriptLoop, boundObjectArgument, "r = s:distance(other)", "result == 0");
BENCHMARK_CAPTURE(scriptLoop, fieldRead, "r = s.field", "result == 5");
BENCHMARK_CAPTURE(scriptLoop, methodLookup, "r = s.add", "type(result) == 'function'");

// Engine calls into Lua handlers; each handler counts its calls. Each event benchmark runs with
// the statistics paused (stats:0, as at start-up) and running (stats:1), which times every call.
constexpr const char* TickHandler = "calls = 0 g_game = { onTick = function(n) calls = calls + 1 end }";

class StatisticsRunning
{
public:
    explicit StatisticsRunning(const benchmark::State& state)
    {
        g_stats.clearAll();
        if(state.range(0) != 0)
            g_stats.resume();
    }
    ~StatisticsRunning()
    {
        g_stats.pause();
        g_stats.clearAll();
    }
};

void globalEventCall(benchmark::State& state, const char* global, const char* field, const char* check)
{
    LuaState lua;
    LuaState::run(TickHandler);
    const StatisticsRunning stats(state);
    for(auto _ : state)
        repeatCalls([=](int i) { g_lua.callGlobalField(global, field, i); });
    LuaState::expect(state, check);
    state.SetItemsProcessed(state.iterations() * CallsPerIteration);
}
BENCHMARK_CAPTURE(globalEventCall, handler, "g_game", "onTick", "calls == runs")->ArgName("stats")->Arg(0)->Arg(1);
BENCHMARK_CAPTURE(globalEventCall, missingField, "g_game", "onNone", "calls == 0")->ArgName("stats")->Arg(0)->Arg(1);
BENCHMARK_CAPTURE(globalEventCall, missingGlobal, "g_none", "onTick", "calls == 0")->ArgName("stats")->Arg(0)->Arg(1);

void rawPcallEvent(benchmark::State& state)
{
    LuaState lua;
    LuaState::run(TickHandler);
    lua_State* L = g_lua.getLuaState();
    for(auto _ : state)
        repeatCalls([L](int i) {
            lua_getfield(L, LUA_GLOBALSINDEX, "g_game");
            lua_getfield(L, -1, "onTick");
            lua_remove(L, -2);
            lua_pushinteger(L, i);
            if(lua_pcall(L, 1, 0, 0) != 0)
                lua_pop(L, 1);
        });
    LuaState::expect(state, "calls == runs");
    state.SetItemsProcessed(state.iterations() * CallsPerIteration);
}
BENCHMARK(rawPcallEvent);

// One event carrying 1000 records (tables of three fields); items/s is records/s.
using Record = std::tuple<uint16_t, std::string, uint32_t>;
constexpr int RecordCount = 1000;
constexpr const char* RecordsHandler =
    "calls = 0 g_game = { onRecords = function(list) calls = calls + 1 last = list[#list] end }";
constexpr const char* RecordsCheck = "calls * 1000 == runs and last[1] == 999 and last[2] == 'name' and last[3] == 6993";

std::vector<Record> makeRecords()
{
    std::vector<Record> records;
    for(int i = 0; i < RecordCount; ++i)
        records.emplace_back(static_cast<uint16_t>(i), "name", static_cast<uint32_t>(i * 7));
    return records;
}

void globalEventCallRecords(benchmark::State& state)
{
    LuaState lua;
    LuaState::run(RecordsHandler);
    const auto records = makeRecords();
    const StatisticsRunning stats(state);
    for(auto _ : state)
        g_lua.callGlobalField("g_game", "onRecords", records);
    LuaState::expect(state, RecordsCheck);
    state.SetItemsProcessed(state.iterations() * RecordCount);
}
BENCHMARK(globalEventCallRecords)->ArgName("stats")->Arg(0)->Arg(1);

// Its floor: the same tables built by hand and one lua_pcall.
void rawPcallRecords(benchmark::State& state)
{
    LuaState lua;
    LuaState::run(RecordsHandler);
    const auto records = makeRecords();
    lua_State* L = g_lua.getLuaState();
    for(auto _ : state) {
        lua_getfield(L, LUA_GLOBALSINDEX, "g_game");
        lua_getfield(L, -1, "onRecords");
        lua_remove(L, -2);
        lua_createtable(L, RecordCount, 0);
        int index = 1;
        for(const auto& [number, name, value] : records) {
            lua_createtable(L, 3, 0);
            lua_pushinteger(L, number);
            lua_rawseti(L, -2, 1);
            lua_pushlstring(L, name.data(), name.size());
            lua_rawseti(L, -2, 2);
            lua_pushnumber(L, value);
            lua_rawseti(L, -2, 3);
            lua_rawseti(L, -2, index++);
        }
        if(lua_pcall(L, 1, 0, 0) != 0)
            lua_pop(L, 1);
    }
    LuaState::expect(state, RecordsCheck);
    state.SetItemsProcessed(state.iterations() * RecordCount);
}
BENCHMARK(rawPcallRecords);

// The global 'target', with an onMove handler that counts its calls in 'moves' when asked.
std::shared_ptr<Sprite> makeTarget(bool withHandler)
{
    auto sprite = std::make_shared<Sprite>();
    g_lua.pushObject(sprite);
    g_lua.setGlobal("target");
    if(withHandler)
        LuaState::run("moves = 0 function target:onMove(n) moves = moves + 1 end");
    return sprite;
}

void objectEventCall(benchmark::State& state, bool withHandler)
{
    LuaState lua;
    const auto sprite = makeTarget(withHandler);
    const StatisticsRunning stats(state);
    for(auto _ : state)
        repeatCalls([&sprite](int i) { sprite->callLuaField("onMove", i); });
    LuaState::expect(state, withHandler ? "moves == runs" : "moves == nil");
    state.SetItemsProcessed(state.iterations() * CallsPerIteration);
}
BENCHMARK_CAPTURE(objectEventCall, withHandler, true)->ArgName("stats")->Arg(0)->Arg(1);
BENCHMARK_CAPTURE(objectEventCall, withoutHandler, false)->ArgName("stats")->Arg(0)->Arg(1);

// Events of two to five arguments after the object.
void objectEventCallArguments(benchmark::State& state)
{
    LuaState lua;
    const auto sprite = makeTarget(true);
    const auto count = state.range(0);
    for(auto _ : state) {
        switch(count) {
        case 2: repeatCalls([&sprite](int i) { sprite->callLuaField("onMove", i, 2); }); break;
        case 3: repeatCalls([&sprite](int i) { sprite->callLuaField("onMove", i, 2, 3.5); }); break;
        case 4: repeatCalls([&sprite](int i) { sprite->callLuaField("onMove", i, 2, 3.5, true); }); break;
        default: repeatCalls([&sprite](int i) { sprite->callLuaField("onMove", i, 2, 3.5, true, uint32_t(5)); }); break;
        }
    }
    LuaState::expect(state, "moves == runs");
    state.SetItemsProcessed(state.iterations() * CallsPerIteration);
}
BENCHMARK(objectEventCallArguments)->ArgName("args")->DenseRange(2, 5);

// Events that look their handler up at every firing (a creature's position change), without
// the per-object record of missing names.
void objectEventCallUncached(benchmark::State& state, bool withHandler)
{
    LuaState lua;
    const auto sprite = makeTarget(withHandler);
    for(auto _ : state)
        repeatCalls([&sprite](int i) { g_lua.pop(std::max(0, sprite->luaCallLuaField("onMove", i))); });
    LuaState::expect(state, withHandler ? "moves == runs" : "moves == nil");
    state.SetItemsProcessed(state.iterations() * CallsPerIteration);
}
BENCHMARK_CAPTURE(objectEventCallUncached, withHandler, true);
BENCHMARK_CAPTURE(objectEventCallUncached, withoutHandler, false);

// The floor of an object event: the handler read from the object's own field table, the object
// pushed as its first argument and one lua_pcall, written by hand.
void rawPcallObjectEvent(benchmark::State& state)
{
    LuaState lua;
    const auto sprite = makeTarget(true);
    lua_State* L = g_lua.getLuaState();
    const int fields = sprite->getFieldsTableRef();
    for(auto _ : state)
        repeatCalls([&](int i) {
            lua_rawgeti(L, LUA_REGISTRYINDEX, fields);
            lua_getfield(L, -1, "onMove");
            lua_remove(L, -2);
            g_lua.pushObject(sprite);
            lua_pushinteger(L, i);
            if(lua_pcall(L, 2, 0, 0) != 0)
                lua_pop(L, 1);
        });
    LuaState::expect(state, "moves == runs");
    state.SetItemsProcessed(state.iterations() * CallsPerIteration);
}
BENCHMARK(rawPcallObjectEvent);

// Converting a large table each way.
void vectorToLua(benchmark::State& state)
{
    LuaState lua;
    std::vector<int> values(10000, 7);
    for(auto _ : state) {
        push_luavalue(values);
        g_lua.setGlobal("converted");
    }
    LuaState::expect(state, "#converted == 10000 and converted[10000] == 7");
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(vectorToLua);

void vectorFromLua(benchmark::State& state)
{
    LuaState lua;
    LuaState::run("big = {} for i = 1, 10000 do big[i] = i end");
    g_lua.getGlobal("big");
    std::vector<int> values;
    for(auto _ : state)
        values = g_lua.castValue<std::vector<int>>(-1);
    g_lua.pop();
    if(values.size() != 10000 || values.back() != 10000)
        state.SkipWithError("the table was not converted");
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(vectorFromLua);

// A relative path resolved from a script walks the Lua stack for the script's directory.
void resolvePathFromScript(benchmark::State& state)
{
    LuaState lua;
    g_resources.init(nullptr);
    g_lua.bindGlobalFunction("resolve", [](const std::string& path) { return g_resources.resolvePath(path); });
    g_lua.loadBuffer("function loop() local r for i = 1, 1000 do r = resolve('image.png') end result = r end",
                     "@/modules/game/game.lua");
    g_lua.protectedCall(0, 0);
    LuaState::runLoop(state);
    LuaState::expect(state, "result == '/modules/game/image.png'");
    g_resources.terminate();
}
BENCHMARK(resolvePathFromScript);

} // namespace
