#pragma once

#include "foundation/dispatch/eventdispatcher.h"
#include "lua/bindings/uiwidgetbindings.h"
#include "lua/luainterface.h"

// g_dispatcher and a Lua state with the widget classes, made once per process: widgets post
// their deferred work to the one and raise their events into the other.
inline void ensureLua()
{
    static const bool ready = [] {
        g_dispatcher.init();
        g_lua.init();
        registerUIWidgetLuaFunctions();
        return true;
    }();
    (void)ready;
}
