#include <thread>

#include "foundation/dispatch/eventdispatcher.h"
#include "foundation/stats/stats.h"
#include "foundation/dispatch/threadnumber.h"
#include "luatest.h"

// Fires an event from its own constructor, before any shared owner exists. Outside the anonymous
// namespace, so that its class name is the plain one.
class EagerWidget : public Widget
{
public:
    EagerWidget() { callLuaField("onSetup"); }
};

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

// Names come from literals and from buffers that change: one text at one place, rewritten
// between calls, reaches the field it names each time, and a state made anew finds its own.
TEST_F(LuaEventCallsTest, NamesRewrittenInPlaceReachTheFieldsTheyNameNow)
{
    run("got = '' g_a = { onX = function() got = got .. 'a' end, onY = function() got = got .. 'y' end }"
        " g_b = { onX = function() got = got .. 'b' end }");
    char global[] = "g_a";
    char field[] = "onX";
    for(const char* names : {"aX", "bX", "aY", "aX", "bY", "bX"}) {
        global[2] = names[0];
        field[2] = names[1];
        g_lua.callGlobalField(global, field);
    }
    EXPECT_EQ(eval<std::string>("return got"), "abyab");
    widget->callLuaField("onZ");
    run("w.onZ = function() got = 'z' end");
    widget->callLuaField("onZ");
    EXPECT_EQ(eval<std::string>("return got"), "z");

    g_lua.terminate();
    g_lua.init();
    run("got = '' g_a = { onX = function() got = 'fresh' end }");
    global[2] = 'a';
    field[2] = 'X';
    g_lua.callGlobalField(global, field);
    EXPECT_EQ(eval<std::string>("return got"), "fresh");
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

TEST_F(LuaEventCallsTest, OnlyAHandlerThatRunsGetsTheObject)
{
    // Looked for and not found: nothing in Lua holds the object afterwards, collected or not.
    std::weak_ptr<Widget> watched;
    {
        const auto unhandled = std::make_shared<Widget>();
        watched = unhandled;
        unhandled->callLuaField("onGone");
        EXPECT_FALSE(unhandled->callLuaField<bool>("onGoneAsked"));
    }
    EXPECT_TRUE(watched.expired());

    // An accessor of the name is asked with the object, and its handler gets the object too.
    run("Widget_fieldmethods.get_onLook = function(self) asked = self return function(obj) looked = obj end end");
    widget->callLuaField("onLook");
    EXPECT_TRUE(eval<bool>("return asked == w and looked == w"));
    run("Widget_fieldmethods.get_onMissing = function(self) missingAsked = self == w return nil end");
    EXPECT_EQ(widget->luaCallLuaField("onMissing"), -1);
    EXPECT_TRUE(eval<bool>("return missingAsked"));
    EXPECT_EQ(g_lua.stackSize(), 0);
}

// Handlers and accessors stored with rawset are found, also where a call remembered the class
// without the method.
TEST_F(LuaEventCallsTest, HandlersAndAccessorsStoredWithRawsetAreFound)
{
    const auto call = [&](AbsentMethodMemo& memo, std::string_view field) {
        const int count = widget->luaCallLuaField(memo, field);
        if(count > 0)
            g_lua.pop(count);
        return count >= 0;
    };
    AbsentMethodMemo memo;
    EXPECT_FALSE(call(memo, "onRaw"));
    run("rawset(Widget, 'onRaw', function(self) rawCalls = (rawCalls or 0) + 1 end)");
    EXPECT_TRUE(call(memo, "onRaw"));
    EXPECT_EQ(eval<int>("return rawCalls"), 1);
    run("rawset(Widget, 'onRaw', nil)");
    EXPECT_FALSE(call(memo, "onRaw"));
    EXPECT_EQ(eval<int>("return rawCalls"), 1);

    AbsentMethodMemo lookMemo;
    EXPECT_FALSE(call(lookMemo, "onRawLook"));
    run("rawset(Widget_fieldmethods, 'get_onRawLook', function(self) return function(obj) rawLooked = obj end end)");
    EXPECT_TRUE(call(lookMemo, "onRawLook"));
    EXPECT_TRUE(eval<bool>("return rawLooked == w"));
    EXPECT_EQ(g_lua.stackSize(), 0);
}

// The direct call keeps no memory of absent names: each call reads the object as a script would,
// own field first, then a getter, then the methods of its class and its bases.
TEST_F(LuaEventCallsTest, DirectFieldCallsReadTheObjectAsScriptsSeeItEachTime)
{
    g_lua.pushInteger(7); // the caller's own value stays below
    EXPECT_EQ(widget->luaCallLuaField("onPing", 1), -1);
    EXPECT_EQ(g_lua.stackSize(), 1);

    run("function LuaObject:onPing(v) return 'base', self == w, v end");
    ASSERT_EQ(widget->luaCallLuaField("onPing", 2), 3);
    EXPECT_EQ(g_lua.popInteger(), 2);
    EXPECT_TRUE(g_lua.popBoolean());
    EXPECT_EQ(g_lua.popString(), "base");

    run("function Widget:onPing() return 'class' end");
    ASSERT_EQ(widget->luaCallLuaField("onPing"), 1);
    EXPECT_EQ(g_lua.popString(), "class");
    run("function w:onPing() return 'own' end");
    ASSERT_EQ(widget->luaCallLuaField("onPing"), 1);
    EXPECT_EQ(g_lua.popString(), "own");
    run("w.onPing = nil  Widget.onPing = nil  LuaObject.onPing = nil");
    EXPECT_EQ(widget->luaCallLuaField("onPing"), -1);

    run("Widget_fieldmethods.get_onPing = function(self) return function(s, v) return s == w and v end end");
    ASSERT_EQ(widget->luaCallLuaField("onPing", 5), 1);
    EXPECT_EQ(g_lua.popInteger(), 5);
    EXPECT_EQ(g_lua.popInteger(), 7);
    EXPECT_EQ(g_lua.stackSize(), 0);
}

TEST_F(LuaEventCallsTest, HandlerErrorsAreLoggedAndTheCallerGoesOn)
{
    run("function w:onBreak() error('handler broke') end");
    widget->callLuaField("onBreak");
    EXPECT_FALSE(widget->callLuaField<bool>("onBreak"));
    // Once each: the protected call logs the script's error with its traceback, the dispatch adds nothing.
    EXPECT_EQ(logged("Lua exception: test:1: handler broke"), 2);
    EXPECT_EQ(logged("Protected lua call failed: "), 0);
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
    // Missing handlers are timed too; an object's second firing of a missing one never
    // reaches Lua.
    g_lua.callGlobalField("g_game", "onTextMessage");
    g_lua.callGlobalField("g_none", "onTextMessage");
    widget->callLuaField("onMissing");
    widget->callLuaField("onMissing");
    g_stats.pause();
    g_lua.callGlobalField("g_game", "onTick");
    const std::string report = g_stats.get(4, 10, false);
    for(const char* line : {"\ng_game:onTick|1|", "\nWidget:onClick|1|", "\ng_game:onTextMessage|1|",
                            "\ng_none:onTextMessage|1|", "\nWidget:onMissing|1|"})
        EXPECT_NE(report.find(line), std::string::npos) << line << " in\n" << report;

    // A subclass is timed under its own name.
    const auto button = std::make_shared<Button>();
    g_stats.resume();
    button->callLuaField("onMissing");
    g_stats.pause();
    EXPECT_NE(g_stats.get(4, 10, false).find("\nButton:onMissing|1|"), std::string::npos);
}

TEST_F(LuaEventCallsTest, GlobalHandlerTablesRunUntilOneReturnsTrue)
{
    run("order = '' g_game = { onTextMessage = {"
        " function(mode) order = order .. 'a' .. mode return false end,"
        " function(mode) order = order .. 'b' .. mode return true end } }"
        " function g_game.onThree() return 1, 2, 3 end");
    g_lua.callGlobalField("g_game", "onTextMessage", 4);
    EXPECT_EQ(eval<std::string>("return order"), "a4b4");
    EXPECT_TRUE(g_lua.callGlobalField<bool>("g_game", "onTextMessage", 5));
    g_lua.callGlobalField("g_game", "onThree");
    EXPECT_EQ(g_lua.callGlobalField<int>("g_game", "onThree"), 3);
    EXPECT_EQ(g_lua.stackSize(), 0);
}

// A broken handler is logged, and the next event arrives as usual.
struct BrokenHandler
{
    std::string name;
    std::string handler;
    std::string logged;
};

void PrintTo(const BrokenHandler& c, std::ostream* out) { *out << c.name; }

class BrokenHandlerTest : public LuaEventCallsTest, public ::testing::WithParamInterface<BrokenHandler>
{};

TEST_P(BrokenHandlerTest, IsLoggedEachTimeAndTheNextEventArrives)
{
    const BrokenHandler& c = GetParam();
    run("g_game = { onNext = function() next_calls = (next_calls or 0) + 1 end } g_game.onBroken = " + c.handler +
        " w.onBroken = g_game.onBroken");
    for(int i = 0; i < 2; ++i) {
        g_lua.callGlobalField("g_game", "onBroken", 1);
        widget->callLuaField("onBroken", 1);
        g_lua.callGlobalField("g_game", "onNext");
    }
    EXPECT_EQ(logged(c.logged), 4);
    // one line a failure
    EXPECT_EQ(logged("Protected lua call failed: ") + logged("Lua exception: "), 4);
    EXPECT_EQ(eval<int>("return next_calls"), 2);
    EXPECT_EQ(g_lua.stackSize(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Handlers, BrokenHandlerTest,
    ::testing::Values(BrokenHandler{"Raises", "function() error('handler broke') end", "Lua exception: test:1: handler broke"},
                      BrokenHandler{"Number", "5", "attempt to call a non function value"},
                      BrokenHandler{"Text", "'text'", "attempt to call a non function value"},
                      BrokenHandler{"TableWithANumber", "{ 5 }", "attempt to call a non function"},
                      BrokenHandler{"TableMemberWithTwoResults", "{ function() return false, 1 end }",
                                    "function call didn't return the expected number of results"}),
    [](const ::testing::TestParamInfo<BrokenHandler>& info) { return info.param.name; });

TEST_F(LuaEventCallsTest, BeforeTheProcessingLoopEventsRunOnTheCallingThread)
{
    run("g_game = { onX = function(n) hit = n end } function w:onClick(n) clicked = n end");
    ASSERT_EQ(g_luaThreadNumber.load(), -1);
    std::thread([&] {
        g_lua.callGlobalField("g_game", "onX", 3);
        widget->callLuaField("onClick", 4);
    }).join();
    EXPECT_EQ(eval<int>("return hit"), 3);
    EXPECT_EQ(eval<int>("return clicked"), 4);
}

TEST_F(LuaEventCallsTest, OnlyAssignmentsOnTheObjectRevisitAMissingName)
{
    widget->callLuaField("onLate");
    run("function Widget:onLate() late = (late or 0) + 1 end");
    widget->callLuaField("onLate");
    EXPECT_TRUE(eval<bool>("return late == nil")); // the class method came after the miss
    // Any assignment of the name on the object, nil included, makes the next firing look again.
    run("w.onLate = nil");
    widget->callLuaField("onLate");
    EXPECT_EQ(eval<int>("return late"), 1);
    // Another object finds the class method at once.
    const auto other = std::make_shared<Widget>();
    other->callLuaField("onLate");
    EXPECT_EQ(eval<int>("return late"), 2);
}

// An object fired with a name it has no handler for, again and again, and then given one by each
// way the names it knows can change: the next firing reaches the handler.
struct NameChange
{
    const char* name;
    std::string event;
    void (*give)(Widget& target, const std::string& event);
};

class MissedNameChangeTest : public LuaEventCallsTest, public ::testing::WithParamInterface<NameChange>
{
};

// Another object with its own handler of the event, which counts its calls in "hits".
std::shared_ptr<Widget> objectHandling(const std::string& event)
{
    const auto other = std::make_shared<Widget>();
    g_lua.pushObject(other);
    g_lua.setGlobal("other");
    g_lua.loadBuffer("other." + event + " = function() hits = (hits or 0) + 1 end", "=test");
    g_lua.protectedCall(0, 0);
    return other;
}

void assignOnObject(Widget&, const std::string& event)
{
    g_lua.loadBuffer("w." + event + " = function() hits = (hits or 0) + 1 end", "=test");
    g_lua.protectedCall(0, 0);
}

TEST_P(MissedNameChangeTest, ReachesTheHandlerAtTheNextFiring)
{
    const NameChange& change = GetParam();
    for(int i = 0; i < 3; ++i) {
        widget->callLuaField(change.event);
        widget->callLuaField("onOther"); // a second missing name between the firings
        widget->callLuaField(change.event);
    }
    change.give(*widget, change.event);
    widget->callLuaField(change.event);
    widget->callLuaField(change.event);
    EXPECT_EQ(eval<int>("return hits or 0"), 2);
}

INSTANTIATE_TEST_SUITE_P(
    EveryWay, MissedNameChangeTest,
    ::testing::Values(NameChange{"AssignedOnTheObject", "onStyleApply", assignOnObject},
                      NameChange{"LongerThanAnyKeptName", "onAVeryLongEventNameOfManyWords", assignOnObject},
                      NameChange{"SharedFieldTable", "onStyleApply",
                                 [](Widget& target, const std::string& event) {
                                     target.shareFieldsTableOf(*objectHandling(event));
                                 }},
                      NameChange{"CopiedFields", "onStyleApply",
                                 [](Widget& target, const std::string& event) {
                                     target.copyFieldsOf(*objectHandling(event));
                                 }},
                      NameChange{"StoredByTheEngine", "onStyleApply",
                                 [](Widget& target, const std::string& event) {
                                     g_lua.loadBuffer("hits = (hits or 0) + 1", "=test");
                                     target.storeField(event);
                                 }}),
    [](const ::testing::TestParamInfo<NameChange>& info) { return std::string(info.param.name); });

// Misses remembered on the thread that ran the scripts before the processing loop are read by the
// processing thread; an assignment made there is seen at once.
TEST_F(LuaEventCallsTest, AMissRememberedOnAnotherThreadIsForgottenByAnAssignment)
{
    std::thread([&] {
        for(int i = 0; i < 3; ++i)
            widget->callLuaField("onStyleApply");
    }).join();
    g_luaThreadNumber = currentThreadNumber();
    widget->callLuaField("onStyleApply");
    run("function w:onStyleApply() hits = (hits or 0) + 1 end");
    widget->callLuaField("onStyleApply");
    EXPECT_EQ(eval<int>("return hits"), 1);
}

TEST_F(LuaEventCallsTest, AHandlerRemovedAfterItRanIsLookedForAgainEachTime)
{
    run("function w:onGone() gone = (gone or 0) + 1 end");
    widget->callLuaField("onGone");
    run("w.onGone = nil");
    widget->callLuaField("onGone");
    EXPECT_EQ(eval<int>("return gone"), 1);
    run("function Widget:onGone() gone = gone + 10 end");
    widget->callLuaField("onGone");
    EXPECT_EQ(eval<int>("return gone"), 11);
}

TEST_F(LuaEventCallsTest, AnEventRefusedDuringConstructionStaysSkippedUntilAssigned)
{
    g_lua.registerClass<EagerWidget, Widget>();
    run("function Widget:onSetup() setups = (setups or 0) + 1 end");
    const auto eager = std::make_shared<EagerWidget>();
    EXPECT_EQ(logged("(EagerWidget):luaCallLuaField: Calling lua during object construction is not allowed."), 1);
    eager->callLuaField("onSetup");
    EXPECT_TRUE(eval<bool>("return setups == nil"));
    g_lua.pushObject(eager);
    g_lua.setGlobal("eager");
    run("eager.onSetup = function(self) setups = self == eager end");
    eager->callLuaField("onSetup");
    EXPECT_TRUE(eval<bool>("return setups"));
}

TEST_F(LuaEventCallsTest, TheObjectOutlivesAHandlerThatDropsItsLastOwner)
{
    auto owned = std::make_shared<Widget>();
    Widget* const target = owned.get();
    const std::weak_ptr<Widget> watch = owned;
    g_lua.pushObject(std::move(owned));
    g_lua.setGlobal("only");
    run("function only:onDrop(x) only = nil collectgarbage() collectgarbage() self:setX(x) end");
    target->callLuaField("onDrop", 9);
    EXPECT_EQ(g_lua.stackSize(), 0);
    run("collectgarbage() collectgarbage()");
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(logged("Protected lua call failed"), 0);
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
