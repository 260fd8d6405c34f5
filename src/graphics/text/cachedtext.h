#pragma once

#include <memory>
#include <string>
#include <vector>

#include "foundation/text/color.h"
#include "graphics/text/bitmapfont.h"

// A label whose glyph quads are kept and rebuilt only when the text, font, alignment,
// rectangle or the font texture's atlas placement changes. Recording thread of its owner.
class CachedText
{
public:
    CachedText();

    void setText(const std::string& text);
    void setFont(const BitmapFontPtr& font);
    void setAlign(int align);
    // Wraps the text to the width with the font's rules for labels.
    void wrap(int width);
    void update();
    void draw(const Rect& rect, const Color& color);

    const std::string& getText() const { return m_text; }
    const BitmapFontPtr& getFont() const { return m_font; }
    int getAlign() const { return m_align; }
    const Size& getTextSize() const { return m_textSize; }
    // How often the glyph quads were rebuilt (the cost the cache saves).
    int getRebuildCount() const { return m_rebuilds; }

private:
    std::vector<Point> m_glyphPositions;
    std::string m_text;
    Size m_textSize;
    Rect m_lastRect;
    BitmapFontPtr m_font;
    int m_align{Fw::AlignCenter};
    const AtlasRegion* m_atlasRegion{nullptr};
    CoordsBufferPtr m_coords;
    int m_rebuilds{0};
};
