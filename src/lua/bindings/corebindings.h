#pragma once

// The functions of the core singletons `g_platform`, `g_crypt`, `g_clock` and `g_stats`.
void registerPlatformLuaFunctions();
void registerCryptLuaFunctions();
void registerClockLuaFunctions();
void registerStatsLuaFunctions();
