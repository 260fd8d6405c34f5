#include <benchmark/benchmark.h>

#include <cstdio>

#include "foundation/log/logger.h"

// The logger writes to standard output: run with --benchmark_out=FILE and stdout sent to /dev/null
// to measure the logger rather than the terminal. Each benchmark checks the logger's kept history.
namespace {

bool lastKeptIs(std::string_view text)
{
    const auto kept = g_logger.keptMessages();
    return !kept.empty() && kept.back().message == text;
}

void logAt(benchmark::State& state, Fw::LogLevel level, const char* text)
{
    for(auto _ : state)
        g_logger.log(level, text);
    if(!lastKeptIs(text))
        state.SkipWithError("the message was not logged");
    state.SetItemsProcessed(state.iterations());
}

void BM_LogInfo(benchmark::State& state)
{
    logAt(state, Fw::LogInfo, "a message of an ordinary length, written at the info level");
}
BENCHMARK(BM_LogInfo);

// Warnings flush every sink after each message.
void BM_LogWarning(benchmark::State& state)
{
    logAt(state, Fw::LogWarning, "a message of an ordinary length, written at the warning level");
}
BENCHMARK(BM_LogWarning);

void BM_LogFiltered(benchmark::State& state)
{
    g_logger.info("before the filtered ones");
    for(auto _ : state)
        g_logger.debug("never written");
    if(!lastKeptIs("before the filtered ones"))
        state.SkipWithError("a filtered message was logged");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LogFiltered);

// The floor: the same line written to standard output and flushed.
void BM_WriteLineAlone(benchmark::State& state)
{
    long written = 0;
    for(auto _ : state) {
        written += std::fputs("a message of an ordinary length, written at the warning level\n", stdout) >= 0 ? 1 : 0;
        std::fflush(stdout);
    }
    if(written != state.iterations())
        state.SkipWithError("the line was not written");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WriteLineAlone);

} // namespace
