// One map frame of 1000 magic effects in view, each drawn at its phase of the clock with its
// patterns from the centre, beside the floor: the same 1000 thing-type draws with the phase
// worked out by hand.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "client/game/effect.h"
#include "client/game/gameconfig.h"
#include "effectassets.h"
#include "foundation/dispatch/clock.h"

using namespace benchassets;

namespace {

constexpr int Effects = 1000;
constexpr int Columns = 40;

Point destOf(int i) { return Point(i % Columns * 32, i / Columns * 32); }

// Every vertex drawn in the frame: six a rectangle.
int drawnVertices()
{
    int count = 0;
    for(const DrawObject& object : g_drawPool.get(DrawPoolType::MAP)->getDrawingObjects())
        count += object.coords ? object.coords->getVertexCount() : 0;
    return count;
}

void BM_EffectsFrame(benchmark::State& state)
{
    loadAssets();
    std::vector<EffectPtr> effects;
    for(int i = 0; i < Effects; ++i) {
        effects.push_back(Effect::create(1));
        effects.back()->setPosition(Position(uint16_t(100 + i % Columns), uint16_t(100 + i / Columns), 7));
    }
    g_clock.setCachedMicros(g_clock.micros() + 150'000); // the third phase
    for(auto _ : state)
        frame([&] {
            for(int i = 0; i < Effects; ++i)
                effects[i]->draw(destOf(i), true, nullptr);
        });
    if(drawnVertices() != Effects * 6)
        state.SkipWithError("not every effect was drawn");
    state.SetItemsProcessed(state.iterations() * Effects);
}
BENCHMARK(BM_EffectsFrame)->Unit(benchmark::kMicrosecond);

void BM_EffectsFrameFloor(benchmark::State& state)
{
    loadAssets();
    ThingType& spark = *g_things.getThingType(1, Krv::ThingCategoryEffect);
    const int64_t start = g_clock.millis();
    g_clock.setCachedMicros(g_clock.micros() + 150'000);
    for(auto _ : state)
        frame([&] {
            for(int i = 0; i < Effects; ++i) {
                const int64_t phase = std::min<int64_t>((g_clock.millis() - start) / g_gameConfig.getEffectTicksPerFrame(), 3);
                spark.draw(destOf(i), 0, 0, 0, 0, int(phase), Color::white, true, nullptr);
            }
        });
    if(drawnVertices() != Effects * 6)
        state.SkipWithError("not every type was drawn");
    state.SetItemsProcessed(state.iterations() * Effects);
}
BENCHMARK(BM_EffectsFrameFloor)->Unit(benchmark::kMicrosecond);

} // namespace
