#pragma once

// Registers g_map (tiles, things, known creatures, the awareness range and the spectator
// queries) and g_minimap (its file and images).
void registerMapLuaInterface();
