#pragma once

// The `Server` class: listening sockets for scripts.
void registerServerLuaFunctions();
