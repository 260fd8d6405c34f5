#pragma once

// Registers the Lua class ThingType and the script functions of g_things, g_sprites and
// g_spriteAppearances that need nothing of the game. The loaders that read the game's versions
// and features (g_things.loadDat, loadAppearances, resolveProficienciesFile, getProficienciesFile)
// and the race records (which the client's record conversions push) are bound by the game.
void registerThingsLuaInterface();
