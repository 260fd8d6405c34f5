#pragma once

// The functions of `g_app`: the application's, then the graphical application's.
void registerAppLuaFunctions();
