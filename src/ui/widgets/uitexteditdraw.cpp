// Drawing the text edit: its frame, the placeholder or the glyphs, the selection (cached until the
// selection or the layout changes) and the blinking cursor.

#include <algorithm>

#include "foundation/dispatch/clock.h"
#include "graphics/drawpool/drawpoolmanager.h"
#include "graphics/painter/coordsbuffer.h"
#include "ui/widgets/uitextedit.h"

// Layers are added from back to front: the frame, the text or its placeholder, the selection over
// the text, and the cursor last. The frame needs no font, so it is added before the font check and
// still appears while the font or its texture is absent.
void UITextEdit::drawSelf(DrawPoolType drawPane)
{
    if(drawPane != DrawPoolType::FOREGROUND || !g_drawPool.getCurrentPool())
        return;
    drawBackground(m_rect);
    drawBorder(m_rect);
    drawImage(m_rect);
    drawIcon(m_rect);
    if(!m_font || !m_font->getTexture())
        return;

    // The glyph buffers hold places in the font's atlas region; a new region lays them out anew.
    auto& part = textPart();
    if(m_font->getAtlasRegion() != part.lastFontTexture)
        updateTextArea(false, true);
    // The flag is read after the possible new layout, so a change marked there counts in this same
    // frame. It is cleared even with nothing selected, so whatever makes a selection later has to
    // raise it again.
    const bool selectionDirty = hasProp(PropSelectionDirty);
    setProp(PropSelectionDirty, false);

    const int glyphCount = displayedGlyphCount();
    if(glyphCount == 0 && !m_placeholder.empty() && m_placeholderColor.rgba() != 0 && m_placeholderFont)
        m_placeholderFont->drawText(m_placeholder, m_textArea, m_placeholderColor, m_placeholderAlign);

    // The alpha of m_color decides for the coloured runs too: at zero none of them is drawn,
    // whatever their own colours are.
    if(m_color.aF() > 0.0f && glyphCount > 0) {
        if(part.wrappedTextColorRuns.empty())
            g_drawPool.addTexturedCoordsBuffer(m_font->getTexture(), part.textCoordsBuffer, m_color);
        else
            for(const auto& [color, coords] : part.colorCoordsBuffers)
                g_drawPool.addTexturedCoordsBuffer(m_font->getTexture(), coords, color);
    }
    if(part.textEventCoordsBuffer && part.textEventCoordsBuffer->getVertexCount() > 0)
        g_drawPool.addTexturedCoordsBuffer(nullptr, part.textEventCoordsBuffer, m_color);

    drawSelection(glyphCount, selectionDirty);
    drawCursor(glyphCount);
}

// Both ends are clamped as text positions, mapped, then clamped to the glyphs laid out, so a
// selection longer than the current layout can't index past it. Colours are not part of the cache
// and may change without a rebuild.
void UITextEdit::drawSelection(int glyphCount, bool rebuild)
{
    if(!hasSelection())
        return;
    const int length = textLength();
    const int start = std::clamp(toDisplayed(std::clamp(m_selectionStart, 0, length)), 0, glyphCount);
    const int end = std::clamp(toDisplayed(std::clamp(m_selectionEnd, 0, length)), 0, glyphCount);
    if(rebuild)
        rebuildSelectionCache(start, end);
    // All boxes go in before the first glyph, so a box can't cover a neighbour's glyph that
    // reaches into it.
    for(const Rect& rect : m_selectionRects)
        g_drawPool.addFilledRect(rect, m_selectionBackgroundColor);
    for(const auto& [screen, texture] : m_selectionGlyphs)
        g_drawPool.addTexturedRect(screen, m_font->getTexture(), texture, m_selectionColor);
}

// Covers the displayed positions from start up to, but not including, end. The results are screen
// coordinates, so a moved or scrolled text needs a rebuild.
void UITextEdit::rebuildSelectionCache(int start, int end)
{
    m_selectionGlyphs.clear();
    m_selectionRects.clear();
    const Rect padded(Point(m_rect.x1 + m_padding.left, m_rect.y1 + m_padding.top),
                      Point(m_rect.x2 - m_padding.right, m_rect.y2 - m_padding.bottom));
    const int height = m_font->getGlyphHeight();
    // Glyph positions count from the start of the whole text: with the text area at x 100 and an
    // offset of 30, a glyph at 40 lands at 110.
    const Point origin(m_textArea.x1 - m_textVirtualOffset.x, m_textArea.y1 - m_textVirtualOffset.y);
    for(int k = start; k < end; ++k) {
        if(glyphVisible(k))
            m_selectionGlyphs.push_back(m_glyphs[std::size_t(k)]);
        const auto c = static_cast<uint8_t>(textPart().drawText[std::size_t(k)]);
        Rect box;
        if(c <= 31) {
            // Only a line break shows, as a narrow block at the end of its line.
            if(c != '\n')
                continue;
            const Line& line = m_lines[std::size_t(std::max(lineOf(k), 0))];
            const int x = line.hasGlyphs ? line.right + 1 + m_font->getGlyphSpacing().width() : 0;
            box = Rect(origin.x + x, origin.y + line.top, std::max(height / 4, 1), height);
        } else {
            const Point& at = textPart().glyphsPositions[std::size_t(k)];
            const int left = origin.x + at.x + m_font->getGlyphOffset(c).x;
            int width = m_font->getGlyphOffset(c).x + m_font->getGlyphSize(c).width();
            // Up to the next glyph on the same row the box takes the full distance, so
            // neighbouring boxes meet without gaps: lefts at 20 and 28 give a width of 8. The
            // row's last glyph keeps the width from the font.
            const bool nextOnRow = k + 1 < int(textPart().drawText.size()) && static_cast<uint8_t>(textPart().drawText[std::size_t(k + 1)]) > 31
                                   && textPart().glyphsPositions[std::size_t(k + 1)].y == at.y;
            if(nextOnRow) {
                const auto next = static_cast<uint8_t>(textPart().drawText[std::size_t(k + 1)]);
                const int distance = origin.x + textPart().glyphsPositions[std::size_t(k + 1)].x + m_font->getGlyphOffset(next).x - left;
                if(distance != 0)
                    width = distance;
            }
            if(c == ' ')
                width = std::max(width, height / 4);
            box = Rect(left, origin.y + at.y, width, height);
        }
        // Text scrolled out of the padded area leaves an invalid intersection and gets no box.
        box = box.intersection(padded);
        if(box.isValid())
            m_selectionRects.push_back(box);
    }
}

// The check for empty m_lines matters below: lineOf then gives -1, which is raised to 0 and used
// as an index.
void UITextEdit::drawCursor(int glyphCount)
{
    if(!isExplicitlyEnabled() || !isCursorVisible() || !hasProp(PropCursorInView) || !isActive() || m_cursorPos < 0
       || m_lines.empty())
        return;
    const int64_t now = g_clock.millis();
    const int64_t elapsed = now - m_cursorTicks;
    // The cursor shows until CursorShownMillis have passed and hides for the rest of the cycle.
    // The frame that ends the cycle only restarts the count; the cursor returns with the next one.
    if(elapsed > CursorShownMillis) {
        if(elapsed >= CursorCycleMillis)
            m_cursorTicks = now;
        return;
    }
    const int shown = toDisplayed(m_cursorPos);
    const int lineIndex = std::max(lineOf(shown), 0);
    int x = m_rect.x1 + m_padding.left;
    // The cursor stands at the left edge of the glyph it precedes. At the end of the text it
    // stands one pixel after the previous glyph, so a right edge of 57 gives 58.
    if(glyphVisible(shown) && shown < glyphCount)
        x = m_glyphs[std::size_t(shown)].screen.x1;
    else if(glyphVisible(shown - 1))
        x = m_glyphs[std::size_t(shown - 1)].screen.x2 + 1;
    else
        x = lineLeftEdge(m_lines[std::size_t(lineIndex)]);
    const bool inSelection = hasSelection() && m_selectionStart <= m_cursorPos && m_cursorPos <= m_selectionEnd;
    const Rect cursor(x, lineTop(lineIndex), 1, m_font->getGlyphHeight());
    g_drawPool.addFilledRect(cursor, inSelection ? m_selectionColor : m_color);
}
