// Feeds arbitrary thing-type files to the reader. The first byte picks the client-version band
// and the layout features, the rest is the file.
#include <array>
#include <cstddef>
#include <cstdint>

#include "assetfuzzenv.h"
#include "client/things/assetversion.h"
#include "client/things/thingtypemanager.h"

// Each run writes the input to a file, loads it into the global g_things and, if that succeeds,
// walks the types of each category to read their sprite lists.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if(size < 1)
        return 0;
    static constexpr std::array<uint16_t, 8> Versions{700, 740, 750, 760, 800, 900, 1100, 1300};
    AssetFuzzEnv& env = AssetFuzzEnv::get();
    AssetVersion version;
    // The low three bits index the eight versions, bits 3 to 6 switch one feature each: 0x2B gives
    // 760 with 32-bit sprite ids and frame groups.
    version.clientVersion = Versions[data[0] & 7];
    version.features.setFeature(Krv::GameSpriteIds32Bit, data[0] & 0x08);
    version.features.setFeature(Krv::GameAnimationRecords, data[0] & 0x10);
    version.features.setFeature(Krv::GameCreatureFrameGroups, data[0] & 0x20);
    version.features.setFeature(Krv::GameSignedDisplacement, data[0] & 0x40);
    env.write("fuzz.dat", data + 1, size - 1);

    g_things.init();
    if(g_things.loadDat("/fuzz.dat", version)) {
        for(uint8_t category = 0; category < Krv::ThingLastCategory; ++category)
            for(const auto& type : g_things.getThingTypes(Krv::ThingCategory(category)))
                (void)type->getSprites().size();
    }
    // Runs after a refused load too, since g_things outlives this input and the next one calls
    // init again.
    g_things.unload();
    return 0;
}
