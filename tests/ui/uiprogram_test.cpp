#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/process.h"
#include "support/tempdir.h"

namespace fs = std::filesystem;

// The program's own start-up gives scripts the widget classes and a root widget, and its shutdown
// tears the tree down while scripts still run.
TEST(UIProgramTest, ScriptsBuildUnderTheRootAndTheTreeIsDestroyedAtExit)
{
    TempDir dir;
    fs::create_directories(dir / "bin");
    const fs::path program = dir / "bin" / "korvo";
    fs::copy_file(KORVO_PROGRAM, program);
    dir.write("run/init.lua", R"(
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
