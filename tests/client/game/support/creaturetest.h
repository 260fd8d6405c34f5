#pragma once

// Creatures on a map of generated thing types (client version 1100), with the creature script
// classes registered and a clock the test moves by hand.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "client/game/creature/creature.h"
#include "client/game/game.h"
#include "client/game/gameconfig.h"
#include "client/lua/creaturebindings.h"
#include "client/lua/mapbindings.h"
#include "client/lua/thingsbindings.h"
#include "client/lua/tilebindings.h"
#include "client/map/map.h"
#include "client/things/support/thingkinds.h"
#include "client/things/support/thingtexturetest.h"
#include "client/things/tile/tile.h"
#include "foundation/dispatch/clock.h"
#include "foundation/dispatch/eventdispatcher.h"
#include "support/luaeval.h"

namespace creaturetest {

// Item ids: a ground of speed 150 and one of speed 300. Creature looks: a still one and one
// with three animation phases.
enum : uint16_t
{
    Ground = 100, SlowGround,
    StillLook = 1, AnimatedLook,
    InvisibleEffect = 13
};

class CreatureTest : public assetgen::ThingTextureFixture<testing::Test>
{
protected:
    void SetUp() override
    {
        using namespace assetgen;
        static const bool dispatcherReady = (g_dispatcher.init(), true);
        (void)dispatcherReady;
        ThingTextureFixture::SetUp();
        DatThing animated = thing(group(1, 1, {1, 1, 1}, 1, 1, 3));
        load({{{attr1100::ground(), DatThing{}.attr(0, u16Data(300))},
               {DatThing{}, animated},
               std::vector<DatThing>(InvisibleEffect, DatThing{}),
               {}}},
             {patterned(1)});
        thingRules().version.clientVersion = 1100;
        g_gameConfig.reset();
        registerThingsLuaInterface();
        registerTileLuaInterface();
        registerCreatureLuaInterface();
        registerMapLuaInterface();
        g_map.init();
        setNow(1000000);
    }
    void TearDown() override
    {
        // what the creatures scheduled runs now, so no later test sees it
        setNow(m_now + 100000);
        g_map.terminate();
        // The creatures that the map's end took off disappear now: a pending disappearance holds its creature.
        g_dispatcher.poll();
        for(const int feature : {36, 59, 115, 116, 118})
            g_game.disableFeature(Krv::GameFeature(feature));
        g_game.setSpeedLawCoefficients(0, 0, 0);
        g_game.setClientVersion(0);
        ThingTextureFixture::TearDown();
    }

    // Moves the clock to the millisecond and runs what is due.
    void setNow(int64_t millis)
    {
        m_now = millis;
        g_clock.setCachedMicros(millis * 1000);
        g_dispatcher.poll();
    }
    void advance(int64_t millis) { setNow(m_now + millis); }

    template<typename T = Creature>
    std::shared_ptr<T> creature(uint32_t id, uint16_t look = StillLook)
    {
        auto made = std::make_shared<T>();
        made->setId(id);
        Outfit outfit;
        outfit.setCategory(Krv::ThingCategoryCreature);
        outfit.setId(look);
        made->setOutfit(outfit);
        return made;
    }
    // The creature stands on a new ground tile there.
    static void place(const CreaturePtr& creature, const Position& pos, uint16_t ground = Ground)
    {
        if(!g_map.getTile(pos))
            g_map.addThing(assetgen::makeItem(ground), pos, -1);
        g_map.addCreature(creature);
        g_map.addThing(creature, pos, -1);
    }

    // Makes the object the Lua global and logs each named event it fires, with its arguments,
    // into the global "events" text.
    static void recordEvents(const std::shared_ptr<LuaObject>& object, const std::string& names)
    {
        g_lua.pushObject(object);
        g_lua.setGlobal("subject");
        runLua(R"(
            events = ''
            local function text(v)
                if type(v) == 'table' then
                    if v.x then return v.x .. ',' .. v.y .. ',' .. v.z end
                    return 'type' .. tostring(v.type)
                end
                return tostring(v)
            end
            for _, name in ipairs({)" + names + R"(}) do
                subject[name] = function(self, ...)
                    local parts = {name}
                    for _, v in ipairs({...}) do parts[#parts + 1] = text(v) end
                    events = events .. table.concat(parts, ' ') .. ';'
                end
            end)");
    }
    static std::string events() { return evalLua<std::string>("return events"); }
    static void runLua(const std::string& code)
    {
        g_lua.loadBuffer(code, "=test");
        ASSERT_EQ(g_lua.protectedCall(0, 0), 0);
    }

    int64_t m_now{0};
};

} // namespace creaturetest
