#pragma once

#include <cstdint>
#include <deque>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "foundation/log/loglevel.h"
#include "foundation/log/repeatedlines.h"

struct LogMessage
{
    Fw::LogLevel level;
    std::string message;
    int64_t when; // seconds since the Unix epoch, as scripts get it
    int64_t whenMillis; // the same moment in milliseconds, for a log file chosen later
};

// The program's one logging facility: a console (coloured on a terminal), an optional log file, the last
// 1000 messages for late listeners, and one script callback.
class Logger
{
public:
    using OnLogCallback = std::function<void(Fw::LogLevel, std::string_view, int64_t)>;

    static constexpr std::size_t MaxKeptMessages = 1000;
    static constexpr int FatalExitCode = 255; // the -1 of the process exit, as the shell sees it

    Logger();
    // Writes the count of a last line's repeats that no other line has followed.
    ~Logger();
    void log(Fw::LogLevel level, std::string_view message);
    // Ends the process with `code` once everything logged is written, running no static
    // destructor: the way out while worker threads may still run.
    [[noreturn]] void flushAndExit(int code);
    void logFunc(Fw::LogLevel level, std::string_view message, std::string_view location);

    void debug(std::string_view message) { log(Fw::LogDebug, message); }
    void info(std::string_view message) { log(Fw::LogInfo, message); }
    void warning(std::string_view message) { log(Fw::LogWarning, message); }
    void error(std::string_view message) { log(Fw::LogError, message); }
    void fatal(std::string_view message) { log(Fw::LogFatal, message); }

    void traceWarning(std::string_view message) { logFunc(Fw::LogWarning, message, __PRETTY_FUNCTION__); }
    void traceError(std::string_view message) { logFunc(Fw::LogError, message, __PRETTY_FUNCTION__); }

    template<typename... Args>
    void traceDebug(fmt::format_string<Args...> format, Args&&... args)
    {
        logFunc(Fw::LogDebug, fmt::format(format, std::forward<Args>(args)...), __PRETTY_FUNCTION__);
    }
    template<typename... Args>
        requires(sizeof...(Args) > 0)
    void traceError(fmt::format_string<Args...> format, Args&&... args)
    {
        logFunc(Fw::LogError, fmt::format(format, std::forward<Args>(args)...), __PRETTY_FUNCTION__);
    }

    template<typename... Args>
    void logFormatted(Fw::LogLevel level, fmt::format_string<Args...> format, Args&&... args)
    {
        if(!passesFilters(level))
            return;
        log(level, fmt::format(format, std::forward<Args>(args)...));
    }
    template<typename... Args>
    void debugFormatted(fmt::format_string<Args...> format, Args&&... args) { logFormatted(Fw::LogDebug, format, std::forward<Args>(args)...); }
    template<typename... Args>
    void infoFormatted(fmt::format_string<Args...> format, Args&&... args) { logFormatted(Fw::LogInfo, format, std::forward<Args>(args)...); }
    template<typename... Args>
    void warningFormatted(fmt::format_string<Args...> format, Args&&... args) { logFormatted(Fw::LogWarning, format, std::forward<Args>(args)...); }
    template<typename... Args>
    void errorFormatted(fmt::format_string<Args...> format, Args&&... args) { logFormatted(Fw::LogError, format, std::forward<Args>(args)...); }
    template<typename... Args>
    void fatalFormatted(fmt::format_string<Args...> format, Args&&... args) { log(Fw::LogFatal, fmt::format(format, std::forward<Args>(args)...)); }

    void setLogFile(std::string_view file);
    void setOnLog(OnLogCallback callback);
    void fireOldMessages();
    void setLevel(Fw::LogLevel level) { m_level = level; }
    Fw::LogLevel getLevel() const { return m_level; }
    // Whether messages of the level are written at all; gates logs too costly to build for nothing.
    bool writesLevel(Fw::LogLevel level) const { return passesFilters(level); }

    // The kept history, oldest first (a copy: other threads may log meanwhile).
    std::deque<LogMessage> keptMessages() const;

private:
    // Levels 0 and 1 are never written; the minimum level gates what is written.
    bool passesFilters(Fw::LogLevel level) const { return level >= Fw::LogInfo && level >= m_level; }
    [[noreturn]] void endAfterFatal(std::string_view message);
    // The console, and the fallback file when it is open.
    void writeLine(Fw::LogLevel level, const std::string& text);
    void writeSummary(const RepeatedLines::Summary& summary);
    // Hands one message to the script callback of that generation. What the call itself logs
    // (the callback's failure) is not handed back to it, and a callback whose function Lua has
    // collected is dropped; false once it is gone.
    bool callBack(const OnLogCallback& callback, uint64_t generation, const LogMessage& message);

    mutable std::recursive_mutex m_mutex;
    std::deque<LogMessage> m_kept;
    OnLogCallback m_onLog;
    uint64_t m_onLogGeneration{0}; // counts the callbacks set, so that a drop spares a newer one
    std::ofstream m_fallbackFile;
    RepeatedLines m_repeated;
    Fw::LogLevel m_level{Fw::LogDebug};
    bool m_fatal{false};
};

extern Logger g_logger;
