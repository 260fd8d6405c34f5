/*
 * Exercises the Lua state wrapper directly: loading chunks, expressions and sandboxes, weak
 * references, source paths and behaviour across threads, C++ exceptions and garbage collection.
 * The tests mix Lua chunks run through the fixture with direct stack operations on g_lua. Because
 * they share one stack within a test, the values pushed and popped must balance, and several tests
 * end by checking that the stack is empty.
 */
#include <stdexcept>
#include <thread>

#include "foundation/dispatch/eventdispatcher.h"
#include "foundation/dispatch/threadnumber.h"
#include "luatest.h"

namespace {

using LuaStateTest = LuaTest;

TEST_F(LuaStateTest, SyntaxErrorsThrowWithTheMessageAndLeaveNothing)
{
    // This value has nothing to do with the load. It is there so that the final stack check shows
    // the exception removing older entries too, not just those of the failed load.
    g_lua.pushInteger(7);
    try {
        g_lua.loadBuffer("x = = 1", "@/mod/a.lua");
        FAIL() << "no exception";
    } catch(const LuaException& e) {
        EXPECT_TRUE(std::string_view(e.what()).starts_with("LUA ERROR: /mod/a.lua:1:")) << e.what();
        EXPECT_NE(std::string_view(e.what()).find("stack traceback:"), std::string_view::npos);
    }
    EXPECT_EQ(g_lua.stackSize(), 0); // the exception empties the stack of the current call
}

TEST_F(LuaStateTest, LoadFunctionAndEvaluateExpressionLeaveNoGlobals)
{
    run("t = { x = 42 }");
    // A text that does not start with "function" is taken as a body whose first argument is called
    // self, so the table pushed next supplies x.
    g_lua.loadFunction("return self.x");
    g_lua.getGlobal("t");
    EXPECT_EQ(g_lua.protectedCall(1, 1), 1);
    EXPECT_EQ(g_lua.popInteger(), 42);

    // A complete function expression keeps its own parameter names: 2 and 3 arrive as a and b.
    g_lua.loadFunction("function(a, b) return a + b end");
    g_lua.pushInteger(2);
    g_lua.pushInteger(3);
    g_lua.protectedCall(2, 1);
    EXPECT_EQ(g_lua.popInteger(), 5);

    // Empty text still leaves one value, nil, so a caller pops a result in either case.
    // evaluateExpression keeps the same rule below.
    g_lua.loadFunction("");
    EXPECT_TRUE(g_lua.isNil());
    g_lua.pop();

    g_lua.evaluateExpression("1 + 2");
    EXPECT_EQ(g_lua.popInteger(), 3);
    g_lua.evaluateExpression("");
    EXPECT_TRUE(g_lua.isNil());
    g_lua.pop();

    EXPECT_TRUE(eval<bool>("return __func == nil and __exp == nil"));
    EXPECT_EQ(g_lua.stackSize(), 0);
}

TEST_F(LuaStateTest, SandboxKeepsGlobalsOutOfTheTrueGlobals)
{
    const int sandbox = g_lua.newSandboxEnvironment();
    g_lua.setThreadEnvironment(sandbox);
    // The assignment lands in the sandbox table, while print is still readable from inside it. The
    // environment is put back right after, or the following chunks would run in the sandbox as
    // well.
    run("moduleGlobal = 5; seenPrint = print");
    g_lua.setThreadEnvironment(g_lua.getGlobalEnvironmentRef());

    EXPECT_TRUE(eval<bool>("return moduleGlobal == nil"));
    g_lua.getRef(sandbox);
    g_lua.getField("moduleGlobal");
    EXPECT_EQ(g_lua.popInteger(), 5);
    g_lua.getField("seenPrint");
    g_lua.getGlobal("print");
    // The stack holds the sandbox, its copy of print and the global print. Raw equality shows that
    // both are the same function, and the pop removes the three values.
    EXPECT_TRUE(lua_rawequal(g_lua.getLuaState(), -1, -2));
    g_lua.pop(3);

    g_lua.getRef(sandbox);
    g_lua.clearTable(-1);
    // A nil key asks for the first entry. On an empty table next consumes the key and pushes
    // nothing, so the one pop that follows removes the table itself.
    g_lua.pushNil();
    EXPECT_FALSE(g_lua.next(-2));
    g_lua.pop();
}

TEST_F(LuaStateTest, ClearTableRemovesEveryKey)
{
    run("big = {} for i = 1, 100 do big[i] = i; big['k' .. i] = i end");
    g_lua.getGlobal("big");
    g_lua.clearTable(-1);
    g_lua.pop();
    EXPECT_TRUE(eval<bool>("return next(big) == nil"));
}

TEST_F(LuaStateTest, WeakReferencesDoNotKeepValuesAlive)
{
    run("return {}");
    // makeWeakRef takes the value off the stack, so nothing refers to this table any longer and
    // the collection can reclaim it. The second table survives through the global held.
    const int id = g_lua.makeWeakRef();
    run("held = {}");
    g_lua.getGlobal("held");
    const int heldId = g_lua.makeWeakRef();
    g_lua.collectGarbage();

    g_lua.getWeakRef(id);
    EXPECT_TRUE(g_lua.isNil());
    g_lua.getWeakRef(heldId);
    EXPECT_TRUE(g_lua.isTable());
    g_lua.pop(2);
    EXPECT_EQ(g_lua.stackSize(), 0);
}

TEST_F(LuaStateTest, WeakIdsWrapToZeroAndSkipLiveIds)
{
    run("keep = {}");
    // Ids count up from the last one: 2147483645 gives 2147483646, and the step after that goes to
    // 0, so ids do not become negative. The global keep holds the table, which keeps each id made
    // here alive.
    g_lua.setLastWeakRefId(2147483645);
    g_lua.getGlobal("keep");
    EXPECT_EQ(g_lua.makeWeakRef(), 2147483646);
    g_lua.getGlobal("keep");
    EXPECT_EQ(g_lua.makeWeakRef(), 0);
    g_lua.getGlobal("keep");
    EXPECT_EQ(g_lua.makeWeakRef(), 1);

    // Wrapping again meets 0 and 1 still alive: the next free id is 2.
    g_lua.setLastWeakRefId(2147483646);
    g_lua.getGlobal("keep");
    EXPECT_EQ(g_lua.makeWeakRef(), 2);
}

TEST_F(LuaStateTest, FunctionSourcePathsFollowTheChunkName)
{
    const std::pair<const char*, const char*> cases[] = {
        {"@/modules/game/game.lua", "/modules/game"},
        {"@/init.lua", ""},
        {"@init.lua", "init.lua"},
        {"=stdin", ""},
    };
    for(const auto& [chunk, expected] : cases) {
        g_lua.loadBuffer("return 1", chunk);
        // getFunctionSourcePath also removes the loaded function, which is why the stack is empty
        // after the loop. A name with a directory yields that directory, and one without a slash
        // comes back whole.
        EXPECT_EQ(g_lua.getFunctionSourcePath(), expected) << chunk;
    }
    EXPECT_EQ(g_lua.stackSize(), 0);
}

TEST_F(LuaStateTest, CurrentSourcePathAndLocationOfRunningCode)
{
    g_lua.registerGlobalFunction("whereAmI", [](LuaInterface* lua) {
        lua->pushString(lua->getCurrentSourcePath());
        lua->pushString(lua->getSourceLocation(1));
        return 2;
    });
    g_lua.loadBuffer("\nlocal path, location = whereAmI() return path, location", "@/modules/client/client.lua");
    ASSERT_EQ(g_lua.protectedCall(0, 2), 2);
    EXPECT_EQ(g_lua.toString(-2), "/modules/client");
    EXPECT_EQ(g_lua.toString(-1), "/modules/client/client.lua:2");
    g_lua.pop(2);
    EXPECT_EQ(g_lua.getCurrentSourcePath(), ""); // no Lua function on the call stack
    EXPECT_EQ(g_lua.getSourceLocation(0), ":0");
}

TEST_F(LuaStateTest, CurrentSourcePathOffTheLuaThreadWarnsAndGivesNothing)
{
    ensureDispatcher();
    // Registers this thread as the one that may use Lua, which makes the call from the std::thread
    // below a foreign one. Joining before the poll ensures that the warning is already queued.
    g_luaThreadNumber = currentThreadNumber();
    std::string offThread = "unset";
    std::thread([&] { offThread = g_lua.getCurrentSourcePath(); }).join();
    g_dispatcher.poll(); // the warning of the other thread is logged here
    EXPECT_EQ(offThread, "");
    EXPECT_EQ(logged("GetCurrentSourcePath is being called outside the context of the lua call."), 1);

    g_luaThreadNumber = -1; // no thread registered: any thread may use Lua
    std::thread([&] { offThread = g_lua.getCurrentSourcePath(); }).join();
    EXPECT_EQ(logged("GetCurrentSourcePath is being called outside"), 1);
}

// LuaJIT on x86-64 Linux unwinds with the system unwinder: a C++ exception from a host function
// reaches lua_pcall as an error, and the state stays usable.
int throwingHostFunction(lua_State*) { throw std::runtime_error("thrown in C++"); }

TEST_F(LuaStateTest, CppExceptionsCrossLuaFramesSafely)
{
    lua_State* L = g_lua.getLuaState();
    lua_pushcfunction(L, throwingHostFunction);
    EXPECT_NE(lua_pcall(L, 0, 0, 0), 0);
    // The failed lua_pcall leaves its error value on the stack, and it has to go before the state
    // is used again.
    g_lua.clearStack();
    EXPECT_EQ(eval<int>("return 1 + 1"), 2);
}

TEST_F(LuaStateTest, NestedCollectionFromAFinalizerReturnsAtOnce)
{
    g_lua.registerGlobalFunction("collectAgain", [](LuaInterface* lua) {
        lua->collectGarbage();
        return 0;
    });
    // Only userdata run __gc in LuaJIT, hence newproxy, and clearing p drops the last reference.
    // The flag is set after collectAgain, so it proves that the nested call returned and the
    // finalizer ran on to its end.
    run("local p = newproxy(true); getmetatable(p).__gc = function() collectAgain(); finalized = true end; p = nil");
    g_lua.collectGarbage();
    EXPECT_TRUE(eval<bool>("return finalized"));
}

} // namespace
