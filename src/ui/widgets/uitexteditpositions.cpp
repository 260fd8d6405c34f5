// Positions in the text edit: the maps between text and displayed text, the displayed lines,
// the hit test of a point, and the moves by line (Up, Down, Home, End).

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "ui/widgets/uitextedit.h"

// The smallest of the three sizes is the bound below which an index fits all of them: with 12
// characters displayed but 10 laid out, it is 10.
int UITextEdit::displayedGlyphCount() const
{
    // The laid-out text lags behind the displayed one while the rectangle is invalid.
    return static_cast<int>(std::min({m_displayedText.size(), textPart().drawText.size(), m_glyphs.size()}));
}

// An empty map means that text and displayed text share their positions. The result stays between
// 0 and the glyph count, and may equal the count, so check it before using it as an index.
int UITextEdit::toDisplayed(int textPos) const
{
    const int n = displayedGlyphCount();
    if(m_textToDisplay.empty())
        return std::clamp(textPos, 0, n);
    return std::clamp(m_textToDisplay[std::size_t(std::clamp(textPos, 0, int(m_textToDisplay.size()) - 1))], 0, n);
}

int UITextEdit::toText(int displayedPos) const
{
    int pos = displayedPos;
    if(!m_displayToText.empty())
        pos = m_displayToText[std::size_t(std::clamp(displayedPos, 0, int(m_displayToText.size()) - 1))];
    return std::clamp(pos, 0, textLength());
}

// The end of a line counts as part of it and the first match wins, so a position that ends one
// line and starts the next belongs to the upper one. A position in no line gives the last line,
// and -1 comes back when there are no lines.
int UITextEdit::lineOf(int displayedPos) const
{
    for(std::size_t i = 0; i < m_lines.size(); ++i)
        if(m_lines[i].start <= displayedPos && displayedPos <= m_lines[i].end)
            return int(i);
    return int(m_lines.size()) - 1;
}

bool UITextEdit::glyphVisible(int displayedPos) const
{
    return displayedPos >= 0 && displayedPos < displayedGlyphCount() && m_glyphs[std::size_t(displayedPos)].screen.isValid();
}

// Only visible glyphs count; a line without any falls back to the left of the text area.
int UITextEdit::lineLeftEdge(const Line& line) const
{
    int left = std::numeric_limits<int>::max();
    for(int k = line.start; k < line.end; ++k)
        if(glyphVisible(k))
            left = std::min(left, m_glyphs[std::size_t(k)].screen.x1);
    return left == std::numeric_limits<int>::max() ? m_textArea.x1 : left;
}

// The index is not checked, so callers must make sure that the line exists.
int UITextEdit::lineTop(int lineIndex) const
{
    return m_textArea.y1 - m_textVirtualOffset.y + m_lines[std::size_t(lineIndex)].top;
}

int UITextEdit::cursorColumnAt(int displayedPos) const
{
    if(glyphVisible(displayedPos))
        return m_glyphs[std::size_t(displayedPos)].screen.x1;
    if(glyphVisible(displayedPos - 1))
        return m_glyphs[std::size_t(displayedPos - 1)].screen.x2 + 1;
    return m_rect.x1 + m_padding.left;
}

int UITextEdit::lineEndTextPos(int lineStart, int lineEnd) const
{
    // A line that reaches the end of the displayed text ends at the end of the text itself,
    // including characters that are not displayed.
    if(lineEnd >= int(m_displayedText.size()))
        return textLength();
    int found = toText(lineStart);
    // Several text positions may share one displayed position, and the last one in range is
    // wanted. With the map 0, 1, 2, 2, 3 and a line end of 2 that toText turns into 3, the scan
    // from 0 stops at 3.
    for(int t = found; t <= toText(lineEnd) && t < int(m_textToDisplay.size()); ++t)
        if(m_textToDisplay[std::size_t(t)] <= lineEnd)
            found = t;
    return found;
}

void UITextEdit::moveCursorVertically(bool up)
{
    if(m_lines.empty())
        return;
    const int shown = toDisplayed(m_cursorPos);
    // The column is measured once and kept over a series of moves, so crossing a short line
    // doesn't lose it. The value -1 means not measured yet.
    if(m_cursorColumn == -1)
        m_cursorColumn = cursorColumnAt(shown);
    const int target = std::max(lineOf(shown), 0) + (up ? -1 : 1);
    // Up from the first line goes to the start of the text and Down from the last line to its end.
    if(target < 0 || target >= int(m_lines.size())) {
        const int pos = target < 0 ? 0 : textLength();
        if(pos != m_cursorPos) {
            m_cursorPos = pos;
            updateTextArea(true, false);
        }
        return;
    }

    // Position k of the line lies at the k-th of these: its left edge, then each glyph's right.
    const Line& line = m_lines[std::size_t(target)];
    std::vector<int> edges{lineLeftEdge(line)};
    for(int k = line.start; k < line.end; ++k)
        if(glyphVisible(k))
            edges.push_back(m_glyphs[std::size_t(k)].screen.x2 + 1);
    // A column past the line ends at the line's end.
    int choice = int(edges.size()) - 1;
    if(m_cursorColumn < edges.back()) {
        int nearest = std::numeric_limits<int>::max();
        for(int k = 0; k < int(edges.size()); ++k) {
            // With edges at 10, 18, 26 and 34 and a column of 23 the distances are 13, 5 and 3, so
            // choice becomes 2. A tie keeps the left edge. The edges grow to the right, so the
            // search ends after the first one past the column.
            const int distance = std::abs(edges[std::size_t(k)] - m_cursorColumn);
            if(distance < nearest) {
                nearest = distance;
                choice = k;
            }
            if(edges[std::size_t(k)] > m_cursorColumn)
                break;
        }
    }
    const int pos = toText(std::clamp(line.start + choice, 0, displayedGlyphCount()));
    // The position is set directly and m_cursorColumn is left alone, so the next Up or Down aims
    // at the same column.
    if(pos != m_cursorPos) {
        m_cursorPos = pos;
        updateTextArea(true, false);
    }
}

void UITextEdit::moveToLineStart()
{
    const int shown = std::clamp(toDisplayed(m_cursorPos), 0, int(m_displayedText.size()));
    // The search starts before the cursor, so a break right at the cursor isn't taken for the
    // start of its line. In "ab\ncd" position 2 gives start 0 and position 4 gives start 3. At 0
    // the subtraction would wrap round and search the whole text.
    const std::size_t lineBreak = shown > 0 ? m_displayedText.rfind('\n', std::size_t(shown - 1)) : std::string::npos;
    const int start = lineBreak == std::string::npos ? 0 : int(lineBreak) + 1;
    setCursorPos(toText(start), true);
}

void UITextEdit::moveToLineEnd()
{
    const int shown = std::clamp(toDisplayed(m_cursorPos), 0, int(m_displayedText.size()));
    // This search includes the cursor's own position, so a cursor already at a break stays on its
    // line.
    const std::size_t lineBreak = m_displayedText.find('\n', std::size_t(shown));
    const int end = lineBreak == std::string::npos ? int(m_displayedText.size()) : int(lineBreak);
    const std::size_t previousBreak = shown > 0 ? m_displayedText.rfind('\n', std::size_t(shown - 1)) : std::string::npos;
    const int start = previousBreak == std::string::npos ? 0 : int(previousBreak) + 1;
    placeCursor(lineEndTextPos(start, end));
}

// Finds the row first and then the glyph in it. Points above the text give 0 and points below it
// the text's length.
int UITextEdit::getTextPos(const Point& point) const
{
    if(m_displayedText.empty() || m_lines.empty() || !m_font)
        return 0;
    const int height = m_font->getGlyphHeight();
    const auto top = [&](std::size_t i) { return lineTop(int(i)); };
    const auto bottom = [&](std::size_t i) { return lineTop(int(i)) + height - 1; };
    if(point.y < top(0))
        return 0;
    if(point.y > bottom(m_lines.size() - 1))
        return textLength();

    std::size_t index = 0;
    for(std::size_t i = 0; i < m_lines.size(); ++i) {
        // The first line whose bottom reaches the point is the candidate. With rows 0 to 9 and 12
        // to 21, y 10 goes to the upper line and y 11 to the lower. The test for i == 0 keeps
        // bottom(i - 1) from being asked for a line before the first.
        if(point.y <= bottom(i)) {
            // Between two lines the nearer one wins, the upper one on a tie.
            const bool inside = point.y >= top(i) || i == 0;
            index = inside || top(i) - point.y < point.y - bottom(i - 1) ? i : i - 1;
            break;
        }
    }
    const Line& line = m_lines[index];
    int right = std::numeric_limits<int>::min(), last = -1;
    for(int k = line.start; k < line.end; ++k)
        if(glyphVisible(k)) {
            right = std::max(right, m_glyphs[std::size_t(k)].screen.x2);
            last = k;
        }
    if(last < 0 || point.x <= lineLeftEdge(line))
        return toText(line.start);
    if(point.x < right) {
        // The first glyph whose right edge reaches the point is taken, so a click anywhere on a
        // glyph lands before it: with glyphs at 10 to 17 and 18 to 25, x 16 gives the first. A
        // click in a gap goes to the glyph on its right.
        for(int k = line.start; k < line.end; ++k)
            if(glyphVisible(k) && m_glyphs[std::size_t(k)].screen.x2 >= point.x)
                return toText(k);
        return toText(last);
    }
    return lineEndTextPos(line.start, line.end);
}
