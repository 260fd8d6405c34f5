/*
 * Boils a map tile down to the three bytes the minimap remembers, and answers questions about
 * ground, creatures and emptiness that need more than one query on the tile. minimapTileOf relies
 * on isWalkable for its not-walkable flag.
 */
#include "client/map/minimaptiles.h"

#include <algorithm>

#include "client/game/creature/creature.h"
#include "client/things/tile/tile.h"

namespace tilereading {

bool isWalkable(const Tile& tile) { return tile.getGround() && !tile.hasFlag(TileFlagNotWalkable); }

bool hasCreatures(const Tile& tile) { return tile.hasFlag(TileFlagHasCreature) || !tile.getWalkingCreatures().empty(); }

bool isEmpty(const Tile& tile)
{
    return tile.getThings().empty() && tile.getWalkingCreatures().empty() && tile.getEffects().empty() &&
           !tile.hasAttachedEffects() && !tile.hasAttachedWidgets();
}

} // namespace tilereading

MinimapTile minimapTileOf(const Tile* tile)
{
    if(!tile)
        return {MinimapFlagNotPathable | MinimapFlagNotWalkable, 255, 10};
    MinimapTile remembered;
    remembered.color = tile->getMinimapColorByte();
    const int speed = tile->getGroundSpeed();
    // Speed 150 gives 15 and 151 gives 16; a negative speed becomes 0, and from 2541 up the byte
    // stays at 255.
    remembered.speed = static_cast<uint8_t>(std::min(255, (std::max(speed, 0) + 9) / 10));
    remembered.flags = MinimapFlagSeen;
    if(tile->hasFlag(TileFlagNotPathable))
        remembered.flags |= MinimapFlagNotPathable;
    if(!tilereading::isWalkable(*tile))
        remembered.flags |= MinimapFlagNotWalkable;
    return remembered;
}
