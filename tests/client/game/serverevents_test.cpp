/*
 * Calls the process functions of g_game directly and checks which events reach Lua, with which
 * arguments, and what the game keeps afterwards. The events helper returns what was fired since
 * its last call, joined by semicolons, so a bare call discards events that a test does not care
 * about. Tests that depend on a player who can act go through startGame first, and
 * processDisconnect ends that session. The trade test listens with its own Lua handlers, and the
 * last test runs the other way, from a script call to the bytes the world receives.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "client/game/game.h"
#include "support/testworld/sessiontest.h"
#include "support/testworld/worldmessages.h"

using namespace testworld;

namespace {

// Turns a plain number into a feature, for those the tests refer to by number.
constexpr auto Feature = [](int number) { return static_cast<Krv::GameFeature>(number); };

class ServerEventsTest : public SessionTest
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        useVersion(1100);
        recordEvents("'onFightModeChange', 'onChaseModeChange', 'onSafeFightChange', 'onPVPModeChange', 'onGMActions', "
                     "'onPlayerHelpersUpdate', 'onTutorialHint', 'onInspectionState', 'onOpenPvpSituationsChange', "
                     "'onUnjustifiedPointsChange', 'onTextMessage', 'onChannelList', 'onOpenChannel', 'onOpenPrivateChannel', "
                     "'onOpenOwnPrivateChannel', 'onCloseChannel', 'onRuleViolationChannel', 'onRuleViolationRemove', "
                     "'onRuleViolationCancel', 'onRuleViolationLock', 'onAddVip', 'onVipStateChange', 'onVipGroupChange', "
                     "'onCloseTrade', 'onCloseNpcTrade', 'onEditText', 'onEditList', 'onModalDialog', 'onQuestLog', "
                     "'onQuestLine', 'onOwnTrade', 'onCounterTrade', 'onOpenNpcTrade', 'onPlayerGoods'");
        // Drops whatever the setup fired, so each test starts with an empty record and can expect
        // "" when nothing happens.
        events();
    }

    // The client's answer to enterGame has to be taken here, or the next world.receive of a test
    // would return it in place of the packet under test. The function returns void because the
    // ASSERT macros require it.
    void startGame()
    {
        loginAndTakeLoginMessage();
        world.send(messages::enterGame());
        ASSERT_TRUE(world.receive().has_value());
        ASSERT_TRUE(g_game.isOnline());
        events();
    }

    // Evaluates the expression through the Lua global value, overwriting it. Since tostring is
    // applied, booleans come back as "true" or "false" and a missing value as "nil".
    std::string luaText(const std::string& expression)
    {
        runLua("value = tostring(" + expression + ")");
        g_lua.getGlobal("value");
        return g_lua.popString();
    }
};

} // namespace

TEST_F(ServerEventsTest, EachProcessFunctionFiresItsEventWithItsArguments)
{
    struct Case
    {
        std::function<void()> call;
        std::string events;
    };
    // Arguments are written with a space between them, and lists and records in braces with their
    // fields in order. An empty last argument still gets its space, hence the blank after Anna in
    // the onEditText row. 300 and 65536 also show that the values are not narrowed: in 8 and 16
    // bits they would arrive as 44 and 0.
    const Case cases[]{
        {[] { g_game.processPlayerHelpers(300); }, "onPlayerHelpersUpdate 300"},
        {[] { g_game.processTutorialHint(4); }, "onTutorialHint 4"},
        {[] { g_game.processInspectionState(0x10000, 2); }, "onInspectionState 65536 2"},
        {[] { g_game.processTextMessage(17, "Hello"); }, "onTextMessage 17 Hello"},
        {[] { g_game.processChannelList({{1, "World"}, {7, "Trade"}}); }, "onChannelList {{1, World}, {7, Trade}}"},
        {[] { g_game.processChannelList({}); }, "onChannelList {}"},
        {[] { g_game.processOpenChannel(5, "Help"); }, "onOpenChannel 5 Help"},
        {[] { g_game.processOpenPrivateChannel("Anna"); }, "onOpenPrivateChannel Anna"},
        {[] { g_game.processOpenOwnPrivateChannel(9, "Mine"); }, "onOpenOwnPrivateChannel 9 Mine"},
        {[] { g_game.processCloseChannel(5); }, "onCloseChannel 5"},
        {[] { g_game.processRuleViolationChannel(3); }, "onRuleViolationChannel 3"},
        {[] { g_game.processRuleViolationRemove("Bob"); }, "onRuleViolationRemove Bob"},
        {[] { g_game.processRuleViolationCancel("Bob"); }, "onRuleViolationCancel Bob"},
        {[] { g_game.processRuleViolationLock(); }, "onRuleViolationLock"},
        {[] { g_game.processVipGroupChange({{1, "Friends", false}, {2, "Mine", true}}, 3); },
         "onVipGroupChange {{1, Friends, false}, {2, Mine, true}} 3"},
        {[] { g_game.processCloseTrade(); }, "onCloseTrade"},
        {[] { g_game.processCloseNpcTrade(); }, "onCloseNpcTrade"},
        {[] { g_game.processEditText(7, 2000, 100, "text", "Anna", ""); }, "onEditText 7 2000 100 text Anna "},
        {[] { g_game.processEditList(8, 1, "a\nb"); }, "onEditList 8 1 a\nb"},
        {[] { g_game.processModalDialog(1, "Title", "Pick", {{1, "Ok"}, {2, "No"}}, 1, 2, {{5, "Red"}}, true); },
         "onModalDialog 1 Title Pick {{1, Ok}, {2, No}} 1 2 {{5, Red}} true"},
        {[] { g_game.processQuestLog({{3, "Quest", true}}); }, "onQuestLog {{3, Quest, true}}"},
        {[] { g_game.processQuestLine(3, {{"First", "Go", 11}, {"Second", "Come", 12}}); },
         "onQuestLine 3 {{First, Go, 11}, {Second, Come, 12}}"},
    };
    for(const Case& c : cases) {
        SCOPED_TRACE(c.events);
        c.call();
        EXPECT_EQ(events(), c.events);
    }
}

TEST_F(ServerEventsTest, TradesReachScriptsWithTheirItemsInOrder)
{
    const ItemPtr sword = Item::create(3264);
    const ItemPtr shield = Item::create(3410);
    g_lua.pushObject(sword);
    g_lua.setGlobal("sword");
    g_lua.pushObject(shield);
    g_lua.setGlobal("shield");
    // The helper same compares the length first and then item by item, so a missing, extra or
    // reordered item gives false. It is local to this chunk but stays alive through the handlers
    // that use it.
    runLua(R"(
        local function same(list, ...)
            local expected = {...}
            if #list ~= #expected then return false end
            for i = 1, #expected do if list[i] ~= expected[i] then return false end end
            return true
        end
        g_game.onOwnTrade = function(name, items) heard = name .. " " .. tostring(same(items, sword, shield)) end
        g_game.onCounterTrade = function(name, items) heard = name .. " " .. tostring(same(items, shield)) end
        g_game.onOpenNpcTrade = function(items)
            local e = items[1]
            heard = tostring(#items == 1 and e[1] == sword) .. " " .. table.concat({e[2], e[3], e[4], e[5]}, " ")
        end
        g_game.onPlayerGoods = function(money, goods)
            heard = money .. " " .. tostring(goods[1][1] == shield) .. " " .. goods[1][2] .. " " .. #goods
        end
    )");
    struct Case
    {
        std::function<void()> call;
        std::string heard;
    };
    // An NPC trade entry reaches Lua as item, name and three numbers, at indexes 1 to 5. The money
    // of 10000000000 is more than 32 bits can hold, so it shows that the amount arrives whole.
    const Case cases[]{
        {[&] { g_game.processOwnTrade("Anna", {sword, shield}); }, "Anna true"},
        {[&] { g_game.processCounterTrade("Bob", {shield}); }, "Bob true"},
        {[&] { g_game.processOpenNpcTrade({{sword, "sword", 3500, 0, 25}}); }, "true sword 3500 0 25"},
        {[&] { g_game.processPlayerGoods(10000000000ull, {{shield, 2}}); }, "10000000000 true 2 1"},
    };
    for(const Case& c : cases) {
        SCOPED_TRACE(c.heard);
        // Without this, a handler that never ran would leave the previous row's text to be
        // compared.
        runLua("heard = nil");
        c.call();
        EXPECT_EQ(luaText("heard"), c.heard);
    }
}

TEST_F(ServerEventsTest, ModesAreStoredAndAllFourFireEvenWhenEqual)
{
    // The second round passes the values stored by the first and still gets the four events,
    // unlike the PvP setters tested further down, which stay silent on an equal value.
    for(int round = 0; round < 2; ++round) {
        g_game.processPlayerModes(1, 1, false, 3);
        EXPECT_EQ(events(), "onFightModeChange 1; onChaseModeChange 1; onSafeFightChange false; onPVPModeChange 3");
    }
    EXPECT_EQ(g_game.getFightMode(), 1);
    EXPECT_EQ(g_game.getChaseMode(), 1);
    EXPECT_FALSE(g_game.isSafeFight());
    EXPECT_EQ(g_game.getPVPMode(), 3);
}

TEST_F(ServerEventsTest, GameMasterActionsMakeAGameMasterUntilTheSessionEnds)
{
    EXPECT_EQ(luaText("g_game.isGM()"), "false");
    g_game.processGMActions({1, 0, 4});
    EXPECT_EQ(events(), "onGMActions {1, 0, 4}");
    EXPECT_EQ(luaText("g_game.isGM()"), "true");
    EXPECT_EQ(luaText("table.concat(g_game.getGMActions(), ',')"), "1,0,4");
    // Being a game master follows from the list alone: an empty one takes the status away without
    // any disconnect.
    g_game.processGMActions({});
    EXPECT_EQ(luaText("g_game.isGM()"), "false");
    g_game.processGMActions({2});
    startGame();
    g_game.processDisconnect();
    EXPECT_FALSE(g_game.isGM());
}

TEST_F(ServerEventsTest, VipsAreKeptByIdAndAStateChangeOfAnUnknownIdKeepsNothing)
{
    g_game.processVipAdd(10, "Anna", 1, "friend", 3, true, {1, 2});
    EXPECT_EQ(events(), "onAddVip 10 Anna 1 friend 3 true {1, 2}");
    // The call names only id and state; the groups in the event come from the stored record.
    g_game.processVipStateChange(10, 0);
    EXPECT_EQ(events(), "onVipStateChange 10 0 {1, 2}");
    // A repeated add replaces the whole record.
    g_game.processVipAdd(10, "Anna B", 2, "", 0, false, {});
    EXPECT_EQ(g_game.getVips().at(10).name, "Anna B");
    EXPECT_TRUE(g_game.getVips().at(10).groups.empty());
    events();

    // Scripts still hear of the unknown id, with empty groups, but looking it up creates no record
    // and the size stays 1.
    g_game.processVipStateChange(99, 1);
    EXPECT_EQ(events(), "onVipStateChange 99 1 {}");
    EXPECT_FALSE(g_game.getVips().contains(99));
    EXPECT_EQ(g_game.getVips().size(), 1u);

    startGame();
    g_game.processDisconnect();
    EXPECT_TRUE(g_game.getVips().empty());
}

TEST_F(ServerEventsTest, PvpSituationsAndUnjustifiedPointsChangeOnlyWhileThePlayerCanAct)
{
    // Seven different values make a swapped field visible. The event prints its keys
    // alphabetically, so the month's 5 and 6 come before the week's 3 and 4.
    const UnjustifiedPoints points{1, 2, 3, 4, 5, 6, 7};
    g_game.enableFeature(Feature(68));
    // Offline: nothing is taken.
    g_game.setOpenPvpSituations(2);
    g_game.setUnjustifiedPoints(points);
    EXPECT_EQ(events(), "");
    EXPECT_EQ(g_game.getOpenPvpSituations(), 0);

    startGame();
    // Each setter is called twice with the same value, and the record below holds one event for
    // each: an equal value fires nothing.
    g_game.setOpenPvpSituations(2);
    g_game.setOpenPvpSituations(2);
    g_game.setUnjustifiedPoints(points);
    g_game.setUnjustifiedPoints(points);
    EXPECT_EQ(events(), "onOpenPvpSituationsChange 2; onUnjustifiedPointsChange {killsDay=1, killsDayRemaining=2, killsMonth=5, "
                        "killsMonthRemaining=6, killsWeek=3, killsWeekRemaining=4, skullTime=7}");
    EXPECT_EQ(luaText("g_game.getUnjustifiedPoints().skullTime"), "7");
    EXPECT_EQ(luaText("g_game.getOpenPvpSituations()"), "2");

    // Without feature 68 the points are not taken; a dead player takes nothing.
    g_game.disableFeature(Feature(68));
    // Tried before the death, while the player can still act, so that the disabled feature is the
    // only reason for refusing the empty points.
    g_game.setUnjustifiedPoints({});
    g_game.processDeath(0, 100);
    events();
    g_game.setOpenPvpSituations(5);
    EXPECT_EQ(events(), "");
    EXPECT_EQ(g_game.getUnjustifiedPoints(), points);

    // The session's end clears the points and keeps the situations.
    g_game.processDisconnect();
    EXPECT_EQ(g_game.getUnjustifiedPoints(), UnjustifiedPoints{});
    EXPECT_EQ(g_game.getOpenPvpSituations(), 2);
}

// A script's change of a fight mode is sent with the other modes while the player can act.
TEST_F(ServerEventsTest, ScriptsChangeTheFightModesWhileThePlayerCanAct)
{
    // Offline the choice is dropped, not saved for later: the first packet after the login still
    // carries safe fight as 1.
    runLua("g_game.setChaseMode(1) g_game.setSafeFight(false)");
    EXPECT_EQ(events(), "");
    EXPECT_EQ(g_game.getChaseMode(), 0);

    startGame();
    // The rows build on each other, since each packet carries all modes: A0, then fight, chase and
    // safe fight. In the second row chase mode is already 1, so that call sends and fires nothing,
    // and the one packet comes from the fight mode. The lengths are given explicitly because a
    // zero byte, as in the third row, would otherwise end the string.
    const struct
    {
        const char* call;
        std::string sent;
        const char* events;
    } cases[] = {
        {"g_game.setChaseMode(1)", std::string("\xA0\x02\x01\x01", 4), "onChaseModeChange 1"},
        {"g_game.setChaseMode(1) g_game.setFightMode(3)", std::string("\xA0\x03\x01\x01", 4), "onFightModeChange 3"},
        {"g_game.setSafeFight(false)", std::string("\xA0\x03\x01\x00", 4), "onSafeFightChange false"},
        // Without the server's PvP modes the choice is kept from the server.
        {"g_game.setPVPMode(2) g_game.setSafeFight(true)", std::string("\xA0\x03\x01\x01", 4), "onSafeFightChange true"},
    };
    for(const auto& c : cases) {
        runLua(c.call);
        EXPECT_EQ(world.receive(), c.sent) << c.call;
        EXPECT_EQ(events(), c.events) << c.call;
    }
    // The refused PvP mode was not stored either, so setting 2 again below counts as a change.
    EXPECT_EQ(g_game.getPVPMode(), 0);

    // With the feature enabled the packet grows by a fifth byte holding the PvP mode, after the
    // modes left by the rows above.
    g_game.enableFeature(Krv::GamePVPMode);
    runLua("g_game.setPVPMode(2)");
    EXPECT_EQ(world.receive(), std::string("\xA0\x03\x01\x01\x02", 5));
    EXPECT_EQ(events(), "onPVPModeChange 2");
}
