#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/dispatch/clock.h"
#include "graphics/app/graphicalapplication.h"
#include "platform/platformwindow.h"

// Needs an X display (DISPLAY), such as a private `Xvfb :N`.
namespace {

bool startApplication()
{
    static const bool started = [] {
        if(!std::getenv("DISPLAY"))
            return false;
        std::vector<std::string> args{"graphics_bench"};
        g_app.init(args, new GraphicalApplicationContext(nullptr));
        g_window.show();
        for(int i = 0; i < 1000 && !g_window.isVisible(); ++i)
            g_app.mainPoll();
        return g_window.isVisible();
    }();
    return started;
}

// A main-thread pass with nothing to draw and no frame limit: polls and the buffer swap.
void BM_MainLoopPassUnpaced(benchmark::State& state)
{
    if(!startApplication()) {
        state.SkipWithError("no X display");
        return;
    }
    g_app.setMaxFps(0);
    g_app.resetTargetFps();
    for(auto _ : state)
        g_app.mainPass();
    g_app.setTargetFps(60);
}
BENCHMARK(BM_MainLoopPassUnpaced)->Unit(benchmark::kMicrosecond);

// The processing pass's work without its pacing sleep.
void BM_ProcessingPoll(benchmark::State& state)
{
    if(!startApplication()) {
        state.SkipWithError("no X display");
        return;
    }
    for(auto _ : state)
        g_app.poll();
}
BENCHMARK(BM_ProcessingPoll)->Unit(benchmark::kMicrosecond);

// Frame intervals of the main loop paced to 60 fps, over three seconds.
void BM_PacingJitterAt60(benchmark::State& state)
{
    if(!startApplication()) {
        state.SkipWithError("no X display");
        return;
    }
    g_app.setMaxFps(0);
    g_app.setTargetFps(60);
    std::vector<double> intervals;
    auto last = std::chrono::steady_clock::now();
    for(auto _ : state) {
        g_app.mainPass();
        const auto now = std::chrono::steady_clock::now();
        intervals.push_back(std::chrono::duration<double, std::micro>(now - last).count());
        last = now;
    }
    intervals.erase(intervals.begin()); // the first interval includes the warm-up
    std::sort(intervals.begin(), intervals.end());
    auto percentile = [&](double p) { return intervals[static_cast<std::size_t>(p * (intervals.size() - 1))]; };
    state.counters["p50_us"] = percentile(0.50);
    state.counters["p99_us"] = percentile(0.99);
    state.counters["max_us"] = intervals.back();
}
BENCHMARK(BM_PacingJitterAt60)->Iterations(180)->Unit(benchmark::kMillisecond);

} // namespace
