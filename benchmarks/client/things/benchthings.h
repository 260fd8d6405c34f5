#pragma once

// Generated thing types of client version 1100 loaded into g_things for a benchmark.
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "../../../tests/client/things/support/datwriter.h"
#include "benchenv.h"
#include "client/things/assetversion.h"
#include "client/things/spritemanager.h"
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

// Thing types and sprites of client version 1100, written beforehand as "<dat>.dat" and
// "<spr>.spr" in the benchmark root, loaded into g_things and g_sprites.
inline AssetVersion loadBenchAssets(const std::string& dat, const std::string& spr)
{
    AssetVersion version;
    version.clientVersion = 1100;
    g_things.init();
    SpriteManager::Options options;
    options.version = version;
    g_sprites.setOptions(options);
    if(!g_things.loadDat("/" + dat, version) || !g_sprites.loadSpr("/" + spr))
        std::abort();
    return version;
}
