#pragma once

// Adds the game's sound functions to g_sounds: the catalogue, the protocol sound settings, the
// debug switch and the debug snapshot.
void registerGameSoundLuaInterface();
