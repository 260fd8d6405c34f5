#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/text/color.h"
#include "foundation/zrml/zrmlnode.h"
#include "graphics/text/bitmapfont.h"
#include "ui/uiwidget.h"

// The editable text field, single- or multi-line: a blinking cursor, a selection in its own
// colours, the clipboard, keyboard and mouse navigation, limits on what may be typed, hidden
// (password) display, a placeholder and scrolling that keeps the cursor in view.
//
// The text is Latin-1, as the window types it and the fonts draw it: one byte a character, so
// positions, cursor moves, selections and deletions all count bytes.
class UITextEdit : public UIWidget
{
public:
    enum Property : uint32_t
    {
        PropTextHidden = 1,
        PropShiftNavigation = 2,
        PropMultiline = 4,
        PropCursorInView = 8,
        PropCursorVisible = 16,
        PropEditable = 32,
        PropChangeCursorImage = 64,
        PropAutoScroll = 256,
        PropSelectable = 512,
        PropSelectionDirty = 1024,
        DefaultProps = 0x7f8,
    };

    // The cursor shows for the first third of its cycle.
    static constexpr int64_t CursorShownMillis = 333;
    static constexpr int64_t CursorCycleMillis = 666;

    UITextEdit();

    // Editing. Typing and pasting insert all of a text or none of it.
    void appendText(std::string_view text);
    void paste(std::string_view text);
    // Both give and keep nothing while the text is hidden: a password never reaches the clipboard.
    std::string copy();
    std::string cut();
    void del(bool forward);
    void removeCharacter(bool forward);
    void wrapText();

    // Selection.
    void setSelection(int start, int end);
    void selectAll() { setSelection(0, textLength()); }
    void clearSelection() { setSelection(0, 0); }
    std::string getSelection() const;
    bool hasSelection() const { return m_selectionEnd - m_selectionStart > 0; }
    int getSelectionStart() const { return m_selectionStart; }
    int getSelectionEnd() const { return m_selectionEnd; }

    // Cursor. A negative position is the end of the text.
    void setCursorPos(int pos, bool focusCursor = false);
    int getCursorPos() const { return m_cursorPos; }
    void moveCursorHorizontally(bool right);
    void moveCursorVertically(bool up);
    void blinkCursor();
    // The text position a point on the screen stands for.
    int getTextPos(const Point& point) const;
    const std::string& getDisplayedText() const { return m_displayedText; }

    // Settings.
    void setMaxLength(uint32_t length) { m_maxLength = length; }
    uint32_t getMaxLength() const { return m_maxLength; }
    void setValidCharacters(std::string_view characters) { m_validCharacters = characters; }
    void setTextVirtualOffset(const Point& offset);
    const Point& getTextVirtualOffset() const { return m_textVirtualOffset; }
    const Size& getTextVirtualSize() const { return m_textVirtualSize; }
    const Size& getTextTotalSize() const { return m_textTotalSize; }
    void setSelectionColor(const Color& color) { m_selectionColor = color; }
    void setSelectionBackgroundColor(const Color& color) { m_selectionBackgroundColor = color; }
    const Color& getSelectionColor() const { return m_selectionColor; }
    const Color& getSelectionBackgroundColor() const { return m_selectionBackgroundColor; }
    void setTextHidden(bool hidden);
    void setShiftNavigation(bool on) { setProp(PropShiftNavigation, on); }
    void setMultiline(bool on) { setProp(PropMultiline, on); }
    void setCursorVisible(bool on)
    {
        setProp(PropCursorVisible, on);
        repaint();
    }
    void setEditable(bool on) { setProp(PropEditable, on); }
    void setChangeCursorImage(bool on) { setProp(PropChangeCursorImage, on); }
    void setSelectable(bool on) { setProp(PropSelectable, on); }
    bool isTextHidden() const { return hasProp(PropTextHidden); }
    bool isShiftNavigation() const { return hasProp(PropShiftNavigation); }
    bool isMultiline() const { return hasProp(PropMultiline); }
    bool isCursorVisible() const { return hasProp(PropCursorVisible); }
    bool isEditable() const { return hasProp(PropEditable); }
    bool isChangingCursorImage() const { return hasProp(PropChangeCursorImage); }
    bool isSelectable() const { return hasProp(PropSelectable); }
    bool hasProp(uint32_t bit) const { return (m_props & bit) != 0; }
    const std::string& getPlaceholder() const { return m_placeholder; }

    // The text edit's own style keys, read after the widget's.
    void parseCustomStyle(const ZRMLNodePtr& styleNode) override;

    void drawSelf(DrawPoolType drawPane) override;
    void updateText() override;
    bool isTextEdit() const override { return true; }
    void onGeometryChange(const Rect& oldRect, const Rect& newRect) override;
    void onFocusChange(bool focused, Fw::FocusReason reason) override;
    void onHoverChange(bool hovered) override;
    bool onKeyText(std::string_view keyText) override;
    bool onKeyPress(uint8_t keyCode, int keyboardModifiers, int autoRepeatTicks) override;
    bool onMousePress(const Point& mousePos, uint8_t button) override;
    bool onMouseMove(const Point& mousePos, const Point& mouseMoved) override;
    bool onDoubleClick(const Point& mousePos) override;
    virtual void onTextAreaUpdate(const Point& virtualOffset, const Size& virtualSize, const Size& totalSize);

private:
    struct Glyph
    {
        Rect screen;
        Rect texture;
    };
    // A displayed line: its byte range (end is its line break or the text end) and, in layout
    // coordinates, its top and the horizontal extent of its printable glyphs.
    struct Line
    {
        int start{0};
        int end{0};
        int top{0};
        int left{0};
        int right{0};
        bool hasGlyphs{false};
    };

    void setProp(uint32_t bit, bool on)
    {
        if(on)
            m_props |= bit;
        else
            m_props &= ~bit;
    }
    int textLength() const { return static_cast<int>(getText().size()); }
    void appendCharacter(char c);
    void deleteSelection();
    void deleteWordBeforeCursor();
    void moveToLineStart();
    void moveToLineEnd();
    // Sets the cursor, forgets the column and lays the text out again, scrolling to the cursor.
    void placeCursor(int pos);
    // Extends the selection from anchor (or the anchor it has) to the cursor.
    void extendSelection(int anchor);
    bool handleKey(uint8_t keyCode);
    bool handleCtrlKey(uint8_t keyCode);
    bool handleShiftKey(uint8_t keyCode);

    void updateDisplayedText();
    void updateTextArea(bool focusCursor, bool quiet);
    void layoutLines(std::vector<Line>& lines) const;
    void fillGlyphs(const Rect& padded, const Point& alignOffset);

    // Position maps and the displayed lines.
    int displayedGlyphCount() const;
    int toDisplayed(int textPos) const;
    int toText(int displayedPos) const;
    int lineEndTextPos(int lineStart, int lineEnd) const;
    int lineOf(int displayedPos) const;
    bool glyphVisible(int displayedPos) const;
    int lineLeftEdge(const Line& line) const;
    int lineTop(int lineIndex) const;
    int cursorColumnAt(int displayedPos) const;

    void drawSelection(int glyphCount, bool rebuild);
    void rebuildSelectionCache(int start, int end);
    void drawCursor(int glyphCount);

    std::string m_validCharacters;
    uint32_t m_maxLength{0};
    Rect m_textArea;
    Point m_textVirtualOffset;
    Size m_textVirtualSize{-1, -1};
    Size m_textTotalSize{-1, -1};
    int64_t m_cursorTicks{0};
    uint32_t m_props{DefaultProps};
    int m_selectionAnchor{0};
    int m_selectionStart{0};
    int m_selectionEnd{0};
    int m_cursorPos{0};
    int m_cursorColumn{-1};
    std::vector<int> m_textToDisplay;
    std::vector<int> m_displayToText;
    Color m_selectionColor{Color::white};
    Color m_selectionBackgroundColor{Color::black};
    std::vector<Glyph> m_glyphs;
    std::vector<Glyph> m_selectionGlyphs;
    std::vector<Rect> m_selectionRects;
    std::string m_displayedText;
    std::vector<Line> m_lines;
    std::string m_placeholder;
    Color m_placeholderColor{160, 160, 160, 255};
    Fw::AlignmentFlag m_placeholderAlign{Fw::AlignLeftCenter};
    BitmapFontPtr m_placeholderFont;
    // Only a cursor this edit pushed is popped again.
    bool m_pushedCursor{false};
};
