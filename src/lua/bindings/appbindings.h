#pragma once

// The functions of `g_app` (the application's, then the graphical application's), and the
// resource manager's functions that depend on the application's names.
void registerAppLuaFunctions();
