/*
 * Functions are called from C++ through protectedCall and dispatchCall, and the results, the log
 * and the stack size are checked afterwards. The callee is pushed first and its arguments above
 * it; both calls consume them and return the number of results left. protectedCall logs a script
 * error and throws it, whereas dispatchCall logs the failure and gives nils in place of results.
 * Casts and tracebacks, which those error messages are built on, are covered at the end.
 */
#include "luatest.h"

namespace {

using LuaCallsTest = LuaTest;

TEST_F(LuaCallsTest, ProtectedCallPadsOrTruncatesResults)
{
    struct Case
    {
        const char* function;
        int asked;
        const char* expected; // the results, joined
    };
    const Case cases[] = {
        {"return function() return 'a' end", 2, "a,nil"},
        {"return function() return 'a', 'b', 'c' end", 2, "a,b"},
        {"return function() end", 1, "nil"},
        {"return function() return 'a', 'b' end", 0, ""},
    };
    for(const auto& c : cases) {
        run(c.function);
        // run leaves the function its chunk returned on the stack, where the call picks it up.
        ASSERT_EQ(g_lua.protectedCall(0, c.asked), c.asked);
        std::string joined;
        // Negative indices count from the top, so for two results -2 is the first and -1 the
        // second.
        for(int i = -c.asked; i < 0; ++i)
            joined += (joined.empty() ? "" : ",") + (g_lua.isNil(i) ? std::string("nil") : g_lua.toString(i));
        EXPECT_EQ(joined, c.expected) << c.function;
        g_lua.clearStack();
    }
    run("return function(...) return select('#', ...) end");
    g_lua.pushInteger(1);
    g_lua.pushInteger(2);
    // Asking for -1 keeps as many results as the function returns: here one, the argument count 2.
    EXPECT_EQ(g_lua.protectedCall(2, -1), 1);
    EXPECT_EQ(g_lua.popInteger(), 2);
    EXPECT_EQ(g_lua.stackSize(), 0);
}

TEST_F(LuaCallsTest, LuaErrorIsLoggedWithTracebackAndThrown)
{
    // A leading @ marks the chunk name as a file name; Lua drops it, so the message begins with
    // /mod/fail.lua:1.
    g_lua.loadBuffer("local function fail() error('boom') end\nfail()", "@/mod/fail.lua");
    try {
        g_lua.protectedCall(0, 0);
        FAIL() << "no exception";
    } catch(const LuaException& e) {
        EXPECT_TRUE(std::string_view(e.what()).starts_with("LUA ERROR:\n/mod/fail.lua:1: boom\nstack traceback:")) << e.what();
    }
    EXPECT_EQ(logged("Lua exception: /mod/fail.lua:1: boom\nstack traceback:"), 1);
    EXPECT_EQ(g_lua.stackSize(), 0);
}

TEST_F(LuaCallsTest, TableErrorValueGivesTheTracebackOfAnEmptyText)
{
    // The error value is a table and has no text, so the message part before the traceback is
    // empty.
    g_lua.loadBuffer("error({})", "=t");
    EXPECT_THROW(g_lua.protectedCall(0, 0), LuaException);
    EXPECT_EQ(logged("Lua exception: \nstack traceback:"), 1);
}

TEST_F(LuaCallsTest, DispatchCallOverATableStopsAtTheFirstTrue)
{
    run("calls = '' handlers = {"
        " function(x) calls = calls .. 'a' .. x end,"
        " function(x) calls = calls .. 'b' .. x; return true end,"
        " function(x) calls = calls .. 'c' .. x end }");
    g_lua.getGlobal("handlers");
    g_lua.pushString("!");
    // The handlers run in order with the same argument. The first returns nothing, so the second
    // runs; its true ends the walk, and the third never adds its 'c'.
    ASSERT_EQ(g_lua.dispatchCall(1, 1), 1);
    EXPECT_TRUE(g_lua.popBoolean());
    EXPECT_EQ(eval<std::string>("return calls"), "a!b!");

    run("handlers = { function() end, function() return false end }");
    g_lua.getGlobal("handlers");
    // When no handler returns true, the call still leaves one result, false.
    ASSERT_EQ(g_lua.dispatchCall(0, -1), 1);
    EXPECT_FALSE(g_lua.popBoolean());
    EXPECT_EQ(g_lua.stackSize(), 0);
}

TEST_F(LuaCallsTest, DispatchCallFailuresAreLoggedAndGiveNils)
{
    struct Case
    {
        const char* callee;
        int asked;
        const char* message;
    };
    // Unlike protectedCall, dispatchCall does not cut surplus results: two values where one was
    // asked count as a failure.
    const Case cases[] = {
        {"return { function() end, 5 }", 1, "attempt to call a non function"},
        {"return 5", 2, "attempt to call a non function value"},
        {"return function() return 1, 2 end", 1, "function call didn't return the expected number of results"},
        {"return function() error('handler broke') end", 1, "handler broke"},
    };
    for(const auto& c : cases) {
        run(c.callee);
        // The asked number of nils is there even after a failure, so a caller can pop a fixed
        // count.
        ASSERT_EQ(g_lua.dispatchCall(0, c.asked), c.asked) << c.callee;
        for(int i = 1; i <= c.asked; ++i)
            EXPECT_TRUE(g_lua.isNil(-i)) << c.callee;
        g_lua.clearStack();
        // once: by the protected call for a script's error, by the dispatch for the others
        EXPECT_EQ(logged("Protected lua call failed: LUA ERROR") + logged("Lua exception: "), 1) << c.callee;
        EXPECT_GE(logged(c.message), 1) << c.callee;
        // A fresh state and log for the next case; the exact count of 1 above would otherwise
        // include earlier failures.
        g_lua.terminate();
        SetUp();
    }
}

// A nil callee means there is no handler, which is no failure: the arguments are removed, the
// asked nils are pushed and nothing is logged.
TEST_F(LuaCallsTest, DispatchCallOfNilPopsEverything)
{
    g_lua.pushNil();
    for(int i = 0; i < 3; ++i)
        g_lua.pushInteger(i);
    EXPECT_EQ(g_lua.dispatchCall(3, 0), 0);
    EXPECT_EQ(g_lua.stackSize(), 0);
    g_lua.pushNil();
    EXPECT_EQ(g_lua.dispatchCall(0, 2), 2);
    EXPECT_EQ(g_lua.stackSize(), 2);
    EXPECT_EQ(logged("Protected lua call failed"), 0);
}

TEST_F(LuaCallsTest, HandlerFailureIsLoggedOnceWithItsTraceback)
{
    run("return function() error('once') end");
    g_lua.dispatchCall(0, 0);
    EXPECT_EQ(logged("once"), 1);
    EXPECT_EQ(logged("Lua exception: test:1: once\nstack traceback:"), 1);
    EXPECT_EQ(logged("Protected lua call failed"), 0);
}

TEST_F(LuaCallsTest, TracebackOfAMessage)
{
    EXPECT_TRUE(g_lua.traceback("msg", 0).starts_with("msg\nstack traceback:"));
    // The function is looked up when the traceback is made, so a script can replace it; a result
    // that is not a string gives an empty text.
    run("debug.traceback = function() return 5 end");
    EXPECT_EQ(g_lua.traceback("msg", 0), "");
}

TEST_F(LuaCallsTest, BadValueCastNamesBothTypesAndLeavesTheStack)
{
    g_lua.pushString("abc");
    try {
        g_lua.castValue<int>(-1);
        FAIL() << "no exception";
    } catch(const LuaBadValueCastException& e) {
        EXPECT_TRUE(std::string_view(e.what()).starts_with("LUA ERROR: attempt to cast a 'string' lua value to 'int'")) << e.what();
    }
    // The failed cast leaves the value in place, so removing it stays the caller's job.
    EXPECT_EQ(g_lua.stackSize(), 1);
}

} // namespace
