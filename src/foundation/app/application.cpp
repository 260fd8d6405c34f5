/*
 * Brings the engine's global services up and down in a fixed order and drives one step of the
 * logic loop. init must run before scripts do; deinit lets Lua and queued events finish while the
 * services still stand, and terminate then takes those services away. Between them, pollCore
 * serves clock, network and g_dispatcher, and turns a pending signal into a queued close().
 * close() leads to exit() unless the Lua side keeps the program open, and exit() marks the stop
 * without tearing anything down itself.
 */
#include "foundation/app/application.h"

#include <clocale>
#include <locale>

#include <fmt/format.h>

#include "foundation/dispatch/clock.h"
#include "foundation/app/commandline.h"
#include "foundation/zrml/configmanager.h"
#include "foundation/dispatch/eventdispatcher.h"
#include "foundation/app/exitsignals.h"
#include "foundation/log/logger.h"
#include "foundation/modules/modulemanager.h"
#include "foundation/resources/resourcemanager.h"
#include "foundation/dispatch/threadpool.h"
#include "lua/bindings/frameworkbindings.h"
#include "lua/luainterface.h"
#include "net/connection.h"
#include "net/proxymanager.h"
#include "platform/crashhandler.h"
#include "platform/platform.h"

namespace {

// The compile date in the "Mmm dd yyyy" form of __DATE__, with single blanks.
std::string compactDate(std::string_view date)
{
    std::string text;
    for(char c : date) {
        // Drops leading and repeated blanks: __DATE__ pads a one-digit day, so "Jan  5" becomes
        // "Jan 5".
        if(c == ' ' && (text.empty() || text.back() == ' '))
            continue;
        text += c;
    }
    return text;
}

} // namespace

Application::Application() = default;

Application::~Application() = default;

void Application::setName(std::string_view name)
{
    m_name = name;
    setCrashReportApplicationName(m_name);
}

std::string Application::getBuildCompiler()
{
#if defined(__clang__)
    return fmt::format("Clang {}.{}.{}", __clang_major__, __clang_minor__, __clang_patchlevel__);
#elif defined(__GNUC__)
    return fmt::format("GCC {}.{}.{}", __GNUC__, __GNUC_MINOR__, __GNUC_PATCHLEVEL__);
#else
    return "unknown";
#endif
}

std::string Application::getBuildType()
{
    return KORVO_BUILD_TYPE;
}

std::string Application::getBuildDate()
{
    return compactDate(__DATE__);
}

void Application::init(std::vector<std::string>& args, ApplicationContext* context)
{
    m_context.reset(context);

    ExitSignals::install();
    installCrashHandler();
    // Repeated here so that the default m_name reaches the crash report even if setName was never
    // called.
    setCrashReportApplicationName(m_name);

    // Parsing and printing of numbers must never follow a user locale (no decimal commas).
    std::locale::global(std::locale::classic());
    std::setlocale(LC_ALL, "C");

    g_dispatcher.init();
    g_mapDispatcher.init();
    g_graphicsDispatcher.init();

    // m_startupOptions keeps the real values, secrets included; only the masked text may go to the
    // log.
    m_startupOptions = CommandLine::startupOptions(args);
    if(!m_startupOptions.empty())
        g_logger.info(fmt::format("Startup options: {}", CommandLine::maskedStartupOptions(args)));
    m_startupArguments = args;

    // This is a substring search, so "--mobile" matches as well as "-mobile".
    if(m_startupOptions.size() >= 7 && m_startupOptions.find("-mobile") != std::string::npos)
        g_platform.setDevice({Platform::Mobile, Platform::Android});

    g_configs.init();
    g_configs.loadPublicConfig("config.ini");

    g_lua.init();
    registerFrameworkLuaFunctions();

    g_proxy.init();
}

void Application::deinit()
{
    g_lua.callGlobalField<void>("g_app", "onTerminate");

    // Events queued by onTerminate still get to run before the dispatchers shut down. poll() is
    // virtual and may do a subclass's whole step; pollCore() repeats just the shared part.
    poll();
    pollCore();

    g_mapDispatcher.shutdown();
    g_dispatcher.shutdown();
    g_graphicsDispatcher.shutdown();

    g_modules.unloadModules();
    g_modules.clear();
    g_lua.collectGarbage();
}

void Application::terminate()
{
    // Work still queued or running on the pool (a screenshot being saved, say) writes files and
    // logs: it finishes before anything it may use is shut down.
    g_threadPool.reset();

    Connection::terminate();
    g_configs.terminate();
    g_resources.terminate();
    g_lua.terminate();
    g_proxy.terminate();

    m_terminated = true;
    ExitSignals::setAccepting(false);
    ExitSignals::restoreDefaults();
}

void Application::poll()
{
    pollCore();
}

void Application::pollCore()
{
    // A close asked for by a signal runs as an event of the logic loop, never in the handler.
    if(ExitSignals::takeRequest()) {
        // The request stays marked until closeHandled(), so another signal arriving before close()
        // has run counts as unanswered.
        g_dispatcher.addEvent([this] {
            close();
            ExitSignals::closeHandled();
        });
    }

    g_clock.update();
    Connection::poll();
    g_dispatcher.poll();
    Connection::poll();
    g_clock.update();
}

bool Application::exit()
{
    // The script runs before m_stopping is set, so isStopping() can still be false inside onExit.
    // Its result is passed on but does not hold up the exit.
    const bool result = g_lua.callGlobalField<bool>("g_app", "onExit");
    m_stopping = true;
    ExitSignals::setAccepting(false);
    return result;
}

bool Application::close()
{
    // A true from onClose keeps the application running; false goes on to exit().
    if(g_lua.callGlobalField<bool>("g_app", "onClose"))
        return true;
    return exit();
}

void Application::restart()
{
    g_lua.callGlobalField<void>("g_app", "onRestart");

    // The first argument is the program path, which spawnProcess gets separately: {"korvo", "-a"}
    // passes on {"-a"}. The offset of 0 keeps an empty list from being stepped past its end.
    std::vector<std::string> arguments(m_startupArguments.begin() + (m_startupArguments.empty() ? 0 : 1), m_startupArguments.end());
    if(!g_platform.spawnProcess(g_resources.getExecutablePath().string(), arguments))
        g_logger.error("Unable to restart the application");
    exit();
}
