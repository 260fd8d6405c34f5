#pragma once

#include <string_view>

#include "foundation/dispatch/eventdispatcher.h"
#include "lua/bindings/httpbindings.h"
#include "lua/luainterface.h"
#include "net/http/http.h"

// The scripts' HTTP client as the game has it, with the handlers of `handlers` installed; ended by
// endScriptHttp. The dispatcher stays up for the whole program, as the game's does.
inline void startScriptHttp(std::string_view handlers)
{
    static const bool ready = [] {
        g_dispatcher.init();
        return true;
    }();
    (void)ready;
    g_lua.init();
    registerHttpLuaFunctions();
    g_http.init();
    g_lua.loadBuffer(std::string(handlers), "=bench");
    g_lua.protectedCall(0, 0);
}

inline void endScriptHttp()
{
    g_http.terminate();
    g_lua.terminate();
}
