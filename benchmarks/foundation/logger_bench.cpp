#include <benchmark/benchmark.h>

#include <cstdio>
#include <unistd.h>

#include "foundation/logger.h"

namespace {

// Console output goes to /dev/null so that the numbers measure the logger, not the terminal.
void silenceConsole()
{
    static const bool silenced = [] {
        return std::freopen("/dev/null", "w", stdout) != nullptr;
    }();
    benchmark::DoNotOptimize(silenced);
}

void BM_LogInfo(benchmark::State& state)
{
    silenceConsole();
    for(auto _ : state)
        g_logger.info("a message of an ordinary length, written at the info level");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LogInfo);

// Warnings flush every sink after each message.
void BM_LogWarning(benchmark::State& state)
{
    silenceConsole();
    for(auto _ : state)
        g_logger.warning("a message of an ordinary length, written at the warning level");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LogWarning);

void BM_LogFiltered(benchmark::State& state)
{
    for(auto _ : state)
        g_logger.debug("never written");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LogFiltered);

} // namespace
