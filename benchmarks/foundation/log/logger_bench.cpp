#include <benchmark/benchmark.h>

#include "foundation/log/logger.h"

// The logger writes to standard output: run with --benchmark_out=FILE and stdout sent to /dev/null
// to measure the logger rather than the terminal.
namespace {

void BM_LogInfo(benchmark::State& state)
{
    for(auto _ : state)
        g_logger.info("a message of an ordinary length, written at the info level");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LogInfo);

// Warnings flush every sink after each message.
void BM_LogWarning(benchmark::State& state)
{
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
