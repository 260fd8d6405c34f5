#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "client/things/thingtype.h"

struct AssetVersion;

// Every thing type of the running client, one list per category indexed by client id. Unknown
// ids answer the one null type. The lists change only in loaders on the processing thread;
// draw-recording tasks only read them, so a loader must not run while a frame is recorded.
class ThingTypeManager
{
public:
    void init();
    void unload();

    // Reads a thing-type file ("dat" is appended when the name has no such file) in the layout of
    // the given version. On failure logs the error, keeps the lists as they were and returns false.
    bool loadDat(const std::string& file, const AssetVersion& version);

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

    const ThingTypePtr& getNullThingType() const { return m_nullThingType; }
    bool isValidDatId(uint16_t id, Krv::ThingCategory category) const
    {
        return category < Krv::ThingLastCategory && id < m_thingTypes[category].size();
    }

private:
    using CategoryLists = std::array<ThingTypeList, Krv::ThingLastCategory>;

    CategoryLists readDat(FileStream& fin, const AssetVersion& version, uint32_t& signature) const;

    CategoryLists m_thingTypes;
    ThingTypePtr m_nullThingType;
    bool m_datLoaded{false};
    uint32_t m_datSignature{0};
    uint16_t m_contentRevision{0};
};

extern ThingTypeManager g_things;
