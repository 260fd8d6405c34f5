// Questions about sight, cover, items and colours that scripts and the map view ask the map.
#include <cstdlib>

#include "client/game/creature/creature.h"
#include "client/game/item.h"
#include "client/map/map.h"
#include "client/map/minimap.h"
#include "client/map/positionmoves.h"
#include "client/things/tile/tile.h"

namespace {

int stepTowards(int from, int to) { return to > from ? 1 : to < from ? -1 : 0; }

// The item a tint applies to: the item itself, or the top item of the tile a creature stands on.
ItemPtr tintTarget(const ThingPtr& thing)
{
    if(!thing)
        return nullptr;
    if(thing->isItem())
        return std::static_pointer_cast<Item>(thing);
    if(!thing->isCreature())
        return nullptr;
    // The tile and its top thing are looked up on each call, so a tint put on through a creature
    // and its later removal reach the same item only if neither has changed in between.
    const TilePtr tile = thing->getTile();
    const ThingPtr top = tile ? tile->getTopThing() : nullptr;
    return top && top->isItem() ? std::static_pointer_cast<Item>(top) : nullptr;
}

} // namespace

bool Map::isLookPossible(const Position& pos) const
{
    // A missing tile answers false here, while isSightClear lets sight pass where there is no
    // tile.
    const TilePtr& tile = getTile(pos);
    return tile && tile->isLookPossible();
}

// Walks on the floor with the lower z from a to the column of b, then goes through the floors of
// that column. The walk leaves out the tile of a but tests the last tile it reaches.
bool Map::isSightClear(const Position& from, const Position& to) const
{
    if(from == to)
        return true;
    const Position& a = from.z <= to.z ? from : to;
    const Position& b = from.z <= to.z ? to : from;
    const int sx = stepTowards(a.x, b.x), sy = stepTowards(a.y, b.y);
    // E is 0 on the line through a and b; each step keeps the walk closest to that line.
    const int64_t k = int64_t(b.x) * (a.y - b.y) - int64_t(b.y) * (a.x - b.x);
    // With a = (10, 10) and b = (13, 11) this is |x - 3y + 20|, and the walk takes (11, 10), (12,
    // 11) and (13, 11). Products of coordinates up to 65535 can pass 32 bits, hence int64_t.
    const auto e = [&](int x, int y) { return std::llabs(int64_t(b.y - a.y) * x + int64_t(a.x - b.x) * y + k); };
    int x = a.x, y = a.y;
    while(x != b.x || y != b.y) {
        const int64_t mx = e(x + sx, y), my = e(x, y + sy), md = e(x + sx, y + sy);
        if(y == b.y)
            x += sx;
        else if(x == b.x)
            y += sy;
        else if(mx <= my && mx <= md)
            x += sx;
        else {
            // A plain x step is not the best here; x moves along with y unless the y step alone is
            // at least as close as both others.
            y += sy;
            if(mx < my || md < my)
                x += sx;
        }
        const TilePtr& tile = getTile(Position(uint16_t(x), uint16_t(y), a.z));
        if(tile && !tile->isLookPossible())
            return false;
    }
    // From z 5 to z 7 this tests floors 5 and 6: a single thing there blocks the sight, and the
    // floor of b itself is not tested.
    for(int z = a.z; z < b.z; ++z) {
        const TilePtr& tile = getTile(Position(b.x, b.y, uint8_t(z)));
        if(tile && tile->getThingCount() > 0)
            return false;
    }
    return true;
}

bool Map::isCovered(Position pos, bool& isLoading, uint8_t firstFloor) const
{
    while(const auto up = positionmoves::coveredUp(pos)) {
        pos = *up;
        if(pos.z < firstFloor)
            break;
        if(const TilePtr& tile = getTile(pos)) {
            if(tile->isLoading()) {
                // The flag is raised here but not cleared, so callers must clear it before the
                // call; false with it set means the cover is undecided.
                isLoading = true;
                return false;
            }
            if(tile->isFullyOpaque())
                return true;
        }
        const TilePtr& diagonal = getTile(Position(uint16_t(pos.x + 1), uint16_t(pos.y + 1), pos.z));
        if(diagonal && diagonal->hasTopGround())
            return true;
    }
    return false;
}

bool Map::isCompletelyCovered(Position pos, bool& isLoading, uint8_t firstFloor) const
{
    const TilePtr& start = getTile(pos);
    // a large thing or a creature stepping onto the tile may show above the cover of one tile
    const bool onlyOwnCover =
        !start || (!start->hasFlag(TileFlagNotSingleDimension) && start->getWalkingCreatures().empty());
    while(const auto up = positionmoves::coveredUp(pos)) {
        pos = *up;
        if(pos.z < firstFloor)
            break;
        bool allTopGround = true;
        // Cover by top ground takes all four tiles from pos to (x + 1, y + 1); one missing tile is
        // enough to fail.
        for(int i = 0; i < 2 && allTopGround; ++i)
            for(int j = 0; j < 2 && allTopGround; ++j) {
                const TilePtr& tile = getTile(Position(uint16_t(pos.x + i), uint16_t(pos.y + j), pos.z));
                allTopGround = tile && tile->hasTopGround();
            }
        if(allTopGround)
            return true;

        bool covered = true;
        for(int i = 0; i < 2 && covered; ++i) {
            for(int j = 0; j < 2; ++j) {
                const TilePtr& tile = getTile(Position(uint16_t(pos.x - i), uint16_t(pos.y - j), pos.z));
                if(tile && tile->isLoading()) {
                    isLoading = true;
                    return false;
                }
                if(!tile || !tile->isFullyOpaque()) {
                    covered = false;
                    break;
                }
                // The first tile tested is the one at pos, which is enough alone when nothing on
                // the start tile may reach past it; otherwise all four tiles from pos to (x - 1, y
                // - 1) must be opaque.
                if(i == 0 && j == 0 && onlyOwnCover)
                    return true;
            }
        }
        if(covered)
            return true;
    }
    return false;
}

std::unordered_map<Position, ItemPtr, PositionHash> Map::findItemsById(uint16_t clientId, uint32_t max) const
{
    std::unordered_map<Position, ItemPtr, PositionHash> found;
    uint32_t count = 0;
    for(const Floor& floor : m_floors) {
        for(const auto& [key, block] : floor.tileBlocks) {
            for(const TilePtr& tile : block.tiles()) {
                if(!tile || tile->isEmpty())
                    continue;
                for(const ThingPtr& thing : tile->getItems()) {
                    if(thing->getId() != clientId)
                        continue;
                    // The first match on a tile is kept, yet each match raises count: with max 3
                    // and two matches on one tile, the search can end with two positions.
                    found.try_emplace(tile->getPosition(), std::static_pointer_cast<Item>(thing));
                    if(++count >= max)
                        return found;
                }
            }
        }
    }
    return found;
}

uint8_t Map::getMinimapColor(const Position& pos) const
{
    const TilePtr& tile = getTile(pos);
    if(tile) {
        // A colour byte of 0 counts as none, so the remembered colour answers for it as well as
        // for a missing tile.
        if(const uint8_t color = tile->getMinimapColorByte())
            return color;
    }
    return g_minimap.getTile(pos).color;
}

void Map::colorizeThing(const ThingPtr& thing, const Color& color)
{
    if(const ItemPtr item = tintTarget(thing); item && item->getColor().rgba() != color.rgba())
        item->setColor(color);
}

void Map::removeThingColor(const ThingPtr& thing)
{
    // fully transparent, not white: such an item is not drawn at all
    if(const ItemPtr item = tintTarget(thing))
        item->setColor(Color::alpha);
}
