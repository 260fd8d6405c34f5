/*
 * Fires events at a local player's Lua fields and looks at what the handlers received. A Lua
 * function named record stores its arguments in globals, which holds then checks with a Lua
 * expression, so values are compared as scripts see them. The later tests cover the paths around a
 * call: a handler that is absent, one that raises an error, the time booked for a call, and
 * balance changes, which go to the g_game table rather than to the player. Every test starts a new
 * Lua state, with the classes registered before the player is pushed into it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "client/game/item.h"
#include "client/game/creature/localplayer.h"
#include "client/lua/thingsluacasts.h"
#include "foundation/stats/stats.h"
#include "lua/luainterface.h"
#include "support/logsince.h"
#include "support/luaeval.h"

// The engine's calls into the local player's Lua fields, with the argument lists its events use.
namespace {

class LocalPlayerEventsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_lua.init();
        g_lua.registerClass<LocalPlayer>();
        g_lua.registerClass<AttachableObject>();
        // The base class is registered before the class that names it, from AttachableObject
        // through Thing to Item.
        g_lua.registerClass<Thing, AttachableObject>();
        g_lua.registerClass<Item, Thing>();
        player = std::make_shared<LocalPlayer>();
        g_lua.pushObject(player);
        g_lua.setGlobal("p");
        // The player arrives as self, so n counts the event's values alone. select('#', ...) also
        // counts nil arguments, which the length of args would not do reliably.
        run("function record(self, ...) n = select('#', ...) args = { ... } me = self == p end");
        // Marking comes last, which keeps setup's own log lines out of the counts.
        log.mark();
    }
    void TearDown() override
    {
        // The hook goes before the state is closed, so that closing cannot run it even when a test
        // has left it on.
        lua_sethook(g_lua.getLuaState(), nullptr, 0, 0);
        g_lua.terminate();
    }

    static void run(const std::string& code)
    {
        // The leading = makes Lua use the chunk name as it is, so errors begin with "test:1:", the
        // text the broken handler test looks for.
        g_lua.loadBuffer(code, "=test");
        g_lua.protectedCall(0, 0);
    }
    static bool holds(const std::string& expression) { return evalLua<bool>("return " + expression); }

    // Counts every function call Lua makes from now on.
    static void countCalls()
    {
        calls = 0;
        // lua_sethook takes a plain function pointer, so the lambda can capture nothing and the
        // counter has to be static. Helpers that run Lua, such as holds, would be counted too;
        // read calls directly while the hook is on.
        lua_sethook(g_lua.getLuaState(), [](lua_State*, lua_Debug*) { ++calls; }, LUA_MASKCALL, 0);
    }

    static inline int calls = 0;
    std::shared_ptr<LocalPlayer> player;
    LogSince log;
};

TEST_F(LocalPlayerEventsTest, HandlersGetThePlayerAndTheEventValues)
{
    struct Case
    {
        const char* field;
        std::function<void(LocalPlayer&)> fire;
        std::string check;
    };
    const auto item = std::make_shared<Item>();
    // The values sit at the edges of their types. 4294967295 and 2^63 are both exact as Lua
    // numbers and would turn negative if they passed through a signed type of the same width. Map
    // keys arrive unshifted, so key 0 stays 0, and an empty vector arrives as an empty table: next
    // would raise an error on nil.
    const Case cases[]{
        {"onLevelChange", [](LocalPlayer& p) { p.callLuaField("onLevelChange", uint16_t(8), uint16_t(40), uint16_t(7), uint16_t(99)); },
         "n == 4 and args[1] == 8 and args[2] == 40 and args[3] == 7 and args[4] == 99"},
        {"onHealthChange",
         [](LocalPlayer& p) { p.callLuaField("onHealthChange", uint32_t(4294967295u), uint32_t(200), uint32_t(0), uint32_t(1)); },
         "n == 4 and args[1] == 4294967295 and args[4] == 1"},
        {"onExperienceChange", [](LocalPlayer& p) { p.callLuaField("onExperienceChange", uint64_t(1) << 63, uint64_t(5)); },
         "args[1] == 2^63 and args[2] == 5"},
        {"onDefenseInfoChange",
         [](LocalPlayer& p) {
             p.callLuaField("onDefenseInfoChange", uint16_t(1), uint16_t(2), uint16_t(3), 0.5, 1.25, uint16_t(6));
         },
         "n == 6 and args[4] == 0.5 and args[5] == 1.25 and args[6] == 6"},
        {"onCombatAbsorbValuesChange",
         [](LocalPlayer& p) { p.callLuaField("onCombatAbsorbValuesChange", std::map<uint8_t, double>{{0, 0.1}, {7, -0.5}}); },
         "n == 1 and args[1][0] == 0.1 and args[1][7] == -0.5"},
        {"onSpellsChange",
         [](LocalPlayer& p) { p.callLuaField("onSpellsChange", std::vector<uint16_t>{1, 65535}, std::vector<uint16_t>{}); },
         "n == 2 and #args[1] == 2 and args[1][2] == 65535 and next(args[2]) == nil"},
        // Clearing a slot passes an empty reference as the new item.
        {"onInventoryChange", [item](LocalPlayer& p) { p.callLuaField("onInventoryChange", uint8_t(3), ItemPtr(), item); },
         "n == 3 and args[1] == 3 and args[2] == nil and args[3]:isItem()"},
        {"onAutoWalkFail", [](LocalPlayer& p) { p.callLuaField("onAutoWalkFail", uint8_t(0)); }, "n == 1 and args[1] == 0"},
        {"onPremiumChange", [](LocalPlayer& p) { p.callLuaField("onPremiumChange", true); }, "n == 1 and args[1] == true"},
        // The invalid position arrives as nil.
        {"onWalk", [](LocalPlayer& p) { p.callLuaField("onWalk", Position(), Position(100, 200, 7)); },
         "n == 2 and args[1] == nil and args[2].x == 100 and args[2].y == 200 and args[2].z == 7"},
    };
    // The inventory case calls isItem on its third argument, so the method must be bound before
    // the loop starts.
    g_lua.bindClassMemberFunction<Item>("isItem", &Item::isItem);
    for(const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // Clearing n keeps a count left by the previous case from satisfying this one when the
        // handler is not called.
        run(std::string("p.") + c.field + " = record n = nil");
        c.fire(*player);
        EXPECT_TRUE(holds("me and " + c.check));
        // Each call must leave the Lua stack as it found it, or the leftovers would pile up with
        // every event.
        EXPECT_EQ(g_lua.stackSize(), 0);
    }
}

TEST_F(LocalPlayerEventsTest, AMissingHandlerIsReadOnceThenSkippedWithoutLua)
{
    // A field getter that finds nothing shows each read of the field.
    run("reads = 0 LocalPlayer_fieldmethods.get_onLevelChange = function() reads = reads + 1 return nil end");
    // This first call looks the field up, finds nil and remembers that; the three calls under the
    // hook then make no Lua call at all.
    player->callLuaField("onLevelChange", uint16_t(2), uint16_t(0), uint16_t(1), uint16_t(0));
    EXPECT_TRUE(holds("reads == 1"));
    countCalls();
    for(int i = 0; i < 3; ++i)
        player->callLuaField("onLevelChange", uint16_t(3 + i), uint16_t(0), uint16_t(2 + i), uint16_t(0));
    EXPECT_EQ(calls, 0);
    lua_sethook(g_lua.getLuaState(), nullptr, 0, 0);

    // Setting a handler must undo the remembered absence, so the very next call has to reach
    // record.
    run("LocalPlayer_fieldmethods.get_onLevelChange = nil p.onLevelChange = record");
    player->callLuaField("onLevelChange", uint16_t(9), uint16_t(50), uint16_t(8), uint16_t(10));
    EXPECT_TRUE(holds("me and n == 4 and args[1] == 9 and args[2] == 50 and args[3] == 8 and args[4] == 10"));
    EXPECT_EQ(log.count("Protected lua call failed"), 0);
}

TEST_F(LocalPlayerEventsTest, ABrokenHandlerIsLoggedAndCalledAgain)
{
    run("failures = 0 function p:onManaChange() failures = failures + 1 error('mana handler broke') end");
    // An error does not count as a missing handler: the second call runs it again, giving two
    // failures and two log lines.
    for(int i = 0; i < 2; ++i)
        player->callLuaField("onManaChange", uint32_t(i), uint32_t(10), uint32_t(0), uint32_t(10));
    EXPECT_EQ(log.count("Lua exception: test:1: mana handler broke"), 2);
    EXPECT_EQ(log.count("Protected lua call failed: "), 0);
    EXPECT_TRUE(holds("failures == 2"));
    EXPECT_EQ(g_lua.stackSize(), 0);
}

TEST_F(LocalPlayerEventsTest, CallsAreTimedUnderThePlayersClassName)
{
    // The loop gives the handler some measurable work to do.
    run("function p:onStaminaChange() local x = 0 for i = 1, 20000 do x = x + i end end");
    g_stats.clearAll();
    // Only what runs between resume and pause is booked: one call for each of the two names. No
    // g_game handler exists here, yet the balance event is still listed.
    g_stats.resume();
    player->callLuaField("onStaminaChange", uint16_t(2520), uint16_t(2519));
    player->setResourceBalance(0, 10);
    g_stats.pause();
    const std::string report = g_stats.get(4, 10, false);
    EXPECT_NE(report.find("\nLocalPlayer:onStaminaChange|1|"), std::string::npos) << report;
    EXPECT_NE(report.find("\ng_game:onResourcesBalanceChange|1|"), std::string::npos) << report;
    g_stats.clearAll();
}

TEST_F(LocalPlayerEventsTest, BalanceChangesReachTheGameTableUnsigned)
{
    // Without a handler nothing is called, and each change looks it up again.
    player->setResourceBalance(0, 1);
    run("g_game = { onResourcesBalanceChange = function(amount, old, kind) got = { amount, old, kind } end }");
    // The old value arrives as 1, so the earlier change was stored although nothing was listening.
    // The setter takes the kind first, while the handler gets it last.
    player->setResourceBalance(0, uint64_t(1) << 63);
    EXPECT_TRUE(holds("got[1] == 2^63 and got[2] == 1 and got[3] == 0"));
    run("got = nil");
    player->setResourceBalance(0, uint64_t(1) << 63); // unchanged: no event
    EXPECT_TRUE(holds("got == nil"));
}

} // namespace
