// The widget's text: storing it, deriving the shown text (overflow cut, wrapping), measuring it
// and sizing the widget to it.

#include <utility>

#include "foundation/text/stringutils.h"
#include "ui/html/htmlnode.h"
#include "ui/uiwidget.h"

// Stores the widget's text and derives from it the shown text, its glyph positions and, where
// asked, the widget's size. setText puts the text through upper-casing before comparing, so an
// unchanged text without colour runs ends there. For plain widgets and text edits updateText then
// cuts, wraps, measures and resizes; other HTML text gets its white-space rules and waits for the
// scheduled size pass. The setters below store their value first and then call updateText, which
// reads it back from the flags and the text part.
void UIWidget::setText(std::string_view text, bool dontFireLuaCall)
{
    std::string newText(text);
    if(isTextOnlyUpperCase())
        stdext::toupper(newText); // byte-wise ASCII, so UTF-8 sequences stay intact
    if(newText == m_textPart.view().text && m_textPart.view().textColorRuns.empty())
        return;
    clearTextMarkup();
    auto& part = textPart();
    std::string oldText = std::exchange(part.text, std::move(newText));
    if(!isOnHtml() || isTextEdit())
        updateText();
    else {
        // HTML text is sized by the next flush, after its white-space rules.
        applyHtmlWhiteSpace();
        scheduleHtmlUpdate(HtmlPass::Size);
        updateAutoSizeAncestors(true);
    }
    if(!dontFireLuaCall)
        onTextChange(part.text, oldText);
}

void UIWidget::updateText()
{
    auto& part = textPart();
    if((hasEventListener(EVENT_TEXT_CLICK) || hasEventListener(EVENT_TEXT_HOVER)) && part.textEvents.empty())
        parseTextEvents();

    // The cut counts bytes and includes the overflow character: with a cut of 10 and "..." the
    // first 7 bytes are kept and 3 added. A cut of 0 means no limit.
    std::string source;
    const std::size_t cut = part.textOverflowLength;
    if(cut != 0 && cut < part.text.size()) {
        // A character longer than the cut leaves only the character.
        const std::size_t kept = cut > part.textOverflowCharacter.size() ? cut - part.textOverflowCharacter.size() : 0;
        source = part.text.substr(0, kept) + part.textOverflowCharacter;
    } else {
        source = part.text;
    }

    // Wrapping is handed this copy of the colour runs, so those of the stored text stay as set and
    // the next update starts from them again.
    part.wrappedTextColorRuns = part.textColorRuns;
    if(isTextWrap() && m_rect.isValid() && m_font)
        part.drawText = m_font->wrapText(source, m_rect.width() - part.textOffset.x, getWrappingOptions(), &part.wrappedTextColorRuns);
    else
        part.drawText = std::move(source);

    if(m_font)
        m_font->calculateGlyphsPositions(part.drawText, m_textAlign, part.glyphsPositions, &part.textSize);

    if(m_rect.width() <= 0 || m_rect.height() <= 0 || isTextHorizontalAutoResize() || isTextVerticalAutoResize())
        resizeToTextSize(part.textSize, true);

    part.textCachedScreenRect = Rect();
    repaint();
}

void UIWidget::resizeToTextSize(const Size& textSize, bool onlyAutoSides)
{
    auto& part = textPart();
    const float scale = std::max(1.0f, part.fontScale);
    const int textWidth = int(float(m_padding.left + m_padding.right + part.textOffset.x + textSize.width()) * scale);
    const int textHeight = int(float(textSize.height() + m_padding.bottom + m_padding.top + part.textOffset.y) * scale);
    int width = textWidth;
    int height = textHeight;
    if(onlyAutoSides) {
        // Wrapped text takes its width from the widget, so horizontal auto-resize leaves a
        // positive width alone while wrapping is on; a width of 0 is still replaced by the text's.
        if(m_rect.width() > 0 && !(isTextHorizontalAutoResize() && !isTextWrap()))
            width = m_rect.width();
        if(m_rect.height() > 0 && !isTextVerticalAutoResize())
            height = m_rect.height();
    }
    setRect(Rect(m_rect.topLeft(), Size(width, height)));
}

// Sets both sides whatever the auto-resize flags say, from the size that the last updateText
// measured.
void UIWidget::resizeToText()
{
    resizeToTextSize(textPart().textSize, false);
}

void UIWidget::setTextWrap(bool wrap)
{
    if(wrap == isTextWrap())
        return;
    setFlag(FlagTextWrap, wrap);
    updateText();
}

void UIWidget::setTextHorizontalAutoResize(bool autoResize)
{
    if(autoResize == isTextHorizontalAutoResize())
        return;
    setFlag(FlagTextHorizontalAutoResize, autoResize);
    updateText();
}

void UIWidget::setTextVerticalAutoResize(bool autoResize)
{
    if(autoResize == isTextVerticalAutoResize())
        return;
    setFlag(FlagTextVerticalAutoResize, autoResize);
    updateText();
}

void UIWidget::setTextAutoResize(bool autoResize)
{
    if(autoResize == isTextHorizontalAutoResize() && autoResize == isTextVerticalAutoResize())
        return;
    // Both flags are in place before the one update, so the text is not measured with only one
    // side changed.
    setFlag(FlagTextHorizontalAutoResize, autoResize);
    setFlag(FlagTextVerticalAutoResize, autoResize);
    updateText();
}

void UIWidget::setTextOffset(const Point& offset)
{
    auto& part = textPart();
    if(offset == part.textOffset)
        return;
    part.textOffset = offset;
    updateText();
}

void UIWidget::setTextOverflowCharacter(std::string_view character)
{
    textPart().textOverflowCharacter = character;
    updateText();
}

void UIWidget::setTextOverflowLength(uint16_t length)
{
    textPart().textOverflowLength = length;
    updateText();
}

// An HTML text node wraps by its parent's options, since the parent is the element the text
// belongs to; other widgets use their own.
const TextWrapOptions& UIWidget::getWrappingOptions() const
{
    const HtmlNodePtr& node = getHtmlBox().node;
    if(node && node->type == HtmlNodeType::Text && m_parent)
        return m_parent->getTextWrapOptions();
    return getTextWrapOptions();
}

void UIWidget::setTextWrapOptions(const TextWrapOptions& options)
{
    textPart().textWrapOptions = options;
    updateText();
}
