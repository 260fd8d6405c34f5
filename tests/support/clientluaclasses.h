#pragma once

// The scripting classes a game session pushes to Lua (the protocol, its messages, things, tiles,
// creatures and the game), for programs that run the protocol without the client's start-up.
#include "client/lua/creaturebindings.h"
#include "client/lua/gamebindings.h"
#include "client/lua/thingsbindings.h"
#include "client/lua/tilebindings.h"
#include "lua/bindings/netbindings.h"

inline void registerSessionLuaClasses()
{
    registerNetLuaFunctions();
    registerThingsLuaInterface();
    registerTileLuaInterface();
    registerCreatureLuaInterface();
    registerGameLuaInterface();
}
