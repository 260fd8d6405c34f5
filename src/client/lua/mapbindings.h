#pragma once

// Registers g_map (tiles, things, known creatures, the awareness range, the spectator queries
// and path finding) and g_minimap (its file and images).
void registerMapLuaInterface();
