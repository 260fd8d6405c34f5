// The game texts' fonts: names of loaded fonts, or TrueType descriptors "file|size|stroke|colour".
#include <charconv>
#include <cstdint>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "client/game/gameconfig.h"
#include "foundation/log/logger.h"
#include "foundation/text/color.h"
#include "foundation/zrml/zrmlcast.h"
#include "graphics/text/fontmanager.h"

namespace {

// The parts are views into the given text, which must outlive them. There is always at least one
// part, and empty ones are kept: "a|12||" gives "a", "12", "" and "".
std::vector<std::string_view> splitParts(std::string_view text)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for(std::size_t bar = text.find('|'); bar != std::string_view::npos; bar = text.find('|', start)) {
        parts.push_back(text.substr(start, bar - start));
        start = bar + 1;
    }
    // After a trailing bar, start equals the text's length, for which substr returns an empty view
    // instead of throwing.
    parts.push_back(text.substr(start));
    return parts;
}

// Leading white space and digits count, as the standard text-to-int conversion reads them; no
// digits, or a number outside 32 bits, is unreadable.
bool readLeadingInt(std::string_view text, int32_t& out)
{
    // std::from_chars skips neither white space nor a plus sign, so both are removed by hand.
    while(!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    if(!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    // Reading stops at the first character that is not a digit, so "12px" gives 12.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end != text.data();
}

// The registered name of the descriptor's font; the descriptor itself when it names no font.
std::string resolveDescriptor(const std::string& name)
{
    const auto parts = splitParts(name);
    // Without a bar the text is taken as the name of a loaded font and returned unchanged.
    if(parts.size() < 2)
        return name;
    int32_t size = 0;
    if(!readLeadingInt(parts[1], size)) {
        g_logger.debug(fmt::format("Invalid TTF size in font descriptor: {}", name));
        return name;
    }
    if(size <= 0) {
        g_logger.debug(fmt::format("TTF size must be > 0 in font descriptor: {}", name));
        return name;
    }
    int32_t strokeWidth = 0;
    // The stroke is optional: a missing, unreadable or negative width becomes 0 without a log
    // line, whereas a bad size gives up the descriptor. "file|14|x" therefore loads at size 14
    // with no stroke.
    if(parts.size() > 2 && (!readLeadingInt(parts[2], strokeWidth) || strokeWidth < 0))
        strokeWidth = 0;
    Color strokeColor = Color::black;
    if(parts.size() > 3 && !zrml::castValue(parts[3], strokeColor)) {
        g_logger.debug(fmt::format("Invalid stroke color in font descriptor: {}", name));
        strokeColor = Color::black;
    }
    const std::string loaded = g_fonts.getTTFFont(std::string(parts[0]), size, strokeWidth, strokeColor);
    // An empty result means that no font was made, and the caller then looks up the descriptor
    // text itself.
    return loaded.empty() ? name : loaded;
}

} // namespace

void GameConfig::loadFonts()
{
    const std::pair<std::string&, BitmapFontPtr&> fonts[]{
        {m_creatureNameFontName, m_creatureNameFont}, {m_animatedTextFontName, m_animatedTextFont},
        {m_staticTextFontName, m_staticTextFont},     {m_widgetTextFontName, m_widgetTextFont},
        {m_itemCountFontName, m_itemCountFont},
    };
    for(const auto& [name, font] : fonts) {
        // Writes the resolved name back into the setting, so getWidgetTextFontSetting returns the
        // descriptor only until this has run.
        name = resolveDescriptor(name);
        font = g_fonts.getFont(name);
    }
    // Without a widget font the default font is left as it was.
    if(m_widgetTextFont)
        g_fonts.setDefaultFont(m_widgetTextFont);
}
