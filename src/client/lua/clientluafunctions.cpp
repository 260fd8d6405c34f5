#include "client/client.h"

#include "client/game/creature/outfit.h"
#include "client/game/positionangles.h"
#include "client/lua/creaturebindings.h"
#include "client/lua/effectbindings.h"
#include "client/lua/gamebindings.h"
#include "client/lua/gamesoundbindings.h"
#include "client/lua/mapbindings.h"
#include "client/lua/thingsbindings.h"
#include "client/lua/thingsluacasts.h"
#include "client/lua/tilebindings.h"
#include "client/lua/uiwidgetsbindings.h"
#include "client/lua/walkbindings.h"
#include "client/lua/uimapbindings.h"
#include "client/ui/uimap.h"
#include "lua/luainterface.h"

namespace {

void registerGlobalFunctions()
{
    g_lua.bindGlobalFunction("getOutfitColor", getOutfitColor);
    g_lua.bindGlobalFunction("getAngleFromPos", getAngleFromPos);
    g_lua.bindGlobalFunction("getDirectionFromPos", getDirectionFromPos);
    // The game's map panel, when the client holds one; held for the call.
    g_lua.bindGlobalFunction("setDrawViewportEdge", [](bool draw) {
        if(const std::shared_ptr<UIMap> map = g_client.getMapWidget())
            map->setDrawViewportEdge(draw);
    });
    g_lua.bindGlobalFunction("isDrawingViewportEdge", [] {
        const std::shared_ptr<UIMap> map = g_client.getMapWidget();
        return map && map->isDrawingViewportEdge();
    });
}

} // namespace

// Registering a class links it to its base's tables as they stand, and a function can only be
// stored into a table that exists: so the areas come in this order, the thing classes before
// the game's player and protocol classes, and g_things before the game's asset loaders.
void Client::registerLuaFunctions()
{
    registerThingsLuaInterface();
    registerTileLuaInterface();
    registerCreatureLuaInterface();
    registerEffectLuaInterface();
    registerMapLuaInterface();
    registerGameLuaInterface();
    registerWalkLuaInterface();
    registerGameSoundLuaInterface();
    registerClientWidgetLuaInterface();
    registerUIMapLuaInterface();
    registerGlobalFunctions();
}
