#pragma once

#include <string_view>

#include "lua/luainterface.h"

// Calls the function that scripts stored under g_game[name], when there is one. Without a Lua
// state (before the client has started scripts, or after it closed them) events go nowhere.
template<typename... T>
void callGameEvent(std::string_view name, const T&... args)
{
    if(g_lua.getLuaState())
        g_lua.callGlobalField("g_game", name, args...);
}
