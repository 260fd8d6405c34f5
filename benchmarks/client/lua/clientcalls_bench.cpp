// Script calls of the client's bound functions through its real registration, beside the same
// work written by hand against the Lua C API (the floor). Each iteration makes 1000 calls;
// items/s is calls/s.

#include <benchmark/benchmark.h>

#include <string>

#include "client/client.h"
#include "client/game/game.h"
#include "client/map/map.h"
#include "client/map/minimap.h"
#include "client/things/tile/tile.h"
#include "lua/bindings/frameworkbindings.h"
#include "lua/luainterface.h"

namespace {

constexpr int CallsPerIteration = 1000;

int handIsOnline(lua_State* L)
{
    lua_settop(L, 0);
    lua_pushboolean(L, g_game.isOnline());
    return 1;
}

// The position table read field by field, the tile looked up and pushed.
int handGetTile(lua_State* L)
{
    lua_settop(L, 1);
    if(!lua_istable(L, 1))
        return luaL_error(L, "not a position");
    int coordinates[3];
    const char* keys[3] = {"x", "y", "z"};
    for(int i = 0; i < 3; ++i) {
        lua_getfield(L, 1, keys[i]);
        coordinates[i] = static_cast<int>(lua_tointeger(L, -1));
        lua_pop(L, 1);
    }
    lua_settop(L, 0);
    const TilePtr tile = g_map.getTile(Position(uint16_t(coordinates[0]), uint16_t(coordinates[1]), uint8_t(coordinates[2])));
    if(tile)
        g_lua.pushObject(tile);
    else
        lua_pushnil(L);
    return 1;
}

class ClientLua
{
public:
    ClientLua()
    {
        g_lua.init();
        // the client's registration adds to the framework's tables (g_sounds among them)
        registerFrameworkLuaFunctions();
        Client::registerLuaFunctions();
        g_minimap.init();
        g_map.init();
        g_map.createTile(Position(100, 100, 7));
        lua_register(g_lua.getLuaState(), "handIsOnline", handIsOnline);
        lua_register(g_lua.getLuaState(), "handGetTile", handGetTile);
        run("pos = {x = 100, y = 100, z = 7} tile = g_map.getTile(pos) thing = Item.create(0)");
    }
    ~ClientLua()
    {
        g_map.terminate();
        g_minimap.terminate();
        g_lua.terminate();
    }

    static void run(const std::string& code)
    {
        g_lua.loadBuffer(code, "=bench");
        g_lua.protectedCall(0, 0);
    }
    static bool holds(const std::string& expression)
    {
        run("holds = (" + expression + ") == true");
        g_lua.getGlobal("holds");
        return g_lua.popBoolean();
    }
};

// [[gnu::noinline]] so that instruction counts can be taken for the loop alone.
[[gnu::noinline]] void callLoop()
{
    g_lua.getGlobal("loop");
    g_lua.protectedCall(0, 0);
}

void scriptLoop(benchmark::State& state, const char* body, const char* check)
{
    ClientLua lua;
    ClientLua::run("function loop() local pos, tile, thing = pos, tile, thing local r for i = 1, " +
                   std::to_string(CallsPerIteration) + " do " + body + " end result = r end");
    for(auto _ : state)
        callLoop();
    if(!ClientLua::holds(check))
        state.SkipWithError((std::string("the calls did not do their work: ") + check).c_str());
    state.SetItemsProcessed(state.iterations() * CallsPerIteration);
}

} // namespace

BENCHMARK_CAPTURE(scriptLoop, boundIsOnline, "r = g_game.isOnline()", "result == false");
BENCHMARK_CAPTURE(scriptLoop, handIsOnline, "r = handIsOnline()", "result == false");
BENCHMARK_CAPTURE(scriptLoop, boundGetTile, "r = g_map.getTile(pos)", "result == tile");
BENCHMARK_CAPTURE(scriptLoop, handGetTile, "r = handGetTile(pos)", "result == tile");
BENCHMARK_CAPTURE(scriptLoop, boundThingGetter, "r = thing:getId()", "result == 0");
BENCHMARK_CAPTURE(scriptLoop, boundTileThings, "r = tile:getThings()", "#result == 0");
