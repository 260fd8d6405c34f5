#include <ini.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <map>
#include <optional>

#include "foundation/zrml/configmanager.h"
#include "foundation/log/logger.h"
#include "foundation/resources/resourcemanager.h"

namespace {

// "section.name" in lower case, as the INI reader matches keys without regard to case.
using IniValues = std::map<std::string, std::string>;

std::string lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return text;
}

int collect(void* user, const char* section, const char* name, const char* value)
{
    (*static_cast<IniValues*>(user))[lowered(std::string(section) + "." + name)] = value;
    return 1;
}

// An integer literal (decimal, "0x" hexadecimal or octal with a leading zero) at the start of the
// value, limited to what a 16-bit size can hold; nothing when the value does not begin with one.
std::optional<uint16_t> sizeValue(const IniValues& values, const std::string& key)
{
    const auto it = values.find(key);
    if(it == values.end())
        return std::nullopt;
    const char* start = it->second.c_str();
    char* end = nullptr;
    const long number = std::strtol(start, &end, 0);
    if(end == start)
        return std::nullopt;
    return static_cast<uint16_t>(std::clamp<long>(number, 0, std::numeric_limits<uint16_t>::max()));
}

void readSize(const IniValues& values, const std::string& key, uint16_t& target)
{
    if(const auto number = sizeValue(values, key))
        target = *number;
}

void readText(const IniValues& values, const std::string& key, std::string& target)
{
    if(const auto it = values.find(key); it != values.end())
        target = it->second;
}

} // namespace

void ConfigManager::loadPublicConfig(const std::string& fileName)
{
    // The file is optional: without it the defaults apply, which is no fault.
    if(!g_resources.fileExists(fileName) && !g_resources.directoryExists(fileName))
        return;
    try {
        applyPublicConfig(fileName, g_resources.readFileContents(fileName));
    } catch(const std::exception& e) {
        g_logger.errorFormatted("Failed to parse public config '{}': {}", fileName, e.what());
    }
}

void ConfigManager::applyPublicConfig(const std::string& fileName, const std::string& text)
{
    IniValues values;
    // A positive result is the line of the first syntax error: the other lines still count.
    if(ini_parse_string(text.c_str(), collect, &values) < 0) {
        g_logger.errorFormatted("Failed to read config zrml '{}'", fileName);
        return;
    }
    PublicConfig& config = m_publicConfig;
    readSize(values, "graphics.maxatlassize", config.maxAtlasSize);
    config.maxAtlasSize = std::max<uint16_t>(config.maxAtlasSize, 2048);
    readSize(values, "graphics.mapatlassize", config.mapAtlasSize);
    readSize(values, "graphics.foregroundatlassize", config.foregroundAtlasSize);
    readText(values, "font.widget", config.widgetFont);
    readText(values, "font.static-text", config.staticTextFont);
    readText(values, "font.animated-text", config.animatedTextFont);
    readText(values, "font.creature-text", config.creatureTextFont);
    readText(values, "font.item-count", config.itemCountFont);
}
