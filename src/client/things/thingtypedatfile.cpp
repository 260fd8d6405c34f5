// Loading the binary thing-type file into the category lists.
#include "client/things/assetversion.h"
#include "client/things/thingtypemanager.h"
#include "foundation/text/exception.h"
#include "foundation/log/logger.h"
#include "foundation/resources/resourcemanager.h"
#include "lua/luainterface.h"

using namespace Krv;

bool ThingTypeManager::loadDat(const std::string& file, const AssetVersion& version)
{
    // Cleared before anything can fail, so after a failed load isDatLoaded answers false although
    // the earlier lists are still in place.
    m_datLoaded = false;
    m_datSignature = 0;
    m_contentRevision = 0;

    const std::string fileName = ResourceManager::guessFilePath(file, "dat");
    try {
        const FileStreamPtr fin = g_resources.openFile(fileName);
        fin->cache();
        uint32_t signature = 0;
        // Built aside and taken over only when the whole file has been read.
        CategoryLists lists = readDat(*fin, version, signature);
        m_thingTypes = std::move(lists);
        m_datSignature = signature;
        // Keeps the low 16 bits of the signature: 0x12345678 gives 0x5678.
        m_contentRevision = static_cast<uint16_t>(signature);
    } catch(const std::exception& e) {
        g_logger.errorFormatted("Failed to read dat '{}': {}", fileName, e.what());
        return false;
    }

    // Set before the script callback, so that a handler asking for the state finds the file
    // loaded.
    m_datLoaded = true;
    g_lua.callGlobalField("g_things", "onLoadDat", fileName);
    return true;
}

ThingTypeManager::CategoryLists ThingTypeManager::readDat(FileStream& fin, const AssetVersion& version, uint32_t& signature) const
{
    signature = fin.getU32();

    CategoryLists lists;
    for(auto& list : lists) {
        // The counts of all categories come before the first record. Each is the highest id and
        // not a length, hence the extra slot for id 0. Slots without a record, such as items below
        // 100, keep the null type, so init() must have made it.
        const uint16_t count = fin.getU16();
        list.assign(std::size_t(count) + 1, m_nullThingType);
    }

    for(uint8_t category = 0; category < ThingLastCategory; ++category) {
        auto& list = lists[category];
        const uint16_t firstId = category == ThingCategoryItem ? 100 : 1;
        // The index is wider than an id: with a count of 65535 the list has 65536 slots, an end
        // that a 16-bit counter would never reach.
        for(std::size_t id = firstId; id < list.size(); ++id) {
            auto type = std::make_shared<ThingType>();
            type->unserialize(static_cast<uint16_t>(id), static_cast<ThingCategory>(category), fin, version);
            list[id] = std::move(type);
        }
    }
    return lists;
}
