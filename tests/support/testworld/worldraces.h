#pragma once

#include <cstdint>
#include <string>

#include "client/schemas/staticdata.pb.h"
#include "client/things/support/appearancewriter.h"
#include "client/things/thingtypemanager.h"
#include "support/tempdir.h"

namespace testworld {

// The races of the data, written as the static data of a folder of the user directory and loaded.
inline bool loadRaces(const TempDir& dir, const std::string& folder, const korvo::protobuf::staticdata::Staticdata& data)
{
    dir.write(folder + "/catalog-content.json", assetgen::CatalogueWriter{}.entry("staticdata", "staticdata.dat").text());
    dir.write(folder + "/staticdata.dat", data.SerializeAsString());
    return g_things.loadStaticData("/" + folder + "/");
}

// The monster races of the test world's static data, in this order:
//   22 "Cave Rat" (no category), 21 "Rat" (category 4, looks like item 105),
//   7 without a name (category 7000), 70000 "Far Rat" (category 1, an id beyond 16 bits),
//   22 "Cave Rat" again, and the boss 900 "rat king" (category 2).
inline bool loadWorldRaces(const TempDir& dir)
{
    namespace pbs = korvo::protobuf::staticdata;
    pbs::Staticdata data;
    const auto add = [](google::protobuf::RepeatedPtrField<pbs::Creature>& list, uint32_t raceId,
                        const std::string& name) -> pbs::Creature& {
        pbs::Creature& creature = *list.Add();
        creature.set_raceid(raceId);
        creature.set_name(name);
        return creature;
    };
    add(*data.mutable_monsters(), 22, "Cave Rat");
    pbs::Creature& rat = add(*data.mutable_monsters(), 21, "Rat");
    rat.set_category(4);
    rat.mutable_outfit()->set_lookitem(105);
    add(*data.mutable_monsters(), 7, "").set_category(7000);
    add(*data.mutable_monsters(), 70000, "Far Rat").set_category(1);
    add(*data.mutable_monsters(), 22, "Cave Rat");
    add(*data.mutable_bosses(), 900, "rat king").set_category(2);
    return loadRaces(dir, "world-races", data);
}

// As many unnamed monster races of category 1 as asked for, race ids 1 upwards.
inline bool loadNumberedRaces(const TempDir& dir, uint32_t count)
{
    korvo::protobuf::staticdata::Staticdata data;
    for(uint32_t raceId = 1; raceId <= count; ++raceId) {
        auto& creature = *data.mutable_monsters()->Add();
        creature.set_raceid(raceId);
        creature.set_category(1);
    }
    return loadRaces(dir, "numbered-races", data);
}

} // namespace testworld
