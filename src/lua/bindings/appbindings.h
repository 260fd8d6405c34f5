#pragma once

// The functions of `g_app`: the application's own, which make the table, then the graphical
// application's.
void registerApplicationLuaFunctions();
void registerGraphicalApplicationLuaFunctions();
