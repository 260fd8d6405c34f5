#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/zrml/config.h"

// Graphics and font options of "config.ini", read once at start-up.
struct PublicConfig
{
    uint16_t maxAtlasSize{8192};
    uint16_t mapAtlasSize{0};        // 0: the device's largest texture
    uint16_t foregroundAtlasSize{2048}; // 0: the device's largest texture
    std::string widgetFont;
    std::string staticTextFont;
    std::string animatedTextFont;
    std::string creatureTextFont;
    std::string itemCountFont;
};

// The settings file, the further configs that scripts load or create, and the public configuration.
class ConfigManager
{
public:
    // Start-up gives an empty settings config without a file; shutdown saves the settings and
    // unloads every config.
    void init();
    void terminate();

    const ConfigPtr& getSettings() const { return m_settings; }
    ConfigPtr loadSettings(const std::string& fileName);
    void saveSettings();

    ConfigPtr get(const std::string& fileName) const;
    ConfigPtr load(const std::string& fileName);
    ConfigPtr create(const std::string& fileName);
    bool unload(const std::string& fileName);

    void loadPublicConfig(const std::string& fileName);
    // Reads the INI text itself; the file name only names it in messages.
    void applyPublicConfig(const std::string& fileName, const std::string& text);
    const PublicConfig& getPublicConfig() const { return m_publicConfig; }

private:
    // A file about to be overwritten after it failed to load is first copied aside.
    static bool keepDamagedFile(const std::string& fileName);

    ConfigPtr m_settings;
    std::vector<ConfigPtr> m_configs;
    PublicConfig m_publicConfig;
};

extern ConfigManager g_configs;
