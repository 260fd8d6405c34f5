// One map frame of 500 owners carrying two attached effects each (an offset, a bounce and a light
// on each effect), beside the floor: the same 1000 thing-type draws and lights called directly.
#include <benchmark/benchmark.h>

#include <vector>

#include "../../../tests/client/things/support/datwriter.h"
#include "../../../tests/client/things/support/spritewriter.h"
#include "../things/benchenv.h"
#include "client/game/attachedeffect.h"
#include "client/game/item.h"
#include "client/lua/thingsbindings.h"
#include "client/lua/tilebindings.h"
#include "client/map/lightview.h"
#include "client/things/assetversion.h"
#include "client/things/spritemanager.h"
#include "client/things/thingtypemanager.h"
#include "foundation/dispatch/eventdispatcher.h"
#include "graphics/drawpool/drawpoolmanager.h"

using namespace assetgen;

namespace {

constexpr int Owners = 500;
constexpr int EffectsEach = 2;

void loadAssets()
{
    static const bool loaded = [] {
        std::array<std::vector<DatThing>, 4> things;
        things[0].resize(1);
        things[1].resize(1);
        DatThing spark;
        spark.groups[0].phases = 4;
        spark.groups[0].sprites = {1, 2, 3, 4};
        things[2] = {spark};
        BenchRoot::get().write("effects.dat", writeDat(1, things, DatLayout{1100}));
        BenchRoot::get().write("effects.spr", writeSprWith(1, 4, [](uint32_t i) {
            return makeSprite(32, [i](int x, int y) { return std::array<uint8_t, 4>{uint8_t(x + i), uint8_t(y), 9, 255}; });
        }, false, false));
        g_things.init();
        AssetVersion version;
        version.clientVersion = 1100;
        SpriteManager::Options options;
        options.version = version;
        g_sprites.setOptions(options);
        if(!g_things.loadDat("/effects", version) || !g_sprites.loadSpr("/effects"))
            std::abort();
        g_drawPool.initPools();
        g_dispatcher.init();
        registerThingsLuaInterface();
        registerTileLuaInterface();
        return true;
    }();
    (void)loaded;
}

// Records one map frame drawn by `draw`.
template<typename Draw>
void frame(Draw draw)
{
    g_drawPool.get(DrawPoolType::MAP)->repaint();
    g_drawPool.preDraw(DrawPoolType::MAP, draw);
    g_drawPool.get(DrawPoolType::MAP)->takeFrame();
}

void BM_AttachedEffectsFrame(benchmark::State& state)
{
    loadAssets();
    std::vector<ItemPtr> owners;
    for(int i = 0; i < Owners; ++i) {
        owners.push_back(std::make_shared<Item>());
        for(int e = 0; e < EffectsEach; ++e) {
            const AttachedEffectPtr effect = AttachedEffect::create(1, Krv::ThingCategoryEffect);
            effect->setOffset(int16_t(e * 4), int16_t(e * 8));
            effect->setBounce(0, 10, 100);
            effect->setLight({3, uint8_t(e)});
            owners.back()->attachEffect(effect);
        }
    }
    g_dispatcher.poll(); // the deferred attach events
    LightView light;
    for(auto _ : state) {
        light.clear();
        frame([&] {
            for(int i = 0; i < Owners; ++i) {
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
    ThingType& spark = *g_things.getThingType(1, Krv::ThingCategoryEffect);
    LightView light;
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
