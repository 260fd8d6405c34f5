// Feeds arbitrary appearance files, or catalogues, to the appearance loader. The first byte picks
// what the rest is (bit 1: the catalogue, else the appearance file) and whether the proficiency
// feature is on (bit 0).
#include <cstddef>
#include <cstdint>
#include <string>

#include "assetfuzzenv.h"
#include "client/things/assetversion.h"
#include "client/things/thingtypemanager.h"

namespace {

const char* const Catalogue = R"([{"type":"appearances","file":"appearances.dat"},
    {"type":"sprite","file":"sheet.lzma","spritetype":3,"firstspriteid":1,"lastspriteid":36},
    {"type":"sprite","file":"other.lzma","spritetype":0,"firstspriteid":37,"lastspriteid":500}])";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if(size < 1)
        return 0;
    AssetFuzzEnv& env = AssetFuzzEnv::get();
    AssetVersion version{1300, 1300, {}};
    version.features.setFeature(Krv::GameWeaponProficiency, data[0] & 1);
    const auto* rest = data + 1;
    if(data[0] & 2) {
        env.write("catalog-content.json", rest, size - 1);
        env.write("appearances.dat", nullptr, 0);
    } else {
        env.write("catalog-content.json", reinterpret_cast<const uint8_t*>(Catalogue), std::char_traits<char>::length(Catalogue));
        env.write("appearances.dat", rest, size - 1);
    }

    g_things.init();
    if(g_things.loadAppearances("/", version)) {
        for(uint8_t category = 0; category < Krv::ThingLastCategory; ++category)
            for(const auto& type : g_things.getThingTypes(Krv::ThingCategory(category)))
                (void)type->getSprites().size();
        (void)g_things.getProficiencyThings();
    }
    g_things.unload();
    return 0;
}
