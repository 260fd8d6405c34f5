// Reads arbitrary bytes as a minimap file: refused with a logged error or taken, never a crash.
#include <cstdint>
#include <cstdlib>

#include "assetfuzzenv.h"
#include "client/game/gameconfig.h"
#include "client/map/minimap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    AssetFuzzEnv& env = AssetFuzzEnv::get();
    static const bool ready = [] {
        g_gameConfig.reset();
        g_minimap.init();
        return true;
    }();
    (void)ready;

    env.write("map.zrmm", data, size);
    g_minimap.clean();
    g_minimap.loadZrmm("/map.zrmm");
    g_minimap.clean();
    return 0;
}
