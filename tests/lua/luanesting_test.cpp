// Scripts that reach themselves again through the engine: the engine refuses a call into scripts
// nested deeper than its limit, logs it as a Lua error and unwinds, instead of running out of
// stack.

#include <thread>

#include "luatest.h"

namespace {

constexpr const char* Overflow = "C stack overflow: more than 200 nested calls into scripts";

class LuaNestingTest : public LuaTest
{
protected:
    void SetUp() override
    {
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

    // How deep a handler that fires itself again through the engine gets from the outermost call.
    int depthReached()
    {
        return eval<int>("depth = 0 deeper() return depth");
    }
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
