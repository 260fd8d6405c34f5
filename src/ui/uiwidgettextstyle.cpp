// The text and font keys of a style, and the widget's TrueType fonts.

#include <locale>
#include <sstream>

#include <fmt/format.h>

#include "foundation/log/logger.h"
#include "foundation/text/stringutils.h"
#include "graphics/text/fontmanager.h"
#include "graphics/text/ttfloader.h"
#include "ui/uistylekeys.h"
#include "ui/uitranslator.h"
#include "ui/uiwidget.h"

using namespace ui_style;

namespace {

// What the TrueType keys of one style node ask for, gathered before any font is made so that the
// keys may stand in any order. The defaults hold for keys the node leaves out, and an empty file
// means that no TrueType font was asked for, in which case the other fields go unused.
struct TTFRequest
{
    std::string file;
    int size{12};
    int strokeWidth{0};
    Color strokeColor{Color::black};
};

// The classic locale keeps numbers reading the same whatever global locale the program runs under.
std::istringstream classicStream(std::string_view text)
{
    std::istringstream in{std::string(text)};
    in.imbue(std::locale::classic());
    return in;
}

// "2 red": a width, then an optional colour.
void readStroke(std::string_view value, TTFRequest& request)
{
    std::istringstream in = classicStream(value);
    int width = 0;
    // A first word that is no number counts as width 0 and is skipped, after clear() lifts the
    // failure that would block further reading. So "none red" gives width 0 in red, while "red"
    // alone gives width 0 and leaves the colour as it was.
    if(!(in >> width)) {
        width = 0;
        in.clear();
        std::string skipped;
        in >> skipped;
    }
    request.strokeWidth = width;
    std::string word;
    if(in >> word)
        request.strokeColor = Color(word);
}

// As a stream reads an unsigned short (so -1 is 65535), but the whole text must be the number.
uint16_t overflowLengthOf(const ZRMLNode& entry)
{
    const std::string value = entry.rawValue();
    std::istringstream in = classicStream(value);
    unsigned short length = 0;
    // The peek refuses anything left after the number, so "12px" throws; so does 70000, which does
    // not fit 16 bits.
    if(!(in >> length) || in.peek() != std::char_traits<char>::eof())
        throw ZRMLException(entry, fmt::format("failed to cast node value '{}' to type '{}'", value,
                                               zrml::typeName<unsigned short>()));
    return length;
}

void setTextAlign(UIWidget& widget, const ZRMLNode& entry)
{
    const Fw::AlignmentFlag align = Fw::translateAlignment(text(entry));
    if(align == widget.getTextAlign())
        return;
    widget.setTextAlign(align);
    // Glyph positions are computed for an alignment, so they have to be derived again once it
    // changes.
    widget.updateText();
}

// The size is in tenths of the font's own scale: 10 gives 1.0 and 12 gives 1.2. Zero and negative
// sizes are ignored.
void setFontSize(UIWidget& widget, const ZRMLNode& entry)
{
    const int size = roundedInt(entry);
    if(size > 0)
        widget.setFontScale(static_cast<float>(size) / 10.0f);
}

// Changes one option on a copy and hands the whole set back, so the other options survive and
// setTextWrapOptions wraps the text anew.
void setWrapOption(UIWidget& widget, int TextWrapOptions::*option, int value)
{
    TextWrapOptions options = widget.getTextWrapOptions();
    options.*option = value;
    widget.setTextWrapOptions(options);
}

int wordBreakOf(std::string_view word)
{
    return word == "break-all" ? 1 : word == "keep-all" ? 2 : 0;
}

int overflowWrapOf(std::string_view word)
{
    return word == "break-word" ? 1 : word == "anywhere" ? 2 : 0;
}

// Unlike the two above, an unknown word gives 1 here and not 0: only "none" gives 0.
int hyphensOf(std::string_view word)
{
    return word == "none" ? 0 : word == "auto" ? 2 : 1;
}

// The order of this table does not matter: parseTextStyle applies entries in the order the style
// node lists them. "font" and the TrueType keys are not here because they depend on each other
// across the node.
constexpr Key TextKeys[] = {
    {"text", [](UIWidget& w, const ZRMLNode& e) { w.setText(text(e)); }},
    {"text-align", setTextAlign},
    {"text-offset", [](UIWidget& w, const ZRMLNode& e) { w.setTextOffset(e.value<Point>()); }},
    {"text-wrap", [](UIWidget& w, const ZRMLNode& e) { w.setTextWrap(e.value<bool>()); }},
    {"text-auto-resize", [](UIWidget& w, const ZRMLNode& e) { w.setTextAutoResize(e.value<bool>()); }},
    {"text-horizontal-auto-resize", [](UIWidget& w, const ZRMLNode& e) { w.setTextHorizontalAutoResize(e.value<bool>()); }},
    {"text-vertical-auto-resize", [](UIWidget& w, const ZRMLNode& e) { w.setTextVerticalAutoResize(e.value<bool>()); }},
    {"text-only-upper-case",
     [](UIWidget& w, const ZRMLNode& e) {
         w.setTextOnlyUpperCase(e.value<bool>());
         // Setting the text again passes a text stored earlier through the new rule. Turning the
         // rule off does not bring lower case back, as the upper-cased text is what was stored.
         w.setText(std::string(w.getText()));
     }},
    {"font-scale", [](UIWidget& w, const ZRMLNode& e) { w.setFontScale(e.value<float>()); }},
    {"font-size", setFontSize},
    {"word-break", [](UIWidget& w, const ZRMLNode& e) { setWrapOption(w, &TextWrapOptions::wordBreak, wordBreakOf(text(e))); }},
    {"overflow-wrap", [](UIWidget& w, const ZRMLNode& e) { setWrapOption(w, &TextWrapOptions::overflowWrap, overflowWrapOf(text(e))); }},
    {"hyphens", [](UIWidget& w, const ZRMLNode& e) { setWrapOption(w, &TextWrapOptions::hyphens, hyphensOf(text(e))); }},
    {"text-lang", [](UIWidget& w, const ZRMLNode& e) { w.setTextLang(text(e)); }},
    {"text-overflow-length", [](UIWidget& w, const ZRMLNode& e) { w.setTextOverflowLength(overflowLengthOf(e)); }},
    {"text-overflow-character", [](UIWidget& w, const ZRMLNode& e) { w.setTextOverflowCharacter(text(e)); }},
};

} // namespace

// Goes over the node twice: first to gather the TrueType keys into one request, so the font is
// made once with its final size and stroke, then to apply the other keys with that font already in
// place. Without "ttf-font" the gathered size and stroke have no effect here.
void UIWidget::parseTextStyle(const ZRMLNodePtr& styleNode)
{
    static const KeyTable Keys{TextKeys};

    // A TrueType font of the node wins over a named font of the same node.
    TTFRequest ttf;
    for(const ZRMLNodePtr& entry : styleNode->allChildren()) {
        if(entry->isNull())
            continue;
        // Most keys are none of these: the shared beginning sends them on at once.
        const std::string_view key = entry->tag();
        if(!key.starts_with("ttf-") && key != "stroke")
            continue;
        if(key == "ttf-font")
            ttf.file = entry->value<std::string>();
        else if(key == "ttf-font-size")
            ttf.size = entry->value<int>();
        else if(key == "ttf-stroke" || key == "stroke")
            readStroke(entry->rawValue(), ttf);
        else if(key == "ttf-stroke-width")
            ttf.strokeWidth = entry->value<int>();
        else if(key == "ttf-stroke-color")
            ttf.strokeColor = Color(entry->value<std::string>());
    }
    if(!ttf.file.empty()) {
        g_logger.debugFormatted("ParseTextStyle: setting TTF font '{}' size {} stroke {} rgba({},{},{},{})", ttf.file,
                                ttf.size, ttf.strokeWidth, ttf.strokeColor.r(), ttf.strokeColor.g(), ttf.strokeColor.b(),
                                ttf.strokeColor.a());
        setTTFFont(ttf.file, ttf.size, ttf.strokeWidth, ttf.strokeColor);
    }

    for(const ZRMLNodePtr& entry : styleNode->allChildren()) {
        // A handler can run scripts, such as those reacting to a text change, that destroy the
        // widget, so this is asked again before each entry.
        if(isDestroyed())
            return;
        if(entry->isNull())
            continue;
        if(const KeyHandler apply = Keys.find(entry->tag()))
            apply(*this, *entry);
        else if(entry->tag() == "font" && ttf.file.empty()) {
            const std::string name = entry->value<std::string>();
            // setStroke takes a filled path and size to mean a TrueType font. Left in place, they
            // would make a later stroke change bring back the old file instead of the font named
            // here.
            textPart().ttfPath.clear();
            textPart().ttfFamily.clear();
            textPart().ttfSize = 0;
            setFont(name);
        }
    }
}

void UIWidget::setTTFFont(const std::string& file, int size, int strokeWidth, const Color& strokeColor)
{
    // A size or outline past the loader's bounds names the font it is made at, so that the next
    // widget asking for it finds that font instead of rendering the file again.
    const int madeSize = TTFLoader::boundedPixelSize(size);
    const int madeStroke = TTFLoader::boundedStrokeWidth(strokeWidth);
    std::string name = TTFLoader::fontName(file, madeSize, madeStroke, strokeColor);
    if(!g_fonts.fontExists(name)) {
        name = g_fonts.getTTFFont(file, size, strokeWidth, strokeColor);
        // Nothing has been changed yet, so on failure the widget keeps its former font together
        // with the path, size and stroke that belong to it.
        if(name.empty())
            return; // logged by the font manager
    }
    auto& part = textPart();
    part.strokeWidth = madeStroke;
    part.strokeColor = strokeColor;
    part.ttfPath = file;
    part.ttfFamily = TTFLoader::familyOf(file);
    part.ttfSize = madeSize;
    // The font has to be in place before the measuring below, which reads it; the change handler
    // runs after the text has been derived with it.
    m_font = g_fonts.getFont(name);
    // The glyph positions an HTML widget is sized by follow the new font.
    measureHtmlText();
    updateText();
    onFontChange(file);
    scheduleHtmlUpdate(HtmlPass::Size);
    updateAutoSizeAncestors(true);
}

// A stroke is part of the rendered font, so changing it means asking for another font. That needs
// a file and a size, taken from the text part or else from the font's name; where neither gives
// them, the stroke is only stored.
void UIWidget::setStroke(int width, const Color& color)
{
    const auto keepStroke = [&] {
        textPart().strokeWidth = width;
        textPart().strokeColor = color;
    };
    if(!m_font)
        return keepStroke();
    // The path is passed by reference to the text part's own field, so setTTFFont must not clear
    // that field before it has finished reading its argument.
    if(!textPart().ttfPath.empty() && textPart().ttfSize > 0)
        return setTTFFont(textPart().ttfPath, textPart().ttfSize, width, color);

    // A bitmap font named as a TrueType key ("family_size" or "family_size_s...") is re-rendered.
    std::string_view name = m_font->getName();
    // For example "family_14_s2" is first cut to "family_14", then split at its last underscore
    // into "family" and size 14.
    if(const std::size_t stroke = name.rfind("_s"); stroke != std::string_view::npos)
        name = name.substr(0, stroke);
    const std::size_t underscore = name.rfind('_');
    if(underscore == std::string_view::npos || underscore + 1 == name.size())
        return keepStroke();
    int size = 0;
    // The part after the underscore must be a number: "family_bold" only stores the stroke, and a
    // lone "-" is ruled out by name.
    if(!zrml::castValue(name.substr(underscore + 1), size) || name.substr(underscore + 1) == "-")
        return keepStroke();
    setTTFFont(std::string(name.substr(0, underscore)), size, width, color);
}
