#pragma once

#include <atomic>
#include <cstdint>

// The calling thread's number, handed out on its first request (0, 1, 2, ...) and never changed.
uint16_t currentThreadNumber();

// The number of the thread that ran the static initialisers.
extern const uint16_t g_mainThreadId;

// The one thread allowed to call into Lua, or -1 while none is registered.
extern std::atomic<int> g_luaThreadNumber;
