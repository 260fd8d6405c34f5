// The text edit's own style keys. The widget's parsers read the common keys ("font", "text-align",
// ...) first; the font keys they read are passed over here.

#include <string>

#include "graphics/text/fontmanager.h"
#include "ui/uitranslator.h"
#include "ui/widgets/uitextedit.h"

// Reads the style's child nodes in their listed order and hands each known key to a setter or a
// field; a tag that matches no branch is passed over. Because of that order, a "selection" listed
// before "text" is applied to the text held until then. The vertical alignment is settled only
// after the loop, so "multiline" counts wherever it stands in the style.
void UITextEdit::parseCustomStyle(const ZRMLNodePtr& styleNode)
{
    textPart().fontScale = 1.0f;
    for(const ZRMLNodePtr& node : styleNode->children()) {
        textPart().fontScale = 1.0f;
        const std::string& tag = node->tag();
        if(tag == "text") {
            setText(node->rawValue());
            // New text leaves the cursor at its end: with "abc" set and the cursor at 0, the
            // cursor moves to 3, the column is reset to -1 and the text area is updated. A cursor
            // already at the end needs none of this.
            if(textLength() != m_cursorPos) {
                m_cursorPos = textLength();
                m_cursorColumn = -1;
                updateTextArea(true, false);
            }
        } else if(tag == "text-hidden") {
            setTextHidden(node->value<bool>());
        } else if(tag == "shift-navigation") {
            setShiftNavigation(node->value<bool>());
        } else if(tag == "multiline") {
            setMultiline(node->value<bool>());
        } else if(tag == "max-length") {
            setMaxLength(node->value<uint32_t>());
        } else if(tag == "editable") {
            setEditable(node->value<bool>());
        } else if(tag == "selectable") {
            setSelectable(node->value<bool>());
        } else if(tag == "selection-color") {
            setSelectionColor(node->value<Color>());
        } else if(tag == "selection-background-color") {
            setSelectionBackgroundColor(node->value<Color>());
        } else if(tag == "selection") {
            const Point selection = node->value<Point>();
            setSelection(selection.x, selection.y);
        } else if(tag == "cursor-visible") {
            setCursorVisible(node->value<bool>());
        } else if(tag == "change-cursor-image") {
            setChangeCursorImage(node->value<bool>());
        } else if(tag == "auto-scroll") {
            setProp(PropAutoScroll, node->value<bool>());
        } else if(tag == "placeholder") {
            m_placeholder = node->rawValue();
        } else if(tag == "placeholder-color") {
            m_placeholderColor = node->value<Color>();
        } else if(tag == "placeholder-align") {
            m_placeholderAlign = Fw::translateAlignment(node->rawValue());
        } else if(tag == "placeholder-font") {
            m_placeholderFont = g_fonts.getFont(node->rawValue());
        }
    }

    // Lines grow downwards from the top.
    if(isMultiline() && (m_textAlign & (Fw::AlignBottom | Fw::AlignVerticalCenter))) {
        // Only the vertical bits are exchanged for AlignTop, so bottom right becomes top right.
        m_textAlign = Fw::AlignmentFlag((m_textAlign & ~(Fw::AlignBottom | Fw::AlignVerticalCenter)) | Fw::AlignTop);
        // The selection is put back after updateText(), so that one set by this style or held from
        // before outlasts the change of alignment.
        const int start = m_selectionStart, end = m_selectionEnd;
        updateText();
        m_selectionStart = start;
        m_selectionEnd = end;
    }
}
