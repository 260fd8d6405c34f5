// Script handlers that the engine turns into deferred work without end: the program keeps its
// beat (frames are drawn, timers run) and its exit still ends it. A script's mistake costs log
// lines, never the program.

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "support/scriptedprogram.h"

namespace {

struct EndlessChain
{
    const char* name;
    const char* script;
    int warnings; // one for a chain that never settles, none for work that comes to rest
};

const EndlessChain Chains[] = {
    {"a geometry handler that moves its own widget", R"(
local w = g_ui.createWidget('UIWidget', g_ui.getRootWidget())
w:setRect({x = 10, y = 10, width = 40, height = 40})
w.onGeometryChange = function(self) self:setX(self:getX() == 10 and 11 or 10) end
)", 1},
    {"a child of a vertical layout that changes its own height on resize", R"(
local p = g_ui.createWidget('UIWidget', g_ui.getRootWidget())
p:setRect({x = 0, y = 0, width = 200, height = 200})
p:setLayout(UIVerticalLayout.create(p))
local c = g_ui.createWidget('UIWidget', p)
c:setHeight(20)
c.onResize = function(self) self:setHeight(self:getHeight() == 20 and 21 or 20) end
)", 1},
    {"three nested flex containers in a TrueType font, which come to rest", R"(
g_resources.addSearchPath("/usr/share/fonts/truetype/dejavu")
g_fonts.importFontWithSize('/DejaVuSans.ttf', 14)
local dir = g_resources.getWorkDir() .. 'modules/nested'
os.execute('mkdir -p ' .. dir)
local file = io.open(dir .. '/nested.html', 'w')
file:write("<style>div { display: block; width: auto; font: DejaVuSans_14; }</style><html><div style='width: 400px'>" ..
  "<div style='display:flex'><div style='display:flex'><div style='display:flex; flex-direction:column'>" ..
  "<div style='height:50%'></div></div></div></div></div></html>")
file:close()
file = io.open(g_resources.getWorkDir() .. 'html.zrui', 'w')
file:write('UIHTML < UIWidget\n')
file:close()
g_ui.importStyle('/html')
local host = g_ui.createWidget('UIWidget', g_ui.getRootWidget())
host:setRect({x = 0, y = 0, width = 500, height = 500})
assert(g_html.load('nested', 'nested.html', host) > 0)
)", 0},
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
        EXPECT_EQ(occurrences(run->out, "Deferred work kept deferring more"), chain.warnings) << run->out;
    }
}

// A log callback that the script did not keep: Lua collects it, and its one failure must not
// queue it again (at exit the dispatcher would never empty).
TEST(EndlessDeferredWork, ACollectedLogCallbackIsDroppedAndTheProgramExits)
{
    const auto run = runScriptedProgram(R"(
g_logger.setOnLog(function() end)
collectgarbage() collectgarbage()
g_logger.info('x')
ON_RUN = function() g_app.exit() end
g_app.onRun = ON_RUN
)",
                                        60);
    if(!run)
        GTEST_SKIP() << "no Xvfb";
    EXPECT_TRUE(endedCleanly(*run)) << run->out << run->err;
    EXPECT_EQ(occurrences(run->out, "attempt to call an expired lua function"), 1) << run->out;
}

// The engine stores a style's "&" value in the widget's field table, from the script's call and
// again from its own deferred work; a metamethod the script gave that table raises each time.
TEST(EndlessDeferredWork, AFieldTableThatRefusesTheEnginesStoresCostsLogLines)
{
    const auto run = runScriptedProgram(R"(
local file = io.open(g_resources.getWorkDir() .. 'checked.zrui', 'w')
file:write('CheckedBox < UIWidget\n  $checked:\n    &foo: 1\n')
file:close()
g_ui.importStyle('/checked')
box = g_ui.createWidget('CheckedBox', g_ui.getRootWidget())
box.bar = 1
setmetatable(box:getFieldsTable(), {__newindex = function(t, k) error('refused field ' .. k) end})
box:setChecked(true)
g_logger.info('checked: ' .. tostring(box:isChecked()) .. ', foo: ' .. tostring(box.foo))
finish = function()
  g_logger.info('still running')
  g_app.exit()
end
g_dispatcher.scheduleEvent(finish, 1000)
)",
                                        60);
    if(!run)
        GTEST_SKIP() << "no Xvfb";
    EXPECT_TRUE(endedCleanly(*run)) << run->out << run->err;
    EXPECT_NE(run->out.find("checked: true, foo: nil"), std::string::npos) << run->out;
    EXPECT_NE(run->out.find("still running"), std::string::npos) << run->out;
    EXPECT_GE(occurrences(run->out, "refused field foo"), 2) << run->out;
    EXPECT_EQ(run->err.find("PANIC"), std::string::npos) << run->err;
}

// Work that keeps queueing work at exit: the shutdown runs it for a bounded number of rounds and
// drops the rest with one warning, so the program still ends, and with status 0.
TEST(EndlessDeferredWork, EventsThatKeepQueueingEventsAtExitCannotHoldIt)
{
    struct AtExit
    {
        const char* name;
        const char* script;
    };
    const AtExit cases[] = {
        {"an event that queues itself again, from onTerminate", R"(
again = function() g_dispatcher.addEvent(again) end
g_app.onTerminate = function() g_dispatcher.addEvent(again) end
)"},
        {"a log callback that logs on every message, set in onTerminate", R"(
onLog = function() g_logger.info('seen') end
g_app.onTerminate = function()
  g_logger.setOnLog(onLog)
  g_logger.info('bye')
end
)"},
    };
    for(const AtExit& atExit : cases) {
        SCOPED_TRACE(atExit.name);
        const auto run = runScriptedProgram(std::string(atExit.script) + R"(
finish = function() g_app.exit() end
g_dispatcher.scheduleEvent(finish, 300)
)",
                                            60);
        if(!run)
            GTEST_SKIP() << "no Xvfb";
        EXPECT_TRUE(endedCleanly(*run)) << run->out << run->err;
        EXPECT_EQ(occurrences(run->out, "Events kept queueing more events"), 1) << run->out;
    }
}

} // namespace
