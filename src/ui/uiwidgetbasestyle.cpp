// The base style parser: its two passes, and the appearance and behaviour keys.

#include <array>

#include <fmt/format.h>

#include "foundation/text/stringutils.h"
#include "lua/luainterface.h"
#include "ui/html/htmlmanager.h"
#include "ui/html/htmlnode.h"
#include "ui/uistylekeys.h"
#include "ui/uitranslator.h"
#include "ui/uiwidget.h"

using namespace ui_style;

namespace {

// "Taken as a byte": a negative order wraps round and ends on the top layer as any large one does.
int drawOrderOf(const ZRMLNode& entry)
{
    // The cast keeps the low eight bits, so the result lies between 0 and 255: -1 becomes 255 and
    // 300 becomes 44.
    return static_cast<uint8_t>(entry.value<int>());
}

// Compares letter for letter, so the caller must lower the word first. applyBorder uses it only to
// step over these words: the line style itself has no effect on the widget.
bool isBorderStyleWord(std::string_view word)
{
    static constexpr std::array<std::string_view, 10> Words{"solid", "dashed", "dotted", "double", "groove",
                                                            "ridge", "inset",  "outset", "hidden", "none"};
    for(const std::string_view style : Words)
        if(style == word)
            return true;
    return false;
}

// Guards the number conversion in applyBorder. A word without a digit leaves the width unset,
// which ends in the exception there instead of in a width made from a meaningless word.
bool hasDigit(std::string_view text)
{
    return text.find_first_of("0123456789") != std::string_view::npos;
}

// "2px solid red", "red 2", "thick #ff0000", or "none".
void applyBorder(UIWidget& widget, const ZRMLNode& entry)
{
    const std::vector<std::string> pieces = stdext::split(text(entry), " \t");
    // Only a lone "none" or "hidden" switches the border off. Next to other pieces they count as
    // style words and are skipped, so "none red" still lacks a width and throws.
    if(pieces.size() == 1) {
        std::string word = pieces.front();
        stdext::tolower(word);
        if(word == "none" || word == "hidden") {
            widget.setBorderWidth(0);
            widget.setBorderColor(Color::alpha);
            return;
        }
    }
    // Optionals keep "not given" apart from a real zero: "0 red" is a complete border of width 0,
    // while "red" alone is an error.
    std::optional<int> width;
    std::optional<Color> color;
    for(const std::string& piece : pieces) {
        // The first width and the first colour win. In "1 red 5 blue" the loop stops before the 5,
        // and the rest is never looked at.
        if(width && color)
            break;
        std::string word = piece;
        stdext::tolower(word);
        if(isBorderStyleWord(word))
            continue;
        // The colour is tried before the width because a value such as "#ff0000" contains digits
        // and would otherwise pass as a number below. It gets the piece as written, not the
        // lowered word. Once a colour is known the attempt is skipped, so in "red 2" the 2 goes
        // straight to the width.
        if(!color) {
            Color parsed;
            if(zrml::castValue(piece, parsed)) {
                color = parsed;
                continue;
            }
        }
        if(width)
            continue;
        // The named widths are fixed at 1, 2 and 3 here, so "thick #ff0000" gives width 3. A word
        // that is neither a name nor holds a digit is ignored.
        if(word == "thin")
            width = 1;
        else if(word == "medium")
            width = 2;
        else if(word == "thick")
            width = 3;
        else if(hasDigit(word))
            width = static_cast<int>(stdext::string_to_rounded_int(word));
    }
    // Checked before either setter runs, so an incomplete border leaves the widget's present width
    // and colour as they were.
    if(!width || !color)
        throw ZRMLException(entry, "border param must include width and color");
    widget.setBorderWidth(*width);
    widget.setBorderColor(*color);
}

// Words are matched exactly and unknown ones are ignored. The handler only switches listeners on:
// applying a style that no longer names an event does not switch it off here.
void applyEvents(UIWidget& widget, const ZRMLNode& entry)
{
    for(const std::string& word : stdext::split(text(entry), " ")) {
        if(word == "text-click")
            widget.setEventListener(EVENT_TEXT_CLICK);
        else if(word == "text-hover")
            widget.setEventListener(EVENT_TEXT_HOVER);
    }
}

// The text of an HTML element replaces its child widgets.
void applyInheritText(UIWidget& widget, const ZRMLNode& entry)
{
    const std::shared_ptr<HtmlNode>& node = widget.getHtmlNode();
    // A widget without an HTML node, or a value of false, keeps its text and its children.
    if(!node || !entry.value<bool>())
        return;
    // Text bound to an expression stays bound once the element takes it over.
    if(!node->children.empty() && node->children.front()->type == HtmlNodeType::Text && node->children.front()->isExpression)
        if(const HtmlDocument* document = g_html.findDocument(widget.getHtmlDocumentId()))
            widget.callLuaField("__applyOrBindHtmlAttribute", std::string("*text"), node->textContent(), false,
                                document->moduleName, node->outerHTML());
    // The text is read from the node while the child widgets still exist, so their destruction
    // cannot change what is shown.
    widget.setText(node->textContent());
    widget.destroyChildren();
}

// Maps a tag to the function that applies it. Entries take effect in the order of the style, not
// of this table, so where two spellings share a setter ("icon" and "icon-source",
// "border-width-top" and "border-top-width") the later one in the style wins. The keyword tests
// are exact: "visibility" shows the widget for "visible" and hides it for any other text, and
// "pointer-events" sets the phantom flag for "none" and clears it for any other text.
constexpr Key AppearanceKeys[] = {
    {"color", [](UIWidget& w, const ZRMLNode& e) { w.setColor(e.value<Color>()); }},
    {"shader", [](UIWidget& w, const ZRMLNode& e) { w.setShader(text(e)); }},
    {"background-draw-order", [](UIWidget& w, const ZRMLNode& e) { w.setBackgroundDrawOrder(drawOrderOf(e)); }},
    {"border-draw-order", [](UIWidget& w, const ZRMLNode& e) { w.setBorderDrawOrder(drawOrderOf(e)); }},
    {"icon-draw-order", [](UIWidget& w, const ZRMLNode& e) { w.setIconDrawOrder(drawOrderOf(e)); }},
    {"image-draw-order", [](UIWidget& w, const ZRMLNode& e) { w.setImageDrawOrder(drawOrderOf(e)); }},
    {"text-draw-order", [](UIWidget& w, const ZRMLNode& e) { w.setTextDrawOrder(drawOrderOf(e)); }},
    {"background", [](UIWidget& w, const ZRMLNode& e) { w.setBackgroundColor(e.value<Color>()); }},
    {"background-color", [](UIWidget& w, const ZRMLNode& e) { w.setBackgroundColor(e.value<Color>()); }},
    {"background-offset-x", [](UIWidget& w, const ZRMLNode& e) { w.setBackgroundOffsetX(e.value<int>()); }},
    {"background-offset-y", [](UIWidget& w, const ZRMLNode& e) { w.setBackgroundOffsetY(e.value<int>()); }},
    {"background-offset", [](UIWidget& w, const ZRMLNode& e) { w.setBackgroundOffset(e.value<Point>()); }},
    {"background-width", [](UIWidget& w, const ZRMLNode& e) { w.setBackgroundWidth(e.value<int>()); }},
    {"background-height", [](UIWidget& w, const ZRMLNode& e) { w.setBackgroundHeight(e.value<int>()); }},
    {"background-size", [](UIWidget& w, const ZRMLNode& e) { w.setBackgroundSize(e.value<Size>()); }},
    {"background-rect", [](UIWidget& w, const ZRMLNode& e) { w.setBackgroundRect(e.value<Rect>()); }},
    {"icon", [](UIWidget& w, const ZRMLNode& e) { w.setIcon(stdext::resolve_path(text(e), e.source())); }},
    {"icon-source", [](UIWidget& w, const ZRMLNode& e) { w.setIcon(stdext::resolve_path(text(e), e.source())); }},
    {"icon-color", [](UIWidget& w, const ZRMLNode& e) { w.setIconColor(e.value<Color>()); }},
    {"icon-offset-x", [](UIWidget& w, const ZRMLNode& e) { w.setIconOffsetX(e.value<int>()); }},
    {"icon-offset-y", [](UIWidget& w, const ZRMLNode& e) { w.setIconOffsetY(e.value<int>()); }},
    {"icon-offset", [](UIWidget& w, const ZRMLNode& e) { w.setIconOffset(e.value<Point>()); }},
    {"icon-width", [](UIWidget& w, const ZRMLNode& e) { w.setIconWidth(e.value<int>()); }},
    {"icon-height", [](UIWidget& w, const ZRMLNode& e) { w.setIconHeight(e.value<int>()); }},
    {"icon-size", [](UIWidget& w, const ZRMLNode& e) { w.setIconSize(e.value<Size>()); }},
    {"icon-rect", [](UIWidget& w, const ZRMLNode& e) { w.setIconRect(e.value<Rect>()); }},
    {"icon-clip", [](UIWidget& w, const ZRMLNode& e) { w.setIconClip(e.value<Rect>()); }},
    {"icon-align", [](UIWidget& w, const ZRMLNode& e) { w.setIconAlign(Fw::translateAlignment(text(e))); }},
    {"opacity", [](UIWidget& w, const ZRMLNode& e) { w.setOpacity(e.value<float>()); }},
    {"rotation", [](UIWidget& w, const ZRMLNode& e) { w.setRotation(e.value<float>()); }},
    {"enabled", [](UIWidget& w, const ZRMLNode& e) { w.setEnabled(e.value<bool>()); }},
    {"visible", [](UIWidget& w, const ZRMLNode& e) { w.setVisible(e.value<bool>()); }},
    {"visibility", [](UIWidget& w, const ZRMLNode& e) { w.setVisible(text(e) == "visible"); }},
    {"checked", [](UIWidget& w, const ZRMLNode& e) { w.setChecked(e.value<bool>()); }},
    {"on", [](UIWidget& w, const ZRMLNode& e) { w.setOn(e.value<bool>()); }},
    {"focusable", [](UIWidget& w, const ZRMLNode& e) { w.setFocusable(e.value<bool>()); }},
    {"draggable", [](UIWidget& w, const ZRMLNode& e) { w.setProp(UIWidget::FlagDraggable, e.value<bool>()); }},
    {"phantom", [](UIWidget& w, const ZRMLNode& e) { w.setProp(UIWidget::FlagPhantom, e.value<bool>()); }},
    {"pointer-events", [](UIWidget& w, const ZRMLNode& e) { w.setProp(UIWidget::FlagPhantom, text(e) == "none"); }},
    {"clipping", [](UIWidget& w, const ZRMLNode& e) { w.setProp(UIWidget::FlagClipping, e.value<bool>()); }},
    {"auto-focus", [](UIWidget& w, const ZRMLNode& e) { w.setAutoFocusPolicy(Fw::translateAutoFocusPolicy(text(e))); }},
    {"click-sound", [](UIWidget& w, const ZRMLNode& e) { w.setClickSound(e.value<int>()); }},
    {"display-sound", [](UIWidget& w, const ZRMLNode& e) { w.addSound(UIWidget::DisplaySound, e.value<int>()); }},
    {"events", applyEvents},
    {"border", applyBorder},
    {"border-width", [](UIWidget& w, const ZRMLNode& e) { w.setBorderWidth(roundedInt(e)); }},
    {"border-width-top", [](UIWidget& w, const ZRMLNode& e) { w.setBorderWidthTop(roundedInt(e)); }},
    {"border-top-width", [](UIWidget& w, const ZRMLNode& e) { w.setBorderWidthTop(roundedInt(e)); }},
    {"border-width-right", [](UIWidget& w, const ZRMLNode& e) { w.setBorderWidthRight(roundedInt(e)); }},
    {"border-right-width", [](UIWidget& w, const ZRMLNode& e) { w.setBorderWidthRight(roundedInt(e)); }},
    {"border-width-bottom", [](UIWidget& w, const ZRMLNode& e) { w.setBorderWidthBottom(roundedInt(e)); }},
    {"border-bottom-width", [](UIWidget& w, const ZRMLNode& e) { w.setBorderWidthBottom(roundedInt(e)); }},
    {"border-width-left", [](UIWidget& w, const ZRMLNode& e) { w.setBorderWidthLeft(roundedInt(e)); }},
    {"border-left-width", [](UIWidget& w, const ZRMLNode& e) { w.setBorderWidthLeft(roundedInt(e)); }},
    {"border-color", [](UIWidget& w, const ZRMLNode& e) { w.setBorderColor(e.value<Color>()); }},
    {"border-color-top", [](UIWidget& w, const ZRMLNode& e) { w.setBorderColorTop(e.value<Color>()); }},
    {"border-color-right", [](UIWidget& w, const ZRMLNode& e) { w.setBorderColorRight(e.value<Color>()); }},
    {"border-color-bottom", [](UIWidget& w, const ZRMLNode& e) { w.setBorderColorBottom(e.value<Color>()); }},
    {"border-color-left", [](UIWidget& w, const ZRMLNode& e) { w.setBorderColorLeft(e.value<Color>()); }},
    {"inherit-text", applyInheritText},
};

// Names a script after the place it came from, so that a Lua error points at the style entry. The
// leading "@" is Lua's mark for a chunk named after a file, which makes it print the name as it
// stands. An "@onClick" entry from source S becomes "@S: [@onClick]".
std::string chunkName(const ZRMLNode& entry)
{
    return fmt::format("@{}: [{}]", entry.source(), entry.tag());
}

} // namespace

namespace ui_style {

// Hands the table out of the unnamed namespace as a view. The array has static storage, so the
// span stays valid for the whole run.
std::span<const Key> appearanceKeys()
{
    return AppearanceKeys;
}

// Reads the raw text through the same conversion applyBorder uses for "2px", where other keys use
// value<int>(). The box keys for margins, paddings and size limits share it or the same
// conversion.
int roundedInt(const ZRMLNode& entry)
{
    return static_cast<int>(stdext::string_to_rounded_int(entry.rawValue()));
}

} // namespace ui_style

// Runs over the entries twice: the first pass stores the Lua fields, the second applies the plain
// keys. Script handlers are thus in place, wherever they stand in the style, before a setter can
// trigger one. The node must not be null. Nothing is caught here, so an exception from a handler
// leaves the remaining entries unapplied.
void UIWidget::parseBaseStyle(const ZRMLNodePtr& styleNode)
{
    // Built once, on the first call, and shared by all widgets; later calls only look tags up.
    static const KeyTable Keys{appearanceKeys(), geometryKeys()};

    // Handlers ("@onClick") are loaded once; "&" values are evaluated on every application.
    for(const ZRMLNodePtr& entry : styleNode->allChildren()) {
        // Evaluating an expression runs script code, which may destroy this widget, so the state
        // is tested again before each entry.
        if(isDestroyed())
            return;
        const std::string& key = entry->tag();
        if(key.starts_with('@')) {
            // Skipping handlers on later applications also keeps one that a script has put in
            // their place since.
            if(!isFirstOnStyle())
                continue;
            // The loaded function is left on the Lua stack, and storeField takes it from there
            // under the key without its marker: "@onClick" is stored as "onClick". The two calls
            // must stay together.
            g_lua.loadFunction(entry->rawValue(), chunkName(*entry));
            storeField(std::string_view(key).substr(1));
        } else if(key.starts_with('&')) {
            std::string value = entry->rawValue();
            stdext::trim(value);
            // In Lua "#" is the length operator, so a colour such as "#ff0000" would not evaluate
            // to itself and is stored as a string. The trim above lets the test work with leading
            // blanks too.
            if(value.starts_with('#'))
                g_lua.pushString(value);
            else
                g_lua.evaluateExpression(value, chunkName(*entry));
            storeField(std::string_view(key).substr(1));
        }
    }

    for(const ZRMLNodePtr& entry : styleNode->allChildren()) {
        // Setters may run scripts as well, so this pass needs the same test before each entry.
        if(isDestroyed())
            return;
        // An entry without a value leaves the property as it is, instead of passing an empty text
        // to a conversion.
        if(entry->isNull())
            continue;
        // The tables are asked first, then the anchor prefix. No table key begins with "@" or "&",
        // so the entries of the first pass find no handler here. A tag that fits neither is passed
        // over without an error.
        if(const KeyHandler apply = Keys.find(entry->tag()))
            apply(*this, *entry);
        else if(entry->tag().starts_with(AnchorPrefix))
            applyAnchor(*this, *entry);
    }
}
