// What scripts see of the game, the thing types, things, creatures and the map before any session.
#include <string_view>

#include "client/game/creature/localplayer.h"
#include "client/map/map.h"
#include "client/things/thingtypemanager.h"
#include "clientluatest.h"

namespace {

// One Lua expression and the text it must give.
struct Case
{
    std::string_view code;
    std::string_view result;
    // A log line the call must write, or empty for none at all.
    std::string_view logged{};
};

class ScriptAcceptanceTest : public ClientLuaTest
{
protected:
    void SetUp() override
    {
        ClientLuaTest::SetUp();
        g_things.init();
    }
    void TearDown() override
    {
        // The thing types go before the base fixture is taken down, the reverse of the set-up.
        g_things.unload();
        ClientLuaTest::TearDown();
    }

    // Runs the cases in order in one Lua state, so a case can see what an earlier one left behind.
    void expectAll(std::initializer_list<Case> cases)
    {
        for(const auto& c : cases) {
            // Marked afresh for each case, so that lines logged by an earlier call don't count for
            // this one.
            log.mark();
            // The code is put after "return" and so must be an expression; cases that need
            // statements wrap them in a function called on the spot.
            EXPECT_EQ(run("return " + std::string(c.code)), c.result) << c.code;
            const auto lines = log.messages();
            // Without an expected line the call must log nothing. The first line is read only for
            // the failure message, when there is at least one.
            if(c.logged.empty())
                EXPECT_TRUE(lines.empty()) << c.code << " logged " << lines.front();
            else
                EXPECT_EQ(log.count(c.logged), 1) << c.code;
        }
    }
};

} // namespace

TEST_F(ScriptAcceptanceTest, TheGameOffline)
{
    // select('#', ...) counts results: stop() returns none and isOnline() one, hence "01". The
    // case with the custom system sets it back to 0 before it returns. The last case enables
    // feature 5, then changes the version to 860 and finds every feature from 0 to 137 off.
    expectAll({
        {"g_game.open(Item.create(0))", "-1"},
        {"select('#', g_game.stop()) .. select('#', g_game.isOnline())", "01"},
        // The colon form hands the table to the direction's conversion.
        {"tostring(pcall(function() return g_game:walk(1) end))", "false"},
        {"tostring(g_game.walk(8))", "false"},
        {"tostring(g_game.isConnectionOk())", "false"},
        {"g_game.getOs()", "10"},
        {"(function() g_game.setCustomOs(12) local os = g_game.getOs() g_game.setCustomOs(0) return os end)()", "12"},
        {"(function() g_gameConfig.setLastSupportedVersion(1500) g_game.enableFeature(5) g_game.setClientVersion(860)"
         " local on = 'off' for f = 0, 137 do if g_game.getFeature(f) then on = f end end"
         " g_game.setClientVersion(0) return on end)()",
         "off"},
    });
}

TEST_F(ScriptAcceptanceTest, ThingTypesBeforeAnyLoad)
{
    // Even before a load, category 0 holds one entry. An unknown id such as 60000 yields the same
    // object as id 0 and logs a line, so scripts get a type and not nil. A bad category raises an
    // error in getThingTypes, but gives an empty list in findThingTypeByAttr, as does an unknown
    // attribute.
    expectAll({
        {"#g_things.getThingTypes(0)", "1"},
        {"g_things.getThingType(0, 0):getCategory() .. tostring(g_things.getThingType(0, 0):isGround())", "4false"},
        {"tostring(g_things.getThingType(0, 0) == g_things.getThingType(60000, 0))", "true",
         "Invalid thing type client id 60000 in category 0"},
        {"select(2, pcall(g_things.getThingTypes, 5)):match('invalid thing type category 5') ~= nil", "true"},
        {"#g_things.findThingTypeByAttr(5, 200) .. #g_things.findThingTypeByAttr(5, 4) .. #g_things.findThingTypeByAttr(200, 0)",
         "000"},
        {"tostring(g_things.isDatLoaded())", "false"},
        {"g_gameConfig.getSpriteSize()", "32"},
    });
}

TEST_F(ScriptAcceptanceTest, CreaturesAndEffectsFromScripts)
{
    // The player is made in C++ and becomes a Lua global, which the cases below share.
    ASSERT_EQ(push_luavalue(std::make_shared<LocalPlayer>()), 1);
    g_lua.setGlobal("player");
    // Skill numbers out of range read as 0, and an inventory slot out of range as nil. A method
    // called on nil is skipped with a log line and here gives 0. Lookups of unknown effects and
    // paperdolls give nil and log, so a script has to test the result.
    expectAll({
        // The creature's vocation byte and the player's own are two fields.
        {"(function() player:setVocation(3) return player:getVocation() .. Creature.getVocation(player) end)()", "03"},
        {"player:getSkillLevel(200) .. player:getSkillBaseLevel(17) .. player:getSkillLevelPercent(255)", "000"},
        {"tostring(player:getInventoryItem(16))", "nil"},
        {"Creature.getId(nil)", "0", "member function call skipped because the passed object is nil"},
        {"(function() local i = Item.create(0) return tostring(Thing.getId(i) == Item.getId(i)) end)()", "true"},
        {"tostring(Creature.create().isFluidContainer) .. type(Item.create(0).isFluidContainer)", "nilfunction"},
        {"tostring(AttachedEffect.create(1, 4))", "nil", "invalid thing with id or category"},
        {"tostring(g_attachedEffects.getById(1))", "nil", "AttachedEffectManager::getById(1): not found."},
        {"tostring(g_paperdolls.getById(1))", "nil", "PaperdollManager::getById(1): not found."},
        {"(function() ProtocolGame.create():sendExtendedOpcode(1, 'x') return 'sent' end)()", "sent",
         "Unable to send extended opcode 1, extended opcodes are not enabled"},
    });
}

TEST_F(ScriptAcceptanceTest, PathsAndPatternsOnTheMap)
{
    // findPath returns two values, the list of steps and a result code. Both lists are empty here,
    // so the code alone tells a start that is already the goal (1) from a goal on another floor
    // (2). The pattern '00' is 2 wide and 1 high, and an even width is turned down with an empty
    // list.
    expectAll({
        {"show({g_map.findPath({x=100, y=100, z=7}, {x=100, y=100, z=7}, 100, 0)})", "{1={}, 2=1}"},
        {"show({g_map.findPath({x=100, y=100, z=7}, {x=100, y=100, z=6}, 100, 0)})", "{1={}, 2=2}"},
        {"select('#', g_map.findPath({x=100, y=100, z=7}, {x=101, y=100, z=7}, 100, 0))", "2"},
        {"tostring(g_map.getCentralPosition())", "nil"},
        {"select('#', g_minimap.saveImage('x.png', {x=0, y=0, width=1, height=1}))", "0"},
        {"show(g_map.getSpectatorsByPattern({x=100, y=100, z=7}, '00', 0))", "{}",
         "width and height should be odd (height: 1 width: 2)"},
    });
}

TEST_F(ScriptAcceptanceTest, TilesAndContainedItems)
{
    // As at the client's start: the game's reset (which sets the map's aware range back) comes first.
    g_game.init();
    g_map.init();
    // getTile below needs a tile to find, and the map starts without this one.
    g_map.createTile(Position(100, 100, 7));
    run("tile = g_map.getTile({x=100, y=100, z=7})");
    // The refused timer has to come before the accepted one, since it expects the timer still at
    // 0. The limit itself, 300000, is accepted, and the check against 299000 leaves a second for
    // time that passes between the two calls. getItems builds a new table on each call, so a
    // script can't compare two results by identity.
    expectAll({
        {"(function() tile:setTimer(300001, '#ff0000') return tile:getTimer() end)()", "0",
         "Max tile timer value is 300000 (300s)!"},
        {"tostring(tile:getItems() ~= tile:getItems())", "true"},
        {"type(tile.getAttachedEffects) .. type(tile.attachWidget)", "functionfunction"},
        {"(function() tile:setTimer(300000, '#ff0000') return tostring(tile:getTimer() > 299000) end)()", "true"},
        // Asking an item for the container it says it lies in leaves the open containers as they were.
        {"(function() local i = Item.create(0) i:setPosition({x=65535, y=64+5, z=0}, 0)"
         " return tostring(i:getParentContainer()) .. tostring(next(g_game.getContainers())) end)()",
         "nilnil"},
    });
    g_game.terminate();
    g_map.terminate();
}
