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
    if(m_textPart.view().drawText.empty() || m_color.aF() == 0.0f || !m_font || !pool)
        return;
    TextPart& text = textPart();
    // A scale of zero or below (a script value) would divide by zero; such text is not drawn.
    if(!(text.fontScale > 0.0f))
        return;

    if(const AtlasRegion* region = m_font->getAtlasRegion(); region != text.lastFontTexture) {
        text.lastFontTexture = region;
        updateText();
    }

    if(!text.textCoordsBuffer)
        text.textCoordsBuffer = std::make_shared<CoordsBuffer>();
    if(screenRect != text.textCachedScreenRect) {
        text.textCachedScreenRect = screenRect;
        Rect textRect = screenRect;
        Point offset = text.textOffset;
        if(text.fontScale != 1.0f) {
            textRect = Rect(Point(unscaled(textRect.x1, text.fontScale), unscaled(textRect.y1, text.fontScale)),
                            Point(unscaled(textRect.x2, text.fontScale), unscaled(textRect.y2, text.fontScale)));
            offset = Point(unscaled(offset.x, text.fontScale), unscaled(offset.y, text.fontScale));
        }
        textRect.translate(offset.x, offset.y);
        if(hasEventListener(EVENT_TEXT_CLICK) || hasEventListener(EVENT_TEXT_HOVER))
            updateTextEventGlyphs();
        if(text.wrappedTextColorRuns.empty())
            m_font->fillTextCoords(*text.textCoordsBuffer, text.drawText, text.textSize, m_textAlign, textRect, text.glyphsPositions);
        else
            m_font->fillTextColorCoords(text.colorCoordsBuffers, text.drawText, text.wrappedTextColorRuns, text.textSize, m_textAlign,
                                        textRect, text.glyphsPositions);
    }

    pool->scale(text.fontScale);
    if(!text.wrappedTextColorRuns.empty() && !text.colorCoordsBuffers.empty()) {
        for(const auto& [color, coords] : text.colorCoordsBuffers)
            g_drawPool.addTexturedCoordsBuffer(m_font->getTexture(), coords, color);
    } else {
        g_drawPool.addTexturedCoordsBuffer(m_font->getTexture(), text.textCoordsBuffer, m_color);
    }
    pool->scale(1.0f);

    if(text.textEventCoordsBuffer && text.textEventCoordsBuffer->getVertexCount() > 0)
        g_drawPool.addTexturedCoordsBuffer(nullptr, text.textEventCoordsBuffer, m_color);
}
