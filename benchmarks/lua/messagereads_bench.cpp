// Scripts parse their own packets with one bound call per field: the bound InputMessage readers
// beside the same reads glued to Lua by hand with the C API, which is the floor. Each iteration
// reads a packet of 333 records (a byte, a 16-bit number and a string): items/s is reads/s.

#include <benchmark/benchmark.h>

#include <string>
#include <utility>

#include "lua/bindings/netbindings.h"
#include "lua/luainterface.h"
#include "net/inputmessage.h"

namespace {

constexpr int Records = 333;
constexpr int ReadsPerIteration = 3 * Records;

InputMessage& messageAt(lua_State* L)
{
    const LuaObjectPtr* held = g_lua.objectAt(1);
    if(!held)
        luaL_error(L, "not a message");
    return *static_cast<InputMessage*>(held->get());
}

int handGetU8(lua_State* L)
{
    lua_pushinteger(L, messageAt(L).getU8());
    return 1;
}

int handGetU16(lua_State* L)
{
    lua_pushinteger(L, messageAt(L).getU16());
    return 1;
}

int handGetString(lua_State* L)
{
    const std::string text = messageAt(L).getString();
    lua_pushlstring(L, text.data(), text.size());
    return 1;
}

void run(const std::string& code)
{
    g_lua.loadBuffer(code, "=bench");
    g_lua.protectedCall(0, 0);
}

// Reads the packet with the three named readers, then checks the last record of the last pass.
void parsePacket(benchmark::State& state, const char* u8, const char* u16, const char* string)
{
    g_lua.init();
    registerNetLuaFunctions();
    g_lua.getGlobal("InputMessage");
    const std::pair<const char*, lua_CFunction> floor[] = {{"handGetU8", handGetU8}, {"handGetU16", handGetU16}, {"handGetString", handGetString}};
    for(const auto& [name, function] : floor) {
        lua_pushcfunction(g_lua.getLuaState(), function);
        g_lua.setField(name);
    }
    g_lua.pop();
    run("packet = string.rep('\\7\\52\\18\\5\\0field', " + std::to_string(Records) + ") m = InputMessage.create()");
    run(std::string("function loop() local m = m m:setBuffer(packet) local a, b, c for i = 1, ") + std::to_string(Records) +
        " do a = m:" + u8 + "() b = m:" + u16 + "() c = m:" + string + "() end result = a + b + #c end");

    for(auto _ : state) {
        g_lua.getGlobal("loop");
        g_lua.protectedCall(0, 0);
    }
    state.SetItemsProcessed(state.iterations() * ReadsPerIteration);

    g_lua.getGlobal("result");
    if(g_lua.popValue<int>() != 7 + 0x1234 + 5)
        state.SkipWithError("the reads did not return the packet's fields");
    g_lua.terminate();
}

BENCHMARK_CAPTURE(parsePacket, boundReads, "getU8", "getU16", "getString");
BENCHMARK_CAPTURE(parsePacket, handWrittenReads, "handGetU8", "handGetU16", "handGetString");

} // namespace
