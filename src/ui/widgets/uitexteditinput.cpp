// The text edit's answers to keys, typed text, the mouse, focus, hover and geometry.

#include <cctype>

#include "graphics/app/mouse.h"
#include "lua/luainterface.h"
#include "platform/input.h"
#include "platform/platformwindow.h"
#include "ui/widgets/uitextedit.h"

namespace {

// A double click selects the run of characters of one kind around it: in "foo, bar" a click on the
// comma selects the comma alone, since a word ends before it and a space follows.
enum class CharKind { Space, Word, Other };

CharKind kindOf(char c)
{
    // Where char is signed, bytes from 128 are negative: std::isalnum is undefined for them and
    // the comparison with 128 would fail.
    const auto byte = static_cast<unsigned char>(c);
    // The range from tab to carriage return includes the line feed, so a run of spaces can
    // continue across a line break.
    if(byte == ' ' || (byte >= '\t' && byte <= '\r'))
        return CharKind::Space;
    // Latin-1 letters (the bytes from 128) belong to words.
    if(std::isalnum(byte) || byte >= 128 || byte == '_')
        return CharKind::Word;
    return CharKind::Other;
}

// The mouse handlers receive no modifiers, so the state is asked of the window at the time of the
// event.
bool shiftHeld()
{
    return (g_window.getKeyboardModifiers() & Fw::KeyboardShiftModifier) != 0;
}

} // namespace

// The base class has the first say, and a key it uses goes no further. The modifiers are compared
// as a whole, so Ctrl and Shift held together match no case and the key is refused.
bool UITextEdit::onKeyPress(uint8_t keyCode, int keyboardModifiers, int autoRepeatTicks)
{
    if(UIWidget::onKeyPress(keyCode, keyboardModifiers, autoRepeatTicks))
        return true;
    switch(keyboardModifiers) {
        case Fw::KeyboardNoModifier: return handleKey(keyCode);
        case Fw::KeyboardShiftModifier: return handleShiftKey(keyCode);
        case Fw::KeyboardCtrlModifier: return handleCtrlKey(keyCode);
        default: return false;
    }
}

// A result of false means the key was not used here. Plain arrows and Tab are refused under shift
// navigation, where handleShiftKey moves the cursor instead.
bool UITextEdit::handleKey(uint8_t keyCode)
{
    switch(keyCode) {
        case Fw::KeyDelete:
        case Fw::KeyBackspace:
            if(!isEditable())
                return false;
            // A selection is removed in place of the single character, whichever of the two keys
            // was pressed.
            if(hasSelection()) {
                deleteSelection();
                return true;
            }
            if(getText().empty())
                return false;
            removeCharacter(keyCode == Fw::KeyDelete);
            return true;
        case Fw::KeyRight:
        case Fw::KeyLeft:
            if(isShiftNavigation())
                return false;
            clearSelection();
            moveCursorHorizontally(keyCode == Fw::KeyRight);
            return true;
        case Fw::KeyHome:
        case Fw::KeyEnd:
            clearSelection();
            // On an empty text the key still counts as used, though there is nowhere to move.
            if(!m_displayedText.empty()) {
                if(keyCode == Fw::KeyHome)
                    moveToLineStart();
                else
                    moveToLineEnd();
            }
            return true;
        case Fw::KeyTab:
            if(isShiftNavigation())
                return false;
            clearSelection();
            if(const UIWidgetPtr parent = getParent())
                parent->focusNextChild(Fw::KeyboardFocusReason, true);
            return true;
        case Fw::KeyEnter:
            if(!isMultiline() || !isEditable())
                return false;
            appendCharacter('\n');
            return true;
        case Fw::KeyUp:
        case Fw::KeyDown:
            if(!isMultiline() || isShiftNavigation())
                return false;
            clearSelection();
            moveCursorVertically(keyCode == Fw::KeyUp);
            return true;
        default: return false;
    }
}

bool UITextEdit::handleShiftKey(uint8_t keyCode)
{
    // Noted before any move, since the moves change m_cursorPos and extendSelection needs the
    // place the cursor came from.
    const int before = m_cursorPos;
    switch(keyCode) {
        case Fw::KeyRight:
        case Fw::KeyLeft:
            moveCursorHorizontally(keyCode == Fw::KeyRight);
            break;
        case Fw::KeyHome:
        case Fw::KeyEnd:
            if(m_displayedText.empty())
                return true;
            if(keyCode == Fw::KeyHome)
                moveToLineStart();
            else
                moveToLineEnd();
            break;
        case Fw::KeyUp:
        case Fw::KeyDown:
            if(!isMultiline())
                return false;
            moveCursorVertically(keyCode == Fw::KeyUp);
            extendSelection(before);
            return true;
        case Fw::KeyTab:
            if(isShiftNavigation())
                return false;
            if(const UIWidgetPtr parent = getParent())
                parent->focusPreviousChild(Fw::KeyboardFocusReason, true);
            return true;
        default: return false;
    }
    // Under shift navigation Shift with an arrow, Home or End is a plain move, so it drops the
    // selection. Otherwise the selection grows from the old position to the new one.
    if(isShiftNavigation())
        clearSelection();
    else
        extendSelection(before);
    return true;
}

bool UITextEdit::handleCtrlKey(uint8_t keyCode)
{
    switch(keyCode) {
        case 'V':
            if(!isEditable())
                return false;
            paste(g_window.getClipboardText());
            return true;
        case 'X':
            // A hidden text stays off the clipboard, which every program on the desktop can read.
            if(!isEditable() || !isSelectable() || !hasSelection() || isTextHidden())
                return false;
            // The copy has to come first, as the deletion takes away the selected text.
            copy();
            deleteSelection();
            return true;
        case 'C':
            if(!isSelectable() || !hasSelection() || isTextHidden())
                return false;
            copy();
            return true;
        case 'A':
            if(!isSelectable() || getText().empty())
                return false;
            selectAll();
            return true;
        case Fw::KeyBackspace:
            if(!isEditable())
                return false;
            if(hasSelection()) {
                deleteSelection();
                return false;
            }
            if(getText().empty())
                return false;
            deleteWordBeforeCursor();
            return true;
        default: return false;
    }
}

// The delete character can arrive as typed text; it is refused here because handleKey does the
// deleting.
bool UITextEdit::onKeyText(std::string_view keyText)
{
    if(keyText == "\x7f" || !isEditable())
        return false;
    appendText(keyText);
    return true;
}

bool UITextEdit::onMousePress(const Point& mousePos, uint8_t button)
{
    // The widget's own press: the double click and the script's handler.
    if(UIWidget::onMousePress(mousePos, button))
        return true;
    if(button != Fw::MouseLeftButton)
        return false;
    const int pos = getTextPos(mousePos);
    if(pos < 0)
        return true;
    if(!isSelectable()) {
        setCursorPos(pos, false);
        return true;
    }
    // The anchor is the fixed end of the selection and must be taken from m_cursorPos before the
    // cursor moves. With the cursor at 3, a Shift click at 8 selects from 3 to 8; a second one at
    // 10 keeps the anchor and selects from 3 to 10.
    if(shiftHeld()) {
        if(!hasSelection())
            m_selectionAnchor = m_cursorPos;
        setCursorPos(pos, false);
        setSelection(m_selectionAnchor, pos);
    } else {
        // A plain click leaves an empty selection at pos and sets the anchor there, which is where
        // onMouseMove starts a drag.
        setCursorPos(pos, false);
        m_selectionAnchor = pos;
        setSelection(pos, pos);
    }
    return true;
}

bool UITextEdit::onMouseMove(const Point& mousePos, const Point& mouseMoved)
{
    if(UIWidget::onMouseMove(mousePos, mouseMoved))
        return true;
    // Only a drag that began with a press on this widget selects; the anchor stays while the other
    // end follows the mouse.
    if(!isSelectable() || !isPressed())
        return false;
    if(const int pos = getTextPos(mousePos); pos >= 0) {
        setSelection(m_selectionAnchor, pos);
        setCursorPos(pos, false);
    }
    return true;
}

bool UITextEdit::onDoubleClick(const Point& mousePos)
{
    if(UIWidget::onDoubleClick(mousePos))
        return true;
    const std::string& text = getText();
    if(!isSelectable() || text.empty())
        return false;
    const int pos = getTextPos(mousePos);
    if(pos < 0)
        return false;
    const int length = textLength();
    // A click after the last character takes that character: with length 5, position 5 becomes 4.
    // The text is not empty here, so the index can't fall below 0.
    const int at = pos >= length ? length - 1 : pos;
    const CharKind kind = kindOf(text[std::size_t(at)]);
    // The end is exclusive. In "foo bar" a click at 5 walks back to 4 and forward to 7, which
    // selects "bar".
    int start = at, end = at + 1;
    while(start > 0 && kindOf(text[std::size_t(start - 1)]) == kind)
        --start;
    while(end < length && kindOf(text[std::size_t(end)]) == kind)
        ++end;
    if(shiftHeld()) {
        const int anchor = hasSelection() ? m_selectionAnchor : m_cursorPos;
        // The selection reaches to the far side of the run, so the run is taken whole in either
        // direction: with the anchor at 0 and a run from 4 to 7 it ends at 7, with the anchor at 9
        // it ends at 4.
        const int newEnd = at < anchor ? start : end;
        setSelection(anchor, newEnd);
        setCursorPos(newEnd, false);
    } else {
        setSelection(start, end);
        setCursorPos(end, false);
        // Later Shift clicks extend from the start of the run.
        m_selectionAnchor = start;
    }
    return true;
}

void UITextEdit::onFocusChange(bool focused, Fw::FocusReason reason)
{
    if(focused) {
        // Focus by keyboard puts the cursor at the end of the text. The column is reset to -1 so
        // that the next Up or Down measures it from the new place.
        if(reason == Fw::KeyboardFocusReason) {
            if(m_cursorPos != textLength()) {
                m_cursorPos = textLength();
                m_cursorColumn = -1;
                updateTextArea(true, false);
            }
        } else {
            blinkCursor();
        }
        updateTextArea(true, false);
        if(reason == Fw::MouseFocusReason && isEditable())
            focusEveryAncestor(Fw::MouseFocusReason);
    } else if(isSelectable()) {
        clearSelection();
    }
    UIWidget::onFocusChange(focused, reason);
}

void UITextEdit::onHoverChange(bool hovered)
{
    if(!isChangingCursorImage())
        return;
    // m_pushedCursor remembers whether this widget pushed the cursor image. Without it, leaving
    // would pop an image that was never pushed because another one was already in place.
    if(hovered && !g_mouse.isCursorChanged())
        m_pushedCursor = g_mouse.pushCursor("text");
    else if(!hovered && m_pushedCursor) {
        g_mouse.popCursor("text");
        m_pushedCursor = false;
    }
}

void UITextEdit::onGeometryChange(const Rect& oldRect, const Rect& newRect)
{
    // The layout is refreshed before the base class handles the change, so handlers run from there
    // find the new text area.
    updateTextArea(true, false);
    UIWidget::onGeometryChange(oldRect, newRect);
    repaint();
}

void UITextEdit::onTextAreaUpdate(const Point& virtualOffset, const Size& virtualSize, const Size& totalSize)
{
    callLuaField("onTextAreaUpdate", virtualOffset, virtualSize, totalSize);
}
