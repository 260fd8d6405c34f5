// The search behind the player's automatic walk: planned on the worker pool over a copy of the
// visible tiles and the minimap, answered on the processing thread.
#include "client/game/gameconfig.h"
#include "client/map/map.h"
#include "client/map/minimap.h"
#include "client/map/pathnodes.h"
#include "client/things/tile/tile.h"
#include "foundation/dispatch/eventdispatcher.h"
#include "foundation/dispatch/threadpool.h"

namespace {

using namespace pathsearch;

// Bounds the positions expanded, not those stored. The counter drops before it is tested, so at
// most 49999 are taken from the queue.
constexpr int32_t NodeBudget = 50000;
// Marks a tile as open and not reached yet. Closed tiles of the snapshot carry 0 instead, which no
// score can undercut.
constexpr float OpenTotal = 10000000.0f;
constexpr int32_t MaxUnseenInARow = 50;
constexpr float MaxDetour = 10000.0f;
// Minimap flags that keep the search off a tile other than the goal.
constexpr uint8_t BlockingFlags = 2 | 4 | 8;
// Stands in for the speed of a position the minimap has not seen. A seen one with a stored speed
// of 15 costs 150, so known ground is strongly preferred.
constexpr float UnseenCost = 2000.0f;

float distanceTo(const Position& a, const Position& b) { return float(distance(a, b)); }

// Runs on a worker, so it reads the query and the minimap and never the map itself. The result's
// status is set only when the goal is found; otherwise it keeps the value it came with.
void search(const AsyncPathSearch& query, PathFindResult& result)
{
    NodeTable nodes;
    // The snapshot goes in first, so a visible tile is found in the table below and its minimap
    // memory is not consulted.
    for(const AsyncPathSearch::Node& tile : query.snapshot)
        nodes.addIfMissing(Node{tile.cost, tile.total, tile.position});
    const Position& goal = query.goal;
    Node first{1.0f, 0, query.start};
    nodes.push(nodes.add(first));
    const float detourLimit = distanceTo(query.start, goal) + MaxDetour;

    int32_t counter = NodeBudget;
    int32_t found = NodeTable::None;
    while(--counter > 0 && !nodes.openEmpty()) {
        const int32_t current = nodes.pop();
        const Node here = nodes[current];
        if(here.position == goal) {
            found = current;
            break;
        }
        if(distanceTo(here.position, goal) > detourLimit)
            continue;
        for(const Step& step : Neighbours) {
            Position pos;
            if(!neighbour(here.position, step, pos))
                continue;
            int32_t index = nodes.find(pos);
            if(index == NodeTable::None) {
                const MinimapTile remembered = g_minimap.getTileInfo(pos).tile;
                // The goal is let through despite its flags. Other flagged positions are stored as
                // blocked, so the next neighbour to meet them skips the minimap lookup.
                if((remembered.flags & BlockingFlags) != 0 && pos != goal) {
                    Node blocked{0, 0, pos};
                    blocked.blocked = true;
                    nodes.add(blocked);
                    continue;
                }
                const bool seen = (remembered.flags & MinimapFlagSeen) != 0;
                Node fresh{seen ? float(remembered.speed) * 10.0f : UnseenCost, OpenTotal, pos};
                fresh.previous = current;
                fresh.steps = here.steps + 1;
                fresh.unseen = seen ? 0 : 1;
                index = nodes.add(fresh);
            } else if(nodes[index].blocked)
                continue;
            Node& node = nodes[index];
            if(node.unseen > MaxUnseenInARow)
                continue;
            const float factor = isDiagonal(step) ? query.diagonalFactor : 1.0f;
            // The remaining distance is weighted and added anew at each step, on top of the total
            // so far. From a total of 0, a straight step onto a tile of cost 150 at distance 8
            // scores 400 + 150 = 550; diagonally with factor 3 it is 1650. Below distance 5 the
            // distance part stays at 250.
            const float score = std::max(distanceTo(pos, goal), 5.0f) * 50.0f * factor + factor * node.cost + here.total;
            // A new way must be better by more than 50: a total of 600 yields only to a score
            // under 550. This spares requeueing for tiny gains.
            if(node.total > score + 50.0f) {
                node.total = score;
                node.previous = current;
                if(node.unseen != 0)
                    node.unseen = here.unseen + 1;
                node.steps = here.steps + 1;
                nodes.push(index);
            }
        }
    }
    result.complexity = NodeBudget - counter;
    if(found != NodeTable::None) {
        result.path = nodes.pathTo(found);
        result.status = Krv::PathFindResultOk;
    }
}

} // namespace

// Works from the query alone, so it can run on any thread. Equal positions are answered first,
// even if the goal is not usable. Another floor or an unusable goal skips the search and leaves
// the status at its initial value.
PathFindResultPtr Map::makePathFindResult(const AsyncPathSearch& query)
{
    auto result = std::make_shared<PathFindResult>();
    result->start = query.start;
    result->destination = query.goal;
    if(query.start == query.goal)
        result->status = Krv::PathFindResultSamePosition;
    else if(query.start.z == query.goal.z && query.goalUsable)
        search(query, *result);
    return result;
}

// Everything needed from the map is copied into the query before the task is handed over, so call
// it where the map may be read. The task shares ownership of the query, which therefore outlives
// this call.
void Map::findPathAsync(const Position& start, const Position& goal, PathFindCallback callback) const
{
    auto query = std::make_shared<AsyncPathSearch>();
    query->start = start;
    query->goal = goal;
    query->goalUsable = isPathDestinationUsable(goal, false);
    query->diagonalFactor = float(g_gameConfig.getPlayerDiagonalWalkSpeed());
    if(start.z < m_floors.size()) {
        for(const TilePtr& tile : getTiles(int8_t(start.z))) {
            const Position& pos = tile->getPosition();
            if(pos == start)
                continue;
            // The goal stays open even if it is not walkable or pathable here; whether it may be
            // entered was settled in goalUsable.
            const bool open = (tile->isWalkable() && tile->isPathable()) || pos == goal;
            query->snapshot.push_back({float(tile->getGroundSpeed()), open ? OpenTotal : 0.0f, pos});
        }
    }
    auto task = [query, callback = std::move(callback)] {
        PathFindResultPtr result = makePathFindResult(*query);
        // The callback is posted as an event rather than called by the worker. Without a pool the
        // search runs within this call, but the answer still arrives as an event.
        g_dispatcher.addEvent([callback, result] { callback(result); });
    };
    if(g_threadPool)
        g_threadPool->detach(std::move(task));
    else
        task();
}
