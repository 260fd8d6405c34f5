// The synchronous A* search of scripts, bounded by a node budget.
#include "client/map/map.h"
#include "client/map/minimap.h"
#include "client/map/pathnodes.h"
#include "client/things/tile/tile.h"

namespace {

using namespace pathsearch;

// The defaults fit a position in the aware area that has no tile: neither walkable nor pathable.
struct TileFacts
{
    bool seen{false};
    bool hasCreature{false};
    bool notWalkable{true};
    bool notPathable{true};
    int speed{100};
};

bool hasFlag(int flags, Krv::PathFindFlags flag) { return (flags & flag) != 0; }

} // namespace

// In the aware area a live tile must exist and be walkable. Elsewhere only a remembered
// not-walkable flag speaks against the goal, so a position never seen passes here.
bool Map::isPathDestinationUsable(const Position& goal, bool ignoreCreatures) const
{
    if(isAwareOfPosition(goal)) {
        const TilePtr& tile = getTile(goal);
        return tile && tile->isWalkable(ignoreCreatures);
    }
    return (g_minimap.getTile(goal).flags & MinimapFlagNotWalkable) == 0;
}

std::tuple<std::vector<Krv::Direction>, Krv::PathFindResult> Map::findPath(const Position& start, const Position& goal,
                                                                          int maxComplexity, int flags) const
{
    int64_t expanded = 0;
    return findPathCounting(start, goal, maxComplexity, flags, expanded);
}

// Adds the number of expanded nodes to `expanded` without resetting it, so a caller can sum
// several searches. The early returns leave it untouched.
std::tuple<std::vector<Krv::Direction>, Krv::PathFindResult> Map::findPathCounting(const Position& start, const Position& goal,
                                                                                  int maxComplexity, int flags,
                                                                                  int64_t& expanded) const
{
    std::tuple<std::vector<Krv::Direction>, Krv::PathFindResult> result;
    // Both names refer into the tuple, so writing to them fills in what is returned.
    auto& [directions, status] = result;
    status = Krv::PathFindResultNoWay;
    if(start == goal) {
        status = Krv::PathFindResultSamePosition;
        return result;
    }
    if(start.z != goal.z) {
        status = Krv::PathFindResultOtherFloor;
        return result;
    }
    const bool ignoreCreatures = hasFlag(flags, Krv::PathFindIgnoreCreatures);
    // Turns down a hopeless goal before the flood starts. The flag for non-walkable tiles skips
    // this test, as it also admits such a goal later.
    if(!hasFlag(flags, Krv::PathFindAllowNonWalkable) && !isPathDestinationUsable(goal, ignoreCreatures))
        return result;

    const auto facts = [&](const Position& pos) {
        TileFacts f;
        if(isAwareOfPosition(pos)) {
            f.seen = true;
            if(const TilePtr& tile = getTile(pos)) {
                // Ignored creatures are dropped already here, so the test in accepted needs no
                // second look at that flag.
                f.hasCreature = tile->hasCreatures() && !ignoreCreatures;
                f.notWalkable = !tile->isWalkable(ignoreCreatures);
                f.notPathable = !tile->isPathable();
                f.speed = tile->getGroundSpeed();
            }
            return f;
        }
        const MinimapTile& remembered = g_minimap.getTile(pos);
        f.notWalkable = (remembered.flags & MinimapFlagNotWalkable) != 0;
        f.notPathable = (remembered.flags & MinimapFlagNotPathable) != 0;
        f.seen = (remembered.flags & (MinimapFlagSeen | MinimapFlagNotWalkable | MinimapFlagNotPathable)) != 0;
        f.speed = remembered.speed * 10;
        return f;
    };
    // For an unseen position the not-seen flag alone decides, even at the goal. At a seen goal
    // only walkability matters; creatures and pathability are checked on the way there.
    const auto accepted = [&](const Position& pos, const TileFacts& f) {
        if(!f.seen)
            return hasFlag(flags, Krv::PathFindAllowNotSeenTiles);
        if(pos == goal)
            return !f.notWalkable || hasFlag(flags, Krv::PathFindAllowNonWalkable);
        return !(f.hasCreature && !hasFlag(flags, Krv::PathFindAllowCreatures)) &&
               !(f.notPathable && !hasFlag(flags, Krv::PathFindAllowNonPathable)) &&
               !(f.notWalkable && !hasFlag(flags, Krv::PathFindAllowNonWalkable));
    };

    // A negative limit becomes 0, since the cast would turn it into a huge number. With a budget
    // of 0 the start alone exceeds it and the search ends in the first round.
    const std::size_t budget = maxComplexity < 0 ? 0 : std::min<std::size_t>(std::size_t(maxComplexity), MaxNodes);
    NodeTable nodes;
    int32_t current = nodes.add(Node{0, 0, start});
    int32_t found = NodeTable::None;
    while(true) {
        if(nodes.size() > budget) {
            // Not final: if the goal was reached before the budget ran out, the status is replaced
            // below and the path is returned.
            status = Krv::PathFindResultBudgetUsedUp;
            break;
        }
        const Node here = nodes[current];
        ++expanded;
        if(here.position == goal && (found == NodeTable::None || nodes[found].cost > here.cost))
            found = current;
        // The total of a node is its cost plus the distance left. Once that is no lower than the
        // cost of the found way, the search stops. At the goal itself the distance is 0, so
        // reaching it satisfies this at once.
        if(found != NodeTable::None && here.total >= nodes[found].cost)
            break;
        for(const Step& step : Neighbours) {
            Position pos;
            if(!neighbour(here.position, step, pos))
                continue;
            const TileFacts f = facts(pos);
            // Rejected positions are not stored, so they use up no budget but are looked up again
            // from each neighbour.
            if(!accepted(pos, f))
                continue;
            // A tile of speed 150 adds 1.5 straight and 4.5 diagonally. The division brings costs
            // to the scale of the distance added below, where ground of speed 100 counts 1 a step.
            const float cost = float(f.speed) * (isDiagonal(step) ? 3.0f : 1.0f) / 100.0f + here.cost;
            int32_t index = nodes.find(pos);
            // An equally cheap way is dropped too, so no node is queued again without gain. The
            // start, at cost 0, is never entered anew.
            if(index != NodeTable::None && nodes[index].cost <= cost)
                continue;
            if(index == NodeTable::None)
                index = nodes.add(Node{0, 0, pos});
            Node& node = nodes[index];
            node.previous = current;
            node.cost = cost;
            node.total = float(double(cost) + distance(pos, goal));
            node.direction = step.direction;
            nodes.push(index);
        }
        current = nodes.pop();
        // The queue is empty: everything reachable was expanded, and the status stays at no way
        // unless the goal was found.
        if(current == NodeTable::None)
            break;
    }
    if(found != NodeTable::None) {
        directions = nodes.pathTo(found);
        status = Krv::PathFindResultOk;
    }
    return result;
}
