#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "foundation/log/logger.h"
#include "foundation/text/unicode.h"

// The logger writes to standard output: run with --benchmark_out=FILE and stdout sent to /dev/null
// to measure the logger rather than the terminal. Each benchmark checks the logger's kept history.
namespace {

// Two lines of the same length, logged in turn: each differs from the one before it, so each is
// written (a line that repeats the one before is only counted).
using LinePair = std::array<std::string_view, 2>;
constexpr LinePair InfoLines{"a message of an ordinary length, written at the info level (1)",
                             "a message of an ordinary length, written at the info level (2)"};
constexpr LinePair WarningLines{"a message of an ordinary length, written at the warning level (1)",
                                "a message of an ordinary length, written at the warning level (2)"};

// The history ends with the last line logged, after the other one when there were two or more.
bool endsInTurn(const std::deque<LogMessage>& kept, const LinePair& lines, std::size_t last, benchmark::IterationCount logged)
{
    if(kept.empty() || kept.back().message != lines[last])
        return false;
    return logged < 2 || (kept.size() >= 2 && kept[kept.size() - 2].message == lines[last ^ 1]);
}

void logInTurn(benchmark::State& state, Fw::LogLevel level, const LinePair& lines)
{
    std::size_t turn = 0;
    for(auto _ : state) {
        g_logger.log(level, lines[turn]);
        turn ^= 1;
    }
    if(!endsInTurn(g_logger.keptMessages(), lines, turn ^ 1, state.iterations()))
        state.SkipWithError("the lines were not logged");
    state.SetItemsProcessed(state.iterations());
}

void BM_LogInfo(benchmark::State& state) { logInTurn(state, Fw::LogInfo, InfoLines); }
BENCHMARK(BM_LogInfo);

// Warnings flush every sink after each message.
void BM_LogWarning(benchmark::State& state) { logInTurn(state, Fw::LogWarning, WarningLines); }
BENCHMARK(BM_LogWarning);

// A line that repeats the one before is counted, not written; the history still gets it.
void BM_LogRepeatedLine(benchmark::State& state)
{
    constexpr std::string_view line = InfoLines[0];
    for(auto _ : state)
        g_logger.info(line);
    const auto kept = g_logger.keptMessages();
    if(kept.empty() || kept.back().message != line || (state.iterations() >= 2 && kept[kept.size() - 2].message != line))
        state.SkipWithError("the repeated line was not kept");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LogRepeatedLine);

void BM_LogFiltered(benchmark::State& state)
{
    g_logger.info("before the filtered ones");
    for(auto _ : state)
        g_logger.debug("never written");
    if(g_logger.keptMessages().back().message != "before the filtered ones")
        state.SkipWithError("a filtered message was logged");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LogFiltered);

// The floor: what a written line must do, by hand. Under a lock: compare it with the line before
// and keep it for the next comparison; read the wall clock; write "[date time.millis] [level] text"
// to standard output and flush it (the console library flushes every line), once its bytes are
// seen to be ASCII (or else valid UTF-8), as the terminal reads it; keep it, with its time, in a
// history of the last 1000.
class HandWrittenLog
{
public:
    void log(Fw::LogLevel level, std::string_view text)
    {
        std::lock_guard lock(m_mutex);
        using namespace std::chrono;
        const int64_t millis = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
        const std::time_t seconds = millis / 1000;
        if(level != m_lastLevel || text != m_last) {
            m_lastLevel = level;
            m_last.assign(text);
            write(level, text, millis);
        }
        m_kept.push_back({level, std::string(text), seconds, millis});
        if(m_kept.size() > Logger::MaxKeptMessages)
            m_kept.pop_front();
    }
    const std::deque<LogMessage>& kept() const { return m_kept; }

private:
    void write(Fw::LogLevel level, std::string_view text, int64_t millis)
    {
        if(!stdext::is_utf8(text)) {
            write(level, stdext::latin1_to_utf8(text), millis);
            return;
        }
        const std::time_t seconds = millis / 1000;
        if(seconds != m_stampSecond) {
            std::tm local{};
            localtime_r(&seconds, &local);
            std::strftime(m_stamp, sizeof(m_stamp), "%Y-%m-%d %H:%M:%S", &local);
            m_stampSecond = seconds;
        }
        m_line.clear();
        fmt::format_to(std::back_inserter(m_line), "[{}.{:03}] [{}] {}\n", m_stamp, millis % 1000,
                       level == Fw::LogWarning ? "warning" : "info", text);
        std::fputs(m_line.c_str(), stdout);
        std::fflush(stdout);
    }

    std::mutex m_mutex;
    Fw::LogLevel m_lastLevel{Fw::LogTrace};
    std::string m_last;
    std::time_t m_stampSecond{-1};
    char m_stamp[32]{};
    std::string m_line;
    std::deque<LogMessage> m_kept;
};

void writeInTurn(benchmark::State& state, Fw::LogLevel level, const LinePair& lines)
{
    HandWrittenLog log;
    std::size_t turn = 0;
    for(auto _ : state) {
        log.log(level, lines[turn]);
        turn ^= 1;
    }
    if(!endsInTurn(log.kept(), lines, turn ^ 1, state.iterations()))
        state.SkipWithError("the lines were not written");
    state.SetItemsProcessed(state.iterations());
}

void BM_WriteInfoLineAlone(benchmark::State& state) { writeInTurn(state, Fw::LogInfo, InfoLines); }
BENCHMARK(BM_WriteInfoLineAlone);

void BM_WriteWarningLineAlone(benchmark::State& state) { writeInTurn(state, Fw::LogWarning, WarningLines); }
BENCHMARK(BM_WriteWarningLineAlone);

} // namespace
