#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The small world the server shows: grass around the start with a path, rocks and flowers, and a
// house whose roof and attic rise on the two floors above.
namespace worldserver {

struct Spot
{
    int x{0}, y{0}, z{0};
    bool operator==(const Spot&) const = default;
};

class WorldMap
{
public:
    // The items of a tile, its ground first (nothing outside the world).
    std::vector<uint16_t> itemsAt(const Spot& spot) const;
    // A tile with ground and nothing blocking.
    bool isWalkable(const Spot& spot) const;

    // The tiles of an area as the map messages carry them: floor by floor from the one given
    // (surface floors from 7 up to 0), column by column, each floor shifted by its height above
    // z; `creatures` writes the creatures standing on a tile (they come after its ground).
    std::string describe(int x, int y, int z, int width, int height,
                         const std::function<std::string(const Spot&)>& creatures) const;
};

} // namespace worldserver
