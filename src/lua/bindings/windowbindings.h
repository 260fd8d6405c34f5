#pragma once

// The scripting interface of the program's window: g_window. Runs with the other framework
// registrations, after g_lua.init() and before the first script.
void registerWindowLuaFunctions();
