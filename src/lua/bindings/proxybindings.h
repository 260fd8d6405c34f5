#pragma once

// The functions of the relay proxy manager `g_proxy`.
void registerProxyLuaFunctions();
