#pragma once

// The configuration manager `g_configs`, and the `Config` class of the files it holds.
void registerConfigManagerLuaFunctions();
void registerConfigLuaFunctions();
