/*
 * Reads the asset directory's JSON catalogue and its hash text, keeping one parsed catalogue until
 * another path is asked for or the cache is cleared.
 */
#include <nlohmann/json.hpp>

#include "client/things/thingtypemanager.h"
#include "foundation/log/logger.h"
#include "foundation/resources/resourcemanager.h"
#include "foundation/text/wholejson.h"

// The catalogue is held behind a pointer so that the manager's header needs no JSON headers.
ThingTypeManager::ThingTypeManager() = default;
ThingTypeManager::~ThingTypeManager() = default;

// The reference stays valid only until a call with another path or clearCatalog() replaces the
// document.
const nlohmann::json& ThingTypeManager::getCatalogContent(const std::string& dir)
{
    const std::string path = ResourceManager::guessFilePath(dir + "catalog-content", "json");
    if(m_catalog && path == m_catalogPath)
        return *m_catalog;
    // Parsed into a local first, so a throw here leaves the cached catalogue and its path
    // matching.
    auto catalog = std::make_unique<nlohmann::json>(parseWholeJson(g_resources.readFileContents(path)));
    m_catalog = std::move(catalog);
    m_catalogPath = path;
    return *m_catalog;
}

void ThingTypeManager::clearCatalog()
{
    m_catalogPath.clear();
    m_catalog.reset();
}

void ThingTypeManager::loadAssetsHash(const std::string& dir)
{
    try {
        m_assetsHash = g_resources.readFileContents(ResourceManager::guessFilePath(dir + "assets", "json.sha256"));
    } catch(const std::exception& e) {
        m_assetsHash = "appearancesHash";
        g_logger.warningFormatted("Cannot load asset hash identifier from assets.json.sha256: {}", e.what());
    }
}
