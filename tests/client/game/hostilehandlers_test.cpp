// Script events of tiles, things on them and attached objects, each with handlers that turn on
// what fired them: one destroys (or takes away) the firing object, one cleans its tile, one cleans
// the whole map, one raises an error. Whatever the handler does, the client goes on, the tile holds
// exactly what its events said it holds, and no destroyed widget is left held.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "client/game/gameconfig.h"
#include "client/lua/creaturebindings.h"
#include "client/lua/mapbindings.h"
#include "client/lua/thingsbindings.h"
#include "client/lua/tilebindings.h"
#include "client/map/map.h"
#include "client/map/minimap.h"
#include "client/things/support/thingkinds.h"
#include "client/things/support/thingtexturetest.h"
#include "client/things/thingrules.h"
#include "client/things/tile/tile.h"
#include "foundation/dispatch/clock.h"
#include "foundation/dispatch/eventdispatcher.h"
#include "lua/bindings/uimanagerbindings.h"
#include "lua/bindings/uiwidgetbindings.h"
#include "support/heldwidgets.h"
#include "support/logsince.h"
#include "support/luaeval.h"
#include "ui/uimanager.h"

using namespace assetgen;

namespace {

// What every row starts from: a tile at `pos` with a ground and a common item, the tile's
// recorder handlers (which keep `present`, the things the events said the tile holds), and
// `hostile`, the handler under test, called from the event the row names.
constexpr const char* Prelude = R"(
    pos = {x = 100, y = 100, z = 7}
    made, present, events = 0, {}, {}
    -- pushes of one object are distinct userdata: each thing carries a key of its own
    function keyed(thing) made = made + 1 thing.key = made return thing end
    function item(id) return keyed(Item.create(id)) end
    function creature() return keyed(Creature.create()) end
    g_map.addThing(item(100), pos, -1)
    g_map.addThing(item(101), pos, -1)
    tile = g_map.getTile(pos)
    for _, thing in ipairs(tile:getThings()) do present[thing.key] = thing end
    hostileOn = ''
    function fire(event, ...) events[#events + 1] = event if hostileOn == event then hostile(...) end end
    function tile.onAddThing(self, thing) present[thing.key] = thing fire('onAddThing', self, thing) end
    function tile.onRemoveThing(self, thing) present[thing.key] = nil fire('onRemoveThing', self, thing) end
    function count(list) local n = 0 for _ in pairs(list) do n = n + 1 end return n end
    function fired(event) local n = 0 for _, e in ipairs(events) do n = n + (e == event and 1 or 0) end return n end
)";

// The hostile handlers; `self` is the object that fired, `thing` the thing of a tile event.
const std::vector<std::pair<std::string, std::string>> Hostiles = {
    {"turns on the firing object", "function(self, thing) takeAway(self, thing) end"},
    {"cleans the tile", "function() g_map.cleanTile(pos) end"},
    {"cleans the map", "function() g_map.clean() end"},
    {"raises an error", "function() error('hostile handler') end"},
};

struct Row
{
    const char* event;    // the event the hostile handler answers
    const char* takeAway; // takeAway(self, thing): destroys, removes or undoes what fired
    const char* trigger;  // the engine call that fires the event
    const char* expect;   // a Lua condition that must hold afterwards ("" for none)
};

// Tile events, and creature events raised through a tile.
const Row TileRows[] = {
    {"onAddThing", "tile:removeThing(thing)", "g_map.addThing(item(101), pos, -1)", ""},
    {"onRemoveThing", "tile:addThing(thing, -1)", "g_map.removeThing(tile:getThings()[2])", ""},
    // the handler that puts each removed thing back must not keep the clean going
    {"onRemoveThing", "tile:addThing(thing, -1)", "g_map.cleanTile(pos)", ""},
    // a push-out of a full stack: the pushed-out thing's handler runs in the middle of the add
    {"onRemoveThing", "tile:removeThing(newest)",
     "for i = 1, 9 do g_map.addThing(item(101), pos, -1) end newest = item(101) g_map.addThing(newest, pos, -1)",
     "tile:getThingStackPos(newest) < 0 or newest:getStackPos() == tile:getThingStackPos(newest)"},
    {"onAppear", "g_map.removeThing(self)", "local c = creature() c.onAppear = function(self) fire('onAppear', self) end"
     " g_map.addThing(c, pos, -1)", ""},
    {"onDisappear", "g_map.addThing(self, pos, -1)", "local c = creature() c.onDisappear = function(self)"
     " fire('onDisappear', self) end g_map.addThing(c, pos, -1) g_map.removeThing(c) poll()", ""},
};

// Attached widgets and effects.
const Row AttachedRows[] = {
    {"onAttached", "self:destroy()", "w = widget() w.onAttached = function(self, owner) fire('onAttached', self) end"
     " tile:attachWidget(w)",
     "w:isDestroyed() == (count(tile:getAttachedWidgets()) == 0)"},
    {"onDetached", "self:destroy()", "w = widget() w.onDetached = function(self, owner) fire('onDetached', self) end"
     " tile:attachWidget(w) tile:detachWidget(w)",
     "w:isDestroyed() and #tile:getAttachedWidgets() == 0"},
    {"onDetached", "self:destroy()", "w = widget() w.onDetached = function(self, owner) fire('onDetached', self) end"
     " tile:attachWidget(w) g_map.cleanTile(pos)",
     "w:isDestroyed()"},
    {"onDestroy", "self:destroy()", "w = widget() w.onDestroy = function(self) fire('onDestroy', self) end"
     " c = creature() g_map.addThing(c, pos, -1) c:attachWidget(w) w:destroy()",
     "#c:getAttachedWidgets() == 0"},
    // the information widget replaced goes, and so does one its own handler sets
    {"onDestroy", "c:setWidgetInformation(widget())", "w = widget() w.onDestroy = function(self) fire('onDestroy', self) end"
     " c = creature() g_map.addThing(c, pos, -1) c:setWidgetInformation(w) c:setWidgetInformation(widget())",
     "w:isDestroyed() and (not c:getWidgetInformation() or not c:getWidgetInformation():isDestroyed())"},
    {"onAttach", "owner:detachEffect(self)", "e = AttachedEffect.create(1, 2) e.onAttach = function(self, to)"
     " owner = to fire('onAttach', self) end local c = creature() g_map.addThing(c, pos, -1) c:attachEffect(e) poll()",
     ""},
    {"onDetach", "owner:attachEffect(self)", "e = AttachedEffect.create(1, 2) e.onDetach = function(self, from)"
     " owner = from fire('onDetach', self) end local c = creature() g_map.addThing(c, pos, -1) c:attachEffect(e)"
     " c:detachEffect(e) poll()",
     ""},
};

class HostileHandlersTest : public ThingTextureTest
{
protected:
    void SetUp() override
    {
        ThingTextureTest::SetUp();
        load({{{attr1100::ground(), DatThing{}}, {DatThing{}}, {DatThing{}}}}, {patterned(1)});
        registerTileLuaInterface();
        registerThingsLuaInterface();
        registerCreatureLuaInterface();
        registerMapLuaInterface();
        registerUIWidgetLuaFunctions();
        registerUIManagerLuaFunctions();
        g_ui.init();
        g_gameConfig.reset();
        g_minimap.init();
        g_map.init();
        g_dispatcher.init();
        thingRules().tileThingLuaCallback = true;
        g_lua.bindGlobalFunction("poll", [] { g_dispatcher.poll(); });
        evalLua<bool>(std::string(Prelude) + " function widget() return g_ui.createWidget('UIWidget', g_ui.getRootWidget()) end"
                                             " return true");
        log.mark();
    }
    void TearDown() override
    {
        g_dispatcher.poll();
        g_map.terminate();
        g_minimap.terminate();
        g_ui.terminate();
        g_dispatcher.poll();
        g_clock.setCachedMicros(g_clock.realMicros());
        ThingTextureTest::TearDown();
    }

    // Every row with every hostile handler, each from a fresh start.
    template<std::size_t N>
    void runRows(const Row (&rows)[N])
    {
        bool first = true;
        for(const Row& row : rows) {
            for(const auto& [name, hostile] : Hostiles) {
                SCOPED_TRACE(name);
                if(!std::exchange(first, false)) {
                    TearDown();
                    SetUp();
                }
                runRow(row, hostile);
            }
        }
    }

    static TilePtr tile()
    {
        g_lua.getGlobal("tile");
        return g_lua.popValue<TilePtr>();
    }

    // Runs a row with one hostile handler and checks what it left.
    void runRow(const Row& row, const std::string& hostile)
    {
        SCOPED_TRACE(std::string(row.event) + " " + hostile + " after: " + row.trigger);
        run(std::string("function takeAway(self, thing) ") + row.takeAway + " end hostile = " + hostile +
            " hostileOn = '" + row.event + "'");
        run(row.trigger);
        g_dispatcher.poll();
        EXPECT_GE(evalLua<int>(std::string("return fired('") + row.event + "')"), 1) << "the event fired";
        if(*row.expect) {
            EXPECT_TRUE(evalLua<bool>(std::string("return ") + row.expect)) << row.expect;
        }
        expectTheTileAsItsEventsSaid();
        // then the session's end, with whatever the handler left attached; the rows' own
        // references go first, as what the check counts is what the engine keeps
        run("hostileOn = '' w, c, e, owner, newest = nil, nil, nil, nil, nil g_map.clean()");
        g_dispatcher.poll();
        EXPECT_EQ(destroyedWidgetsStillHeld(), std::vector<std::string>());
        EXPECT_EQ(log.count("destroyed but still have"), 0);
    }

    static void run(const std::string& code)
    {
        g_lua.loadBuffer(code, "=row");
        // a handler's error is reported by the engine's own call, which goes on
        g_lua.protectedCall(0, 0);
    }

    // The stack numbered in order, each thing placed on it, the flags those of its things, and the
    // things that its add and remove events reported are the things it holds.
    static void expectTheTileAsItsEventsSaid()
    {
        const TilePtr tile = HostileHandlersTest::tile();
        ASSERT_TRUE(tile);
        const auto& things = tile->getThings();
        for(std::size_t i = 0; i < things.size(); ++i) {
            EXPECT_EQ(things[i]->getStackPos(), int(i));
            EXPECT_EQ(things[i]->getPosition(), tile->getPosition());
        }
        const uint32_t flags = tile->getFlags();
        tile->recomputeFlags();
        EXPECT_EQ(flags, tile->getFlags());
        EXPECT_EQ(evalLua<int>("return count(present)"), int(things.size()));
        EXPECT_TRUE(evalLua<bool>("for _, thing in pairs(present) do if tile:getThingStackPos(thing) < 0 then return false end end"
                                  " return true"));
    }

    LogSince log;
};

TEST_F(HostileHandlersTest, TileEventsAndTheirThingsSurviveEveryHostileHandler)
{
    runRows(TileRows);
}

TEST_F(HostileHandlersTest, AttachedWidgetsAndEffectsSurviveEveryHostileHandler)
{
    runRows(AttachedRows);
}

// The pushed-out thing's handler cleans the tile in the middle of the add: the new thing is not
// on the tile, so it gets no place, no appearance and no "onAddThing".
TEST_F(HostileHandlersTest, AThingACleanTookOffInTheMiddleOfItsAddGetsNoPlaceAndNoEvents)
{
    run("for i = 1, 9 do g_map.addThing(item(101), pos, -1) end"
        " hostile = function() tile:clean() end hostileOn = 'onRemoveThing' events = {}"
        " newest = creature() newest.onAppear = function() fire('appeared') end g_map.addThing(newest, pos, -1)");
    EXPECT_EQ(tile()->getThingCount(), 0);
    EXPECT_TRUE(evalLua<bool>("return not newest:getPosition()"));
    EXPECT_EQ(evalLua<int>("return fired('onAddThing') + fired('appeared')"), 0);
}

// A clean removes what the tile held when it began, each with its event; what the handlers put
// back stays, instead of the clean going on for ever.
TEST_F(HostileHandlersTest, ACleanWhoseHandlersPutEveryThingBackEndsWithThemStillThere)
{
    run("hostile = function(self, thing) self:addThing(thing, -1) end hostileOn = 'onRemoveThing' events = {}"
        " g_map.cleanTile(pos)");
    EXPECT_EQ(evalLua<int>("return fired('onRemoveThing')"), 2);
    EXPECT_EQ(evalLua<int>("return fired('onAddThing')"), 2);
    EXPECT_EQ(tile()->getThingCount(), 2);
    expectTheTileAsItsEventsSaid();
}

// A destroyed widget is refused, with nothing registered: the map holds no owner for it, and
// cleaning the map after the owner's last script reference is gone ends well.
TEST_F(HostileHandlersTest, ADestroyedWidgetIsNotAttachedAndTheMapCleansWell)
{
    run("local w = g_ui.createWidget('UIWidget', g_ui.getRootWidget()) w:destroy() Creature.create():attachWidget(w)"
        " collectgarbage() collectgarbage() g_map.clean()");
    EXPECT_EQ(log.count("this widget is destroyed"), 1);
    run("w = g_ui.createWidget('UIWidget', g_ui.getRootWidget()) w.onAttached = function(self) self:destroy() end"
        " c = Creature.create() c:attachWidget(w)");
    EXPECT_TRUE(evalLua<bool>("return #c:getAttachedWidgets() == 0"));
    g_lua.getGlobal("w");
    EXPECT_FALSE(g_map.isWidgetAttached(g_lua.popValue<UIWidgetPtr>()));
    run("w, c = nil, nil collectgarbage() collectgarbage() g_map.clean()");
    g_dispatcher.poll();
    EXPECT_EQ(destroyedWidgetsStillHeld(), std::vector<std::string>());
}

// The information widget is the map's to place: a replaced one is destroyed, the new one is
// registered, and the creature's end takes its widget along.
TEST_F(HostileHandlersTest, AReplacedInformationWidgetIsDestroyedAndTheNewOneRegistered)
{
    run("c = Creature.create() first, second = widget(), widget() c:setWidgetInformation(first)"
        " c:setWidgetInformation(second)");
    g_lua.getGlobal("first");
    const UIWidgetPtr first = g_lua.popValue<UIWidgetPtr>();
    g_lua.getGlobal("second");
    const UIWidgetPtr second = g_lua.popValue<UIWidgetPtr>();
    EXPECT_TRUE(first->isDestroyed());
    EXPECT_FALSE(g_map.isWidgetAttached(first));
    EXPECT_TRUE(g_map.isWidgetAttached(second));
    EXPECT_FALSE(second->isDraggable());
    run("c:setWidgetInformation(nil)");
    EXPECT_TRUE(second->isDestroyed());
    EXPECT_FALSE(g_map.isWidgetAttached(second));
}

// A widget that a handler attaches while the map is cleaned goes with the clean too, for a bounded
// number of rounds: a handler that attaches a new widget at every destruction costs one warning.
TEST_F(HostileHandlersTest, AWidgetAttachedWhileTheMapIsCleanedDoesNotOutliveWhatItWasOn)
{
    struct Case
    {
        const char* name;
        const char* attach; // the body of attach(), run by the first widget's destruction
        int warnings;
    };
    const Case cases[] = {
        {"to a new tile", "g_map.createTile({x = 101, y = 100, z = 7}):attachWidget(later())", 0},
        {"to a creature", "local c = creature() g_map.addThing(c, {x = 101, y = 100, z = 7}, -1) c:attachWidget(later())",
         0},
        {"as an information widget", "local c = creature() g_map.addThing(c, pos, -1) c:setWidgetInformation(later())", 0},
        {"at every destruction", "local n = later() n.onDestroy = attach g_map.createTile(pos):attachWidget(n)", 1},
    };
    for(const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.mark();
        run(std::string("made = {} function later() local n = widget() made[#made + 1] = n return n end function attach() ") +
            c.attach +
            " end first = widget() first.onDestroy = attach"
            " local t = g_map.getTile(pos) or g_map.createTile(pos) t:attachWidget(first) g_map.clean()");
        EXPECT_EQ(log.count("kept attaching new ones"), c.warnings);
        const int alive = evalLua<int>("local n = 0 for _, w in ipairs(made) do n = n + (w:isDestroyed() and 0 or 1) end return n");
        EXPECT_EQ(alive, c.warnings);
        EXPECT_LE(evalLua<int>("return #made"), 9);
        EXPECT_TRUE(g_map.getTiles(-1).empty());
        run("for _, w in ipairs(made) do w.onDestroy = nil w:destroy() end made = nil first = nil");
    }
}

} // namespace
