/*
 * Runs the program in a throwaway directory; the display and the directory are locals that last
 * until runProcess has returned.
 */
#include "support/scriptedprogram.h"

#include "support/tempdir.h"
#include "support/x11testdisplay.h"

std::optional<ProcessResult> runScriptedProgram(const std::string& initLua, int limitSeconds)
{
    X11TestDisplay display;
    if(!display.use())
        return std::nullopt;
    TempDir dir;
    dir.write("run/init.lua", initLua);
    ProcessOptions options;
    options.workingDirectory = dir / "run";
    // Silent audio and software rendering remove the need for a sound device or GPU.
    options.environment = {"ALSOFT_DRIVERS=null", "LIBGL_ALWAYS_SOFTWARE=1"};
    options.timeoutSeconds = limitSeconds;
    return runProcess(KORVO_PROGRAM, {"--user-dir=" + (dir / "user").string()}, options);
}
