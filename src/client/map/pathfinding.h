#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "client/things/position.h"
#include "client/things/thingenums.h"

namespace Krv {

enum PathFindResult : uint8_t
{
    PathFindResultOk = 0,
    PathFindResultSamePosition = 1,
    PathFindResultOtherFloor = 2,
    PathFindResultBudgetUsedUp = 3,
    PathFindResultNoWay = 4
};

// Which tiles findPath may cross; bits may be combined.
enum PathFindFlags : int
{
    PathFindAllowNotSeenTiles = 1,
    PathFindAllowCreatures = 2,
    PathFindAllowNonPathable = 4,
    PathFindAllowNonWalkable = 8,
    PathFindIgnoreCreatures = 16
};

} // namespace Krv

// The answer of an asynchronous search, shared by the search and its callback.
struct PathFindResult
{
    Krv::PathFindResult status{Krv::PathFindResultNoWay};
    std::vector<Krv::Direction> path;
    int32_t complexity{0};
    Position start;
    Position destination;
};

using PathFindResultPtr = std::shared_ptr<PathFindResult>;
using PathFindCallback = std::function<void(const PathFindResultPtr&)>;

// What an asynchronous search needs, copied on the processing thread so the worker never reads
// the map: the visible tiles of the floor, the verdict on the destination and the diagonal cost.
struct AsyncPathSearch
{
    struct Node
    {
        float cost;  // the ground speed
        float total; // 0 closes the tile
        Position position;
    };

    Position start;
    Position goal;
    bool goalUsable{false};
    float diagonalFactor{3.0f};
    std::vector<Node> snapshot;
};

// Position text to (cost, steps, direction from the previous position or -1, previous position text).
using EveryPathResult = std::map<std::string, std::tuple<int, int, int, std::string>>;
