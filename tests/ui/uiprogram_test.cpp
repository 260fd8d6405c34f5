#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/process.h"
#include "support/programinstall.h"
#include "support/tempdir.h"

namespace fs = std::filesystem;

namespace {

// The program in dir/bin, to run with dir/run (holding `initLua`) as its work directory.
fs::path programWith(const TempDir& dir, const std::string& initLua)
{
    const fs::path program = dir / "bin" / "korvo";
    installProgram(program);
    dir.write("run/init.lua", initLua);
    return program;
}

} // namespace

// The program's own start-up gives scripts the widget classes and a root widget, and its shutdown
// tears the tree down while scripts still run.
TEST(UIProgramTest, ScriptsBuildUnderTheRootAndTheTreeIsDestroyedAtExit)
{
    TempDir dir;
    const fs::path program = programWith(dir, R"(
local root = g_ui.getRootWidget()
local panel = UIWidget.create()
panel:setId('panel')
root:addChild(panel)
panel:addChild(UIWidget.create())
panel.onDestroy = function(self) g_logger.info('destroyed ' .. self:getId()) end
g_logger.info('tree ' .. root:getId() .. ' ' .. root:getChildCount() .. ' ' .. panel:getChildCount() .. ' ' .. tostring(root.panel == panel))
g_app.onRun = function() g_app.exit() end
)");
    ProcessOptions options;
    options.workingDirectory = dir / "run";
    const ProcessResult result = runProcess(program.string(), {}, options);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_NE(result.out.find("tree root 1 1 true"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("destroyed panel"), std::string::npos) << result.out;
}

// A widget resized by a cycle event from init.lua on: the first passes run on the main thread,
// the rest on the processing thread, each with its own count of deferred events. Whether the
// counts ever meet depends on the run, so the program runs several times.
TEST(UIProgramTest, AWidgetResizedFromBothLoopThreadsEndsCleanly)
{
    TempDir dir;
    const fs::path program = programWith(dir, R"(
g_stats.resume()
local w = g_ui.createWidget('UIWidget', g_ui.getRootWidget())
local step, ev = 0
ev = g_dispatcher.cycleEvent(function() step = step + 1 w:setWidth(10 + step)
  if step > 50 then ev:cancel() g_logger.info('resized ' .. w:getWidth()) g_app.exit() end end, 5)
)");
    ProcessOptions options;
    options.workingDirectory = dir / "run";
    for(int run = 0; run < 4; ++run) {
        const ProcessResult result = runProcess(program.string(), {}, options);
        ASSERT_EQ(result.exitCode, 0) << "run " << run << " signal " << result.signal << "\n" << result.out << result.err;
        EXPECT_NE(result.out.find("resized 61"), std::string::npos) << result.out;
    }
}

// Scripts that come back to the engine from inside its own way into them, without end: a
// debug.traceback that logs a traced line, and an __index on g_app that exits again while the
// exit looks up its handler. Each ends at the nesting limit and the program exits as asked.
TEST(UIProgramTest, ScriptsThatReenterTheEngineEndAtTheNestingLimit)
{
    struct Row
    {
        const char* name;
        const char* initLua;
    };
    const Row rows[] = {
        {"a traceback that logs with a traceback", R"(
local w = g_ui.createWidget('UIWidget', g_ui.getRootWidget())
stranger = UIWidget.create()
debug.traceback = function(msg) w:removeChild(stranger) return msg end
w:removeChild(stranger)
g_app.onRun = function() g_app.exit() end
)"},
        {"a handler lookup that exits again", R"(
setmetatable(g_app, {__index = function(t, key) if key == 'onExit' then g_app.exit() end end})
g_app.onRun = function() g_app.exit() end
)"},
        // each level with a Lua stack of its own, which Lua's own stack limit never sees
        {"a handler lookup that exits again in a fresh coroutine", R"(
setmetatable(g_app, {__index = function(t, key) if key == 'onExit' then coroutine.wrap(g_app.exit)() end end})
g_app.onRun = function() g_app.exit() end
)"},
    };
    for(const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        const fs::path program = programWith(dir, row.initLua);
        ProcessOptions options;
        options.workingDirectory = dir / "run";
        const ProcessResult result = runProcess(program.string(), {}, options);
        EXPECT_EQ(result.exitCode, 0) << "signal " << result.signal << "\n" << result.err;
    }
}
