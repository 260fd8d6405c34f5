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

// The floor: the same step as a loop over an array, with the same work: the age and physics checks,
// the blend of the current pair of colour stops (the stops read from the type), the size grown by
// a rate truncated to whole pixels a second, and the rectangle.
struct PlainParticle
{
    float x, y, vx, vy, ax, ay, elapsed, duration, ignorePhysicsAfter;
    std::size_t colorIndex;
    Color color;
    int startWidth, startHeight, rateWidth, rateHeight, width, height;
    Rect rect;
    bool finished;
};

void stepPlainParticle(PlainParticle& p, const ParticleType& type, float dt)
{
    if(p.duration >= 0 && p.elapsed >= p.duration) {
        p.finished = true;
        return;
    }
    const std::size_t left = type.colors.size() - p.colorIndex;
    if(left == 1)
        p.color = type.colors[p.colorIndex];
    else if(left > 1) {
        const float t = p.elapsed / p.duration;
        const float start = type.colorsStops[p.colorIndex];
        const float end = type.colorsStops[p.colorIndex + 1];
        if(t < end) {
            const float f = (t - start) / (end - start);
            const Color& a = type.colors[p.colorIndex];
            const Color& b = type.colors[p.colorIndex + 1];
            p.color = Color(a.rF() * (1 - f) + b.rF() * f, a.gF() * (1 - f) + b.gF() * f,
                            a.bF() * (1 - f) + b.bF() * f, a.aF() * (1 - f) + b.aF() * f);
        } else
            ++p.colorIndex;
    }
    p.width = p.startWidth + int(float(p.rateWidth) * p.elapsed);
    p.height = p.startHeight + int(float(p.rateHeight) * p.elapsed);
    if(p.ignorePhysicsAfter < 0 || p.elapsed < p.ignorePhysicsAfter) {
        p.x += p.vx * dt;
        p.y -= p.vy * dt;
        p.vx += p.ax * dt;
        p.vy += p.ay * dt;
    }
    p.rect = Rect(int(p.x) - p.width / 2, int(p.y) - p.height / 2, p.width, p.height);
    p.elapsed += dt;
}

void BM_StepTenThousandPlainParticles(benchmark::State& state)
{
    ParticleType type;
    type.colors = {Color::red, Color::blue};
    type.colorsStops = {0, 1};
    const float duration = 1.0e6f;
    const int rateWidth = int(float(type.finalSize.width() - type.startSize.width()) / duration);
    const int rateHeight = int(float(type.finalSize.height() - type.startSize.height()) / duration);
    std::vector<PlainParticle> particles(Particles);
    for(int i = 0; i < Particles; ++i)
        particles[i] = {float(i % 100), float(i / 100), 10, 20, 0, -9.8f, 0, duration, -1.0f, 0, Color::white,
                        type.startSize.width(), type.startSize.height(), rateWidth, rateHeight,
                        type.startSize.width(), type.startSize.height(), Rect(), false};
    const float dt = float(StepMicros) / 1e6f;
    for(auto _ : state) {
        std::erase_if(particles, [](const PlainParticle& p) { return p.finished; });
        for(PlainParticle& p : particles)
            stepPlainParticle(p, type, dt);
        benchmark::ClobberMemory();
    }
    if(int(particles.size()) != Particles || !agedBy(particles.front().elapsed, state.iterations()))
        state.SkipWithError("the particles were not stepped");
    state.SetItemsProcessed(int64_t(state.iterations()) * Particles);
}
BENCHMARK(BM_StepTenThousandPlainParticles)->Unit(benchmark::kMicrosecond);

} // namespace
