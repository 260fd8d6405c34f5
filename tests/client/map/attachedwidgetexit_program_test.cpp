// A script whose widget, destroyed as the program's interface is torn down at exit, attaches a
// widget to a creature then: the map has shut down before the interface, so it takes no more
// attachments, and the program ends cleanly with a warning instead of dying at its last step.

#include <gtest/gtest.h>

#include <string>

#include "support/scriptedprogram.h"

TEST(AttachedWidgetExitProgram, AWidgetAttachedAfterTheMapShutDownIsRefusedAndTheProgramEndsCleanly)
{
    const struct
    {
        const char* way;
        const char* attach;   // attaches the widget "late" to the creature
        const char* attached; // how many widgets the creature then carries
    } cases[] = {
        {"an attached widget", "creature:attachWidget(late)", "#creature:getAttachedWidgets()"},
        {"an information widget", "creature:setWidgetInformation(late)", "(creature:getWidgetInformation() and 1 or 0)"},
    };
    for(const auto& row : cases) {
        SCOPED_TRACE(row.way);
        // The handler and the creature are held by the script: the engine holds functions weakly.
        const auto run = runScriptedProgram(std::string(R"(
creature = Creature.create()
holder = g_ui.createWidget('UIWidget', g_ui.getRootWidget())
holder.onDestroy = function()
  late = UIWidget.create()
  late:setId('late')
  )") + row.attach + R"(
  g_logger.info('attached at exit: ' .. )" + row.attached + R"()
end
g_app.onRun = function() g_app.exit() end
)",
                                            60);
        if(!run)
            GTEST_SKIP() << "no Xvfb";
        EXPECT_TRUE(endedCleanly(*run)) << "signal " << run->signal << " status " << run->exitCode << "\n"
                                        << run->out << run->err;
        EXPECT_NE(run->out.find("Failed to attach widget late, the map has shut down."), std::string::npos) << run->out;
        EXPECT_NE(run->out.find("attached at exit: 0"), std::string::npos) << run->out;
    }
}
