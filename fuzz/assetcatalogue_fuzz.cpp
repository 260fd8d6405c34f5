// The asset catalogue ("catalog-content.json") of a client directory, which names the
// appearance file, the sprite sheets, the static data and the proficiencies: every reader of it
// must refuse a malformed one with a logged error and load what a well-formed one names.
#include <cstdint>
#include <string>

#include "assetfuzzenv.h"
#include "client/schemas/appearances.pb.h"
#include "client/schemas/staticdata.pb.h"
#include "client/things/assetversion.h"
#include "client/things/thingtypemanager.h"

namespace {

void writeNamedFiles(const AssetFuzzEnv& env)
{
    korvo::protobuf::appearances::Appearances appearances;
    appearances.add_object()->set_id(100);
    korvo::protobuf::staticdata::Staticdata staticData;
    auto* monster = staticData.add_monsters();
    monster->set_raceid(1);
    monster->set_name("rat");
    for(const auto& [name, bytes] : {std::pair{"appearances.dat", appearances.SerializeAsString()},
                                     std::pair{"staticdata.dat", staticData.SerializeAsString()},
                                     std::pair{"proficiencies.json", std::string("[]")}})
        env.write(name, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    AssetFuzzEnv& env = AssetFuzzEnv::get();
    static const bool written = (writeNamedFiles(env), true);
    (void)written;
    env.write("catalog-content.json", data, size);

    AssetVersion version{1300, 1300, {}};
    version.features.setFeature(Krv::GameWeaponProficiency, true);
    g_things.init();
    if(g_things.loadAppearances("/", version))
        (void)g_things.getProficiencyThings();
    if(g_things.loadStaticData("/"))
        (void)g_things.getRaceData(1);
    if(g_things.resolveProficienciesFile("/", version))
        (void)g_things.getProficienciesFile(version);
    g_things.unload();
    return 0;
}
