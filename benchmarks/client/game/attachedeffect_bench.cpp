// One map frame of 500 owners carrying two attached effects each (an offset, a bounce and a light
// on each effect), beside the floor: the same 1000 thing-type draws and lights called directly.
#include <benchmark/benchmark.h>

#include <vector>

#include "client/game/attachedeffect.h"
#include "client/game/item.h"
#include "client/map/lightview.h"
#include "effectassets.h"

using namespace benchassets;

namespace {

// Times drawing through the owners against the bare draw and light calls made directly. Both
// benchmarks load the same assets first, record one frame per iteration and clear the light view
// before it, so the lights left after the loop belong to the last frame alone. Each run checks its
// work by that count, 500 * 2 = 1000.
constexpr int Owners = 500;
constexpr int EffectsEach = 2;

void BM_AttachedEffectsFrame(benchmark::State& state)
{
    loadAssets();
    std::vector<ItemPtr> owners;
    for(int i = 0; i < Owners; ++i) {
        owners.push_back(std::make_shared<Item>());
        for(int e = 0; e < EffectsEach; ++e) {
            const AttachedEffectPtr effect = AttachedEffect::create(1, Krv::ThingCategoryEffect);
            // The first effect gets no offset and the second (4, 8); the floor repeats this by
            // subtracting the same amounts from dest.
            effect->setOffset(int16_t(e * 4), int16_t(e * 8));
            effect->setBounce(0, 10, 100);
            effect->setLight({3, uint8_t(e)});
            owners.back()->attachEffect(effect);
        }
    }
    g_dispatcher.poll(); // the deferred attach events
    LightView light;
    light.setDark(true); // a lit view takes no lights
    for(auto _ : state) {
        light.clear();
        frame([&] {
            for(int i = 0; i < Owners; ++i) {
                // Twenty owners a row, 32 pixels apart: owner 45 is drawn at (160, 64).
                const Point dest(i % 20 * 32, i / 20 * 32);
                owners[i]->drawAttachedEffect(dest, dest, &light, false);
            }
        });
    }
    if(light.getSources().size() != std::size_t(Owners * EffectsEach))
        state.SkipWithError("not every effect was drawn");
    state.SetItemsProcessed(state.iterations() * Owners * EffectsEach);
}
BENCHMARK(BM_AttachedEffectsFrame)->Unit(benchmark::kMicrosecond);

void BM_AttachedEffectsFrameFloor(benchmark::State& state)
{
    loadAssets();
    // Looked up once, after loadAssets has loaded the type, so that the lookup stays out of the
    // timed loop.
    ThingType& spark = *g_things.getThingType(1, Krv::ThingCategoryEffect);
    LightView light;
    light.setDark(true);
    for(auto _ : state) {
        light.clear();
        frame([&] {
            for(int i = 0; i < Owners; ++i) {
                const Point dest(i % 20 * 32, i / 20 * 32);
                for(int e = 0; e < EffectsEach; ++e) {
                    light.addLightSource(dest, {3, uint8_t(e)});
                    spark.draw(dest - Point(e * 4, e * 8), 0, 0, 0, 0, 0, Color::white, true, &light);
                }
            }
        });
    }
    if(light.getSources().size() != std::size_t(Owners * EffectsEach))
        state.SkipWithError("not every type was drawn");
    state.SetItemsProcessed(state.iterations() * Owners * EffectsEach);
}
BENCHMARK(BM_AttachedEffectsFrameFloor)->Unit(benchmark::kMicrosecond);

} // namespace
