// The window of the world around the player and the creatures inside parts of it.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "client/game/creature/creature.h"
#include "client/game/creature/localplayer.h"
#include "client/game/game.h"
#include "client/game/gameconfig.h"
#include "client/map/map.h"
#include "client/map/minimaptiles.h"
#include "client/mapview/mapview.h"
#include "client/sound/gamesounds.h"
#include "client/things/tile/tile.h"
#include "foundation/dispatch/eventdispatcher.h"
#include "foundation/log/logger.h"

namespace {

// Servers that keep every tile they described, and servers whose tiles reach four times as far.
constexpr auto KeepsUnawareTiles = Krv::GameFeature(72);
constexpr auto WideTileRange = Krv::GameFeature(125);

bool sameRange(const AwareRange& a, const AwareRange& b) { return a == b; }

constexpr int64_t LastMapCoordinate = 65534;

// The coordinates from `below` before the centre to `beyond` after it that lie on the map; an
// empty span (first above last) when none do.
std::pair<int, int> coordinateSpan(uint16_t centre, int below, int beyond)
{
    const int64_t first = int64_t(centre) - below;
    const int64_t last = int64_t(centre) + beyond;
    if(first > last || last < 0 || first > LastMapCoordinate)
        return {1, 0};
    return {int(std::max<int64_t>(first, 0)), int(std::min(last, LastMapCoordinate))};
}

} // namespace

AwareRange Map::configuredAwareRange()
{
    const Size& viewport = g_gameConfig.getViewport();
    return {uint8_t(viewport.width()), uint8_t(viewport.height()), uint8_t(viewport.width() + 1),
            uint8_t(viewport.height() + 1)};
}

AwareRange Map::getAwareRange() const
{
    const AwareRange configured = configuredAwareRange();
    return {std::min(m_awareRange.left, configured.left), std::min(m_awareRange.top, configured.top),
            std::min(m_awareRange.right, configured.right), std::min(m_awareRange.bottom, configured.bottom)};
}

void Map::setAwareRange(const AwareRange& range)
{
    m_awareRange = range;
    removeUnawareThings();
}

void Map::resetAwareRange() { setAwareRange(configuredAwareRange()); }

uint8_t Map::getFirstAwareFloor() const
{
    if(m_centralPosition.z <= g_gameConfig.getMapSeaFloor())
        return 0;
    return uint8_t(m_centralPosition.z - g_gameConfig.getMapAwareUndergroundFloorRange());
}

uint8_t Map::getLastAwareFloor() const
{
    if(m_centralPosition.z <= g_gameConfig.getMapSeaFloor())
        return g_gameConfig.getMapSeaFloor();
    return std::min<uint8_t>(g_gameConfig.getMapMaxZ(),
                             uint8_t(m_centralPosition.z + g_gameConfig.getMapAwareUndergroundFloorRange()));
}

bool Map::isAwareOfPosition(const Position& pos, const AwareRange& range) const
{
    const Position& c = m_centralPosition;
    if(sameRange(range, m_awareRange) && (pos.z < getFirstAwareFloor() || pos.z > getLastAwareFloor()))
        return false;

    // Floors are seen in perspective: one floor up shifts a tile one step down and right.
    Position p = pos;
    const uint8_t maxZ = g_gameConfig.getMapMaxZ();
    while(p.z != c.z) {
        if(p.z > c.z) {
            if(p.x == 65535 || p.y == 65535 || p.z == 0)
                break;
            p = Position(uint16_t(p.x + 1), uint16_t(p.y + 1), uint8_t(p.z - 1));
        } else {
            if(p.x == 0 || p.y == 0 || p.z >= maxZ)
                break;
            p = Position(uint16_t(p.x - 1), uint16_t(p.y - 1), uint8_t(p.z + 1));
        }
    }
    if(p.z != c.z)
        return false;
    return int(c.x) - range.left <= p.x && p.x <= int(c.x) + range.right && int(c.y) - range.top <= p.y &&
           p.y <= int(c.y) + range.bottom;
}

void Map::removeUnawareThings()
{
    // Taking a creature off its tile runs script events, which may change the table.
    std::vector<CreaturePtr> unaware;
    for(const auto& [id, creature] : m_knownCreatures) {
        if(!isAwareOfPosition(creature->getPosition()))
            unaware.push_back(creature);
    }
    for(const CreaturePtr& creature : unaware)
        removeThing(creature);
    // The range when the task runs: a later change of it counts.
    g_mapDispatcher.addEvent([this] {
        eraseScriptTexts([&](const Position& at) { return !isAwareOfPosition(at); });
    });
    if(g_game.getFeature(KeepsUnawareTiles))
        return;

    AwareRange tileRange = m_awareRange;
    if(g_game.getFeature(WideTileRange))
        tileRange = {uint8_t(tileRange.left * 4), uint8_t(tileRange.top * 4), uint8_t(tileRange.right * 4),
                     uint8_t(tileRange.bottom * 4)};
    // Cleaning a tile runs script events, which may change the blocks and the slots: the tiles to
    // drop and the blocks without aware tiles are listed first, each tile leaves only while its
    // slot still holds it, and a listed block goes when no tile is left in it.
    std::vector<TilePtr> unawareTiles;
    std::vector<std::pair<std::size_t, uint32_t>> unusedBlocks;
    for(std::size_t z = 0; z < m_floors.size(); ++z) {
        for(const auto& [key, block] : m_floors[z].tileBlocks) {
            bool inUse = false;
            for(const TilePtr& tile : block.tiles()) {
                if(!tile)
                    continue;
                if(isAwareOfPosition(tile->getPosition(), tileRange))
                    inUse = true;
                else
                    unawareTiles.push_back(tile);
            }
            if(!inUse)
                unusedBlocks.emplace_back(z, key);
        }
    }
    bool removedTiles = false;
    for(const TilePtr& tile : unawareTiles) {
        if(!tile->getThings().empty())
            tile->clean();
        const Position pos = tile->getPosition();
        TileBlock* block = findBlock(pos);
        if(block && block->at(pos) == tile) {
            block->at(pos).reset();
            removedTiles = true;
            // The views drop it from what they show (and their highlight of it).
            notifyMapViews(pos, nullptr, 2);
        }
    }
    for(const auto& [z, key] : unusedBlocks) {
        auto& blocks = m_floors[z].tileBlocks;
        const auto it = blocks.find(key);
        if(it != blocks.end() && std::ranges::none_of(it->second.tiles(), [](const TilePtr& tile) { return tile != nullptr; }))
            blocks.erase(it);
    }
    if(removedTiles)
        g_gameSounds.requestAmbientRefresh();
}

void Map::setCentralPosition(const Position& pos)
{
    if(pos == m_centralPosition)
        return;
    // A jump (a floor change, a teleport) is heard afresh from the new place at the next poll.
    const Position old = m_centralPosition;
    if(!isMapPosition(old) || old.z != pos.z ||
       soundDistance(old, pos) > AmbientSounds::IncrementalStep)
        g_gameSounds.requestAmbientRefresh();
    m_centralPosition = pos;
    removeUnawareThings();
    // A session that ended before the check runs has no player to place.
    g_dispatcher.addEvent([this, session = g_game.getSessionSerial()] {
        if(g_game.getSessionSerial() == session)
            placeLocalPlayerAtCentre();
    });
    for(const MapViewPtr& view : m_mapViews)
        view->onMapCenterChange();
}

// The centre is where the server has the player: a player that stands on no tile there (the
// server moved it without saying so) is put there.
void Map::placeLocalPlayerAtCentre()
{
    const LocalPlayerPtr player = g_game.getLocalPlayer();
    if(!player || player->getPosition() == m_centralPosition)
        return;
    if(const TilePtr& tile = getTile(player->Thing::getPosition()); tile && tile->getThingStackPos(player) >= 0)
        return;
    if(!player->isRemoved())
        player->onDisappear();
    player->setPosition(m_centralPosition);
    player->onAppear();
    g_logger.debug("Forced player position update");
}

void Map::appendSpectators(const TilePtr& tile, std::vector<CreaturePtr>& out, std::unordered_set<uint32_t>& seen) const
{
    if(!tile || !tilereading::hasCreatures(*tile))
        return;
    const auto append = [&](const CreaturePtr& creature) {
        if(creature && seen.insert(creature->getId()).second)
            out.push_back(creature);
    };
    for(const ThingPtr& thing : tile->getThings()) {
        if(thing->isCreature())
            append(std::static_pointer_cast<Creature>(thing));
    }
    for(const CreaturePtr& creature : tile->getWalkingCreatures())
        append(creature);
}

std::vector<CreaturePtr> Map::getSpectators(const Position& center, bool multiFloor) const
{
    const AwareRange r = getAwareRange();
    return getSpectatorsInRangeEx(center, multiFloor, r.left, r.right, r.top, r.bottom);
}

std::vector<CreaturePtr> Map::getSpectatorsInRange(const Position& center, bool multiFloor, int xRange, int yRange) const
{
    return getSpectatorsInRangeEx(center, multiFloor, xRange, xRange, yRange, yRange);
}

std::vector<CreaturePtr> Map::getSpectatorsInRangeEx(const Position& center, bool multiFloor, int minXRange,
                                                     int maxXRange, int minYRange, int maxYRange) const
{
    std::vector<CreaturePtr> creatures;
    creatures.reserve(m_knownCreatures.size());
    std::unordered_set<uint32_t> seen(m_knownCreatures.size());
    const int firstFloor = multiFloor ? getFirstAwareFloor() : center.z;
    const int lastFloor = multiFloor ? getLastAwareFloor() : center.z;
    // Positions off the map have no tiles, so the loops stay within the map's coordinates. The
    // ranges come from scripts: the bounds are taken in 64 bits, where no range overflows.
    const auto [x0, x1] = coordinateSpan(center.x, minXRange, maxXRange);
    const auto [y0, y1] = coordinateSpan(center.y, minYRange, maxYRange);
    if(x0 > x1 || y0 > y1)
        return creatures;
    constexpr int S = TileBlock::Size;
    const auto visitRow = [&](const TileBlock& block, int y, int z, int from, int to) {
        for(int x = from; x <= to; ++x)
            appendSpectators(block.at(Position(uint16_t(x), uint16_t(y), uint8_t(z))), creatures, seen);
    };
    for(int z = firstFloor; z <= lastFloor; ++z) {
        if(z < 0 || z >= int(m_floors.size()))
            continue;
        const auto& blocks = m_floors[z].tileBlocks;
        const int64_t lookups = int64_t(y1 - y0 + 1) * (x1 / S - x0 / S + 1);
        if(lookups <= int64_t(blocks.size())) {
            // One block lookup per 32 tiles of a row.
            for(int y = y0; y <= y1; ++y) {
                for(int x = x0; x <= x1;) {
                    const int blockEnd = std::min(x1, x - x % S + S - 1);
                    if(const TileBlock* block = findBlock(Position(uint16_t(x), uint16_t(y), uint8_t(z))))
                        visitRow(*block, y, z, x, blockEnd);
                    x = blockEnd + 1;
                }
            }
            continue;
        }
        // A window larger than what the floor holds (a script's wide range): the floor's blocks
        // inside it, visited in the same order, row by row and left to right.
        std::vector<uint32_t> keys;
        for(const auto& [key, block] : blocks) {
            const int bx = int(key % 2048), by = int(key / 2048);
            if(bx >= x0 / S && bx <= x1 / S && by >= y0 / S && by <= y1 / S)
                keys.push_back(key);
        }
        std::sort(keys.begin(), keys.end());
        for(std::size_t first = 0; first < keys.size();) {
            const int by = int(keys[first] / 2048);
            std::size_t end = first;
            while(end < keys.size() && int(keys[end] / 2048) == by)
                ++end;
            for(int y = std::max(y0, by * S); y <= std::min(y1, by * S + S - 1); ++y) {
                for(std::size_t i = first; i < end; ++i) {
                    const int bx = int(keys[i] % 2048);
                    visitRow(blocks.at(keys[i]), y, z, std::max(x0, bx * S), std::min(x1, bx * S + S - 1));
                }
            }
            first = end;
        }
    }
    return creatures;
}

std::vector<CreaturePtr> Map::getSpectatorsByPattern(const Position& center, const std::string& pattern,
                                                     int direction) const
{
    const auto invalid = [&pattern] {
        g_logger.errorFormatted("Invalid pattern for getSpectatorsByPattern: {}", pattern);
        return std::vector<CreaturePtr>();
    };
    std::vector<bool> cells;
    std::size_t width = 0;
    std::size_t height = 0;
    std::size_t rowCells = 0;
    const auto endRow = [&] {
        if(height == 0)
            width = rowCells;
        else if(rowCells != width)
            return false;
        ++height;
        rowCells = 0;
        return true;
    };
    for(const char ch : pattern) {
        int cell = -1;
        switch(ch) {
            case '+': case '1': cell = 1; break;
            case '-': case '0': cell = 0; break;
            case 'N': case 'n': cell = direction == 0; break;
            case 'E': case 'e': cell = direction == 1; break;
            case 'S': case 's': cell = direction == 2; break;
            case 'W': case 'w': cell = direction == 3; break;
            default: break;
        }
        if(cell >= 0) {
            cells.push_back(cell == 1);
            ++rowCells;
        } else if(rowCells >= 2 && !endRow()) {
            return invalid();
        }
    }
    if(rowCells >= 1 && !endRow())
        return invalid();
    if(width % 2 == 0 || height % 2 == 0) {
        g_logger.errorFormatted(
            "Invalid pattern for getSpectatorsByPattern, width and height should be odd (height: {} width: {})", height,
            width);
        return {};
    }

    std::vector<CreaturePtr> creatures;
    creatures.reserve(m_knownCreatures.size());
    std::unordered_set<uint32_t> seen(m_knownCreatures.size());
    const int top = int(center.y) - int(height / 2);
    const int left = int(center.x) - int(width / 2);
    for(std::size_t r = 0; r < height; ++r) {
        for(std::size_t k = 0; k < width; ++k) {
            const int x = left + int(k), y = top + int(r);
            if(cells[r * width + k] && x >= 0 && y >= 0 && x < 65535 && y < 65535)
                appendSpectators(getTile(Position(uint16_t(x), uint16_t(y), center.z)), creatures, seen);
        }
    }
    return creatures;
}
