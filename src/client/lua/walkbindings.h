#pragma once

// Walking, turning, combat and path finding: g_game's actions, the local player's walking and
// the searches of g_map.
void registerWalkLuaInterface();
