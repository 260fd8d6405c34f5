#pragma once

// Generated thing types (a ground and two plain items, 100 to 102, and two creature looks), the
// scripting classes the dispatcher offers messages to, the map, and a game of version 1100 that
// never starts on its own, for the protocol benchmarks.
#include <array>
#include <cstdlib>
#include <vector>

#include "../../../tests/support/clientluaclasses.h"
#include "../things/benchthings.h"
#include "client/game/game.h"
#include "client/game/gameconfig.h"
#include "client/map/map.h"
#include "client/map/minimap.h"
#include "foundation/dispatch/eventdispatcher.h"

inline void readyProtocolBench()
{
    static const bool done = [] {
        using assetgen::DatThing;
        std::array<std::vector<DatThing>, 4> types;
        types[0] = {DatThing{}.attr(0, assetgen::u16Data(150)), DatThing{}, DatThing{}};
        types[1].resize(2);
        loadBenchThings(types);
        g_dispatcher.init();
        registerSessionLuaClasses();
        g_gameConfig.reset();
        g_gameConfig.setLastSupportedVersion(1600);
        g_game.setClientVersion(1100);
        g_game.setProtocolVersion(1100);
        // No implicit game start: the messages stay in the dispatcher.
        g_game.enableFeature(static_cast<Krv::GameFeature>(35));
        g_minimap.init();
        g_map.init();
        return true;
    }();
    (void)done;
}
