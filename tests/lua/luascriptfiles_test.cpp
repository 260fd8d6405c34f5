/*
 * Checks how scripts are loaded from a resource search path with runScript, dofile, loadfile,
 * require and dofiles, and how a relative path resolves against the script that uses it. Each test
 * writes small scripts into a temporary directory that serves as the search path, runs them
 * through g_lua and looks at what they leave behind: globals, return values, error messages or log
 * lines. The fixture brings the resources up before the Lua state and takes them down after it.
 */
#include "foundation/resources/resourcemanager.h"
#include "luatest.h"
#include "support/tempdir.h"

namespace {

class LuaScriptFilesTest : public LuaTest
{
protected:
    void SetUp() override
    {
        g_resources.init(nullptr);
        ASSERT_TRUE(g_resources.addSearchPath(dir.path().string()));
        LuaTest::SetUp();
    }
    void TearDown() override
    {
        LuaTest::TearDown();
        g_resources.terminate();
    }

    // As a fixture member the directory exists before SetUp adds it to the search path and is
    // removed only after TearDown has closed the resources.
    TempDir dir;
};

TEST_F(LuaScriptFilesTest, ScriptsResolveAgainstTheCallingScript)
{
    dir.write("init.lua", "ran = { 'init' } dofile('/modules/a/a')");
    // The bare 'b' is looked up beside a.lua, giving /modules/a/b.lua, and the value that script
    // returns becomes the result of dofile, hence the fourth entry in the list.
    dir.write("modules/a/a.lua", "table.insert(ran, 'a') local r = dofile('b') table.insert(ran, r)");
    dir.write("modules/a/b.lua", "table.insert(ran, 'b') return 'b returned'");
    EXPECT_TRUE(g_lua.runScript("init.lua"));
    EXPECT_EQ(eval<std::string>("return table.concat(ran, ',')"), "init,a,b,b returned");
    EXPECT_EQ(g_lua.stackSize(), 0);
}

TEST_F(LuaScriptFilesTest, MissingAndBrokenScripts)
{
    dir.write("broken.lua", "x = = 1");
    EXPECT_FALSE(g_lua.runScript("missing.lua"));
    EXPECT_EQ(logged("Failed to load script 'missing.lua': unable to open file '/missing.lua'"), 1);

    // The extra parentheses cut pcall's results down to the first, because eval converts the
    // topmost value and that would otherwise be the message.
    EXPECT_FALSE(eval<bool>("return (pcall(dofile, 'missing'))"));
    const std::string message = eval<std::string>("local ok, e = pcall(dofile, 'missing') return e");
    EXPECT_TRUE(message.starts_with("unable to open file '/missing.lua'")) << message;

    const std::string syntax = eval<std::string>("local ok, e = pcall(loadfile, 'broken') return e");
    EXPECT_TRUE(syntax.starts_with("LUA ERROR: /broken.lua:1:")) << syntax;
    EXPECT_THROW(run("loadfile('/broken.lua')"), LuaException); // never nil and a message
}

TEST_F(LuaScriptFilesTest, ErrorsInsideADofileScriptPropagateUnchanged)
{
    dir.write("fails.lua", "error({ code = 7 })");
    EXPECT_EQ(eval<int>("local ok, e = pcall(dofile, 'fails') return e.code"), 7);
}

TEST_F(LuaScriptFilesTest, RequireFindsScriptsBesideTheRequiringOne)
{
    dir.write("modules/m/main.lua", "helper = require('helper.x')");
    dir.write("modules/m/helper.x.lua", "return { answer = 42 }");
    EXPECT_TRUE(g_lua.runScript("/modules/m/main.lua"));
    EXPECT_EQ(eval<int>("return helper.answer"), 42);
    const std::string error = eval<std::string>("local ok, e = pcall(require, 'nowhere') return e");
    EXPECT_NE(error.find("\n\tunable to open file '/nowhere.lua'"), std::string::npos) << error;
}

TEST_F(LuaScriptFilesTest, DofilesRunsMatchingScriptsDepthFirst)
{
    dir.write("scripts/a_test.lua", "order = (order or '') .. 'a'");
    dir.write("scripts/sub/b_test.lua", "order = (order or '') .. 'b'");
    dir.write("scripts/c.lua", "order = (order or '') .. 'c'");
    dir.write("scripts/readme_test.txt", "not lua");
    dir.write("scripts/test.luac", "not lua");
    run("dofiles('/scripts', true, 'test')");
    // Files have to carry both the .lua ending and the filter text, which leaves a and b. The
    // letters are sorted first, so the test does not depend on the order in which the files ran.
    std::string order = eval<std::string>("return order");
    std::sort(order.begin(), order.end());
    EXPECT_EQ(order, "ab");
    // Without the second argument the subfolder is not entered, and without a filter c.lua runs
    // too.
    run("order = nil dofiles('/scripts')");
    order = eval<std::string>("return order");
    std::sort(order.begin(), order.end());
    EXPECT_EQ(order, "ac");
}

TEST_F(LuaScriptFilesTest, RelativeResourcePathsFollowTheRunningScript)
{
    g_lua.bindGlobalFunction("resolve", [](const std::string& path) { return g_resources.resolvePath(path); });
    dir.write("modules/ui/ui.lua", "resolved = resolve('img.png')");
    EXPECT_TRUE(g_lua.runScript("/modules/ui/ui.lua"));
    EXPECT_EQ(eval<std::string>("return resolved"), "/modules/ui/img.png");
}

} // namespace
