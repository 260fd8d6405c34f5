/*
 * Keeps a label's glyph layout and quads between draws. A changed text, font or alignment goes
 * through update, which recomputes the glyph positions and text size and clears the last
 * rectangle, so that the next draw refills the coordinates. Draws with the same rectangle and
 * atlas region reuse them.
 */
#include "graphics/text/cachedtext.h"

#include "graphics/painter/coordsbuffer.h"
#include "graphics/drawpool/drawpoolmanager.h"

CachedText::CachedText() : m_coords(std::make_shared<CoordsBuffer>()) {}

void CachedText::setText(const std::string& text)
{
    if(text == m_text)
        return;
    m_text = text;
    update();
}

void CachedText::setFont(const BitmapFontPtr& font)
{
    if(font == m_font)
        return;
    m_font = font;
    update();
}

void CachedText::setAlign(int align)
{
    if(align == m_align)
        return;
    m_align = align;
    update();
}

void CachedText::wrap(int width)
{
    if(!m_font)
        return;
    TextWrapOptions options;
    options.wordBreak = 1;
    options.hyphens = 1;
    options.noBreakSpace = options.softHyphen = options.zeroWidthSpace = options.wordJoiner = true;
    // The wrapped text replaces the original, so getText returns it with the inserted breaks. With
    // hyphens at 1, a hyphen is inserted only where a line breaks at a soft hyphen.
    m_text = m_font->wrapText(m_text, width, options);
    update();
}

void CachedText::update()
{
    if(m_font)
        m_font->calculateGlyphsPositions(m_text, m_align, m_glyphPositions, &m_textSize);
    m_lastRect = Rect();
}

void CachedText::draw(const Rect& rect, const Color& color)
{
    if(!m_font)
        return;
    // The quads carry the atlas offset, so a move in the atlas means new quads.
    if(const AtlasRegion* region = m_font->getAtlasRegion(); region != m_atlasRegion) {
        m_atlasRegion = region;
        m_lastRect = Rect();
    }
    if(rect != m_lastRect) {
        m_lastRect = rect;
        m_font->fillTextCoords(*m_coords, m_text, m_textSize, m_align, rect, m_glyphPositions);
        ++m_rebuilds;
    }
    if(DrawPool* pool = g_drawPool.getCurrentPool()) {
        DrawMethod method;
        method.dest = Rect();
        method.src = Rect();
        pool->add(color, m_font->getTexture(), method, m_coords.get());
    }
}
