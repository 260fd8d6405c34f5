#pragma once

// Walking, turning and combat: g_game's actions and the local player's walking.
void registerWalkLuaInterface();
