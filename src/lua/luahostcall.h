#pragma once

#include <lua.hpp>

// Host functions that run engine code on behalf of Lua (native functions, metamethods) go
// through this guard: the interface points at the calling Lua thread while the body runs, and an
// engine exception becomes a Lua error raised after every C++ object of the call is gone.
namespace luahostcall {

// Runs the body; on an exception leaves the error text on the stack and returns -1.
int run(lua_State* L, int (*body)(lua_State*), int& depth);

template<int (*Body)(lua_State*)>
int guarded(lua_State* L, int& depth)
{
    const int results = run(L, Body, depth);
    if(results >= 0)
        return results;
    return lua_error(L);
}

} // namespace luahostcall
