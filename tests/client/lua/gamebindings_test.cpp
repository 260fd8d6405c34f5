/*
 * Evaluates short Lua expressions against the engine's bindings and compares the text they return
 * with the expected text. The fixture puts "return " before each case's code, so a case has to be
 * an expression, and several steps are wrapped in a function that is called on the spot. Cases in
 * one test run in order and share Lua globals and engine objects, so a later case sees what an
 * earlier one changed. Objects built in C++ reach the scripts through push_luavalue followed by
 * setGlobal.
 */
#include <string_view>

#include "client/game/creature/localplayer.h"
#include "client/map/map.h"
#include "clientluatest.h"

namespace {

struct Case
{
    std::string_view code;
    std::string_view result;
};

class GameBindingsTest : public ClientLuaTest
{
protected:
    void expectAll(std::initializer_list<Case> cases)
    {
        // A mismatch is recorded without stopping the loop, so the remaining cases still run; the
        // code is printed to tell which one failed.
        for(const auto& c : cases)
            EXPECT_EQ(run("return " + std::string(c.code)), c.result) << c.code;
    }
};

} // namespace

// Before any session every query answers from the stored defaults.
TEST_F(GameBindingsTest, SessionQueriesOffline)
{
    // Joined results read left to right: "200true" is fight mode 2, chase mode 0, PVP mode 0 and
    // safe fight true. For refused calls, pcall returns false and the message, and select(2, ...)
    // picks the message.
    expectAll({
        {"show(g_game.getUnjustifiedPoints())", "{killsDay=0, killsDayRemaining=0, killsMonth=0, killsMonthRemaining=0, "
                                                "killsWeek=0, killsWeekRemaining=0, skullTime=0}"},
        {"#g_game.getGMActions() .. tostring(g_game.isGM())", "0false"},
        {"tostring(g_game.getContainer(5)) .. tostring(next(g_game.getContainers()))", "nilnil"},
        {"show(g_game.getVips())", "{}"},
        {"g_game.getFightMode() .. g_game.getChaseMode() .. g_game.getPVPMode() .. tostring(g_game.isSafeFight())",
         "200true"},
        // The colon form passes the table as a surplus argument, which is dropped.
        {"tostring(g_game:isSafeFight())", "true"},
        {"select(2, pcall(g_game.setProtocolVersion, 739)):match('Protocol version 739 not supported') ~= nil", "true"},
        {"select(2, pcall(g_game.getFeature, 138)):match('invalid bitset position') ~= nil", "true"},
    });
}

// The setters fire the player's events; skills and slots past their tables are refused.
TEST_F(GameBindingsTest, LocalPlayerStateFromScripts)
{
    ASSERT_EQ(push_luavalue(std::make_shared<LocalPlayer>()), 1);
    g_lua.setGlobal("player");
    // The handlers must exist before the first setter runs, because the cases below read what they
    // append to events.
    run("events = {}"
        " function LocalPlayer:onHealthChange(h, max, oldH, oldMax) events[#events + 1] = h .. '/' .. max .. '<' .. oldH end"
        " function LocalPlayer:onSkillChange(skill, level) events[#events + 1] = 'skill ' .. skill .. '=' .. level end");
    // Order matters here. The repeated setHealth adds no second event, setSkill(1, ...) adds the
    // second, and the refused setSkill(200, ...) leaves the count at 2.
    expectAll({
        {"(function() player:setHealth(50, 100) player:setHealth(50, 100) return table.concat(events, ';') end)()",
         "50/100<0"},
        {"(function() player:setSkill(1, 12, 30) return player:getSkillLevel(1) .. ' ' .. events[#events] end)()",
         "12 skill 1=12"},
        {"(function() player:setSkill(200, 5, 6) return player:getSkillLevel(200) .. ' ' .. #events end)()", "0 2"},
        {"tostring(player:getInventoryItem(200))", "nil"},
        {"(function() player:setResourceBalance(1, 500) return player:getResourceBalance(1) end)()", "500"},
        {"(function() player:setStates(6) player:setKnown(true) return player:getStates() .. tostring(player:isKnown()) end)()",
         "6true"},
        {"(function() player:setLevel(8, 40) player:setMana(3, 9) return player:getLevel() .. player:getMaxMana() end)()",
         "89"},
    });
    // The refused setSkill(200, ...) and the getSkillLevel(200) after it log one message between
    // them.
    EXPECT_EQ(log.count("invalid skill"), 1);
}

TEST_F(GameBindingsTest, ThingsSeenFromScripts)
{
    const auto creature = std::make_shared<Creature>();
    creature->setId(0x10000005);
    ASSERT_EQ(push_luavalue(creature), 1);
    g_lua.setGlobal("creature");
    ASSERT_EQ(push_luavalue(std::make_shared<LocalPlayer>()), 1);
    g_lua.setGlobal("player");
    // Gives one letter per type test that holds, in a fixed order, so inheritance shows: a local
    // player is also a creature and a player, hence "cpl---".
    run("function kinds(t) return (t:isCreature() and 'c' or '-') .. (t:isPlayer() and 'p' or '-') .."
        " (t:isLocalPlayer() and 'l' or '-') .. (t:isItem() and 'i' or '-') .. (t:isEffect() and 'e' or '-') .."
        " (t:isMissile() and 'm' or '-') end");
    expectAll({
        {"kinds(creature) .. ' ' .. kinds(player) .. ' ' .. kinds(Item.create(0)) .. ' ' .. kinds(Effect.create(7)) .. ' ' .."
         " kinds(Missile.create())",
         "c----- cpl--- ---i-- ----e- -----m"},
    });
    // 0x10000005 is 268435461 in decimal. Ids 0, -1 and 70000 each yield an item whose id is 0,
    // joined as "000".
    expectAll({
        {"Thing.getId(creature)", "268435461"},
        {"Effect.create(7):getId()", "0"},
        {"Item.create(0):getId() .. Item.create(-1):getId() .. Item.create(70000):getId()", "000"},
        {"tostring(Effect.create(7).hasWearOut) .. tostring(Effect.create(7):hasWearout())", "nilfalse"},
        {"tostring(Item.create(0):hasExpireStop())", "false"},
        {"(function() local i = Item.create(0) i:setPosition({x = 7, y = 8, z = 9}, 0) return show(i:getPosition()) end)()",
         "{x=7, y=8, z=9}"},
        {"tostring(Item.create(0):getParentContainer())", "nil"},
    });
}

TEST_F(GameBindingsTest, MapQueries)
{
    g_map.init();
    const Position pos(100, 100, 7);
    // With no tile at the position, looking is not possible; the same query turns true once
    // createTile has run.
    expectAll({
        {"tostring(g_map.isLookPossible({x = 100, y = 100, z = 7}))", "false"},
        {"g_map.getMinimapColor({x = 100, y = 100, z = 7})", "255"},
    });
    g_map.createTile(pos);
    expectAll({
        {"tostring(g_map.isLookPossible({x = 100, y = 100, z = 7}))", "true"},
        {"show(g_things.getRaceData(7))", "{boss=false, category=0, hasCategory=false, name=, outfit={auxType=0, body=0, feet=0, head=0, legs=0, type=0}, "
         "raceId=0}"},
        {"show(g_things.getRacesByName('x'))", "{}"},
    });
    // Pairs with init, since g_map is shared by the whole process and would otherwise keep the
    // tile.
    g_map.terminate();
}
