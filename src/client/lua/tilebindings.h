#pragma once

// Things and tiles for scripts: the classes AttachableObject, Thing (with Item and Effect) and
// Tile.
void registerTileLuaInterface();
