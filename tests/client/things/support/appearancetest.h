/*
 * Feeds generated appearances to the global managers: a test fills the catalogue and the
 * appearances, and load() writes both to the temporary directory and parses them, after which
 * type() reads the result. Changes made after load() take effect at the next load().
 */
#pragma once

#include <string>

#include "appearancewriter.h"
#include "assettestenv.h"
#include "client/things/assetversion.h"
#include "client/things/spriteappearances.h"
#include "client/things/thingtypemanager.h"

namespace assetgen {

// An asset directory "/assets/" with a catalogue and an appearance file, loaded into g_things.
class AppearanceTest : public AssetTest
{
protected:
    void SetUp() override
    {
        AssetTest::SetUp();
        g_things.init();
        g_spriteAppearances.init();
        catalogue.entry("appearances", "appearances.dat");
    }
    // The managers unload before the base ends the Lua state and the file system, the reverse of
    // SetUp.
    void TearDown() override
    {
        g_things.unload();
        g_spriteAppearances.unload();
        AssetTest::TearDown();
    }

    void writeAssets() const
    {
        write("assets/catalog-content.json", catalogue.text());
        write("assets/appearances.dat", appearances.SerializeAsString());
    }
    bool load()
    {
        writeAssets();
        return g_things.loadAppearances("/assets/", version);
    }
    const ThingType& type(uint16_t id, Krv::ThingCategory category = Krv::ThingCategoryItem) const
    {
        return *g_things.getThingTypes(category).at(id);
    }

    CatalogueWriter catalogue;
    pba::Appearances appearances;
    AssetVersion version{1300, 1300, {}};
};

} // namespace assetgen
