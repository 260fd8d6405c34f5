#pragma once

// Things and tiles for scripts: the classes AttachableObject, Thing (with Item, Creature and
// Effect) and Tile.
void registerTileLuaInterface();
