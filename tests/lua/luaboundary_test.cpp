// Scripts that misuse the engine's Lua interface: each case must end in a Lua error or a default
// value, with the engine's state intact, never in a crash.

#include <string>
#include <string_view>

#include "foundation/resources/resourcemanager.h"
#include "luatest.h"
#include "support/tempdir.h"

// A nested call into Lua that fails: the exception it raises empties the stack of the running
// native call, so a collection right after it may free whatever only that stack held.
static void failNestedCallAndCollect()
{
    g_lua.loadBuffer("error('nested failure')", "=nested");
    try {
        g_lua.protectedCall(0, 0);
    } catch(const LuaException&) {
    }
    g_lua.collectGarbage();
}

// An object whose method fires a script handler, as a widget setter does.
class HandlerOwner : public LuaObject
{
public:
    HandlerOwner() { ++alive; }
    ~HandlerOwner() override { --alive; }

    void fire()
    {
        callLuaField("onFire");
        g_lua.collectGarbage();
        aliveAfterHandler = alive;
        m_fired = true;
    }
    std::size_t viewLength(std::string_view text)
    {
        failNestedCallAndCollect();
        return std::string(text).size();
    }

    static inline int alive = 0;
    static inline int aliveAfterHandler = -1;

private:
    bool m_fired{false};
};

namespace {

class Texts
{
public:
    std::size_t length(std::string_view text)
    {
        failNestedCallAndCollect();
        return std::string(text).size();
    }
};
Texts g_texts;

class LuaBoundaryTest : public LuaTest
{
protected:
    void SetUp() override
    {
        g_resources.init(nullptr);
        ASSERT_TRUE(g_resources.addSearchPath(dir.path().string()));
        LuaTest::SetUp();
        registerTestClasses();
        g_lua.registerClass<HandlerOwner>();
        g_lua.bindClassStaticFunction<HandlerOwner>("create", [] { return std::make_shared<HandlerOwner>(); });
        g_lua.bindClassMemberFunction<HandlerOwner>("fire", &HandlerOwner::fire);
        g_lua.bindClassMemberFunction<HandlerOwner>("viewLength", &HandlerOwner::viewLength);
        g_lua.registerSingleton("g_texts");
        g_lua.bindSingletonFunction("g_texts", "length", &Texts::length, &g_texts);
        g_lua.bindGlobalFunction("viewLength", [](std::string_view text) {
            failNestedCallAndCollect();
            return std::string(text).size();
        });
    }
    void TearDown() override
    {
        LuaTest::TearDown();
        g_resources.terminate();
    }

    TempDir dir;
};

TEST_F(LuaBoundaryTest, AMethodsObjectLivesThroughAFailingHandlerAndACollection)
{
    HandlerOwner::aliveAfterHandler = -1;
    run("function HandlerOwner.onFire() error('handler failed') end HandlerOwner.create():fire()");
    EXPECT_EQ(HandlerOwner::aliveAfterHandler, 1);
    EXPECT_EQ(logged("handler failed"), 1); // by the protected call, with its traceback
    g_lua.collectGarbage();
    EXPECT_EQ(HandlerOwner::alive, 0);
}

// A 10 MB text only the call's stack holds; its bytes must stay readable through the call.
TEST_F(LuaBoundaryTest, ViewArgumentsSurviveAFailingNestedCallAndACollection)
{
    const std::string_view calls[] = {"viewLength(text())", "g_texts.length(text())", "HandlerOwner.create():viewLength(text())"};
    for(std::string_view call : calls) {
        const std::string code = "local function text() return string.rep('v', 10 * 1024 * 1024) end return " + std::string(call);
        EXPECT_EQ(eval<double>(code), 10 * 1024 * 1024) << call;
    }
}

TEST_F(LuaBoundaryTest, ScriptLoadersWithNoArgumentsRaiseOrReturnAMessage)
{
    const struct
    {
        std::string_view call;
        std::string_view expected; // what the call gives, after the values below it are checked
    } cases[] = {
        {"pcall(dofile)", "false"},
        {"pcall(loadfile)", "false"},
        {"pcall(dofiles)", "true"}, // the root directory, which holds no script
        {"pcall(package.loaders[5])", "true"},
    };
    for(const auto& c : cases) {
        const std::string code = "local a, b = 'a', 'b' local ok = " + std::string(c.call) + " return a .. b .. tostring(ok)";
        EXPECT_EQ(eval<std::string>(code), "ab" + std::string(c.expected)) << c.call;
    }
    const std::string reason = eval<std::string>("return package.loaders[5]()");
    EXPECT_TRUE(reason.starts_with("\n\t")) << reason;
}

// Metamethods called by hand with missing or foreign values.
TEST_F(LuaBoundaryTest, ClassMetamethodsCalledByHandLeaveLuaIntact)
{
    const std::string_view calls[] = {
        "Widget_mt.__index()",
        "Widget_mt.__newindex()",
        "Widget_mt.__index(1)",
        "Widget_mt.__newindex(1, 'onX')",
        "Widget_mt.__eq()",
        "Widget_mt.__gc()",
        "Widget_mt.__gc(io.stdout)",
    };
    for(std::string_view call : calls) {
        run("pcall(function() " + std::string(call) + " end)");
        EXPECT_EQ(eval<std::string>("local t = {} return type(t.missing) .. type(rawget(_G, 'nothing'))"), "nilnil") << call;
        EXPECT_EQ(eval<std::string>("local w = Widget.create() w:setText('t') return w:getText()"), "t") << call;
    }
}

TEST_F(LuaBoundaryTest, FieldMethodTablesRefuseWritesIntoNonTables)
{
    const std::string_view calls[] = {
        "getmetatable(LuaObject_fieldmethods).__newindex(1, 'x', 1)",
        "getmetatable(Widget_fieldmethods).__newindex()",
        "getmetatable(Widget_fieldmethods).__newindex('s', 'get_x', 1)",
    };
    for(std::string_view call : calls) {
        const std::string message = eval<std::string>("local ok, e = pcall(function() " + std::string(call) + " end) return e");
        EXPECT_NE(message.find("table expected"), std::string::npos) << call << ": " << message;
    }
    run("function Widget_fieldmethods.get_answer() return 42 end");
    EXPECT_EQ(eval<int>("return Widget.create().answer"), 42);
}

TEST_F(LuaBoundaryTest, FinalizerErrorsAreLoggedAndTheCollectionGoesOn)
{
    run("local failing = newproxy(true) getmetatable(failing).__gc = function() error('finalizer failed') end"
        " local other = newproxy(true) getmetatable(other).__gc = function() otherCollected = true end"
        " failing, other = nil, nil");
    g_lua.collectGarbage();
    EXPECT_EQ(logged("Lua exception during garbage collection: "), 1);
    EXPECT_EQ(logged("finalizer failed"), 1);
    EXPECT_TRUE(eval<bool>("return otherCollected"));
    EXPECT_EQ(g_lua.stackSize(), 0);
}

TEST_F(LuaBoundaryTest, GetFieldsTableWithNoObjectGivesNil)
{
    EXPECT_EQ(eval<std::string>("local a, b = 'a', 'b' local ok, t = pcall(LuaObject.getFieldsTable) return a .. b .. tostring(ok) .. type(t)"),
              "abtruenil");
    EXPECT_EQ(eval<std::string>("local w = Widget.create() w.x = 1 return type(LuaObject.getFieldsTable(w))"), "table");
}

// The engine stores into tables that scripts can reach (an object's field table, the globals)
// from its own code, outside any Lua call: a metamethod the script gave the table runs, and when
// it raises, the error is logged and the engine goes on with the value not stored.
// The engine looks up an object's handler from its own code, outside any Lua call: the object's
// field table, the accessor tables and the class tables may all carry a script's metamethods. A
// raising one costs a log line and finds no handler; one that answers is followed as Lua would.
TEST_F(LuaBoundaryTest, EngineLookupsOfHandlersNeverUnwind)
{
    const struct
    {
        const char* name;
        const char* prepare; // the object is w, with a field table; `raise` raises, `count` counts
        const char* undo;
        int calls;  // of the handler
        int errors; // lines of "refused onFoo"
    } cases[] = {
        {"a field table whose __index raises", "setmetatable(w:getFieldsTable(), {__index = raise})", "", 0, 1},
        {"a field table whose __index chain of tables holds it",
         "setmetatable(w:getFieldsTable(), {__index = setmetatable({}, {__index = {onFoo = count}})})", "", 1, 0},
        {"a field table whose __index function gives it",
         "setmetatable(w:getFieldsTable(), {__index = function() return count end})", "", 1, 0},
        {"a class table whose __index raises", "saved = getmetatable(Widget).__index getmetatable(Widget).__index = raise",
         "getmetatable(Widget).__index = saved", 0, 1},
        {"a name with an accessor and a field table whose __index raises",
         "LuaObject_fieldmethods.set_onFoo = function(self, v) end setmetatable(w:getFieldsTable(), {__index = raise})",
         "LuaObject_fieldmethods.set_onFoo = nil", 0, 1},
        {"a name with an accessor and the handler in a base class",
         "LuaObject_fieldmethods.set_onFoo = function(self, v) end LuaObject.onFoo = count",
         "LuaObject_fieldmethods.set_onFoo = nil LuaObject.onFoo = nil", 1, 0},
    };
    run("calls = 0 count = function() calls = calls + 1 end raise = function(_, k) error('refused ' .. k) end");
    for(const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = logged("refused onFoo");
        const auto widget = std::make_shared<Widget>();
        g_lua.pushObject(widget);
        g_lua.setGlobal("w");
        run(std::string("calls = 0 w.bar = 1 ") + c.prepare);
        widget->callLuaField("onFoo");
        EXPECT_EQ(g_lua.stackSize(), 0);
        EXPECT_EQ(eval<int>("return calls"), c.calls);
        EXPECT_EQ(logged("refused onFoo") - before, c.errors);
        run(c.undo);
    }
    // Inside a script's own read the error stays the script's.
    run("setmetatable(w:getFieldsTable(), {__index = raise})");
    EXPECT_EQ(eval<std::string>("local ok, e = pcall(function() return w.onFoo end) return tostring(ok) .. ' ' .. e"),
              "false test:1: refused onFoo");
}

TEST_F(LuaBoundaryTest, EngineStoresIntoScriptTablesNeverUnwind)
{
    const struct
    {
        const char* name;
        const char* prepare; // the object is w; its field table exists
        const char* stored;  // what the table holds under "foo" afterwards
        int errors;          // lines of "refused foo"
    } cases[] = {
        {"a plain table", "", "7", 0},
        {"a raising metamethod", "setmetatable(t, {__newindex = function(_, k) error('refused ' .. k) end})", "nil", 1},
        {"a raising metamethod, the key present", "rawset(t, 'foo', 1) setmetatable(t, {__newindex = function(_, k) error('refused ' .. k) end})",
         "7", 0},
        {"a metamethod that stores", "setmetatable(t, {__newindex = function(t, k, v) rawset(t, k, v * 2) end})", "14", 0},
        {"a table as metamethod", "other = {} setmetatable(t, {__newindex = other})", "nil", 0},
    };
    for(const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = logged("refused foo");
        const auto widget = std::make_shared<Widget>();
        g_lua.pushObject(widget);
        g_lua.setGlobal("w");
        run(std::string("w.bar = 1 t = w:getFieldsTable() ") + c.prepare);
        g_lua.pushInteger(7);
        widget->storeField("foo");
        EXPECT_EQ(g_lua.stackSize(), 0);
        EXPECT_EQ(eval<std::string>("return tostring(rawget(t, 'foo'))"), c.stored);
        EXPECT_EQ(logged("refused foo") - before, c.errors);
    }
    EXPECT_EQ(eval<int>("return other.foo"), 7);

    // A global registered while the globals refuse new names, and a store into a value that is
    // no table: logged, the stack as it was.
    run("setmetatable(_G, {__newindex = function(_, k) error('refused global ' .. k) end})");
    g_lua.registerGlobalFunction("late", [](LuaInterface*) { return 0; });
    EXPECT_EQ(logged("refused global late"), 1);
    g_lua.pushNil();
    g_lua.pushInteger(1);
    g_lua.setField("x");
    EXPECT_EQ(g_lua.stackSize(), 1);
    g_lua.pop();
    EXPECT_EQ(logged("attempt to index a nil value"), 1);
    run("setmetatable(_G, nil)");
}

} // namespace
