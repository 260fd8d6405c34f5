#pragma once

#include <functional>
#include <memory>

#include "client/things/position.h"

class Tile;
class Container;
using TilePtr = std::shared_ptr<Tile>;
using ContainerPtr = std::shared_ptr<Container>;

// Where things find the tile and the open container that hold them. The map and the game install
// their lookups; until then both answer none.
struct ThingWorld
{
    std::function<TilePtr(const Position&)> getTile;
    std::function<ContainerPtr(int containerId)> getContainer;
};

ThingWorld& thingWorld();
