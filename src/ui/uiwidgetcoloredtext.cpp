// Inline markup of the text: coloured runs, clickable and hoverable spans, and the spans' hit
// areas with their dotted underlines.

#include <algorithm>

#include <absl/container/flat_hash_map.h>

#include "foundation/text/stringutils.h"
#include "graphics/painter/coordsbuffer.h"
#include "ui/uitextmarkup.h"
#include "ui/uiwidget.h"

namespace {

// Where each byte of the text went in the wrapped text, and one entry for the end.
std::vector<std::size_t> textToDrawTextIndex(std::string_view text, std::string_view drawText)
{
    std::vector<std::size_t> map(text.size() + 1);
    std::size_t t = 0, d = 0;
    while(t < text.size()) {
        map[t] = d;
        if(d >= drawText.size() || text[t] == drawText[d]) {
            ++t;
            d += d < drawText.size() ? 1 : 0;
        } else if(drawText[d] == '\n' || drawText[d] == '-') {
            ++d; // inserted by the wrap
        } else if(text[t] == ' ') {
            ++t; // dropped by the wrap
        } else {
            ++t;
            ++d;
        }
    }
    map[text.size()] = drawText.size(); // the rest of the wrapped text follows the end
    return map;
}

void addDottedUnderline(CoordsBuffer& buffer, const Rect& box)
{
    for(int x = box.x1; x <= box.x2; x += 4)
        buffer.addRect(Rect(Point(x, box.y2 - 1), Point(x + 1, box.y2)));
}

} // namespace

void UIWidget::clearTextMarkup()
{
    auto& part = textPart();
    part.textColorRuns.clear();
    part.wrappedTextColorRuns.clear();
    part.colorCoordsBuffers.clear();
    if(part.textCoordsBuffer)
        part.textCoordsBuffer->clear();
    part.textEvents.clear();
}

void UIWidget::setColoredText(std::string_view coloredText, bool dontFireLuaCall)
{
    clearTextMarkup();
    std::string text;
    text.reserve(coloredText.size());
    auto& part = textPart();
    part.textColorRuns.reserve(coloredText.size() / 20 + 5);
    part.textSegmentColor = m_color;

    // Every piece is a part of the input: one without span openings spares each piece the search.
    const bool mayHoldSpans = coloredText.find(textmarkup::EventOpen) != std::string_view::npos;
    const auto append = [&](std::string_view piece, const Color& color) {
        part.textColorRuns.emplace_back(int(text.size()), color);
        if(mayHoldSpans)
            appendWithoutTextEvents(piece, text);
        else
            text.append(piece);
    };
    // Long server texts repeat a few colours, mostly the same one run after run, and reading
    // one from text is slow.
    absl::flat_hash_map<std::string_view, Color> colors;
    std::string_view lastColorText;
    Color lastColor;
    std::size_t rest = 0;
    while(const auto run = textmarkup::findColoredRun(coloredText, rest)) {
        if(run->begin > rest)
            append(coloredText.substr(rest, run->begin - rest), part.textSegmentColor);
        if(run->color != lastColorText) { // a colour has a character at least
            auto known = colors.find(run->color);
            if(known == colors.end())
                known = colors.emplace(run->color, Color(run->color)).first;
            lastColorText = run->color;
            lastColor = known->second;
        }
        append(run->text, lastColor);
        rest = run->end;
    }
    if(rest < coloredText.size())
        append(coloredText.substr(rest), part.textSegmentColor);

    if(isTextOnlyUpperCase())
        stdext::toupper(text);
    std::string oldText = std::exchange(part.text, std::move(text));
    updateText();
    if(!dontFireLuaCall)
        onTextChange(part.text, oldText);
}

void UIWidget::appendWithoutTextEvents(std::string_view piece, std::string& out)
{
    using namespace textmarkup;
    if(piece.size() < EventOpen.size() || piece.find(EventOpen) == std::string_view::npos) {
        out.append(piece);
        return;
    }
    std::size_t pos = 0;
    for(std::size_t open = piece.find(EventOpen); open != std::string_view::npos; open = piece.find(EventOpen, pos)) {
        const std::size_t close = piece.find(EventClose, open + EventOpen.size());
        if(close == std::string_view::npos)
            break; // an unclosed tag stays as written
        // The span is the one plain text finds: from the first opening whose text up to the
        // closing tag holds no line break, so openings before a line break stay as written and
        // cannot swallow the span after it. With no such opening the pair goes and is no span.
        const std::string_view inner = piece.substr(open + EventOpen.size(), close - open - EventOpen.size());
        if(const std::size_t lineBreak = inner.find_last_of("\r\n"); lineBreak != std::string_view::npos) {
            if(const std::size_t after = inner.find(EventOpen, lineBreak + 1); after != std::string_view::npos)
                open += EventOpen.size() + after;
        }
        std::string_view content = piece.substr(open + EventOpen.size(), close - open - EventOpen.size());
        out.append(piece.substr(pos, open - pos));
        const bool noUnderline = content.starts_with(NoUnderlineMarker);
        if(noUnderline)
            content.remove_prefix(1);
        // A span over a line break loses its tags but is no span.
        if(content.find_first_of("\r\n") == std::string_view::npos)
            textPart().textEvents.push_back({std::string(content), out.size(), out.size() + content.size(), noUnderline});
        out.append(content);
        pos = close + EventClose.size();
    }
    out.append(piece.substr(pos));
}

void UIWidget::parseTextEvents()
{
    auto& part = textPart();
    const std::string marked = std::exchange(part.text, std::string());
    part.textEvents.clear();
    std::size_t pos = 0;
    while(const auto span = textmarkup::findTextEvent(marked, pos)) {
        part.text.append(marked, pos, span->begin - pos);
        std::string_view content = span->text;
        const bool noUnderline = content.starts_with(textmarkup::NoUnderlineMarker);
        if(noUnderline)
            content.remove_prefix(1);
        part.textEvents.push_back({std::string(content), part.text.size(), part.text.size() + content.size(), noUnderline});
        part.text.append(content);
        pos = span->end;
    }
    part.text.append(marked, pos);
}

void UIWidget::updateTextEventBoxes(const std::vector<Rect>& glyphRects)
{
    auto& part = textPart();
    part.textEventAreas.clear();
    if(part.textEventCoordsBuffer)
        part.textEventCoordsBuffer->clear();
    if(glyphRects.empty() || part.textEvents.empty())
        return;
    if(!part.textEventCoordsBuffer)
        part.textEventCoordsBuffer = std::make_shared<CoordsBuffer>();

    const bool wrapped = isTextWrap() && m_rect.isValid() && part.drawText != part.text;
    std::vector<std::size_t> index;
    if(wrapped)
        index = textToDrawTextIndex(part.text, part.drawText);

    const auto close = [&](const Rect& box, const TextEvent& event) {
        if(!box.isValid())
            return;
        part.textEventAreas.push_back({box, event.text});
        if(!event.noUnderline)
            addDottedUnderline(*part.textEventCoordsBuffer, box);
    };
    for(const TextEvent& event : part.textEvents) {
        std::size_t start = event.start, end = event.end;
        if(wrapped) {
            start = std::min(start, part.text.size());
            end = std::min(end, part.text.size());
            if(start >= end)
                start = end = 0;
            else {
                start = std::min(index[start], part.drawText.size());
                end = std::min(index[end], part.drawText.size());
            }
        }
        end = std::min(end, glyphRects.size());
        Rect box;
        bool open = false;
        for(std::size_t i = start; i < end; ++i) {
            if(i < part.drawText.size() && part.drawText[i] == '\n') {
                close(box, event);
                open = false;
            } else if(!open) {
                box = glyphRects[i];
                open = true;
            } else {
                box.x2 += glyphRects[i].x2 - glyphRects[i].x1 + 1;
            }
        }
        if(open)
            close(box, event);
    }
}

void UIWidget::updateTextEventGlyphs()
{
    if(!m_rect.isValid() || !m_font)
        return;
    Size size(-1, -1);
    auto& part = textPart();
    m_font->calculateGlyphsPositions(part.drawText, m_textAlign, part.glyphsPositions, &size);
    part.glyphsRects.resize(part.drawText.size());

    if(isTextHorizontalAutoResize() || isTextVerticalAutoResize()) {
        // Unlike updateText, no font scale here.
        size.setWidth(size.width() + part.textOffset.x + m_padding.left + m_padding.right);
        size.setHeight(size.height() + part.textOffset.y + m_padding.bottom + m_padding.top);
        const int width = m_rect.width() <= 0 || (isTextHorizontalAutoResize() && !isTextWrap()) ? size.width() : m_rect.width();
        const int height = m_rect.height() <= 0 || isTextVerticalAutoResize() ? size.height() : m_rect.height();
        setRect(Rect(m_rect.topLeft(), Size(width, height)));
    }

    const Rect padded = getPaddingRect();
    const int dy = m_textAlign & Fw::AlignBottom ? padded.height() - size.height()
                 : m_textAlign & Fw::AlignVerticalCenter ? (padded.height() - size.height()) / 2 : 0;
    const int dx = m_textAlign & Fw::AlignRight ? padded.width() - size.width()
                 : m_textAlign & Fw::AlignHorizontalCenter ? (padded.width() - size.width()) / 2 : 0;
    for(std::size_t i = 0; i < part.drawText.size(); ++i) {
        Rect& glyph = part.glyphsRects[i];
        glyph = Rect();
        const auto c = static_cast<uint8_t>(part.drawText[i]);
        if(c < 32 || i >= part.glyphsPositions.size())
            continue;
        const Point& at = part.glyphsPositions[i];
        // A glyph answers over its whole cell: its advance wide, a line high. A bitmap font's
        // glyph fills its cell; a TrueType glyph is only its ink, placed inside the cell by its
        // offset, and its own size would leave most of the line (and the space between glyphs)
        // without a hit. Some TrueType ink reaches past the cell's sides ('T', 'j', 'f'): the
        // area takes that in too, so a span's first and last glyphs answer wherever they are drawn.
        const int advance = m_font->getGlyphAdvance(c);
        const int cellWidth = advance > 0 ? advance : m_font->getGlyphSize(c).width();
        const int cellLeft = padded.x1 + at.x + dx;
        const int top = padded.y1 + at.y + dy;
        int left = cellLeft;
        int right = cellLeft + cellWidth - 1;
        if(const int inkWidth = m_font->getGlyphSize(c).width(); inkWidth > 0) {
            const int inkLeft = cellLeft + m_font->getGlyphOffset(c).x;
            left = std::min(left, std::max(inkLeft, padded.x1));
            right = std::max(right, inkLeft + inkWidth - 1);
        }
        const int bottom = top + m_font->getGlyphHeight() - 1;
        if(right >= padded.x1 && left <= padded.x2 && bottom >= padded.y1 && top <= padded.y2)
            glyph = Rect(Point(left, top), Point(std::min(right, padded.x2), std::min(bottom, padded.y2)));
    }
    updateTextEventBoxes(part.glyphsRects);
}
