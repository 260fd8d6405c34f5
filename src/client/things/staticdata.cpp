/*
 * Finds the race and proficiencies files through the asset directory's catalogue and answers
 * lookups on them. loadStaticData and resolveProficienciesFile share catalogueFile, and each turns
 * its exceptions into a false result. The race getters search what the last successful load left
 * in m_races, while getProficienciesFile relies on the path that resolveProficienciesFile stored.
 */
#include <nlohmann/json.hpp>

#include "client/schemas/staticdata.pb.h"
#include "client/things/assetversion.h"
#include "client/things/thingtypemanager.h"
#include "foundation/text/exception.h"
#include "foundation/log/logger.h"
#include "foundation/resources/resourcemanager.h"

using namespace Krv;
namespace pb = korvo::protobuf::staticdata;

namespace {

// The file of the last catalogue entry of the type; empty without one.
std::string catalogueFile(const nlohmann::json& catalog, const std::string& type)
{
    if(!catalog.is_array())
        throw stdext::exception("the catalogue is not a list");
    std::string file;
    // The scan runs to the end, so a later entry of the same type replaces an earlier one, and an
    // entry without a "type" throws even after a match.
    for(const auto& entry : catalog) {
        if(entry.at("type").get<std::string>() == type)
            file = entry.at("file").get<std::string>();
    }
    return file;
}

RaceType makeRace(const pb::Creature& creature, bool boss)
{
    RaceType race;
    race.raceId = creature.raceid();
    race.category = creature.category();
    race.hasCategory = creature.has_category();
    race.name = creature.name();
    race.boss = boss;

    const pb::Outfit& look = creature.outfit();
    // A nonzero item look wins: the creature look, addons and colours are then left unread.
    if(look.lookitem() != 0) {
        race.outfit.setCategory(ThingCategoryItem);
        race.outfit.setAuxId(static_cast<uint16_t>(look.lookitem()));
    } else {
        race.outfit.setCategory(ThingCategoryCreature);
        race.outfit.setId(static_cast<uint16_t>(look.looktype()));
        race.outfit.setAddons(static_cast<uint8_t>(look.lookaddons()));
        if(look.has_colors()) {
            race.outfit.setHead(look.colors().head());
            race.outfit.setBody(look.colors().body());
            race.outfit.setLegs(look.colors().legs());
            race.outfit.setFeet(look.colors().feet());
        }
    }
    return race;
}

} // namespace

bool ThingTypeManager::loadStaticData(const std::string& dir)
{
    try {
        const std::string path = dir + catalogueFile(getCatalogContent(dir), "staticdata");
        pb::Staticdata data;
        if(!data.ParseFromString(g_resources.readFileContents(path)))
            throw stdext::exception("Couldn't parse staticdata lib.");

        // Filled aside and moved in only when complete, so a file that fails to parse leaves the
        // earlier races in place. Monsters go first, which decides getRaceData's answer for an id
        // found in both lists.
        std::vector<RaceType> races;
        races.reserve(std::size_t(data.monsters_size()) + data.bosses_size());
        for(const auto& monster : data.monsters())
            races.push_back(makeRace(monster, false));
        for(const auto& boss : data.bosses())
            races.push_back(makeRace(boss, true));
        m_races = std::move(races);
    } catch(const std::exception& e) {
        g_logger.errorFormatted("Failed to load '{}' (StaticData): {}", dir, e.what());
        return false;
    }
    return true;
}

bool ThingTypeManager::resolveProficienciesFile(const std::string& dir, const AssetVersion& version)
{
    // Cleared before any check, so a version without the feature or a failed lookup leaves no path
    // from an earlier directory behind.
    m_proficienciesFile.clear();
    if(!version.has(GameWeaponProficiency))
        return false;
    try {
        const std::string file = catalogueFile(getCatalogContent(dir), "proficiencies");
        if(file.empty() || !g_resources.fileExists(dir + file))
            return false;
        m_proficienciesFile = dir + file;
        return true;
    } catch(const std::exception&) {
        m_proficienciesFile.clear();
        return false;
    }
}

std::string ThingTypeManager::getProficienciesFile(const AssetVersion& version) const
{
    // Existence is checked again at each call, since the file may have gone after it was resolved.
    if(!version.has(GameWeaponProficiency) || m_proficienciesFile.empty() || !g_resources.fileExists(m_proficienciesFile))
        return {};
    return m_proficienciesFile;
}

RaceType ThingTypeManager::getRaceData(uint32_t raceId) const
{
    // The first match wins; an unknown id gives a default RaceType, not an error.
    for(const auto& race : m_races) {
        if(race.raceId == raceId)
            return race;
    }
    return {};
}

std::vector<RaceType> ThingTypeManager::getRacesByName(const std::string& text) const
{
    std::vector<RaceType> found;
    for(const auto& race : m_races) {
        // A case-sensitive substring match: "rat" finds "pirate" but not "Rat", and an empty text
        // matches every race.
        if(race.name.find(text) != std::string::npos)
            found.push_back(race);
    }
    return found;
}

const ThingTypeList& ThingTypeManager::getProficiencyThings()
{
    // Rebuilt only while the stale flag is set; callers get a reference to the member, so a later
    // rebuild changes the list they hold.
    if(m_proficiencyThingsStale) {
        m_proficiencyThings.clear();
        for(const auto& type : m_thingTypes[ThingCategoryItem]) {
            if(!type->isNull() && type->getProficiencyId() != 0)
                m_proficiencyThings.push_back(type);
        }
        m_proficiencyThingsStale = false;
    }
    return m_proficiencyThings;
}
