#pragma once

// Registers g_game (session, versions and features), g_gameConfig, the classes ProtocolGame and
// LocalPlayer, and the asset loaders that read the game's versions and features.
void registerGameLuaInterface();
