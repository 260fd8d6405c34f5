// Scripts that reach themselves again through the engine: the engine refuses a call into scripts
// nested deeper than its limit, logs it as a Lua error and unwinds, instead of running out of
// stack.

#include <thread>

#include "foundation/log/logger.h"
#include "foundation/resources/resourcemanager.h"
#include "luatest.h"
#include "support/tempdir.h"

namespace {

constexpr const char* Overflow = "C stack overflow: more than 200 nested calls into scripts";

class LuaNestingTest : public LuaTest
{
protected:
    void SetUp() override
    {
        g_resources.init(nullptr);
        ASSERT_TRUE(g_resources.addSearchPath(dir.path().string()));
        LuaTest::SetUp();
        // Calls the Lua function given back through the engine, as an event handler is called.
        g_lua.registerGlobalFunction("callBack", [](LuaInterface* lua) {
            lua->pushValue(1);
            lua->dispatchCall(0, 0);
            return 0;
        });
        // The same, letting the failure of the call travel back to the script as a Lua error.
        g_lua.registerGlobalFunction("callBackRaising", [](LuaInterface* lua) {
            lua->pushValue(1);
            lua->protectedCall(0, 0);
            return 0;
        });
        run("depth = 0 function deeper() depth = depth + 1 callBack(deeper) end");
    }

    void TearDown() override
    {
        LuaTest::TearDown();
        g_resources.terminate();
    }

    // How deep a handler that fires itself again through the engine gets from the outermost call.
    int depthReached()
    {
        return eval<int>("depth = 0 deeper() return depth");
    }

    TempDir dir;
};

TEST_F(LuaNestingTest, AHandlerThatCallsItselfThroughTheEngineStopsAtTheLimit)
{
    // the chunk itself is the first call into scripts, and its call of the function is no call
    // through the engine
    EXPECT_EQ(depthReached(), 200);
    EXPECT_EQ(logged(std::string("Lua exception: ") + Overflow), 1);
    EXPECT_EQ(g_lua.stackSize(), 0);
}

// The count goes back down whichever way a call ends: after the refusal, after errors that unwind
// every level and after a script's own pcall of them, the next chain gets as deep as the first.
TEST_F(LuaNestingTest, TheCountIsRestoredOnEveryWayOut)
{
    const int first = depthReached();
    // The last levels of each chain let the failure travel back as a Lua error through them,
    // below that it is logged and dropped, as an event handler's is.
    run("function on(f) if depth >= 190 then callBackRaising(f) else callBack(f) end end");
    const char* const unwinding[] = {
        // the refusal
        "depth = 0 function raising() depth = depth + 1 on(raising) end raising()",
        // a script error deep in the chain
        "depth = 0 function failing() depth = depth + 1 if depth == 195 then error('bottom') end on(failing) end failing()",
        // the refusal, caught by the script itself a few levels up
        "depth = 0 function caught() depth = depth + 1 if depth == 195 then pcall(callBackRaising, caught) else on(caught) end end"
        " caught()",
    };
    for(const char* chain : unwinding) {
        SCOPED_TRACE(chain);
        try {
            run(chain);
        } catch(const LuaException&) {
        }
        g_lua.clearStack();
        EXPECT_EQ(depthReached(), first);
    }
}

// Every way from the engine into scripts counts against the same limit: a script that comes back
// to one of them from inside it ends at the limit, however it nests (a fresh coroutine at each
// level has a fresh Lua stack, so only the engine's count stops it), and the count is as before.
TEST_F(LuaNestingTest, EveryEntryIntoScriptsCountsAgainstTheLimit)
{
    g_lua.registerGlobalFunction("traced", [](LuaInterface*) {
        g_logger.traceError("traced");
        return 0;
    });
    g_lua.registerGlobalFunction("throwing", [](LuaInterface*) -> int { throw LuaException("thrown"); });
    g_lua.registerGlobalFunction("fire", [](LuaInterface*) {
        g_lua.callGlobalField<void>("holder", "onEvent");
        return 0;
    });
    g_lua.registerGlobalFunction("collect", [](LuaInterface*) {
        g_lua.collectGarbage();
        return 0;
    });
    // Stores into the global "holder" from the engine, as an object's field is stored.
    g_lua.registerGlobalFunction("store", [](LuaInterface* lua) {
        lua->getGlobal("holder");
        lua->pushInteger(1);
        lua->setField("x");
        lua->pop();
        return 0;
    });
    // Fires an event of the object from the engine, as a widget's setter does.
    registerTestClasses();
    const auto object = std::make_shared<Widget>();
    g_lua.pushObject(object);
    g_lua.setGlobal("object");
    g_lua.registerGlobalFunction("fireObject", [watched = std::weak_ptr<Widget>(object)](LuaInterface*) {
        if(const auto fired = watched.lock())
            fired->callLuaField("onEvent");
        return 0;
    });
    dir.write("itself.lua", "dofile('/itself.lua')");
    dir.write("itselfinacoroutine.lua", "coroutine.wrap(function() dofile('/itselfinacoroutine.lua') end)()");
    dir.write("loop/again.lua", "dofiles('/loop')");
    dir.write("fails.lua", "error('fails')");
    struct Row
    {
        const char* entry;
        const char* script; // sets done once the engine gave the control back
        int refusals;       // logged
    };
    const Row rows[] = {
        {"a traceback for a traced log line", "debug.traceback = function(m) traced() return m end traced() done = true", 0},
        {"a traceback for a failed native call", "debug.traceback = function(m) pcall(throwing) return m end pcall(throwing) done = true",
         0},
        {"a handler lookup", "holder = setmetatable({}, {__index = function() fire() end}) fire() done = true", 1},
        {"a handler lookup, a coroutine each level",
         "holder = setmetatable({}, {__index = function() coroutine.wrap(fire)() end}) fire() done = true", 1},
        {"dofile", "pcall(dofile, '/itself.lua') done = true", 1},
        {"dofile, a coroutine each level", "pcall(dofile, '/itselfinacoroutine.lua') done = true", 1},
        {"dofiles", "pcall(dofiles, '/loop') done = true", 1},
        {"a collection's finalizer",
         "local p = newproxy(true) getmetatable(p).__gc = function() callBack(function() finalized = true end) end p = nil"
         " depth = 0 function collecting() depth = depth + 1 if depth == 199 then collect() else callBack(collecting) end end"
         " collecting() done = not finalized",
         1},
        {"an object's handler lookup",
         "object.x = 1 setmetatable(object:getFieldsTable(), {__index = function() fireObject() end}) fireObject() done = true", 1},
        {"an engine store", "holder = setmetatable({}, {__newindex = function() store() end}) store() done = true", 1},
        {"errors out of dofile", "for i = 1, 300 do pcall(dofile, '/fails.lua') end done = true", 0},
    };
    run("savedTraceback = debug.traceback");
    const int first = depthReached();
    for(const Row& row : rows) {
        SCOPED_TRACE(row.entry);
        const int before = logged(Overflow);
        run(std::string("done = false ") + row.script);
        g_lua.clearStack();
        EXPECT_TRUE(eval<bool>("return done"));
        EXPECT_EQ(logged(Overflow) - before, row.refusals);
        run("debug.traceback, holder = savedTraceback, nil");
        EXPECT_EQ(depthReached(), first);
    }
}

// The limit guards the stack of the thread that runs the calls: a chain that another thread runs
// while this one is deep in calls of its own counts from nothing.
TEST_F(LuaNestingTest, EachThreadCountsItsOwnCalls)
{
    g_lua.registerGlobalFunction("onAnotherThread", [](LuaInterface* lua) {
        lua->pushValue(1);
        std::thread([lua] { lua->dispatchCall(0, 0); }).join();
        return 0;
    });
    run("function down(n) if n == 0 then onAnotherThread(deeper) else callBack(function() down(n - 1) end) end end");
    const int here = depthReached();
    EXPECT_EQ(eval<int>("depth = 0 down(100) return depth"), here);
}

} // namespace
