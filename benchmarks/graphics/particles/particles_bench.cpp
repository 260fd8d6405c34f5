#include <benchmark/benchmark.h>

#include "foundation/dispatch/clock.h"
#include "graphics/particles/particlesystem.h"
#include "graphics/particles/particletype.h"

namespace {

// One fixed step of a system holding about 10,000 live particles under gravity.
void BM_StepTenThousandParticles(benchmark::State& state)
{
    ParticleType type;
    type.minDuration = type.maxDuration = 1000;
    type.colors = {Color::red, Color::blue};
    type.colorsStops = {0, 1};
    auto system = std::make_shared<ParticleSystem>();
    for(int i = 0; i < 10000; ++i)
        system->addParticle(std::make_shared<Particle>(PointF(float(i % 100), float(i / 100)), type.startSize,
                                                       type.finalSize, PointF(10, 20), PointF(0, -9.8f), 1000.0f, -1.0f,
                                                       type.colors, type.colorsStops, 0, nullptr, nullptr));
    int64_t now = 1'000'000;
    for(auto _ : state) {
        now += 16'600;
        g_clock.setCachedMicros(now);
        system->update();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 10000);
    state.counters["steps/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StepTenThousandParticles)->Unit(benchmark::kMicrosecond);

} // namespace
