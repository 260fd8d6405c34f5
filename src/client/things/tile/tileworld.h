#pragma once

#include <functional>
#include <memory>

#include "client/things/position.h"

class Creature;
class StaticText;
class Tile;
using CreaturePtr = std::shared_ptr<Creature>;
using StaticTextPtr = std::shared_ptr<StaticText>;
using TilePtr = std::shared_ptr<Tile>;

// What tiles and static texts ask of the map, the map view and the game. The owners install
// their answers; until then each answers nothing: no local player, nothing covers a tile, the
// sight is clear, and no view lists tiles or texts.
struct TileWorld
{
    // The local player, as a creature on the map; its getPosition is the predicted one.
    std::function<CreaturePtr()> localPlayer;
    // Whether upper floors hide the position for the first visible floor; loading is set when a
    // tile looked at still builds its textures (the answer is then false).
    std::function<bool(const Position&, bool& loading, int firstFloor)> isCovered;
    std::function<bool(const Position&, bool& loading, int firstFloor)> isCompletelyCovered;
    std::function<bool(const Position& from, const Position& to)> isSightClear;
    // Whether a map view exists, and its list of tiles that show a text or a timer.
    std::function<bool()> hasMapView;
    std::function<void(const TilePtr&)> addTileWithText;
    std::function<void(const TilePtr&)> removeTileWithText;
    // Takes an expired bubble off the map (run on the map dispatcher).
    std::function<void(const StaticTextPtr&)> removeStaticText;
};

TileWorld& tileWorld();
