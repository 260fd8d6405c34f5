#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "foundation/dispatch/clock.h"
#include "graphics/particles/particlesystem.h"
#include "graphics/particles/particletype.h"

namespace {

constexpr int Particles = 10000;
constexpr int64_t StepMicros = 16'600;

// Whether a particle's age matches the steps taken; float sums drift a little over many steps,
// and a part of a step may still be pending.
bool agedBy(float aged, benchmark::IterationCount steps)
{
    const float expected = float(steps) * float(StepMicros) / 1e6f;
    return std::abs(aged - expected) <= expected * 0.01f + 0.02f;
}

// One fixed step of a system holding 10,000 live particles under gravity. The clock is set before
// the system is made, since the system counts its steps from the time it was made; the check
// afterwards is that every particle is still alive and has aged by every step taken.
void BM_StepTenThousandParticles(benchmark::State& state)
{
    int64_t now = 1'000'000'000;
    g_clock.setCachedMicros(now);
    ParticleType type;
    type.colors = {Color::red, Color::blue};
    type.colorsStops = {0, 1};
    auto system = std::make_shared<ParticleSystem>();
    for(int i = 0; i < Particles; ++i)
        system->addParticle(std::make_shared<Particle>(PointF(float(i % 100), float(i / 100)), type.startSize,
                                                       type.finalSize, PointF(10, 20), PointF(0, -9.8f), 1.0e6f, -1.0f,
                                                       type.colors, type.colorsStops, 0, nullptr, nullptr));
    for(auto _ : state) {
        now += StepMicros;
        g_clock.setCachedMicros(now);
        system->update();
    }
    const auto& particles = system->getParticles();
    const float aged = particles.empty() ? 0.0f : particles.front()->getElapsedTime();
    if(int(particles.size()) != Particles || !agedBy(aged, state.iterations()))
        state.SkipWithError("the particles were not stepped");
    state.SetItemsProcessed(int64_t(state.iterations()) * Particles);
    state.counters["steps/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StepTenThousandParticles)->Unit(benchmark::kMicrosecond);

// The floor: the same motion, two-colour blend, size and rectangle written as a loop over an array.
struct PlainParticle
{
    float x, y, vx, vy, ax, ay, elapsed, duration;
    float r, g, b, a;
    int left, top, width, height;
};

void BM_StepTenThousandPlainParticles(benchmark::State& state)
{
    std::vector<PlainParticle> particles(Particles);
    for(int i = 0; i < Particles; ++i)
        particles[i] = {float(i % 100), float(i / 100), 10, 20, 0, -9.8f, 0, 1.0e6f, 1, 0, 0, 1, 0, 0, 0, 0};
    const float dt = float(StepMicros) / 1e6f;
    for(auto _ : state) {
        for(PlainParticle& p : particles) {
            const float f = p.elapsed / p.duration;
            p.r = 1 - f;
            p.g = 0;
            p.b = f;
            p.a = 1;
            p.width = p.height = 32;
            p.x += p.vx * dt;
            p.y -= p.vy * dt;
            p.vx += p.ax * dt;
            p.vy += p.ay * dt;
            p.left = int(p.x) - p.width / 2;
            p.top = int(p.y) - p.height / 2;
            p.elapsed += dt;
        }
        benchmark::ClobberMemory();
    }
    if(!agedBy(particles.front().elapsed, state.iterations()))
        state.SkipWithError("the particles were not stepped");
    state.SetItemsProcessed(int64_t(state.iterations()) * Particles);
}
BENCHMARK(BM_StepTenThousandPlainParticles)->Unit(benchmark::kMicrosecond);

} // namespace
