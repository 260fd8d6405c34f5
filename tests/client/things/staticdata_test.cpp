/*
 * Builds static data in memory, writes it beside a catalogue that names it, and checks the races
 * that g_things makes of it, including lookups by id and by name. Tests fill the message first and
 * then call loadStatic, which writes both files and loads them. The remaining tests cover finding
 * the proficiency file through the same kind of catalogue, and the outfit colour table.
 */
#include <gtest/gtest.h>

#include "client/schemas/staticdata.pb.h"
#include "support/appearancetest.h"

using namespace assetgen;
using namespace Krv;
namespace pbs = korvo::protobuf::staticdata;

namespace {

class StaticDataTest : public AppearanceTest
{
protected:
    // The returned reference stays valid while more creatures are added, because the repeated
    // field holds pointers to its elements. Callers can go on setting the outfit through it.
    pbs::Creature& addCreature(google::protobuf::RepeatedPtrField<pbs::Creature>& list, uint32_t raceId,
                               const std::string& name)
    {
        pbs::Creature& creature = *list.Add();
        creature.set_raceid(raceId);
        creature.set_name(name);
        return creature;
    }
    // The loader is given only the directory and finds the data file through the catalogue, so
    // both must be on disk before the call.
    bool loadStatic()
    {
        catalogue.entry("staticdata", "staticdata.dat");
        write("assets/catalog-content.json", catalogue.text());
        write("assets/staticdata.dat", data.SerializeAsString());
        return g_things.loadStaticData("/assets/");
    }

    pbs::Staticdata data;
};

} // namespace

TEST_F(StaticDataTest, MonstersThenBossesBecomeRaces)
{
    pbs::Creature& rat = addCreature(*data.mutable_monsters(), 21, "Rat");
    rat.set_category(4);
    rat.mutable_outfit()->set_looktype(21);
    rat.mutable_outfit()->set_lookaddons(3);
    rat.mutable_outfit()->mutable_colors()->set_head(19);
    rat.mutable_outfit()->mutable_colors()->set_feet(126);
    // Only an item look is set, so the outfit becomes an item: 3031 ends up in the aux id and the
    // id stays 0.
    addCreature(*data.mutable_monsters(), 22, "Cave Rat").mutable_outfit()->set_lookitem(3031);
    addCreature(*data.mutable_bosses(), 900, "rat king");
    ASSERT_TRUE(loadStatic());

    const auto& races = g_things.getRaces();
    ASSERT_EQ(races.size(), 3u);
    // The boss flag comes from the list a creature was in; the bosses follow the two monsters, at
    // index 2.
    EXPECT_FALSE(races[0].boss);
    EXPECT_TRUE(races[2].boss);
    EXPECT_EQ(races[2].name, "rat king");

    const RaceType rat21 = g_things.getRaceData(21);
    EXPECT_EQ(rat21.name, "Rat");
    EXPECT_TRUE(rat21.hasCategory);
    EXPECT_EQ(rat21.category, 4u);
    EXPECT_EQ(rat21.outfit.getCategory(), ThingCategoryCreature);
    EXPECT_EQ(rat21.outfit.getId(), 21);
    EXPECT_EQ(rat21.outfit.getAddons(), 3);
    EXPECT_EQ(rat21.outfit.getHead(), 19);
    EXPECT_EQ(rat21.outfit.getHeadColor().r(), 218);
    EXPECT_EQ(rat21.outfit.getFeetColor(), Color(0, 0, 127));

    const RaceType caveRat = g_things.getRaceData(22);
    EXPECT_FALSE(caveRat.hasCategory);
    EXPECT_EQ(caveRat.outfit.getCategory(), ThingCategoryItem);
    EXPECT_EQ(caveRat.outfit.getAuxId(), 3031);
    EXPECT_EQ(caveRat.outfit.getId(), 0);

    // An unknown id gives an empty race, not an error.
    EXPECT_EQ(g_things.getRaceData(5).name, "");
    // Names match on any part: "Rat" is found in "Rat" and "Cave Rat", and an empty text is found
    // in all three.
    EXPECT_EQ(g_things.getRacesByName("Rat").size(), 2u); // case kept: not "rat king"
    ASSERT_EQ(g_things.getRacesByName("rat").size(), 1u);
    EXPECT_EQ(g_things.getRacesByName("rat")[0].raceId, 900u);
    EXPECT_EQ(g_things.getRacesByName("").size(), 3u);
}

TEST_F(StaticDataTest, BadStaticDataKeepsTheRaces)
{
    addCreature(*data.mutable_monsters(), 1, "Bug");
    ASSERT_TRUE(loadStatic());

    write("other/catalog-content.json", R"([{"type":"staticdata","file":"staticdata.dat"}])");
    // The first byte opens a length-delimited field and the second announces nine bytes, but none
    // follow, so parsing fails.
    write("other/staticdata.dat", "\x0a\x09");
    EXPECT_FALSE(g_things.loadStaticData("/other/"));
    EXPECT_EQ(errors().back(), "Failed to load '/other/' (StaticData): Couldn't parse staticdata lib.");

    // An empty catalogue is valid JSON but names no static data, which also counts as a failed
    // load.
    write("none/catalog-content.json", "[]");
    EXPECT_FALSE(g_things.loadStaticData("/none/"));
    EXPECT_TRUE(errors().back().starts_with("Failed to load '/none/' (StaticData): ")) << errors().back();
    // The one race from the first load survives both failures.
    EXPECT_EQ(g_things.getRaces().size(), 1u);
}

TEST_F(StaticDataTest, ProficiencyFileNeedsItsFeatureAndTheFile)
{
    catalogue.entry("proficiencies", "proficiencies.json");
    write("assets/catalog-content.json", catalogue.text());
    write("assets/proficiencies.json", "{}");

    // The catalogue and the file are both in place; only the feature is missing.
    EXPECT_FALSE(g_things.resolveProficienciesFile("/assets/", version));
    EXPECT_EQ(g_things.getProficienciesFile(version), "");

    version.features.enableFeature(GameWeaponProficiency);
    EXPECT_TRUE(g_things.resolveProficienciesFile("/assets/", version));
    EXPECT_EQ(g_things.getProficienciesFile(version), "/assets/proficiencies.json");
    // The getter looks at the feature on each call, so a path already resolved is hidden once the
    // feature is off.
    version.features.disableFeature(GameWeaponProficiency);
    EXPECT_EQ(g_things.getProficienciesFile(version), "");

    // Turned on again so that the next failure can come only from the missing file.
    version.features.enableFeature(GameWeaponProficiency);
    write("gone/catalog-content.json", R"([{"type":"proficiencies","file":"missing.json"}])");
    EXPECT_FALSE(g_things.resolveProficienciesFile("/gone/", version));
    // Unlike the races, the path found earlier does not survive a failed attempt.
    EXPECT_EQ(g_things.getProficienciesFile(version), "");
    EXPECT_FALSE(g_things.resolveProficienciesFile("/nowhere/", version));
    // None of these refusals is logged.
    EXPECT_TRUE(errors().empty());
}

TEST(OutfitColorTest, TableOfColours)
{
    EXPECT_EQ(getOutfitColor(0), Color(255, 255, 255));
    // 133 gives the same colour as 0.
    EXPECT_EQ(getOutfitColor(133), getOutfitColor(0));
    EXPECT_EQ(getOutfitColor(114), Color(36, 36, 36));
    EXPECT_EQ(getOutfitColor(1), Color(255, 212, 191));
    EXPECT_EQ(getOutfitColor(18), Color(255, 191, 191));
    EXPECT_EQ(getOutfitColor(126), Color(0, 0, 127));
}
