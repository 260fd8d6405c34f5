#include "foundation/log/logger.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <utility>
#include <unistd.h>

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include "foundation/dispatch/eventdispatcher.h"
#include "foundation/dispatch/threadnumber.h"
#include "foundation/log/boundedfilesink.h"
#include "foundation/text/unicode.h"
#include "lua/luainterface.h"

namespace {

constexpr std::string_view ConsolePattern = "[%Y-%m-%d %H:%M:%S.%e] [%^%l%$] %v";
constexpr std::string_view FilePattern = "[%Y-%m-%d %H:%M:%S.%e] [%l] %v";

std::string_view levelPrefix(Fw::LogLevel level)
{
    switch(level) {
        case Fw::LogWarning: return "WARNING: ";
        case Fw::LogError: return "ERROR: ";
        case Fw::LogFatal: return "FATAL ERROR: ";
        default: return "";
    }
}

spdlog::level::level_enum spdlogLevel(Fw::LogLevel level)
{
    switch(level) {
        case Fw::LogTrace: return spdlog::level::trace;
        case Fw::LogDebug: return spdlog::level::debug;
        case Fw::LogWarning: return spdlog::level::warn;
        case Fw::LogError: return spdlog::level::err;
        case Fw::LogFatal: return spdlog::level::critical;
        default: return spdlog::level::info;
    }
}

// The console logger, made with the program's logger; empty for the whole run when making it failed.
const std::shared_ptr<spdlog::logger>& consoleLogger()
{
    static const std::shared_ptr<spdlog::logger> logger = []() -> std::shared_ptr<spdlog::logger> {
        try {
            // Colour codes only on a terminal: redirected output stays plain text.
            auto sink = std::make_shared<spdlog::sinks::stdout_color_sink_mt>(spdlog::color_mode::automatic);
            sink->set_pattern(std::string(ConsolePattern));
            auto made = std::make_shared<spdlog::logger>("korvo", sink);
            made->set_level(spdlog::level::trace);
            made->flush_on(spdlog::level::warn);
            spdlog::set_default_logger(made);
            return made;
        } catch(...) {
            return nullptr;
        }
    }();
    return logger;
}

std::shared_ptr<spdlog::sinks::sink> g_currentFileSink;

int64_t millisSinceEpoch()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// While a Lua thread is registered, other threads hand their messages over to it, so that writing,
// keeping and calling back all happen there.
bool mustHandOver()
{
    const int luaThread = g_luaThreadNumber.load();
    return luaThread >= 0 && luaThread != currentThreadNumber();
}

// The engine's native-call depth at which this thread is calling the script callback, -1 while
// it calls none. What is logged at that very depth during the call is the engine's report on
// the call (the callback's error, its function found collected); what the callback's own code
// logs comes through an engine call, one level deeper, and still reaches it.
thread_local int t_callbackDepth = -1;

bool reportsOnCallback() { return t_callbackDepth >= 0 && t_callbackDepth == g_lua.nativeCallDepth(); }

class CallbackScope
{
public:
    CallbackScope() : m_saved(std::exchange(t_callbackDepth, g_lua.nativeCallDepth())) {}
    ~CallbackScope() { t_callbackDepth = m_saved; }
    CallbackScope(const CallbackScope&) = delete;
    CallbackScope& operator=(const CallbackScope&) = delete;

private:
    int m_saved;
};

// The summary of the last line's repeats so far, taken from a copy so that the count goes on.
RepeatedLines::Summary pendingSummaryOf(RepeatedLines lines) { return lines.takeSummary(); }

// The kept lines as a new file gets them: each run of repeats once, its count before the next
// different line. The last run's count is left out: the live count, which has the run whole,
// follows in every file once the run ends.
template<typename Write>
void replayCollapsed(const std::deque<LogMessage>& kept, Write&& write)
{
    RepeatedLines runs;
    for(const LogMessage& line : kept) {
        if(RepeatedLines::Summary before; runs.admit(line.level, line.message, before)) {
            if(!before.text.empty())
                write(before.level, before.text, line.whenMillis);
            write(line.level, line.message, line.whenMillis);
        }
    }
}

} // namespace

// The console logger is made with this one, before the worker threads' pool: statics end in the
// reverse order, so it outlives the threads, which may log until they are joined. Made on a
// worker's first line instead, it would go before them.
Logger::Logger() { consoleLogger(); }

void Logger::log(Fw::LogLevel level, std::string_view message)
{
    if(!passesFilters(level)) {
        // The level gates the writing only: a fatal message always ends the program.
        if(level == Fw::LogFatal)
            endAfterFatal(message);
        return;
    }

    // A fatal message ends the program from any thread at once; handing it over could leave it
    // queued behind a Lua thread that never polls again.
    if(level != Fw::LogFatal && mustHandOver()) {
        g_dispatcher.addEvent([this, level, copy = std::string(message)] { log(level, copy); });
        return;
    }

    std::lock_guard lock(m_mutex);
    if(m_fatal && level < Fw::LogWarning)
        return;

    std::string text = consoleLogger() ? std::string(message) : fmt::format("{}{}", levelPrefix(level), message);
    // The console and the file get a repeated line once; the history and the callback get each.
    if(RepeatedLines::Summary before; m_repeated.admit(level, text, before)) {
        writeSummary(before);
        writeLine(level, text);
    }

    const int64_t whenMillis = millisSinceEpoch();
    const int64_t when = whenMillis / 1000;
    m_kept.push_back({level, text, when, whenMillis});
    if(m_kept.size() > MaxKeptMessages)
        m_kept.pop_front();

    // The callback always runs later, from the dispatcher, never inside log. A report on its own
    // call is not handed to it: a failing callback would fail again on it, without end.
    if(m_onLog && !reportsOnCallback()) {
        g_dispatcher.addEvent([this, message = m_kept.back()] {
            OnLogCallback callback;
            uint64_t generation = 0;
            {
                std::lock_guard lock(m_mutex);
                callback = m_onLog;
                generation = m_onLogGeneration;
            }
            if(callback)
                callBack(callback, generation, message);
        });
    }

    if(level == Fw::LogFatal)
        endAfterFatal(message);
}

void Logger::writeLine(Fw::LogLevel level, const std::string& text)
{
    // The terminal and the files read UTF-8; typed and received texts are Latin-1.
    if(!stdext::is_utf8(text)) {
        writeLine(level, stdext::latin1_to_utf8(text));
        return;
    }
    if(const auto& console = consoleLogger()) {
        console->log(spdlogLevel(level), "{}", text);
        if(level >= Fw::LogError)
            console->flush();
    } else {
        std::fputs(text.c_str(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }

    if(m_fallbackFile.is_open() && m_fallbackFile.good()) {
        m_fallbackFile << text << '\n';
        m_fallbackFile.flush();
    }
}

void Logger::writeSummary(const RepeatedLines::Summary& summary)
{
    if(!summary.text.empty())
        writeLine(summary.level, summary.text);
}

Logger::~Logger()
{
    std::lock_guard lock(m_mutex);
    writeSummary(m_repeated.takeSummary());
}

void Logger::logFunc(Fw::LogLevel level, std::string_view message, std::string_view location)
{
    if(mustHandOver()) {
        g_dispatcher.addEvent([this, level, copy = std::string(message), where = std::string(location)] { logFunc(level, copy, where); });
        return;
    }

    std::string_view name = location.substr(0, location.find('('));
    if(const auto blank = name.rfind(' '); blank != std::string_view::npos)
        name = name.substr(blank + 1);

    std::string text(message);
    if(!name.empty()) {
        // Inside a call from Lua the script's own stack says where the report came from.
        if(g_lua.isInCppCallback())
            text += g_lua.traceback("", 1);
        text += fmt::format("\nat:\n\t[C++]: {}", name);
    }
    log(level, text);
}

void Logger::endAfterFatal(std::string_view message)
{
    m_fatal = true;
    // No modal box on this platform: the message goes to standard error, which never blocks.
    std::fprintf(stderr, "FATAL ERROR: %.*s\n", static_cast<int>(message.size()), message.data());
    flushAndExit(FatalExitCode);
}

void Logger::flushAndExit(int code)
{
    {
        std::lock_guard lock(m_mutex);
        writeSummary(m_repeated.takeSummary());
    }
    std::fflush(stderr);
    if(const auto& console = consoleLogger())
        console->flush();
    if(m_fallbackFile.is_open())
        m_fallbackFile.flush();
    std::fflush(stdout);
    // Leave at once: static destructors and the worker pool's join must not run under threads
    // that are still live (the caller may itself be a pool worker).
    _exit(code);
}

void Logger::setLogFile(std::string_view file)
{
    if(mustHandOver()) {
        g_dispatcher.addEvent([this, copy = std::string(file)] { setLogFile(copy); });
        return;
    }

    std::lock_guard lock(m_mutex);
    const std::string name(file);
    if(const auto& console = consoleLogger()) {
        try {
            // Written at once, so the message may view the converted text.
            const auto write = [&console](spdlog::sinks::sink& to, Fw::LogLevel level, std::string_view text, int64_t whenMillis) {
                const std::string shown = stdext::as_utf8(text);
                to.log(spdlog::details::log_msg(std::chrono::system_clock::time_point(std::chrono::milliseconds(whenMillis)), {},
                                                console->name(), spdlogLevel(level), shown));
            };
            auto sink = std::make_shared<BoundedFileSink>(name);
            sink->set_pattern(std::string(FilePattern));
            // The file holds the whole run: the kept lines of before it first, at their own time.
            replayCollapsed(m_kept, [&](Fw::LogLevel level, std::string_view text, int64_t whenMillis) {
                write(*sink, level, text, whenMillis);
            });
            auto& sinks = console->sinks();
            if(g_currentFileSink) {
                // The old file's last run ends with it.
                if(const RepeatedLines::Summary last = pendingSummaryOf(m_repeated); !last.text.empty())
                    write(*g_currentFileSink, last.level, last.text, millisSinceEpoch());
                std::erase(sinks, g_currentFileSink);
            }
            g_currentFileSink = sink;
            sinks.push_back(sink);
            console->flush();
            return;
        } catch(const spdlog::spdlog_ex& e) {
            log(Fw::LogError, fmt::format("Unable to save log to '{}' using spdlog: {}", name, e.what()));
        }
    }

    if(const RepeatedLines::Summary last = pendingSummaryOf(m_repeated); !last.text.empty() && m_fallbackFile.is_open())
        m_fallbackFile << last.text << '\n';
    m_fallbackFile.close();
    m_fallbackFile.clear();
    m_fallbackFile.open(name, std::ios::out | std::ios::app);
    if(!m_fallbackFile.is_open() || !m_fallbackFile.good())
        log(Fw::LogError, fmt::format("Unable to save log to '{}'", name));
    else {
        // The kept lines of before the file, as the spdlog file starts with them.
        replayCollapsed(m_kept, [this](Fw::LogLevel, std::string_view text, int64_t) { m_fallbackFile << stdext::as_utf8(text) << '\n'; });
        m_fallbackFile.flush();
    }
}

void Logger::setOnLog(OnLogCallback callback)
{
    std::lock_guard lock(m_mutex);
    m_onLog = std::move(callback);
    ++m_onLogGeneration;
}

bool Logger::callBack(const OnLogCallback& callback, uint64_t generation, const LogMessage& message)
{
    {
        const CallbackScope scope;
        callback(message.level, message.message, message.when);
    }
    // Its one failure line has been written; every later message would only write another.
    if(!holdsCollectedScriptFunction(callback))
        return true;
    std::lock_guard lock(m_mutex);
    if(m_onLogGeneration == generation)
        m_onLog = nullptr;
    return false;
}

void Logger::fireOldMessages()
{
    std::deque<LogMessage> kept;
    OnLogCallback callback;
    uint64_t generation = 0;
    {
        std::lock_guard lock(m_mutex);
        if(!m_onLog)
            return;
        kept = m_kept;
        callback = m_onLog;
        generation = m_onLogGeneration;
    }
    for(const auto& message : kept) {
        if(!callBack(callback, generation, message))
            break;
    }
}

std::deque<LogMessage> Logger::keptMessages() const
{
    std::lock_guard lock(m_mutex);
    return m_kept;
}
