// The static data file of a client directory (monsters and bosses with their looks, and more)
// comes from outside: any bytes are refused with a logged error, or become the races.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "assetfuzzenv.h"
#include "client/things/thingtypemanager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static constexpr char Catalogue[] = R"([{"type":"staticdata","file":"staticdata.dat"}])";
    AssetFuzzEnv& env = AssetFuzzEnv::get();
    env.write("catalog-content.json", reinterpret_cast<const uint8_t*>(Catalogue), std::strlen(Catalogue));
    env.write("staticdata.dat", data, size);

    g_things.init();
    if(g_things.loadStaticData("/") && !g_things.getRaces().empty()) {
        const RaceType& last = g_things.getRaces().back();
        if(g_things.getRaceData(last.raceId).raceId != last.raceId || g_things.getRacesByName(last.name).empty())
            std::abort();
    }
    g_things.unload();
    return 0;
}
