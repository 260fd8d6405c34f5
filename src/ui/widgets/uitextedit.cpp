// The text edit's model: inserting and deleting, the clipboard, the selection and the cursor
// moves.

#include "ui/widgets/uitextedit.h"

#include <algorithm>

#include "foundation/dispatch/clock.h"
#include "graphics/painter/coordsbuffer.h"
#include "graphics/text/fontmanager.h"
#include "platform/platformwindow.h"

namespace {

// Typed and pasted text: carriage returns dropped, tabs as four spaces, line breaks as spaces
// unless the edit has lines.
std::string cleanInsertion(std::string_view text, bool multiline)
{
    std::string out;
    out.reserve(text.size());
    for(const char c : text) {
        if(c == '\r')
            continue;
        if(c == '\t')
            out += "    ";
        else if(c == '\n' && !multiline)
            out += ' ';
        else
            out += c;
    }
    return out;
}

// Every byte of the text is one of the allowed ones.
bool onlyValidCharacters(std::string_view text, std::string_view valid)
{
    return text.find_first_not_of(valid) == std::string_view::npos;
}

} // namespace

UITextEdit::UITextEdit()
{
    m_textAlign = Fw::AlignTopLeft;
    textPart().fontScale = 1.0f;
    m_cursorTicks = g_clock.millis();
    m_placeholderFont = g_fonts.getDefaultFont();
    // The edit fills and draws its glyph vertices in its own way, from the start.
    textPart().textCoordsBuffer = std::make_shared<CoordsBuffer>();
    repaint();
}

void UITextEdit::appendText(std::string_view text)
{
    if(hasSelection())
        deleteSelection();
    if(m_cursorPos < 0)
        return;
    const std::string insertion = cleanInsertion(text, isMultiline());
    if(insertion.empty())
        return;
    if(m_maxLength != 0 && getText().size() + insertion.size() > m_maxLength)
        return;
    if(!m_validCharacters.empty() && !onlyValidCharacters(insertion, m_validCharacters))
        return;
    std::string newText = getText();
    newText.insert(std::size_t(m_cursorPos), insertion);
    m_cursorPos += static_cast<int>(insertion.size());
    setText(newText);
}

void UITextEdit::appendCharacter(char c)
{
    if((c == '\n' && !isMultiline()) || c == '\r')
        return;
    appendText(std::string_view(&c, 1));
}

void UITextEdit::paste(std::string_view text)
{
    if(hasSelection())
        deleteSelection();
    appendText(text);
}

void UITextEdit::deleteSelection()
{
    if(!hasSelection())
        return;
    const int length = textLength();
    std::string newText = getText();
    const int end = std::min(m_selectionEnd, length);
    newText.erase(std::size_t(m_selectionStart), std::size_t(std::max(end - m_selectionStart, 0)));
    const int pos = m_selectionStart < 0 ? length : m_selectionStart;
    if(pos != m_cursorPos) {
        m_cursorPos = std::clamp(pos, 0, length);
        m_cursorColumn = -1;
        updateTextArea(true, false);
    }
    setSelection(0, 0);
    setText(newText);
}

void UITextEdit::del(bool forward)
{
    if(hasSelection())
        deleteSelection();
    else
        removeCharacter(forward);
}

void UITextEdit::removeCharacter(bool forward)
{
    const std::string& text = getText();
    if(text.empty())
        return;
    std::size_t from = 0, to = 0;
    const auto cursor = std::size_t(std::max(m_cursorPos, 0));
    if(cursor >= text.size()) {
        from = text.size() - 1;
        to = text.size();
    } else if(forward) {
        from = cursor;
        to = cursor + 1;
    } else if(cursor > 0) {
        from = cursor - 1;
        to = cursor;
    } else {
        return;
    }
    if(!forward || cursor >= text.size())
        m_cursorPos = static_cast<int>(from);
    std::string newText = text;
    newText.erase(from, to - from);
    setText(newText);
}

void UITextEdit::deleteWordBeforeCursor()
{
    const std::string& text = getText();
    if(text.empty())
        return;
    std::size_t to = std::min(std::size_t(std::max(m_cursorPos, 0)), text.size());
    std::size_t from = to;
    if(to == 0) {
        to = 1;
    } else {
        while(from > 0 && text[from - 1] == ' ')
            --from;
        while(from > 0 && text[from - 1] != ' ')
            --from;
    }
    std::string newText = text;
    newText.erase(from, to - from);
    m_cursorPos = static_cast<int>(from);
    setText(newText);
}

std::string UITextEdit::copy()
{
    if(!hasSelection() || isTextHidden())
        return {};
    std::string selection = getSelection();
    g_window.setClipboardText(selection);
    return selection;
}

std::string UITextEdit::cut()
{
    if(isTextHidden())
        return {};
    std::string selection = copy();
    if(hasSelection())
        deleteSelection();
    else
        removeCharacter(false);
    return selection;
}

void UITextEdit::wrapText()
{
    if(!m_font)
        return;
    auto& part = textPart();
    const int width = m_rect.width() - m_padding.left - m_padding.right - part.textOffset.x;
    setText(m_font->wrapText(getText(), width, getWrappingOptions()));
}

std::string UITextEdit::getSelection() const
{
    if(!hasSelection())
        return {};
    return getText().substr(std::size_t(m_selectionStart), std::size_t(m_selectionEnd - m_selectionStart));
}

void UITextEdit::setSelection(int start, int end)
{
    if(start == m_selectionStart && end == m_selectionEnd)
        return;
    if(end < start)
        std::swap(start, end);
    const int length = textLength();
    if(end == -1)
        end = length;
    m_selectionStart = std::clamp(start, 0, length);
    m_selectionEnd = std::clamp(end, 0, length);
    setProp(PropSelectionDirty, true);
    repaint();
}

void UITextEdit::extendSelection(int anchor)
{
    if(!hasSelection())
        m_selectionAnchor = anchor;
    setSelection(m_selectionAnchor, m_cursorPos);
}

void UITextEdit::setCursorPos(int pos, bool focusCursor)
{
    const int length = textLength();
    if(pos < 0)
        pos = length;
    if(pos == m_cursorPos)
        return;
    m_cursorPos = std::min(pos, length);
    m_cursorColumn = -1;
    updateTextArea(focusCursor, false);
}

void UITextEdit::placeCursor(int pos)
{
    if(pos == m_cursorPos)
        return;
    m_cursorPos = pos;
    m_cursorColumn = -1;
    updateTextArea(true, false);
}

void UITextEdit::moveCursorHorizontally(bool right)
{
    const int length = textLength();
    if(right)
        m_cursorPos = m_cursorPos >= length ? 0 : std::max(m_cursorPos, 0) + 1;
    else
        m_cursorPos = m_cursorPos <= 0 ? length : m_cursorPos - 1;
    m_cursorColumn = -1;
    blinkCursor();
    updateTextArea(true, false);
}

void UITextEdit::blinkCursor()
{
    m_cursorTicks = g_clock.millis();
    repaint();
}

void UITextEdit::setTextVirtualOffset(const Point& offset)
{
    m_textVirtualOffset = offset;
    updateTextArea(false, false);
}

void UITextEdit::setTextHidden(bool hidden)
{
    if(hidden == isTextHidden())
        return;
    setProp(PropTextHidden, hidden);
    updateText();
}
