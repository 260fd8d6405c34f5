#pragma once

#include <cstdint>
#include <string>

#include "client/things/assetversion.h"
#include "client/things/support/appearancewriter.h"
#include "client/things/thingtypemanager.h"
#include "support/tempdir.h"

namespace testworld {

// The item types the test world's server speaks of, by id.
enum WorldItem : uint16_t
{
    Coins = 100,  // stackable
    Helmet = 101, // worn on the head (slot 1); its duration runs while worn
    Ring = 102,   // worn on the finger (slot 9); its duration runs on the clock while worn
    Amulet = 103, // worn on the neck (slot 2); its duration stops while worn
    Sword = 104,  // has a classification: its tiers count apart
    Apple = 105,  // nothing special
    Axe = 106     // a weapon the market lists as "axe", category 17
};

// Writes the item types as appearances into "world-items/" below the directory (which must be
// in the search path) and loads them into g_things.
inline bool loadWorldItems(const TempDir& dir)
{
    namespace pba = assetgen::pba;
    pba::Appearances appearances;
    const auto add = [&](uint16_t id) -> pba::AppearanceFlags& {
        return *assetgen::addAppearance(*appearances.mutable_object(), id).mutable_flags();
    };
    add(Coins).set_cumulative(true);
    pba::AppearanceFlags& helmet = add(Helmet);
    helmet.mutable_clothes()->set_slot(1);
    helmet.set_expire(true);
    pba::AppearanceFlags& ring = add(Ring);
    ring.mutable_clothes()->set_slot(9);
    ring.set_clockexpire(true);
    add(Amulet).mutable_clothes()->set_slot(2);
    add(Sword).mutable_upgradeclassification()->set_upgrade_classification(2);
    add(Apple);
    pba::Appearance& axe = assetgen::addAppearance(*appearances.mutable_object(), Axe);
    axe.set_name("axe");
    axe.mutable_flags()->mutable_market()->set_category(pba::ITEM_CATEGORY_AXES);
    dir.write("world-items/catalog-content.json",
              assetgen::CatalogueWriter{}.entry("appearances", "appearances.dat").text());
    dir.write("world-items/appearances.dat", appearances.SerializeAsString());
    return g_things.loadAppearances("/world-items/", AssetVersion{1300, 1300, {}});
}

} // namespace testworld
