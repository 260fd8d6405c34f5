#include <algorithm>
#include <limits>

#include <nlohmann/json.hpp>

#include "client/schemas/appearances.pb.h"
#include "client/things/appearancecontext.h"
#include "client/things/spriteappearances.h"
#include "client/things/thingrules.h"
#include "client/things/thingtypemanager.h"
#include "foundation/text/exception.h"
#include "foundation/log/logger.h"
#include "foundation/resources/resourcemanager.h"

using namespace Krv;
namespace pb = korvo::protobuf::appearances;

namespace {

// Client ids are 16-bit; a larger id would size a list far beyond any real asset set.
constexpr uint32_t MaxAppearanceId = 65535;

// What the catalogue names for one load: the appearance file and the sheets.
struct CatalogueAssets
{
    std::string appearancesFile;
    std::vector<SpriteSheetPtr> sheets;
    int largestLastId{0};
};

// A sprite id or layout code of the catalogue; sheets keep them as signed 32-bit values.
int catalogueNumber(const nlohmann::json& entry, const char* key)
{
    const auto value = entry.at(key).get<int64_t>();
    if(value < 0 || value > std::numeric_limits<int32_t>::max())
        throw stdext::exception("catalogue value '{}' of {} is out of range", key, value);
    return static_cast<int>(value);
}

SpriteSheetPtr readSheetEntry(const nlohmann::json& entry)
{
    const std::string file = entry.at("file").get<std::string>();
    const int first = catalogueNumber(entry, "firstspriteid");
    const int last = catalogueNumber(entry, "lastspriteid");
    auto sheet = std::make_shared<SpriteSheet>(first, last, catalogueNumber(entry, "spritetype"), file);
    const int64_t capacityLast = int64_t(first) + sheet->getSpritesPerSheet() - 1;
    if(capacityLast < last) {
        g_logger.debugFormatted("Sprite sheet '{}' lastspriteid {} exceeds capacity {}, clamping to {}", file, last,
                                capacityLast, capacityLast);
        sheet->lastId = static_cast<int>(capacityLast);
    }
    return sheet;
}

CatalogueAssets readCatalogue(const nlohmann::json& catalog)
{
    if(!catalog.is_array())
        throw stdext::exception("the catalogue is not a list");
    CatalogueAssets assets;
    for(const auto& entry : catalog) {
        const std::string type = entry.at("type").get<std::string>();
        if(type == "appearances")
            assets.appearancesFile = entry.at("file").get<std::string>();
        else if(type == "sprite") {
            assets.sheets.push_back(readSheetEntry(entry));
            assets.largestLastId = std::max(assets.largestLastId, assets.sheets.back()->lastId);
        }
    }
    return assets;
}

// The sheet holding a sprite id: the first of the catalogue whose range holds it. Sheets of a
// catalogue do not overlap as a rule, and then a search by first id finds it; overlapping ones
// are looked through in catalogue order.
class SheetFinder
{
public:
    explicit SheetFinder(const std::vector<SpriteSheetPtr>& sheets) : m_sheets(sheets), m_sorted(sheets)
    {
        std::sort(m_sorted.begin(), m_sorted.end(),
                  [](const SpriteSheetPtr& a, const SpriteSheetPtr& b) { return a->firstId < b->firstId; });
        for(std::size_t i = 1; i < m_sorted.size() && !m_overlapping; ++i)
            m_overlapping = m_sorted[i]->firstId <= m_sorted[i - 1]->lastId;
    }

    SpriteSheetPtr find(uint32_t id) const
    {
        if(id == 0)
            return nullptr;
        if(m_overlapping) {
            for(const auto& sheet : m_sheets) {
                if(int64_t(sheet->firstId) <= id && id <= int64_t(sheet->lastId))
                    return sheet;
            }
            return nullptr;
        }
        auto after = std::upper_bound(m_sorted.begin(), m_sorted.end(), int64_t(id),
                                      [](int64_t value, const SpriteSheetPtr& sheet) { return value < sheet->firstId; });
        if(after == m_sorted.begin())
            return nullptr;
        const SpriteSheetPtr& sheet = *(after - 1);
        return id <= int64_t(sheet->lastId) ? sheet : nullptr;
    }

private:
    const std::vector<SpriteSheetPtr>& m_sheets;
    std::vector<SpriteSheetPtr> m_sorted;
    bool m_overlapping{false};
};

pb::Appearances parseAppearances(const std::string& path, const char* failure)
{
    pb::Appearances appearances;
    if(!appearances.ParseFromString(g_resources.readFileContents(path)))
        throw stdext::exception(std::string(failure));
    return appearances;
}

ThingTypeList readAppearanceList(const google::protobuf::RepeatedPtrField<pb::Appearance>& entries,
                                 ThingCategory category, const AppearanceContext& context,
                                 const ThingTypePtr& nullType)
{
    uint32_t largestId = 0;
    for(const auto& entry : entries)
        largestId = std::max(largestId, entry.id());
    if(largestId > MaxAppearanceId)
        throw stdext::exception("appearance id {} in category {} is above {}", largestId, int(category), MaxAppearanceId);

    ThingTypeList list(std::size_t(largestId) + 1, nullType);
    for(const auto& entry : entries) {
        auto type = std::make_shared<ThingType>();
        type->unserializeAppearance(static_cast<uint16_t>(entry.id()), category, entry, context);
        list[entry.id()] = std::move(type);
    }
    return list;
}

} // namespace

bool ThingTypeManager::loadAppearances(const std::string& dir, const AssetVersion& version)
{
    try {
        loadAssetsHash(dir);
        if(version.has(GameSpritesFromFile)) {
            addAppearanceItemFlags(dir, version);
            return true;
        }

        const CatalogueAssets assets = readCatalogue(getCatalogContent(dir));
        const pb::Appearances appearances = parseAppearances(dir + assets.appearancesFile, "Couldn't parse appearances lib.");

        // Types are sized by the sheets of this catalogue, which replace the current ones only
        // when everything has been read.
        const SheetFinder sheets(assets.sheets);
        // the configuration's sprite size now: the sprite file's options date from its last load
        const AppearanceContext context{version, thingRules().spriteSize,
                                        [&sheets](uint32_t id) { return sheets.find(id); }};
        CategoryLists lists;
        lists[ThingCategoryItem] = readAppearanceList(appearances.object(), ThingCategoryItem, context, m_nullThingType);
        lists[ThingCategoryCreature] = readAppearanceList(appearances.outfit(), ThingCategoryCreature, context, m_nullThingType);
        lists[ThingCategoryEffect] = readAppearanceList(appearances.effect(), ThingCategoryEffect, context, m_nullThingType);
        lists[ThingCategoryMissile] = readAppearanceList(appearances.missile(), ThingCategoryMissile, context, m_nullThingType);

        g_spriteAppearances.unload();
        for(const auto& sheet : assets.sheets)
            g_spriteAppearances.addSpriteSheet(sheet);
        // the count is signed 32-bit: a last id at its top would wrap it
        g_spriteAppearances.setSpritesCount(
            static_cast<int>(std::min<int64_t>(int64_t(assets.largestLastId) + 1, std::numeric_limits<int32_t>::max())));
        g_spriteAppearances.setPath(dir);
        m_thingTypes = std::move(lists);
    } catch(const std::exception& e) {
        g_logger.errorFormatted("Failed to load '{}' (Appearances): {}", dir, e.what());
        return false;
    }

    m_datLoaded = true;
    m_proficiencyThingsStale = true;
    applyHdTextures();
    return true;
}

// The sprite-file variant: item types come from the thing-type file and gain the flags of the
// appearance file.
void ThingTypeManager::addAppearanceItemFlags(const std::string& dir, const AssetVersion& version)
{
    const pb::Appearances appearances =
        parseAppearances(ResourceManager::guessFilePath(dir, "dat"), "Couldn't parse appearances.dat.");
    auto& items = m_thingTypes[ThingCategoryItem];
    for(const auto& entry : appearances.object()) {
        // The null type stands for every unknown id and must never take flags.
        if(entry.id() >= items.size() || items[entry.id()]->isNull()) {
            g_logger.errorFormatted("Invalid thing type client id {} in category {}", entry.id(), 0);
            continue;
        }
        items[entry.id()]->applyAppearanceFlags(entry.flags(), version);
    }
}
