/*
 * Holds one settings config and a list of further configs found by file name. Loading and creating
 * look in the list first, so scripts asking for the same file share one object. Settings are saved
 * at shutdown and created configs may be saved at once, so a file that failed to parse is first
 * copied to a backup.
 */
#include "foundation/zrml/configmanager.h"

#include <algorithm>

#include "foundation/log/logger.h"
#include "foundation/resources/resourcemanager.h"

namespace {

constexpr std::string_view MissingNameMessage = "Must provide a configuration file to load.";

} // namespace

void ConfigManager::init()
{
    m_settings = std::make_shared<Config>();
}

void ConfigManager::terminate()
{
    // Saving must come before unloading, which clears the file name that saveSettings needs. The
    // listed configs below are unloaded without being saved here.
    saveSettings();
    if(m_settings) {
        m_settings->unload();
        m_settings.reset();
    }
    for(const ConfigPtr& config : m_configs)
        config->unload();
    m_configs.clear();
}

ConfigPtr ConfigManager::loadSettings(const std::string& fileName)
{
    if(fileName.empty()) {
        g_logger.error(MissingNameMessage);
        return nullptr;
    }
    if(!m_settings)
        m_settings = std::make_shared<Config>();
    switch(m_settings->loadFile(fileName)) {
        case Config::LoadResult::Loaded: return m_settings;
        // The settings config keeps the name of the missing file, so the save at shutdown writes
        // to it.
        case Config::LoadResult::Missing: return nullptr;
        // Should the backup fail, unload clears the file name; saveSettings then skips this config
        // and the damaged file stays as it is.
        case Config::LoadResult::Damaged: break;
    }
    // The settings are saved over the file at exit; a file that could not be kept must not be lost.
    if(!keepDamagedFile(fileName))
        m_settings->unload();
    return nullptr;
}

void ConfigManager::saveSettings()
{
    if(m_settings && !m_settings->getFileName().empty())
        m_settings->save();
}

ConfigPtr ConfigManager::get(const std::string& fileName) const
{
    // Names are compared exactly, so two spellings of one path count as two configs.
    const auto it = std::find_if(m_configs.begin(), m_configs.end(),
                                 [&](const ConfigPtr& config) { return config->getFileName() == fileName; });
    return it == m_configs.end() ? nullptr : *it;
}

ConfigPtr ConfigManager::load(const std::string& fileName)
{
    if(fileName.empty()) {
        g_logger.error(MissingNameMessage);
        return nullptr;
    }
    // A listed config is returned without reading the file again, so its unsaved changes survive.
    if(ConfigPtr listed = get(fileName))
        return listed;
    const ConfigPtr config = std::make_shared<Config>();
    // A config that failed to load is not listed, so the next call tries the file again.
    if(!config->load(fileName))
        return nullptr;
    m_configs.push_back(config);
    return config;
}

ConfigPtr ConfigManager::create(const std::string& fileName)
{
    // Unlike load, this goes on after the error and returns a config without a file.
    if(fileName.empty())
        g_logger.error(MissingNameMessage);
    else if(ConfigPtr listed = get(fileName))
        return listed;

    const ConfigPtr config = std::make_shared<Config>();
    if(!fileName.empty()) {
        const Config::LoadResult result = config->loadFile(fileName);
        // A new or unreadable file gets an empty document at once, unless it could not be kept.
        if(result == Config::LoadResult::Missing ||
           (result == Config::LoadResult::Damaged && keepDamagedFile(fileName)))
            config->save();
    }
    m_configs.push_back(config);
    return config;
}

bool ConfigManager::unload(const std::string& fileName)
{
    const ConfigPtr config = get(fileName);
    if(!config)
        return false;
    config->unload();
    // The file name is already cleared here, so the entry is erased by pointer. Anyone still
    // holding the config keeps an emptied one.
    std::erase(m_configs, config);
    return true;
}

bool ConfigManager::keepDamagedFile(const std::string& fileName)
{
    const std::string backup = fileName + ".bak";
    try {
        // Reading the damaged file may throw as well; callers then get false, just as when the
        // copy cannot be written. The backup of "a.cfg" is "a.cfg.bak".
        if(g_resources.writeFileContents(backup, g_resources.readFileContents(fileName))) {
            g_logger.warningFormatted("Configuration file '{}' is damaged; its contents were kept in '{}'", fileName,
                                      backup);
            return true;
        }
    } catch(const std::exception& e) {
        g_logger.errorFormatted("Unable to keep damaged configuration file '{}': {}", fileName, e.what());
        return false;
    }
    g_logger.errorFormatted("Unable to keep damaged configuration file '{}' as '{}'", fileName, backup);
    return false;
}
