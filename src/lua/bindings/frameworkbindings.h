#pragma once

// The framework's scripting interface: every engine function that scripts may call, stored in
// the global, singleton and class tables of the Lua state. Runs once, after g_lua.init() and
// before the first script.
void registerFrameworkLuaFunctions();
