/*
 * Starts the process: logs the start time, sets up the platform and then the resources from the
 * arguments, and looks for the work directory. A user directory given in the arguments is set
 * before that search. Launching another executable or asking for the usage text ends the run
 * early.
 */
#include <array>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "foundation/commandline.h"
#include "foundation/logger.h"
#include "foundation/resourcemanager.h"
#include "platform/platform.h"

namespace {

std::string startTimeText()
{
    std::array<char, 64> buffer{};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // strftime returns 0 when the text does not fit and leaves the buffer unspecified, so the
    // buffer is read only after a positive result.
    if(localtime_r(&now, &local) && std::strftime(buffer.data(), buffer.size(), "%b %d %Y %H:%M:%S", &local) > 0)
        return buffer.data();
    return "unknown";
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv, argv + argc);

    g_logger.info(fmt::format("Application started at {}", startTimeText()));

    g_platform.init(args);
    g_resources.init(args.empty() ? nullptr : args.front().c_str());
    if(const std::string userDir = CommandLine::userDirOverride(args); !userDir.empty())
        g_resources.setUserDirOverride(userDir);

    // Once another executable has been launched, this process has nothing left to do and ends with
    // success.
    if(g_resources.launchNewestExecutable(args))
        return 0;

    if(!g_resources.discoverWorkDir("init.lua", "korvo"))
        g_logger.fatal("Unable to find work directory, the application cannot be initialized.");

    if(CommandLine::asksForHelp(args)) {
        std::fputs(CommandLine::usageText(args.front()).c_str(), stdout);
        return 0;
    }
    return 0;
}
