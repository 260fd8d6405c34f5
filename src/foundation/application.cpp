/*
 * Runs a small application life cycle: init prepares signals, locale and start-up options,
 * pollCore answers close requests, and terminate hands the signals back to the system. close() and
 * restart() both end in exit(), which marks the stop and leaves it to the loop's owner to act on
 * it.
 */
#include "foundation/application.h"

#include <clocale>
#include <locale>

#include <fmt/format.h>

#include "foundation/commandline.h"
#include "foundation/exitsignals.h"
#include "foundation/logger.h"

namespace {

// The compile date in the "Mmm dd yyyy" form of __DATE__, with single blanks.
std::string compactDate(std::string_view date)
{
    std::string text;
    for(char c : date) {
        // Compares with the last kept character, so the padding blank before a one-digit day is
        // dropped.
        if(c == ' ' && (text.empty() || text.back() == ' '))
            continue;
        text += c;
    }
    return text;
}

} // namespace

Application::Application() = default;

Application::~Application() = default;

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

std::string Application::getBuildDate()
{
    return compactDate(__DATE__);
}

void Application::init(std::vector<std::string>& args, ApplicationContext* context)
{
    m_context.reset(context);

    ExitSignals::install();

    // Parsing and printing of numbers must never follow a user locale (no decimal commas).
    std::locale::global(std::locale::classic());
    std::setlocale(LC_ALL, "C");

    m_startupOptions = CommandLine::startupOptions(args);
    if(!m_startupOptions.empty())
        g_logger.info(fmt::format("Startup options: {}", CommandLine::maskedStartupOptions(args)));
    // A copy, so later changes to the caller's list do not show in getStartupArguments().
    m_startupArguments = args;
}

void Application::deinit()
{
    // A request still pending is answered here, before terminate() stops accepting them.
    poll();
    pollCore();
}

void Application::terminate()
{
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
    if(ExitSignals::takeRequest()) {
        // close() runs directly within the step. The request is cleared only afterwards, so a
        // signal that arrives during a stuck close() counts as unanswered.
        close();
        ExitSignals::closeHandled();
    }
}

bool Application::exit()
{
    m_stopping = true;
    ExitSignals::setAccepting(false);
    return false;
}

bool Application::close()
{
    return exit();
}

void Application::restart()
{
    exit();
}
