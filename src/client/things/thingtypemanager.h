#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "client/things/racetype.h"
#include "client/things/thingtype.h"

struct AssetVersion;

// Every thing type of the running client, one list per category indexed by client id. Unknown
// ids answer the one null type. The lists change only in loaders on the processing thread;
// draw-recording tasks only read them, so a loader must not run while a frame is recorded.
class ThingTypeManager
{
public:
    ThingTypeManager();
    ~ThingTypeManager();

    void init();
    void unload();

    // Reads a thing-type file ("dat" is appended when the name has no such file) in the layout of
    // the given version. On failure logs the error, keeps the lists as they were and returns false.
    bool loadDat(const std::string& file, const AssetVersion& version);

    // The appearance assets of a directory (its name ends with a separator): the catalogue, its
    // sprite sheets and its appearance file replace every list and sheet; with the sprite-file
    // feature only the item flags of the directory's "dat" appearance file are added. On failure
    // logs the error, changes nothing and returns false.
    bool loadAppearances(const std::string& dir, const AssetVersion& version);
    // The parsed catalogue of the directory, cached until another directory is asked for; throws
    // on an unreadable or malformed file.
    const nlohmann::json& getCatalogContent(const std::string& dir);
    // The monsters and bosses of the static data that the catalogue names replace the races.
    bool loadStaticData(const std::string& dir);
    // Finds the proficiency file that the catalogue names; false without one or without the feature.
    bool resolveProficienciesFile(const std::string& dir, const AssetVersion& version);
    // Applies the overrides of a ZRML thing-definition file to types already loaded.
    bool loadZrml(const std::string& file);

    const std::string& getAssetsHash() const { return m_assetsHash; }
    const std::vector<RaceType>& getRaces() const { return m_races; }
    // The first race with the id, or an empty one.
    RaceType getRaceData(uint32_t raceId) const;
    // Every race whose name holds the text (case kept), in list order.
    std::vector<RaceType> getRacesByName(const std::string& text) const;
    // Empty unless the feature is on and the resolved file exists.
    std::string getProficienciesFile(const AssetVersion& version) const;
    // The item types that carry a proficiency, rebuilt after each appearance load.
    const ThingTypeList& getProficiencyThings();

    bool isDatLoaded() const { return m_datLoaded; }
    uint32_t getDatSignature() const { return m_datSignature; }
    uint16_t getContentRevision() const { return m_contentRevision; }

    // A bad id or category is logged and answered with the null type (none for the raw form).
    const ThingTypePtr& getThingType(uint16_t id, Krv::ThingCategory category) const;
    ThingType* getRawThingType(uint16_t id, Krv::ThingCategory category) const;
    // Throws stdext::exception for a category of ThingInvalidCategory and above.
    const ThingTypeList& getThingTypes(Krv::ThingCategory category) const;
    ThingTypeList findThingTypeByAttr(Krv::ThingAttr attr, Krv::ThingCategory category) const;
    std::string getCyclopediaItemName(uint16_t id) const;

    // Registers the HD texture of a type (replacing an earlier one) and applies it at once;
    // ignored for a category above 3. Applied again after every appearance load.
    void setHdTexture(uint8_t category, uint16_t clientId, const std::string& path, uint8_t columns);
    void clearHdTextures();
    bool isHdDirectional() const { return true; }

    // One step of the periodic clean-up: the next types of one category in turn lose the phase
    // textures they did not use for a minute. Answers how many types released theirs.
    int releaseUnusedTextures();

    const ThingTypePtr& getNullThingType() const { return m_nullThingType; }
    bool isValidDatId(uint16_t id, Krv::ThingCategory category) const
    {
        return category < Krv::ThingLastCategory && id < m_thingTypes[category].size();
    }

private:
    using CategoryLists = std::array<ThingTypeList, Krv::ThingLastCategory>;

    CategoryLists readDat(FileStream& fin, const AssetVersion& version, uint32_t& signature) const;
    void clearCatalog();
    void loadAssetsHash(const std::string& dir);
    void addAppearanceItemFlags(const std::string& dir, const AssetVersion& version);

    struct HdTexture
    {
        std::string path;
        uint8_t columns{1};
    };
    void applyHdTexture(uint32_t key, const HdTexture& hd);
    void applyHdTextures();

    CategoryLists m_thingTypes;
    ThingTypePtr m_nullThingType;
    bool m_datLoaded{false};
    uint32_t m_datSignature{0};
    uint16_t m_contentRevision{0};

    std::vector<RaceType> m_races;
    std::string m_assetsHash;
    std::string m_proficienciesFile;
    std::string m_catalogPath;
    std::unique_ptr<nlohmann::json> m_catalog;
    ThingTypeList m_proficiencyThings;
    bool m_proficiencyThingsStale{true};
    std::map<uint32_t, HdTexture> m_hdTextures; // by category * 65536 + client id
    uint8_t m_cleanupCategory{0};
    std::size_t m_cleanupPosition{0};
};

extern ThingTypeManager g_things;
