#include <array>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "client/client.h"
#include "foundation/app/commandline.h"
#include "foundation/dispatch/clock.h"
#include "foundation/log/logger.h"
#include "foundation/resources/resourcemanager.h"
#include "graphics/app/graphicalapplication.h"
#include "lua/luainterface.h"
#include "net/http/http.h"
#include "platform/platform.h"

namespace {

std::string startTimeText()
{
    std::array<char, 64> buffer{};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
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

    if(g_resources.launchNewestExecutable(args))
        return 0;

    if(!g_resources.discoverWorkDir("init.lua", g_app.getCompactName()))
        g_logger.fatal(fmt::format("Unable to find work directory, the application cannot be initialized. "
                                   "Looked for init.lua in: '{}'",
                                   fmt::join(g_resources.workDirCandidates(g_app.getCompactName()), "', '")));

    if(CommandLine::asksForHelp(args)) {
        std::fputs(CommandLine::usageText(args.front()).c_str(), stdout);
        return 0;
    }

    // g_client is a static object: the application holds it without owning it.
    const std::shared_ptr<ApplicationDrawEvents> client(&g_client, [](ApplicationDrawEvents*) {});
    g_app.init(args, new GraphicalApplicationContext(client));
    g_client.init(args);
    g_http.init();

    // The start-up took its time: timers the scripts schedule count from now, not from the
    // clock's start.
    g_clock.update();
    if(const auto failure = g_lua.runScriptForFailure("init.lua"))
        g_logger.fatal(fmt::format("Unable to run script init.lua! {}", *failure));

    g_app.run();

    // Ahead of the dispatchers' last run, which would otherwise go on as long as a peer sends.
    g_http.stopWebSocketReading();
    g_app.deinit();
    g_client.terminate();
    g_app.terminate();
    g_http.terminate();
    return 0;
}
