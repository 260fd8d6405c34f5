#include "worldmap.h"

#include <cstdlib>

#include "support/testworld/worldmessages.h"
#include "worldassets.h"

namespace worldserver {

namespace {

constexpr int MinX = 80, MaxX = 124, MinY = 84, MaxY = 116;

bool inside(const Spot& s, int x0, int y0, int x1, int y1) { return s.x >= x0 && s.x <= x1 && s.y >= y0 && s.y <= y1; }

} // namespace

std::vector<uint16_t> WorldMap::itemsAt(const Spot& s) const
{
    if(s.z == 7) {
        if(!inside(s, MinX, MinY, MaxX, MaxY))
            return {};
        std::vector<uint16_t> items{uint16_t(s.y == 102 || s.x == 97 ? Path : Grass)};
        // the walls of the house, under its roof
        if(inside(s, 106, 94, 110, 98) && !inside(s, 107, 95, 109, 97) && !(s.x == 108 && s.y == 98))
            items.push_back(Rock);
        // scattered rocks off the paths, one of them a step south of the start
        else if(((s.x * 7 + s.y * 13) % 23 == 0 && s.y != 102 && s.x != 97) || (s.x == 100 && s.y == 101))
            items.push_back(Rock);
        else if((s.x * 11 + s.y * 5) % 17 == 0)
            items.push_back(Flower);
        return items;
    }
    // the roof one floor up, the attic on top of it
    if(s.z == 6 && inside(s, 106, 94, 110, 98))
        return {Roof};
    if(s.z == 5 && inside(s, 107, 95, 109, 97))
        return {Roof};
    return {};
}

bool WorldMap::isWalkable(const Spot& spot) const
{
    const std::vector<uint16_t> items = itemsAt(spot);
    if(items.empty())
        return false;
    for(const uint16_t id : items)
        if(id == Rock)
            return false;
    return true;
}

std::string WorldMap::describe(int x, int y, int z, int width, int height,
                               const std::function<std::string(const Spot&)>& creatures) const
{
    namespace messages = testworld::messages;
    const int floors = z + 1; // the surface: floors z down to 0
    messages::Area area(floors * width * height);
    int index = 0;
    for(int nz = z; nz >= 0; --nz) {
        const int offset = z - nz;
        for(int nx = 0; nx < width; ++nx)
            for(int ny = 0; ny < height; ++ny, ++index) {
                const Spot spot{x + nx + offset, y + ny + offset, nz};
                // in the order of the tile's stack: the ground, the creatures, then the other items
                const std::vector<uint16_t> items = itemsAt(spot);
                std::string things = items.empty() ? std::string() : messages::item(items.front());
                things += creatures(spot);
                for(std::size_t i = 1; i < items.size(); ++i)
                    things += messages::item(items[i]);
                if(!things.empty())
                    area.tile(index, things);
            }
    }
    return area.bytes();
}

} // namespace worldserver
