#pragma once

// Registers g_game's player actions: things, containers, trades, the stash, quick loot, talking
// and chat channels, parties, the VIP list, reports, dialogs, quests and inspection.
void registerGameActionLuaInterface();
