/*
 * Loads fonts from descriptors or TrueType/OpenType files into one list and looks them up by name.
 * Both import paths remove a font of the same name before adding the new one, which keeps names
 * unique, and both fill an empty default font. Failures are logged and returned as false or an
 * empty name.
 */
#include "graphics/text/fontmanager.h"

#include <algorithm>

#include "foundation/text/exception.h"
#include "foundation/log/logger.h"
#include "foundation/resources/resourcemanager.h"
#include "foundation/zrml/zrmldocument.h"
#include "graphics/text/ttfloader.h"

bool FontManager::importFontWithSize(const std::string& file, int size)
{
    // The extension is searched for anywhere in the name and in lower case only; a name that also
    // contains ".zrfont" is read as a descriptor.
    const bool trueType = file.find(".ttf") != std::string::npos || file.find(".otf") != std::string::npos;
    if(trueType && file.find(".zrfont") == std::string::npos)
        return !getTTFFont(file, size, 0, Color::black).empty();
    return importDescriptor(file);
}

bool FontManager::importDescriptor(const std::string& file)
{
    const std::string path = ResourceManager::guessFilePath(file, "zrfont");
    try {
        const ZRMLDocumentPtr document = ZRMLDocument::parse(path);
        const ZRMLNodePtr node = document->at("Font");
        const auto name = node->valueAt<std::string>("name");
        removeFont(name);

        auto font = std::make_shared<BitmapFont>(name);
        font->load(node);
        m_fonts.push_back(font);

        // One import sets at most one of the two defaults. Of two descriptors without flags,
        // loaded into an empty manager, the first becomes the default font and the second the
        // default widget font.
        if(!m_defaultFont || node->valueAt<bool>("default", false))
            m_defaultFont = font;
        else if(!m_defaultWidgetFont || node->valueAt<bool>("widget-default", false))
            m_defaultWidgetFont = font;
        return true;
    } catch(const stdext::exception& e) {
        g_logger.errorFormatted("Unable to load font from file '{}': {}", path, e.what());
        return false;
    }
}

bool FontManager::fontExists(const std::string& name) const
{
    return std::any_of(m_fonts.begin(), m_fonts.end(), [&](const BitmapFontPtr& f) { return f->getName() == name; });
}

void FontManager::removeFont(const std::string& name)
{
    std::erase_if(m_fonts, [&](const BitmapFontPtr& f) { return f->getName() == name; });
}

void FontManager::clearFonts()
{
    m_fonts.clear();
    // The defaults are shared pointers of their own, so emptying the list alone would keep those
    // fonts alive.
    m_defaultFont.reset();
    m_defaultWidgetFont.reset();
}

BitmapFontPtr FontManager::getFont(const std::string& name) const
{
    for(const BitmapFontPtr& font : m_fonts)
        if(font->getName() == name)
            return font;
    g_logger.errorFormatted("Font '{}' not found", name);
    return m_defaultFont;
}

std::string FontManager::getTTFFont(const std::string& file, int size, int strokeWidth, const Color& strokeColor)
{
    try {
        const BitmapFontPtr font = TTFLoader::load(file, size, strokeWidth, strokeColor);
        if(!font) {
            g_logger.errorFormatted("Failed to load TTF font: {}", file);
            return {};
        }
        removeFont(font->getName());
        m_fonts.push_back(font);
        if(!m_defaultFont)
            m_defaultFont = font;
        return font->getName();
    } catch(const stdext::exception& e) {
        g_logger.errorFormatted("Unable to load TTF font from file '{}': {}", file, e.what());
        return {};
    }
}

void FontManager::terminate()
{
    clearFonts();
    TTFLoader::terminate();
}
