// The text edit's text area: the displayed text (hidden, wrapped) with its maps to the text, the
// line boxes, the scroll that keeps the cursor in view and the glyph buffers per colour.

#include <algorithm>
#include <map>

#include "foundation/dispatch/clock.h"
#include "graphics/painter/coordsbuffer.h"
#include "graphics/texture/atlaspacker.h"
#include "ui/widgets/uitextedit.h"

void UITextEdit::updateText()
{
    m_cursorPos = std::clamp(m_cursorPos, 0, textLength());
    if(isSelectable())
        m_selectionStart = m_selectionEnd = 0;
    m_cursorTicks = g_clock.millis();
    repaint();
    if((hasEventListener(EVENT_TEXT_CLICK) || hasEventListener(EVENT_TEXT_HOVER)) && textPart().textEvents.empty())
        parseTextEvents();
    updateDisplayedText();
    updateTextArea(true, false);
}

void UITextEdit::updateDisplayedText()
{
    const std::string& text = getText();
    const std::string source = isTextHidden() ? std::string(text.size(), '*') : text;
    if(isTextWrap() && m_rect.isValid() && m_font) {
        const int width = m_rect.x2 - m_padding.right - m_rect.x1 - m_padding.left - textPart().textOffset.x + 1;
        m_displayedText = m_font->wrapText(source, width, getWrappingOptions());
    } else {
        m_displayedText = source;
    }

    // Walk both texts together: a break or hyphen the wrap inserted advances the displayed side,
    // a space it replaced the source side.
    const std::string& shown = m_displayedText;
    const std::size_t sourceLength = source.size(), shownLength = shown.size();
    m_textToDisplay.assign(sourceLength + 1, 0);
    m_displayToText.assign(shownLength + 1, 0);
    std::size_t j = 0, i = 0;
    while(j < sourceLength) {
        m_textToDisplay[j] = int(i);
        if(i <= shownLength)
            m_displayToText[i] = int(j);
        if(i >= shownLength) {
            ++j;
        } else if(source[j] == shown[i]) {
            ++i;
            ++j;
        } else if(shown[i] == '\n' || shown[i] == '-') {
            ++i;
        } else if(source[j] == ' ') {
            ++j;
        } else {
            ++i;
            ++j;
        }
    }
    m_textToDisplay[sourceLength] = int(std::min(i, shownLength));
    // What the wrap added after the last source byte still maps to the end of the text.
    for(std::size_t rest = i; rest <= shownLength; ++rest)
        m_displayToText[rest] = int(sourceLength);

    textPart().wrappedTextColorRuns.clear();
    for(const auto& [position, color] : textPart().textColorRuns) {
        const int mapped = std::clamp(m_textToDisplay[std::size_t(std::clamp(position, 0, int(sourceLength)))], 0, int(shownLength));
        if(!textPart().wrappedTextColorRuns.empty() && textPart().wrappedTextColorRuns.back().first == mapped)
            textPart().wrappedTextColorRuns.back().second = color;
        else
            textPart().wrappedTextColorRuns.emplace_back(mapped, color);
    }
}

void UITextEdit::layoutLines(std::vector<Line>& lines) const
{
    lines.clear();
    auto& part = textPart();
    const std::string& text = part.drawText;
    const int height = m_font->getGlyphHeight();
    const int spacing = m_font->getGlyphSpacing().height();
    const int positions = static_cast<int>(std::min(text.size(), part.glyphsPositions.size()));
    int start = 0;
    for(int end = 0;; ++end) {
        if(end < int(text.size()) && text[std::size_t(end)] != '\n')
            continue;
        Line line{start, end};
        for(int k = start; k < end && k < positions; ++k) {
            const auto c = static_cast<uint8_t>(text[std::size_t(k)]);
            if(c <= 31)
                continue;
            const Point& at = part.glyphsPositions[std::size_t(k)];
            const Size& size = m_font->getGlyphSize(c);
            if(!line.hasGlyphs) {
                line.top = at.y;
                line.left = at.x;
                line.right = at.x + size.width() - 1;
                line.hasGlyphs = true;
            } else {
                line.top = std::min(line.top, at.y);
                line.left = std::min(line.left, at.x);
                line.right = std::max(line.right, at.x + size.width() - 1);
            }
        }
        if(!line.hasGlyphs) {
            // Where the layout put the line: every line break steps one glyph height and spacing.
            line.top = int(lines.size()) * (height + spacing);
            line.left = line.right = 0;
        }
        lines.push_back(line);
        if(end >= int(text.size()))
            break;
        start = end + 1;
    }
}

void UITextEdit::updateTextArea(bool focusCursor, bool quiet)
{
    if(!m_rect.isValid() || !m_font)
        return;
    setProp(PropSelectionDirty, true);
    auto& part = textPart();
    part.drawText = m_displayedText;

    Size textSize;
    m_font->calculateGlyphsPositions(part.drawText, m_textAlign, part.glyphsPositions, &textSize);
    part.textSize = textSize;
    if(isTextHorizontalAutoResize() || isTextVerticalAutoResize()) {
        const bool autoWidth = (isTextHorizontalAutoResize() && !isTextWrap()) || m_rect.width() <= 0;
        const bool autoHeight = isTextVerticalAutoResize() || m_rect.height() <= 0;
        const int width = autoWidth ? textSize.width() + part.textOffset.x + m_padding.left + m_padding.right : m_rect.width();
        const int height = autoHeight ? textSize.height() + part.textOffset.y + m_padding.bottom + m_padding.top : m_rect.height();
        setRect(Rect(m_rect.topLeft(), Size(width, height)));
    }
    if(m_glyphs.size() < part.drawText.size())
        m_glyphs.resize(part.drawText.size());

    const Rect padded(Point(m_rect.x1 + m_padding.left, m_rect.y1 + m_padding.top),
                      Point(m_rect.x2 - m_padding.right, m_rect.y2 - m_padding.bottom));
    const Point oldOffset = m_textVirtualOffset;
    if(textSize.width() <= padded.width())
        m_textVirtualOffset.x = 0;
    if(textSize.height() <= padded.height())
        m_textVirtualOffset.y = 0;
    setProp(PropCursorInView, false);

    layoutLines(m_lines);
    const int glyphCount = static_cast<int>(std::min(part.drawText.size(), part.glyphsPositions.size()));
    const int shown = std::clamp(m_textToDisplay.empty() ? m_cursorPos : m_textToDisplay[std::size_t(std::clamp(m_cursorPos, 0, textLength()))], 0, glyphCount);
    const Line& line = m_lines[std::size_t(std::max(lineOf(shown), 0))];
    int cursorX = line.left;
    if(line.hasGlyphs) {
        const auto printable = [&](int k) { return static_cast<uint8_t>(part.drawText[std::size_t(k)]) > 31; };
        if(shown < glyphCount && printable(shown)) {
            cursorX = part.glyphsPositions[std::size_t(shown)].x;
        } else {
            for(int k = std::min(shown, glyphCount) - 1; k >= line.start; --k)
                if(printable(k)) {
                    const auto c = static_cast<uint8_t>(part.drawText[std::size_t(k)]);
                    cursorX = part.glyphsPositions[std::size_t(k)].x + m_font->getGlyphSize(c).width();
                    break;
                }
        }
    }

    const int fontHeight = m_font->getGlyphHeight();
    Point& offset = m_textVirtualOffset;
    if(focusCursor && hasProp(PropAutoScroll)) {
        if(line.top < offset.y)
            offset.y = std::max(line.top, 0);
        else if(const int below = line.top + fontHeight - 1 - offset.y - (m_rect.y2 - m_rect.y1); below > 0)
            offset.y += below;
        if(cursorX < offset.x)
            offset.x = std::max(cursorX, 0);
        else if(const int beyond = cursorX - offset.x - (padded.width() - 1); beyond > 0)
            offset.x += beyond;
        setProp(PropCursorInView, true);
    } else {
        const bool inX = cursorX >= offset.x && cursorX <= offset.x + padded.width() - 1;
        const bool inY = line.top + fontHeight - 1 >= offset.y && line.top <= offset.y + m_rect.height() - 1;
        setProp(PropCursorInView, inX && inY);
    }

    bool changed = m_textVirtualOffset != oldOffset;
    if(padded.size() != m_textVirtualSize) {
        m_textVirtualSize = padded.size();
        changed = true;
    }
    const Size total(std::max(textSize.width(), m_textVirtualSize.width()), std::max(textSize.height(), m_textVirtualSize.height()));
    if(total != m_textTotalSize) {
        m_textTotalSize = total;
        changed = true;
    }

    Point align;
    if(m_textAlign & Fw::AlignBottom)
        align.y = padded.height() - textSize.height();
    else if(m_textAlign & Fw::AlignVerticalCenter)
        align.y = (padded.height() - textSize.height()) / 2;
    if(m_textAlign & Fw::AlignRight)
        align.x = padded.width() - textSize.width();
    else if(m_textAlign & Fw::AlignHorizontalCenter)
        align.x = (padded.width() - textSize.width()) / 2;
    m_textArea = padded;
    m_textArea.translate(align.x, align.y);

    fillGlyphs(padded, align);

    if(hasEventListener(EVENT_TEXT_CLICK) || hasEventListener(EVENT_TEXT_HOVER)) {
        std::vector<Rect> screens;
        screens.reserve(part.drawText.size());
        for(std::size_t k = 0; k < part.drawText.size(); ++k)
            screens.push_back(m_glyphs[k].screen);
        updateTextEventBoxes(screens);
    }
    if(!quiet && changed)
        onTextAreaUpdate(m_textVirtualOffset, m_textVirtualSize, m_textTotalSize);
    repaint();
}

void UITextEdit::fillGlyphs(const Rect& padded, const Point& alignOffset)
{
    auto& part = textPart();
    part.colorCoordsBuffers.clear();
    part.textCoordsBuffer->clear();
    // The region the source rectangles are moved by; the draw lays out again when it changes.
    const AtlasRegion* region = m_font->getAtlasRegion();
    part.lastFontTexture = region;

    const TextColorRanges& runs = part.wrappedTextColorRuns;
    std::map<uint32_t, CoordsBufferPtr> byColor;
    std::size_t run = 0;
    const Point& offset = m_textVirtualOffset;
    for(std::size_t k = 0; k < part.drawText.size(); ++k) {
        Glyph& glyph = m_glyphs[k];
        glyph = Glyph();
        const auto c = static_cast<uint8_t>(part.drawText[k]);
        if(c <= 31 || k >= part.glyphsPositions.size())
            continue;
        const Size& size = m_font->getGlyphSize(c);
        if(size.width() <= 0 || size.height() <= 0)
            continue;
        const Point at = part.glyphsPositions[k] + m_font->getGlyphOffset(c) + alignOffset;
        const int right = at.x + size.width() - 1, bottom = at.y + size.height() - 1;
        if(bottom < offset.y || right < offset.x)
            continue;
        Rect source = m_font->getGlyphTextureRect(c);
        if(at.y < offset.y)
            source.y1 += offset.y - at.y;
        if(at.x < offset.x)
            source.x1 += offset.x - at.x;
        Rect screen(Point(padded.x1 + std::max(at.x, offset.x) - offset.x, padded.y1 + std::max(at.y, offset.y) - offset.y),
                    Point(padded.x1 + right - offset.x, padded.y1 + bottom - offset.y));
        if(screen.x1 > padded.x2 || screen.y1 > padded.y2)
            continue;
        if(screen.y2 > padded.y2) {
            source.y2 -= screen.y2 - padded.y2;
            screen.y2 = padded.y2;
        }
        if(screen.x2 > padded.x2) {
            source.x2 -= screen.x2 - padded.x2;
            screen.x2 = padded.x2;
        }
        glyph = {screen, source};

        CoordsBuffer* coords = part.textCoordsBuffer.get();
        if(!runs.empty()) {
            while(run + 1 < runs.size() && std::size_t(runs[run + 1].first) <= k)
                ++run;
            CoordsBufferPtr& buffer = byColor[runs[run].second.rgba()];
            if(!buffer)
                buffer = std::make_shared<CoordsBuffer>();
            coords = buffer.get();
        }
        if(region)
            source.translate(region->x, region->y);
        coords->addRect(screen, source);
    }
    for(const auto& [rgba, buffer] : byColor)
        part.colorCoordsBuffers.emplace_back(Color(rgba), buffer);
}
