// Path searches over a generated world of 300 x 300 remembered tiles (ground of speed 100, one
// tile in ten a wall), for straight-line lengths of 10, 50 and 100 tiles: the scripts' search,
// the auto walk's search, and beside them as floors a textbook A* over the same grid and the auto
// walk's own search written plainly. Each search reports the nodes it took from its open list.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <queue>
#include <random>
#include <unordered_map>
#include <vector>

#include "client/game/gameconfig.h"
#include "client/map/map.h"
#include "client/map/minimap.h"
#include "foundation/dispatch/eventdispatcher.h"
#include "foundation/dispatch/threadpool.h"

namespace {

constexpr int Side = 300;
constexpr uint16_t Left = 2000, Top = 2000;
constexpr uint8_t Floor = 7;
constexpr int PairsPerLength = 16;

Position at(int x, int y) { return Position(uint16_t(Left + x), uint16_t(Top + y), Floor); }

// The walls of the world, row by row; the same every run.
const std::vector<bool>& walls()
{
    static const std::vector<bool> grid = [] {
        std::vector<bool> g(std::size_t(Side) * Side);
        std::mt19937 random(7);
        for(std::size_t i = 0; i < g.size(); ++i)
            g[i] = random() % 10 == 0;
        return g;
    }();
    return grid;
}
bool isWall(int x, int y) { return walls()[std::size_t(y) * Side + std::size_t(x)]; }

// Writes the world into the minimap, which is all the searches know of it (it lies outside the
// map's awareness window and has no map tiles).
void buildWorld()
{
    g_gameConfig.reset();
    g_minimap.init();
    for(int y = 0; y < Side; ++y)
        for(int x = 0; x < Side; ++x) {
            const Position pos = at(x, y);
            const uint8_t flags = isWall(x, y) ? MinimapFlagSeen | MinimapFlagNotWalkable | MinimapFlagNotPathable : MinimapFlagSeen;
            g_minimap.getBlock(pos).getTile(pos.x, pos.y) = MinimapTile{flags, 30, 10};
        }
}

// Start and goal pairs the given straight-line distance apart, both on ground, in the middle of the world.
std::vector<std::pair<Position, Position>> pairs(int length)
{
    std::vector<std::pair<Position, Position>> out;
    std::mt19937 random{uint32_t(length)};
    while(int(out.size()) < PairsPerLength) {
        const double angle = double(random() % 360) * 3.14159265358979 / 180.0;
        const int x0 = 100 + int(random() % 100), y0 = 100 + int(random() % 100);
        const int x1 = x0 + int(std::lround(length * std::cos(angle))), y1 = y0 + int(std::lround(length * std::sin(angle)));
        if(x1 < 0 || y1 < 0 || x1 >= Side || y1 >= Side || isWall(x0, y0) || isWall(x1, y1))
            continue;
        out.emplace_back(at(x0, y0), at(x1, y1));
    }
    return out;
}

// The textbook search: 8 neighbours, straight steps 1 and diagonal 3 (the scripts' costs over
// ground of speed 100), the straight-line distance as estimate, a closed set, a priority queue.
// Its grid is made once and reused: a cell stamped by an earlier search counts as untouched, so a
// search touches only the cells it visits, as the game's node table does.
struct TextbookGrid
{
    struct Cell
    {
        float cost;
        int32_t previous;
        uint32_t search{0};
        bool closed;
    };
    std::vector<Cell> cells = std::vector<Cell>(std::size_t(Side) * Side);
    uint32_t search{0};

    Cell& at(std::size_t index)
    {
        Cell& cell = cells[index];
        if(cell.search != search)
            cell = Cell{1e30f, -1, search, false};
        return cell;
    }
};

std::size_t textbookAStar(const Position& from, const Position& to, TextbookGrid& grid, int64_t& taken)
{
    const auto index = [](int x, int y) { return std::size_t(y) * Side + std::size_t(x); };
    const int sx = from.x - Left, sy = from.y - Top, gx = to.x - Left, gy = to.y - Top;
    ++grid.search;
    using Entry = std::pair<float, int32_t>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    grid.at(index(sx, sy)).cost = 0;
    open.emplace(0.0f, int32_t(index(sx, sy)));
    while(!open.empty()) {
        const int32_t current = open.top().second;
        open.pop();
        ++taken;
        TextbookGrid::Cell& here = grid.at(std::size_t(current));
        if(here.closed)
            continue;
        here.closed = true;
        const int x = current % Side, y = current / Side;
        if(x == gx && y == gy) {
            std::size_t steps = 0;
            for(int32_t i = current; grid.at(std::size_t(i)).previous != -1; i = grid.at(std::size_t(i)).previous)
                ++steps;
            return steps;
        }
        for(int dx = -1; dx <= 1; ++dx)
            for(int dy = -1; dy <= 1; ++dy) {
                const int nx = x + dx, ny = y + dy;
                if((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= Side || ny >= Side || isWall(nx, ny))
                    continue;
                const float next = here.cost + (dx != 0 && dy != 0 ? 3.0f : 1.0f);
                TextbookGrid::Cell& neighbour = grid.at(index(nx, ny));
                if(next < neighbour.cost) {
                    neighbour.cost = next;
                    neighbour.previous = current;
                    const float estimate = float(std::sqrt(double((gx - nx) * (gx - nx) + (gy - ny) * (gy - ny))));
                    open.emplace(next + estimate, int32_t(index(nx, ny)));
                }
            }
    }
    return 0;
}

// The auto walk's search written plainly, as the floor of its own row: the same scores (the
// estimate weighed 50-fold, a diagonal step 3-fold, each score adding its predecessor's), the same
// budget, detour limit and rules for unseen and blocked tiles, each new tile read from the minimap
// under its lock as a worker must; nodes in a hash map by position, a priority queue of scores.
// The number of the directions to the goal, 0 when none was found.
std::size_t plainAutoWalkSearch(const Position& from, const Position& to, int64_t& taken)
{
    struct Node
    {
        float cost;
        float total;
        int32_t steps{0};
        int32_t unseen{0};
        uint32_t previous{UINT32_MAX};
        bool blocked{false};
    };
    const auto key = [](int x, int y) { return uint32_t(x) << 16 | uint32_t(y); };
    const auto distance = [](int x0, int y0, int x1, int y1) {
        return float(std::sqrt(double(x1 - x0) * double(x1 - x0) + double(y1 - y0) * double(y1 - y0)));
    };
    std::unordered_map<uint32_t, Node> nodes;
    using Entry = std::pair<float, uint32_t>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    nodes.emplace(key(from.x, from.y), Node{1.0f, 0.0f});
    open.emplace(0.0f, key(from.x, from.y));
    const float detourLimit = distance(from.x, from.y, to.x, to.y) + 10000.0f;
    int32_t counter = 50000;
    while(--counter > 0 && !open.empty()) {
        const uint32_t current = open.top().second;
        open.pop();
        ++taken;
        const Node here = nodes.at(current);
        const int x = int(current >> 16), y = int(current & 0xFFFF);
        if(x == to.x && y == to.y) {
            // The direction of each step by its offsets, x then y from -1 to 1.
            constexpr std::array<Krv::Direction, 9> ByOffset{Krv::NorthWest, Krv::West, Krv::SouthWest, Krv::North,
                                                             Krv::InvalidDirection, Krv::South, Krv::NorthEast,
                                                             Krv::East, Krv::SouthEast};
            std::vector<Krv::Direction> directions;
            for(uint32_t at = current; nodes.at(at).previous != UINT32_MAX; at = nodes.at(at).previous) {
                const uint32_t before = nodes.at(at).previous;
                const int sx = int(at >> 16) - int(before >> 16), sy = int(at & 0xFFFF) - int(before & 0xFFFF);
                directions.push_back(ByOffset[std::size_t((sx + 1) * 3 + sy + 1)]);
            }
            std::reverse(directions.begin(), directions.end());
            return directions.size();
        }
        if(distance(x, y, to.x, to.y) > detourLimit)
            continue;
        for(int dx = -1; dx <= 1; ++dx)
            for(int dy = -1; dy <= 1; ++dy) {
                if(dx == 0 && dy == 0)
                    continue;
                const int nx = x + dx, ny = y + dy;
                const bool goal = nx == to.x && ny == to.y;
                auto it = nodes.find(key(nx, ny));
                if(it == nodes.end()) {
                    const MinimapTile tile = g_minimap.getTileInfo(Position(uint16_t(nx), uint16_t(ny), from.z)).tile;
                    if((tile.flags & (2 | 4 | 8)) != 0 && !goal) {
                        Node blocked{0, 0};
                        blocked.blocked = true;
                        nodes.emplace(key(nx, ny), blocked);
                        continue;
                    }
                    const bool seen = (tile.flags & MinimapFlagSeen) != 0;
                    Node fresh{seen ? float(tile.speed) * 10.0f : 2000.0f, 10000000.0f};
                    fresh.unseen = seen ? 0 : 1;
                    it = nodes.emplace(key(nx, ny), fresh).first;
                } else if(it->second.blocked)
                    continue;
                Node& node = it->second;
                if(node.unseen > 50)
                    continue;
                const float factor = dx != 0 && dy != 0 ? 3.0f : 1.0f;
                const float score = std::max(distance(nx, ny, to.x, to.y), 5.0f) * 50.0f * factor + factor * node.cost + here.total;
                if(node.total > score + 50.0f) {
                    node.total = score;
                    node.previous = current;
                    if(node.unseen != 0)
                        node.unseen = here.unseen + 1;
                    node.steps = here.steps + 1;
                    open.emplace(score, key(nx, ny));
                }
            }
    }
    return 0;
}

// Runs one search a benchmark iteration over the requests of the state's length; each search
// tells whether it found a path and adds the nodes it took.
template<typename Search>
void runSearches(benchmark::State& state, Search&& search)
{
    buildWorld();
    const auto requests = pairs(int(state.range(0)));
    std::size_t i = 0, found = 0, searches = 0;
    int64_t taken = 0;
    for(auto _ : state) {
        const auto& [from, to] = requests[i++ % requests.size()];
        found += search(from, to, taken);
        ++searches;
    }
    if(found != searches)
        state.SkipWithError("a search found no path");
    state.SetItemsProcessed(int64_t(searches));
    state.counters["taken"] = benchmark::Counter(double(taken) / double(searches));
}

void BM_FindPath(benchmark::State& state)
{
    runSearches(state, [](const Position& from, const Position& to, int64_t& taken) {
        const auto [path, result] = g_map.findPathCounting(from, to, 100000, 0, taken);
        return result == Krv::PathFindResultOk && !path.empty();
    });
}
BENCHMARK(BM_FindPath)->Arg(10)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);

// The auto walk's search as a worker runs it, without the snapshot (the world has no map tiles).
void BM_AutoWalkSearch(benchmark::State& state)
{
    runSearches(state, [](const Position& from, const Position& to, int64_t& taken) {
        AsyncPathSearch query;
        query.start = from;
        query.goal = to;
        query.goalUsable = true;
        const PathFindResultPtr result = Map::makePathFindResult(query);
        taken += result->complexity;
        return result->status == Krv::PathFindResultOk && !result->path.empty();
    });
}
BENCHMARK(BM_AutoWalkSearch)->Arg(10)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);

// Both searches expand the same nodes (within a few in a hundred, from the order of equal
// scores); they take more apart: the game's open list holds node indices ordered by the node's
// current score, so a node improved while listed comes out twice at its new score and is expanded
// again before the goal, where this one's older entry keeps its old score, mostly stays behind the
// goal, and is skipped as closed when it does come out.
void BM_TextbookAStar(benchmark::State& state)
{
    TextbookGrid grid;
    runSearches(state, [&grid](const Position& from, const Position& to, int64_t& taken) { return textbookAStar(from, to, grid, taken) > 0; });
}
BENCHMARK(BM_TextbookAStar)->Arg(10)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_AutoWalkSearchFloor(benchmark::State& state)
{
    runSearches(state, [](const Position& from, const Position& to, int64_t& taken) { return plainAutoWalkSearch(from, to, taken) > 0; });
}
BENCHMARK(BM_AutoWalkSearchFloor)->Arg(10)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);

// The worst cases: a goal walled in, so the scripts' search spends a budget of 10,000 nodes and
// the auto walk's search its whole 50,000.
void BM_WalledInGoal(benchmark::State& state)
{
    buildWorld();
    const Position goal = at(150, 150);
    for(int dx = -1; dx <= 1; ++dx)
        for(int dy = -1; dy <= 1; ++dy)
            if(dx != 0 || dy != 0) {
                const Position wall = at(150 + dx, 150 + dy);
                g_minimap.getBlock(wall).getTile(wall.x, wall.y).flags = MinimapFlagSeen | MinimapFlagNotWalkable;
            }
    g_minimap.getBlock(goal).getTile(goal.x, goal.y).flags = MinimapFlagSeen;
    const Position from = at(100, 100);
    const bool autoWalk = state.range(0) != 0;
    int32_t spent = 0;
    for(auto _ : state) {
        if(autoWalk) {
            AsyncPathSearch query;
            query.start = from;
            query.goal = goal;
            query.goalUsable = true;
            spent = Map::makePathFindResult(query)->complexity;
        } else
            spent = std::get<1>(g_map.findPath(from, goal, 10000, 0)) == Krv::PathFindResultBudgetUsedUp ? 10000 : 0;
    }
    if(spent != (autoWalk ? 50000 : 10000))
        state.SkipWithError("the search did not spend its budget");
}
BENCHMARK(BM_WalledInGoal)->ArgName("autoWalk")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The whole auto walk request of 50 tiles: the snapshot (of no tiles here), the worker and the
// answer through the dispatcher.
void BM_AutoWalkRoundTrip(benchmark::State& state)
{
    static const bool dispatcherReady = (g_dispatcher.init(), true);
    (void)dispatcherReady;
    buildWorld();
    const auto requests = pairs(50);
    std::size_t i = 0, found = 0, searches = 0;
    for(auto _ : state) {
        const auto& [from, to] = requests[i++ % requests.size()];
        PathFindResultPtr answer;
        g_map.findPathAsync(from, to, [&answer](const PathFindResultPtr& result) { answer = result; });
        while(!answer) {
            g_threadPool->wait();
            g_dispatcher.poll();
        }
        found += answer->status == Krv::PathFindResultOk;
        ++searches;
    }
    if(found != searches)
        state.SkipWithError("a search found no path");
    state.SetItemsProcessed(int64_t(searches));
}
BENCHMARK(BM_AutoWalkRoundTrip)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace
