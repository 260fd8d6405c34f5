#pragma once

#include <string>
#include <vector>

#include "foundation/text/color.h"
#include "graphics/text/bitmapfont.h"

// Every font of the program by unique name, with the default and the default widget font.
// Processing thread (scripts and widgets); no lock.
class FontManager
{
public:
    static constexpr int DefaultTTFSize = 12;

    bool importFont(const std::string& file) { return importFontWithSize(file, DefaultTTFSize); }
    // A descriptor ("zrfont") or a TrueType/OpenType file; true when a font was added.
    bool importFontWithSize(const std::string& file, int size);
    bool fontExists(const std::string& name) const;
    void clearFonts();
    // The font of that name; else the default font (possibly empty), with a logged error.
    BitmapFontPtr getFont(const std::string& name) const;
    // Renders the file and adds the font; its name, or empty on failure.
    std::string getTTFFont(const std::string& file, int size, int strokeWidth, const Color& strokeColor);
    void terminate();

    const BitmapFontPtr& getDefaultFont() const { return m_defaultFont; }
    void setDefaultFont(const BitmapFontPtr& font) { m_defaultFont = font; }
    const BitmapFontPtr& getDefaultWidgetFont() const { return m_defaultWidgetFont; }
    const std::vector<BitmapFontPtr>& getFonts() const { return m_fonts; }

private:
    bool importDescriptor(const std::string& file);
    void removeFont(const std::string& name);

    std::vector<BitmapFontPtr> m_fonts;
    BitmapFontPtr m_defaultFont;
    BitmapFontPtr m_defaultWidgetFont;
};

extern FontManager g_fonts;
