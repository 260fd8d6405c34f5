#pragma once

// The effect type the effect benchmarks draw: effect 1, four phases of one 32 x 32 sprite each,
// loaded once per program with the script classes of things and tiles.

#include <array>
#include <cstdlib>
#include <vector>

#include "../../../tests/client/things/support/datwriter.h"
#include "../../../tests/client/things/support/spritewriter.h"
#include "../things/benchenv.h"
#include "../things/benchthings.h"
#include "client/lua/thingsbindings.h"
#include "client/lua/tilebindings.h"
#include "client/things/assetversion.h"
#include "client/things/spritemanager.h"
#include "client/things/thingtypemanager.h"
#include "foundation/dispatch/eventdispatcher.h"
#include "graphics/drawpool/drawpoolmanager.h"

namespace benchassets {

using namespace assetgen;

inline void loadAssets()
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
        loadBenchAssets("effects", "effects");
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

} // namespace benchassets
