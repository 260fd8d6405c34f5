#pragma once

// Registers g_game's actions on things, containers, trades, the stash, quick
// loot, talking and chat channels.
void registerGameItemLuaInterface();
