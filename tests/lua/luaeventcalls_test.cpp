#include <thread>

#include "foundation/dispatch/eventdispatcher.h"
#include "foundation/stats/stats.h"
#include "foundation/dispatch/threadnumber.h"
#include "luatest.h"

namespace {

class LuaEventCallsTest : public LuaTest
{
protected:
    void SetUp() override
    {
        LuaTest::SetUp();
        registerTestClasses();
        widget = std::make_shared<Widget>();
        g_lua.pushObject(widget);
        g_lua.setGlobal("w");
    }
    void TearDown() override
    {
        g_luaThreadNumber = -1;
        lua_sethook(g_lua.getLuaState(), nullptr, 0, 0);
        LuaTest::TearDown();
    }

    // Counts every function call Lua makes from now on.
    static int countCalls()
    {
        calls = 0;
        lua_sethook(g_lua.getLuaState(), [](lua_State*, lua_Debug*) { ++calls; }, LUA_MASKCALL, 0);
        return 0;
    }

    static inline int calls = 0;
    std::shared_ptr<Widget> widget;
};

TEST_F(LuaEventCallsTest, GlobalFieldEventsReachTheirHandlers)
{
    run("g_game = {} function g_game.onTextMessage(mode, text) got = mode .. ':' .. text end"
        " function g_game.onAsk(a) return a > 1, a * 10 end");
    g_lua.callGlobalField("g_game", "onTextMessage", 4, std::string("hello"));
    EXPECT_EQ(eval<std::string>("return got"), "4:hello");
    EXPECT_EQ(g_lua.callGlobalField<int>("g_game", "onAsk", 2), 20); // the last result
    EXPECT_TRUE(g_lua.callGlobalField<bool>("g_game", "onAsk", 2) == true);
    EXPECT_EQ(g_lua.stackSize(), 0);

    // A missing table or handler is silent.
    g_lua.callGlobalField("g_http", "onGet", 1, std::string("x"));
    EXPECT_FALSE(g_lua.callGlobalField<bool>("g_game", "onMissing"));
    EXPECT_EQ(logged("Protected lua call failed"), 0);
    EXPECT_EQ(g_lua.stackSize(), 0);
}

TEST_F(LuaEventCallsTest, FailingLookupsOfScriptsAreLoggedNotRaised)
{
    // A global that is no table, and a strict global table whose __index raises.
    run("g_game = 5");
    g_lua.callGlobalField("g_game", "onX");
    EXPECT_EQ(logged("Lua exception: "), 1);
    run("setmetatable(_G, { __index = function(_, name) error('undefined global ' .. name) end })");
    EXPECT_FALSE(g_lua.callGlobalField<bool>("g_missing", "onX"));
    EXPECT_EQ(logged("undefined global g_missing"), 1);
    EXPECT_EQ(g_lua.stackSize(), 0);
}

TEST_F(LuaEventCallsTest, ResultsThatDoNotConvertReachTheCaller)
{
    run("g_ui = { make = function() return 'not an object' end }");
    EXPECT_THROW(g_lua.callGlobalField<std::shared_ptr<Widget>>("g_ui", "make"), LuaBadValueCastException);
    EXPECT_EQ(g_lua.stackSize(), 0);
}

TEST_F(LuaEventCallsTest, ObjectHandlersGetTheObjectFirst)
{
    run("function w:onClick(x, y) self.clicked = x + y; return true end");
    EXPECT_TRUE(widget->callLuaField<bool>("onClick", 2, 3));
    EXPECT_EQ(eval<int>("return w.clicked"), 5);
    run("w.onHover = { function() end, function(self, v) self.hovered = v; return true end }");
    EXPECT_TRUE(widget->callLuaField<bool>("onHover", 7));
    EXPECT_EQ(eval<int>("return w.hovered"), 7);
    run("w.onNothing = function() end  w.onTwo = function() return 1, false end");
    EXPECT_FALSE(widget->callLuaField<bool>("onNothing"));
    EXPECT_FALSE(widget->callLuaField<bool>("onTwo"));
    EXPECT_EQ(g_lua.stackSize(), 0);

    // Class methods defined by scripts are found too.
    run("function Widget:addWidget(child) self.added = child end");
    auto child = std::make_shared<Widget>();
    widget->callLuaField("addWidget", child);
    EXPECT_TRUE(eval<bool>("return w.added ~= nil and w.added ~= w"));
}

TEST_F(LuaEventCallsTest, AbsentHandlersAreNotLookedForAgain)
{
    widget->callLuaField("onDestroy");
    countCalls();
    widget->callLuaField("onDestroy");
    EXPECT_EQ(calls, 0); // Lua is not entered
    lua_sethook(g_lua.getLuaState(), nullptr, 0, 0);

    run("function w:onDestroy() self.destroyed = true end");
    widget->callLuaField("onDestroy");
    EXPECT_TRUE(eval<bool>("return w.destroyed"));

    // A name that is not an "on" key stays absent once found absent.
    widget->callLuaField("__childFor");
    run("function Widget:__childFor() hit = true end");
    widget->callLuaField("__childFor");
    EXPECT_TRUE(eval<bool>("return hit == nil"));
}

TEST_F(LuaEventCallsTest, HandlerErrorsAreLoggedAndTheCallerGoesOn)
{
    run("function w:onBreak() error('handler broke') end");
    widget->callLuaField("onBreak");
    EXPECT_FALSE(widget->callLuaField<bool>("onBreak"));
    EXPECT_EQ(logged("Lua exception: test:1: handler broke"), 2);
    EXPECT_EQ(logged("Protected lua call failed: "), 2);
    EXPECT_EQ(g_lua.stackSize(), 0);
}

TEST_F(LuaEventCallsTest, AFailingGetterLeavesTheStackBalanced)
{
    run("Widget_fieldmethods.get_onBad = function() error('getter broke') end");
    EXPECT_EQ(widget->luaCallLuaField("onBad"), -1);
    EXPECT_EQ(g_lua.stackSize(), 0);
}

TEST_F(LuaEventCallsTest, CallsOffTheLuaThreadAreRefused)
{
    ensureDispatcher();
    run("g_game = { onX = function() hit = true end } function w:onClick() hit = true end");
    g_luaThreadNumber = currentThreadNumber();
    std::thread([&] {
        g_lua.callGlobalField("g_game", "onX");
        EXPECT_FALSE(widget->callLuaField<bool>("onClick"));
    }).join();
    g_dispatcher.poll();
    EXPECT_TRUE(eval<bool>("return hit == nil"));
    EXPECT_EQ(logged("CallGlobalField(g_game, onX) is being called outside the context of the lua call."), 1);
    EXPECT_EQ(logged("LuaCallLuaField(onClick) is being called outside the context of the lua call."), 1);
}


TEST_F(LuaEventCallsTest, CallsDuringConstructionAreRefused)
{
    Widget notShared;
    notShared.callLuaField("onSetup");
    EXPECT_EQ(logged("(Widget):luaCallLuaField: Calling lua during object construction is not allowed."), 1);
}

TEST_F(LuaEventCallsTest, TimingRecordsWhileStatisticsRun)
{
    // Handlers that take some microseconds: a report leaves out calls that all took none.
    run("local function busy() local x = 0 for i = 1, 20000 do x = x + i end return x end"
        " g_game = { onTick = busy } w.onClick = busy");
    g_stats.clearAll();
    g_stats.resume();
    g_lua.callGlobalField("g_game", "onTick");
    widget->callLuaField("onClick");
    g_stats.pause();
    const std::string report = g_stats.get(4, 10, false);
    EXPECT_NE(report.find("g_game:onTick"), std::string::npos) << report;
    EXPECT_NE(report.find("Widget:onClick"), std::string::npos) << report;
}

TEST_F(LuaEventCallsTest, TheStackIsLeftAsFoundOverManyCalls)
{
    run("g_game = { onCount = function(n) count = (count or 0) + n end } function w:onTick(n) self.n = n end");
    for(int i = 0; i < 100000; ++i) {
        g_lua.callGlobalField("g_game", "onCount", 1);
        widget->callLuaField("onTick", i);
        widget->callLuaField("onNone", i);
    }
    EXPECT_EQ(g_lua.stackSize(), 0);
    EXPECT_EQ(eval<int>("return count"), 100000);
}

} // namespace
