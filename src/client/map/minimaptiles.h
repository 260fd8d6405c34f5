#pragma once

#include <vector>

#include "client/map/minimap.h"

class Creature;
class Thing;

// What the map and the minimap read from a tile beyond the tile's own queries.
namespace tilereading {
// Whether the tile has a ground and nothing on it blocks walking; creatures are not counted.
bool isWalkable(const Tile& tile);
bool hasCreatures(const Tile& tile);
// No things, effects, walking creatures or attached decorations.
bool isEmpty(const Tile& tile);
} // namespace tilereading

// The remembered form of a tile; a missing tile is unwalkable and unpathable, and not seen.
MinimapTile minimapTileOf(const Tile* tile);
