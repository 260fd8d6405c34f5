#pragma once

// Adds the game's sound functions to g_sounds: the catalogue, the protocol sound settings and the
// debug snapshot.
void registerGameSoundLuaInterface();
