// The flood from one position that reports every reachable position with its cost, steps and
// predecessor, for scripts.
#include <optional>

#include <fmt/format.h>

#include "client/game/creature/creature.h"
#include "client/game/gameconfig.h"
#include "client/lua/numberlists.h"
#include "client/map/map.h"
#include "client/map/minimap.h"
#include "client/map/pathnodes.h"
#include "client/things/tile/tile.h"
#include "foundation/log/logger.h"
#include "lua/textcasts.h"

namespace {

using namespace pathsearch;

using Options = std::map<std::string, std::string>;

// Total of a node not reached yet. Any real total below ten million beats it, so the first relax
// of a fresh node succeeds and queues it.
constexpr float OpenTotal = 10000000.0f;
// Added to the total of the neighbouring position when a tile held by a creature is reported as an
// end point: 350 becomes 450. The speed of that tile plays no part.
constexpr int BlockedByCreatureCost = 100;
// How many steps past the destination the flood still expands when a margin is asked for.
constexpr int MarginSteps = 4;
// Speed of a position nothing is known about. It only counts if allowUnseen and ignoreNonWalkable
// are on, and ignoreNonPathable too unless the position is the destination, since the other
// defaults of FloodFacts block it otherwise.
constexpr int UnknownTileSpeed = 1000;
constexpr uint8_t FirstStairsColor = 210, LastStairsColor = 213;

// The same text serves as key of the result and as the predecessor inside an entry, so a script
// can walk back from any entry by looking up its predecessor.
std::string positionText(const Position& pos) { return fmt::format("{},{},{}", pos.x, pos.y, pos.z); }

// A missing key, an empty text and "0" are off; any other text is on, "false" included.
bool isOn(const Options& options, const std::string& key)
{
    const auto it = options.find(key);
    return it != options.end() && !it->second.empty() && it->second != "0";
}

// The comma-separated integers of an option, read as every number list of the scripts is;
// empty unless there are exactly `count`. A text that is no number list leaves the option
// unset, and says so: without its destination or its limit the search floods unbounded.
std::vector<int> integers(const Options& options, const std::string& key, std::size_t count)
{
    const auto it = options.find(key);
    if(it == options.end())
        return {};
    std::vector<int32_t> values;
    try {
        values = splitNumbers(it->second, ",");
    } catch(const stdext::cast_exception&) {
        g_logger.warningFormatted("findEveryPath: the option '{}' is no list of numbers ('{}'); it is left unset", key, it->second);
        return {};
    }
    if(values.size() != count) {
        g_logger.warningFormatted("findEveryPath: the option '{}' needs {} numbers, not {} ('{}'); it is left unset", key, count,
                                  values.size(), it->second);
        return {};
    }
    return {values.begin(), values.end()};
}

// The range is checked before the casts because they would wrap: an x of 65536 would turn into 0
// and name another position.
std::optional<Position> positionOf(int x, int y, int z)
{
    if(x < 0 || y < 0 || z < 0 || x > 0xFFFF || y > 0xFFFF || z > 0xFF)
        return std::nullopt;
    return Position(uint16_t(x), uint16_t(y), uint8_t(z));
}

struct Settings
{
    // For margin the presence of either key is enough; its value is not read, so even "0" turns it
    // on.
    bool ignoreLastCreature, ignoreCreatures, ignoreNonPathable, ignoreNonWalkable, ignoreStairs, ignoreCost, allowUnseen,
        onlyVisibleTiles, margin;
    std::optional<Position> destination;
    std::optional<Position> limitCentre;
    double limitRadius{0};

    explicit Settings(const Options& options)
        : ignoreLastCreature(isOn(options, "ignoreLastCreature")), ignoreCreatures(isOn(options, "ignoreCreatures")),
          ignoreNonPathable(isOn(options, "ignoreNonPathable")), ignoreNonWalkable(isOn(options, "ignoreNonWalkable")),
          ignoreStairs(isOn(options, "ignoreStairs")), ignoreCost(isOn(options, "ignoreCost")),
          allowUnseen(isOn(options, "allowUnseen")), onlyVisibleTiles(isOn(options, "allowOnlyVisibleTiles")),
          margin(options.contains("marginMin") || options.contains("marginMax"))
    {
        if(const auto d = integers(options, "destination", 3); !d.empty())
            destination = positionOf(d[0], d[1], d[2]);
        // A radius of 0 means no limit, the same as leaving the option out.
        if(const auto l = integers(options, "maxDistanceFrom", 4); !l.empty() && l[3] != 0) {
            limitCentre = positionOf(l[0], l[1], l[2]);
            if(limitCentre && !limitCentre->isValid())
                limitCentre.reset();
            limitRadius = l[3];
        }
    }
};

// The defaults describe a position nothing is known about: unknown, not walkable and not pathable.
// The lookup returns them unchanged when there is no tile or memory to read.
struct FloodFacts
{
    bool known{false};
    bool hasCreature{false};
    bool notWalkable{true};
    bool notPathable{true};
    bool stairs{false};
    int speed{UnknownTileSpeed};
};

} // namespace

// Floods outwards from the start by accumulated cost. maxDistance counts steps, not cost. Each
// position taken from the queue is written to the result with its total, its steps, the direction
// from its predecessor (-1 for the start) and the predecessor's text (empty for the start).
EveryPathResult Map::findEveryPath(const Position& start, int maxDistance, const std::map<std::string, std::string>& options) const
{
    const Settings settings(options);
    const float diagonalFactor = float(g_gameConfig.getPlayerDiagonalWalkSpeed());
    const auto isStairs = [](bool notPathable, uint8_t colour) {
        return notPathable && colour >= FirstStairsColor && colour <= LastStairsColor;
    };
    const auto facts = [&](const Position& pos) {
        FloodFacts f;
        const bool aware = isAwareOfPosition(pos);
        if(aware) {
            // Inside the aware area only the live tile counts. Where it is missing the position
            // stays unknown, and the minimap is not asked.
            const TilePtr& tile = getTile(pos);
            if(!tile)
                return f;
            f.known = true;
            f.hasCreature = tile->hasBlockingCreature();
            // Creatures are left out of walkability here because hasCreature carries them
            // separately, under an option of their own.
            f.notWalkable = !tile->isWalkable(true);
            f.notPathable = !tile->isPathable();
            f.stairs = isStairs(f.notPathable, tile->getMinimapColorByte());
            f.speed = tile->getGroundSpeed();
            return f;
        }
        if(settings.onlyVisibleTiles)
            return f;
        const MinimapTile& remembered = g_minimap.getTile(pos);
        // Any of the three flags proves the position was recorded; a blocking flag is enough
        // without the seen flag.
        f.known = (remembered.flags & (MinimapFlagSeen | MinimapFlagNotPathable | MinimapFlagNotWalkable)) != 0;
        f.notWalkable = (remembered.flags & MinimapFlagNotWalkable) != 0;
        f.notPathable = (remembered.flags & MinimapFlagNotPathable) != 0;
        f.stairs = isStairs(f.notPathable, remembered.color);
        // The minimap keeps speeds in tenths, so a stored 15 stands for 150 and compares with the
        // ground speed of a live tile.
        f.speed = remembered.speed * 10;
        return f;
    };
    const auto tooFar = [&](const Position& pos) {
        return settings.limitCentre && distance(pos, *settings.limitCentre) > settings.limitRadius;
    };

    EveryPathResult result;
    NodeTable nodes;
    // A step costs the speed of the tile it enters, times the diagonal factor if diagonal. From a
    // total of 300 onto a tile of 150 with factor 3 the new total is 750; with ignoreCost it is
    // 301 either way. Only a strictly lower total replaces the old one, so on a tie the first
    // predecessor stays.
    const auto relax = [&](int32_t index, int32_t from, bool diagonal) {
        const Node& p = nodes[from];
        Node& x = nodes[index];
        const float step = settings.ignoreCost ? 1.0f : (diagonal ? diagonalFactor : 1.0f) * x.cost;
        if(x.total > p.total + step) {
            x.total = p.total + step;
            x.previous = from;
            x.steps = p.steps + 1;
            nodes.push(index);
        }
    };

    nodes.push(nodes.add(Node{1.0f, 0, start}));
    while(!nodes.openEmpty()) {
        const int32_t current = nodes.pop();
        // A copy, so the adds and relaxations below cannot change or move it.
        const Node p = nodes[current];
        const bool hasPrevious = p.previous != NodeTable::None;
        const Position previous = hasPrevious ? nodes[p.previous].position : Position();
        // Written on leaving the queue, not on discovery, with the total cut to a whole number.
        // Should a position come up again, its entry is overwritten. Since this precedes the
        // destination test, the destination has its entry before the loop ends.
        result[positionText(p.position)] = {int(p.total), p.steps, hasPrevious ? int(stepDirection(previous, p.position)) : -1,
                                            hasPrevious ? positionText(previous) : ""};
        if(settings.destination && p.position == *settings.destination) {
            if(!settings.margin)
                break;
            // A destination reached in 12 steps lowers the limit to 16. The minimum keeps a
            // smaller limit of the caller in force.
            maxDistance = std::min(maxDistance, p.steps + MarginSteps);
        }
        // Goes on instead of ending the loop: positions still queued are reported, they just add
        // no neighbours.
        if(p.steps >= maxDistance || nodes.size() > MaxNodes)
            continue;
        for(const Step& step : Neighbours) {
            Position pos;
            if(!neighbour(p.position, step, pos))
                continue;
            // A known position is not looked up again. A blocked one stays blocked; an open one
            // may still get a cheaper way.
            if(const int32_t known = nodes.find(pos); known != NodeTable::None) {
                if(!nodes[known].blocked)
                    relax(known, current, isDiagonal(step));
                continue;
            }
            const FloodFacts f = facts(pos);
            const bool isDestination = settings.destination && pos == *settings.destination;
            // The destination is excused from the stairs and pathability rules only. It must still
            // be known, walkable and within the limit unless the options say otherwise.
            const bool blocked = (!f.known && !settings.allowUnseen) || (f.stairs && !settings.ignoreStairs && !isDestination) ||
                                 (f.notPathable && !settings.ignoreNonPathable && !isDestination) ||
                                 (f.notWalkable && !settings.ignoreNonWalkable) || tooFar(pos);
            if(blocked || (f.hasCreature && !settings.ignoreCreatures)) {
                Node entry{0, 0, pos};
                entry.blocked = true;
                nodes.add(entry);
                // Reports the occupied tile as an end point without ever expanding it. The first
                // expanded neighbour that touches it becomes its predecessor for good, because the
                // blocked node just added keeps later ones from getting here.
                if(!blocked && settings.ignoreLastCreature)
                    result[positionText(pos)] = {int(p.total + BlockedByCreatureCost), p.steps + 1, int(step.direction),
                                                 positionText(p.position)};
                continue;
            }
            Node fresh{float(f.speed), OpenTotal, pos};
            fresh.previous = current;
            fresh.steps = p.steps + 1;
            relax(nodes.add(fresh), current, isDiagonal(step));
        }
    }
    return result;
}
