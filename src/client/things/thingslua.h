#pragma once

// Registers the Lua class ThingType and the script functions of g_things, g_sprites and
// g_spriteAppearances that need nothing of the game. The loaders that read the game's versions
// and features (g_things.loadDat) are bound by the game, which owns those values.
void registerThingsLuaInterface();
