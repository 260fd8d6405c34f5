/*
 * Holds the life cycle of the type lists and the lookups on them. init() creates the null type and
 * must run before a load, since empty slots share it; unload() drops it along with the lists. The
 * lookups by id go through isValidDatId, so a bad id or category never indexes a list.
 */
#include "client/things/thingtypemanager.h"

#include "foundation/text/exception.h"
#include "foundation/log/logger.h"

using namespace Krv;

void ThingTypeManager::init()
{
    m_nullThingType = std::make_shared<ThingType>();
    // Slot 0 makes id 0 valid in every category, so asking for it gives the null type without
    // logging an error.
    for(auto& list : m_thingTypes)
        list.assign(1, m_nullThingType);
}

void ThingTypeManager::unload()
{
    for(auto& list : m_thingTypes)
        list.clear();
    // From here until the next init(), getThingType answers an empty pointer.
    m_nullThingType.reset();
    m_proficienciesFile.clear();
    m_proficiencyThings.clear();
    m_proficiencyThingsStale = true;
    m_cleanupCategory = 0;
    m_cleanupPosition = 0;
    // Nothing of the file is left: scripts asking afterwards see nothing loaded.
    m_datLoaded = false;
    clearCatalog();
}

// The result is a reference into the list or to the null member; copy the pointer to keep it past
// a load or unload.
const ThingTypePtr& ThingTypeManager::getThingType(uint16_t id, ThingCategory category) const
{
    if(isValidDatId(id, category))
        return m_thingTypes[category][id];
    g_logger.errorFormatted("Invalid thing type client id {} in category {}", id, int(category));
    return m_nullThingType;
}

ThingType* ThingTypeManager::getRawThingType(uint16_t id, ThingCategory category) const
{
    if(isValidDatId(id, category))
        return m_thingTypes[category][id].get();
    g_logger.errorFormatted("Invalid thing type client id {} in category {}", id, int(category));
    return nullptr;
}

const ThingTypeList& ThingTypeManager::getThingTypes(ThingCategory category) const
{
    if(category >= ThingLastCategory)
        throw stdext::exception("invalid thing type category {}", int(category));
    return m_thingTypes[category];
}

ThingTypeList ThingTypeManager::findThingTypeByAttr(ThingAttr attr, ThingCategory category) const
{
    ThingTypeList found;
    // An attribute without a flag bit gives 0, which could match no type, so the scan is skipped.
    const uint64_t mask = thingAttrToFlag(attr);
    if(category >= ThingLastCategory || mask == 0)
        return found;
    for(const auto& type : m_thingTypes[category]) {
        if(type->getFlags() & mask)
            found.push_back(type);
    }
    return found;
}

std::string ThingTypeManager::getCyclopediaItemName(uint16_t id) const
{
    const ThingTypePtr& type = getThingType(id, ThingCategoryItem);
    // The first test covers the time after unload(), when even the null type is gone.
    if(!type || type->isNull())
        return {};
    const std::string& marketName = type->getMarketData().name;
    return marketName.empty() ? type->getName() : marketName;
}
