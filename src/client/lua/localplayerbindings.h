#pragma once

// Registers the local player's statistics, skills, inventory and state queries, and g_game's
// open containers. Runs after the LocalPlayer class is registered.
void registerLocalPlayerLuaInterface();
