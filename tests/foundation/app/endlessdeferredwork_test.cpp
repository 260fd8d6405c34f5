// Script handlers that the engine turns into deferred work without end: the program keeps its
// beat (frames are drawn, timers run) and its exit still ends it.

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "support/scriptedprogram.h"

namespace {

struct EndlessChain
{
    const char* name;
    const char* script;
};

const EndlessChain Chains[] = {
    {"a geometry handler that moves its own widget", R"(
local w = g_ui.createWidget('UIWidget', g_ui.getRootWidget())
w:setRect({x = 10, y = 10, width = 40, height = 40})
w.onGeometryChange = function(self) self:setX(self:getX() == 10 and 11 or 10) end
)"},
    {"a child of a vertical layout that changes its own height on resize", R"(
local p = g_ui.createWidget('UIWidget', g_ui.getRootWidget())
p:setRect({x = 0, y = 0, width = 200, height = 200})
p:setLayout(UIVerticalLayout.create(p))
local c = g_ui.createWidget('UIWidget', p)
c:setHeight(20)
c.onResize = function(self) self:setHeight(self:getHeight() == 20 and 21 or 20) end
)"},
};

// Past a second, so that the frames of a whole second have been counted. The function is held
// by the script: the dispatcher holds it only weakly.
constexpr const char* CountFramesAndExit = R"(
countFramesAndExit = function()
  g_logger.info('frames counted: ' .. g_app.getFps())
  g_app.exit()
end
g_dispatcher.scheduleEvent(countFramesAndExit, 1500)
)";

int occurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    for(auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST(EndlessDeferredWork, TheProgramDrawsRunsItsTimersAndExits)
{
    for(const EndlessChain& chain : Chains) {
        SCOPED_TRACE(chain.name);
        const auto run = runScriptedProgram(std::string(chain.script) + CountFramesAndExit, 60);
        if(!run)
            GTEST_SKIP() << "no Xvfb";
        EXPECT_TRUE(endedCleanly(*run)) << run->out << run->err;
        std::smatch frames;
        ASSERT_TRUE(std::regex_search(run->out, frames, std::regex(R"(frames counted: (\d+))"))) << run->out;
        EXPECT_GT(std::stoi(frames[1]), 0);
        EXPECT_EQ(occurrences(run->out, "Deferred work kept deferring more"), 1) << "one warning for the chain\n" << run->out;
    }
}

} // namespace
