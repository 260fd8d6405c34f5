#pragma once

// Generated thing types of client version 1100 loaded into g_things for a benchmark.
#include <array>
#include <cstdlib>
#include <vector>

#include "../../../tests/client/things/support/datwriter.h"
#include "benchenv.h"
#include "client/things/assetversion.h"
#include "client/things/thingtypemanager.h"

// types[c] holds the records of category c (items from id 100, the others from 1).
inline void loadBenchThings(const std::array<std::vector<assetgen::DatThing>, 4>& types)
{
    BenchRoot::get().write("things.dat", assetgen::writeDat(1, types, assetgen::DatLayout{1100}));
    AssetVersion version;
    version.clientVersion = 1100;
    g_things.init();
    if(!g_things.loadDat("/things", version))
        std::abort();
}
