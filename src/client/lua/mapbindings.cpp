/*
 * Opens the map, the minimap and the satellite map to scripts as three global tables. Each table
 * is registered first and then filled with functions that work on the one C++ object behind it, so
 * a script call acts on the live object and not on a copy. Most entries point straight at a member
 * function, and a few go through lambdas that set the arguments a script passes.
 */
#include "client/lua/mapbindings.h"

#include "client/game/animatedtext.h"
#include "client/game/creature/creature.h"
#include "client/game/item.h"
#include "client/lua/thingsluacasts.h"
#include "client/map/map.h"
#include "client/map/minimap.h"
#include "client/map/satellitemap.h"
#include "client/things/text/statictext.h"
#include "client/things/tile/tile.h"
#include "lua/luainterface.h"

namespace {

// Binds queries and changes alike. Scripts depend on the quoted names, so a C++ member can be
// renamed here without touching them, but a quoted name can't.
void registerMap()
{
    // The table has to exist before functions are bound into it.
    g_lua.registerSingleton("g_map");
    g_lua.bindSingletonFunction("g_map", "isLookPossible", &Map::isLookPossible, &g_map);
    g_lua.bindSingletonFunction("g_map", "addThing", &Map::addThing, &g_map);
    g_lua.bindSingletonFunction("g_map", "addStaticText", &Map::addStaticText, &g_map);
    g_lua.bindSingletonFunction("g_map", "addAnimatedText", &Map::addAnimatedText, &g_map);
    g_lua.bindSingletonFunction("g_map", "removeThing", &Map::removeThing, &g_map);
    g_lua.bindSingletonFunction("g_map", "removeThingByPos", &Map::removeThingByPos, &g_map);
    g_lua.bindSingletonFunction("g_map", "getThing", &Map::getThing, &g_map);
    // The lambda sets the script's side of the call: one position in and the tile result out,
    // whatever other forms getTile has in C++.
    g_lua.bindSingletonFunction("g_map", "getTile", [](const Position& pos) { return g_map.getTile(pos); });
    g_lua.bindSingletonFunction("g_map", "createTile", &Map::createTile, &g_map);
    g_lua.bindSingletonFunction("g_map", "getTiles", &Map::getTiles, &g_map);
    g_lua.bindSingletonFunction("g_map", "cleanTile", &Map::cleanTile, &g_map);
    g_lua.bindSingletonFunction("g_map", "cleanTexts", &Map::cleanTexts, &g_map);
    g_lua.bindSingletonFunction("g_map", "clean", &Map::clean, &g_map);
    g_lua.bindSingletonFunction("g_map", "getCreatureById", &Map::getCreatureById, &g_map);
    g_lua.bindSingletonFunction("g_map", "removeCreatureById", &Map::removeCreatureById, &g_map);
    g_lua.bindSingletonFunction("g_map", "setWidth", &Map::setWidth, &g_map);
    g_lua.bindSingletonFunction("g_map", "setHeight", &Map::setHeight, &g_map);
    // The lambda names g_map itself, so no instance follows it as it does for the member
    // functions.
    g_lua.bindSingletonFunction("g_map", "getSize", [] { return g_map.getSize(); });
    g_lua.bindSingletonFunction("g_map", "setFloatingEffect", &Map::setFloatingEffect, &g_map);
    g_lua.bindSingletonFunction("g_map", "isDrawingFloatingEffects", &Map::isDrawingFloatingEffects, &g_map);
    // These two are bound without the &g_map instance that the member functions around them are
    // given, so the call needs no map object.
    g_lua.bindSingletonFunction("g_map", "beginGhostMode", &Map::beginGhostMode);
    g_lua.bindSingletonFunction("g_map", "endGhostMode", &Map::endGhostMode);
    g_lua.bindSingletonFunction("g_map", "setCentralPosition", &Map::setCentralPosition, &g_map);
    g_lua.bindSingletonFunction("g_map", "getCentralPosition", [] { return g_map.getCentralPosition(); });
    g_lua.bindSingletonFunction("g_map", "getAwareRange", &Map::getAwareRange, &g_map);
    g_lua.bindSingletonFunction("g_map", "setAwareRange", &Map::setAwareRange, &g_map);
    // The call inside the lambda is ordinary C++, so a script supplies just the position.
    g_lua.bindSingletonFunction("g_map", "isAwareOfPosition",
                                [](const Position& pos) { return g_map.isAwareOfPosition(pos); });
    // Lua finds a function by its name alone, so each variant of the query has a name of its own
    // instead of being an overload.
    g_lua.bindSingletonFunction("g_map", "getSpectators", &Map::getSpectators, &g_map);
    g_lua.bindSingletonFunction("g_map", "getSpectatorsInRange", &Map::getSpectatorsInRange, &g_map);
    g_lua.bindSingletonFunction("g_map", "getSpectatorsInRangeEx", &Map::getSpectatorsInRangeEx, &g_map);
    g_lua.bindSingletonFunction("g_map", "getMinimapColor", &Map::getMinimapColor, &g_map);
    // Scripts pass the direction as a direction value: its low 8 bits, like every direction argument.
    g_lua.bindSingletonFunction("g_map", "getSpectatorsByPattern",
                                [](const Position& center, const std::string& pattern, Krv::Direction direction) {
                                    return g_map.getSpectatorsByPattern(center, pattern, direction);
                                });
    g_lua.bindSingletonFunction("g_map", "isLookPossible", &Map::isLookPossible, &g_map);
    g_lua.bindSingletonFunction("g_map", "isSightClear", &Map::isSightClear, &g_map);
    g_lua.bindSingletonFunction("g_map", "findItemsById", &Map::findItemsById, &g_map);
    g_lua.bindSingletonFunction("g_map", "getMinimapColor", &Map::getMinimapColor, &g_map);
    g_lua.bindSingletonFunction("g_map", "colorizeThing", &Map::colorizeThing, &g_map);
    g_lua.bindSingletonFunction("g_map", "removeThingColor", &Map::removeThingColor, &g_map);
    g_lua.bindSingletonFunction("g_map", "findPath", &Map::findPath, &g_map);
    g_lua.bindSingletonFunction("g_map", "findEveryPath", &Map::findEveryPath, &g_map);
}

void registerMinimap()
{
    g_lua.registerSingleton("g_minimap");
    g_lua.bindSingletonFunction("g_minimap", "clean", &Minimap::clean, &g_minimap);
    g_lua.bindSingletonFunction("g_minimap", "loadImage", &Minimap::loadImage, &g_minimap);
    // Takes a string and a rectangle and does nothing with them: a script can make the call
    // without an error, but no image is written.
    g_lua.bindSingletonFunction("g_minimap", "saveImage", [](const std::string&, const Rect&) {});
    g_lua.bindSingletonFunction("g_minimap", "loadZrmm", &Minimap::loadZrmm, &g_minimap);
    g_lua.bindSingletonFunction("g_minimap", "saveZrmm", &Minimap::saveZrmm, &g_minimap);
}

// Binds the satellite map's two loaders, its clear and three availability queries, which ask by
// floor, by view or for a floor's minimap chunks.
void registerSatelliteMap()
{
    g_lua.registerSingleton("g_satelliteMap");
    g_lua.bindSingletonFunction("g_satelliteMap", "loadDirectory", &SatelliteMap::loadDirectory, &g_satelliteMap);
    g_lua.bindSingletonFunction("g_satelliteMap", "loadFloors", &SatelliteMap::loadFloors, &g_satelliteMap);
    g_lua.bindSingletonFunction("g_satelliteMap", "clear", &SatelliteMap::clear, &g_satelliteMap);
    g_lua.bindSingletonFunction("g_satelliteMap", "hasChunksForFloor", &SatelliteMap::hasChunksForFloor, &g_satelliteMap);
    g_lua.bindSingletonFunction("g_satelliteMap", "hasChunksForView", &SatelliteMap::hasChunksForView, &g_satelliteMap);
    g_lua.bindSingletonFunction("g_satelliteMap", "hasMinimapChunksForFloor", &SatelliteMap::hasMinimapChunksForFloor,
                                &g_satelliteMap);
}

} // namespace

// Each group registers its own table before binding into it and uses neither of the other tables,
// so the three calls can run in any order.
void registerMapLuaInterface()
{
    registerMap();
    registerMinimap();
    registerSatelliteMap();
}
