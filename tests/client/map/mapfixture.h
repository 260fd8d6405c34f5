#pragma once

#include "client/game/effect.h"
#include "client/game/gameconfig.h"
#include "client/lua/mapbindings.h"
#include "client/lua/creaturebindings.h"
#include "client/lua/tilebindings.h"
#include "client/map/map.h"
#include "client/map/minimap.h"
#include "client/things/support/thingkinds.h"
#include "client/things/support/thingtexturetest.h"
#include "client/things/tile/tile.h"
#include "foundation/dispatch/eventdispatcher.h"

namespace maptest {

// Item ids of the generated types: a ground of speed 150 and minimap colour 30, a wall that
// blocks walking and paths with colour 86, and a plain item without colour.
enum ItemId : uint16_t
{
    Ground = 100, Wall, Plain
};

// The map and the minimap over generated thing types, with their script registration.
class MapTest : public assetgen::ThingTextureTest
{
protected:
    void SetUp() override
    {
        using namespace assetgen;
        ThingTextureTest::SetUp();
        const std::string colour30 = u16Data(30), colour86 = u16Data(86);
        load({{{attr1100::ground().attr(29, colour30), DatThing{}.attr(12).attr(15).attr(29, colour86), DatThing{}},
               {DatThing{}},
               {DatThing{}}}},
             {patterned(1)});
        thingRules().version.clientVersion = 1100;
        g_gameConfig.reset();
        registerTileLuaInterface();
        registerCreatureLuaInterface();
        registerMapLuaInterface();
        g_minimap.init();
        g_map.init();
    }
    void TearDown() override
    {
        g_map.terminate();
        // The creatures that the map's end took off disappear now: a pending disappearance holds its creature.
        g_dispatcher.poll();
        g_minimap.terminate();
        assetgen::ThingTextureTest::TearDown();
    }

    static TilePtr groundTile(const Position& pos)
    {
        g_map.addThing(assetgen::makeItem(Ground), pos, -1);
        return g_map.getTile(pos);
    }
    static CreaturePtr creatureAt(uint32_t id, const Position& pos)
    {
        CreaturePtr creature = assetgen::makeCreature(id, 1);
        g_map.addCreature(creature);
        g_map.addThing(creature, pos, -1);
        return creature;
    }
};

} // namespace maptest
