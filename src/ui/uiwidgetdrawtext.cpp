// The text layer: glyph vertices cached per screen rectangle and font atlas placement, drawn in
// the widget colour or in the coloured runs, at the font scale, with the spans' underlines.

#include "graphics/drawpool/drawpoolmanager.h"
#include "graphics/painter/coordsbuffer.h"
#include "ui/uiwidget.h"

namespace {

// A coordinate that the pool's scale transform brings back to c.
int unscaled(int c, float scale)
{
    const float value = float(c);
    return int(value - value * (1.0f - 1.0f / scale));
}

} // namespace

void UIWidget::drawText(const Rect& screenRect)
{
    DrawPool* pool = g_drawPool.getCurrentPool();
    if(m_drawText.empty() || m_color.aF() == 0.0f || !m_font || !pool)
        return;
    // A scale of zero or below (a script value) would divide by zero; such text is not drawn.
    if(!(m_fontScale > 0.0f))
        return;

    if(const AtlasRegion* region = m_font->getAtlasRegion(); region != m_lastFontTexture) {
        m_lastFontTexture = region;
        updateText();
    }

    if(!m_textCoordsBuffer)
        m_textCoordsBuffer = std::make_shared<CoordsBuffer>();
    if(screenRect != m_textCachedScreenRect) {
        m_textCachedScreenRect = screenRect;
        Rect textRect = screenRect;
        Point offset = m_textOffset;
        if(m_fontScale != 1.0f) {
            textRect = Rect(Point(unscaled(textRect.x1, m_fontScale), unscaled(textRect.y1, m_fontScale)),
                            Point(unscaled(textRect.x2, m_fontScale), unscaled(textRect.y2, m_fontScale)));
            offset = Point(unscaled(offset.x, m_fontScale), unscaled(offset.y, m_fontScale));
        }
        textRect.translate(offset.x, offset.y);
        if(hasEventListener(EVENT_TEXT_CLICK) || hasEventListener(EVENT_TEXT_HOVER))
            updateTextEventGlyphs();
        if(m_wrappedTextColorRuns.empty())
            m_font->fillTextCoords(*m_textCoordsBuffer, m_drawText, m_textSize, m_textAlign, textRect, m_glyphsPositions);
        else
            m_font->fillTextColorCoords(m_colorCoordsBuffers, m_drawText, m_wrappedTextColorRuns, m_textSize, m_textAlign,
                                        textRect, m_glyphsPositions);
    }

    pool->scale(m_fontScale);
    if(!m_wrappedTextColorRuns.empty() && !m_colorCoordsBuffers.empty()) {
        for(const auto& [color, coords] : m_colorCoordsBuffers)
            g_drawPool.addTexturedCoordsBuffer(m_font->getTexture(), coords, color);
    } else {
        g_drawPool.addTexturedCoordsBuffer(m_font->getTexture(), m_textCoordsBuffer, m_color);
    }
    pool->scale(1.0f);

    if(m_textEventCoordsBuffer && m_textEventCoordsBuffer->getVertexCount() > 0)
        g_drawPool.addTexturedCoordsBuffer(nullptr, m_textEventCoordsBuffer, m_color);
}
