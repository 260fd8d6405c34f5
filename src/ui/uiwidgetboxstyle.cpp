// The base style parser's geometry, layout and CSS box keys.

#include <array>
#include <string_view>

#include <fmt/format.h>

#include "foundation/text/stringutils.h"
#include "foundation/memory/recycledblocks.h"
#include "ui/layout/cssvalues.h"
#include "ui/layout/uianchorlayout.h"
#include "ui/layout/uigridlayout.h"
#include "ui/layout/uihorizontallayout.h"
#include "ui/layout/uiverticallayout.h"
#include "ui/uistylekeys.h"
#include "ui/uitranslator.h"
#include "ui/uiwidget.h"

using namespace ui_style;

namespace {

// The layouts are built with an owning pointer to their widget, while the handlers get a
// reference. This works only for a widget already held by a shared pointer; for any other,
// shared_from_this throws.
UIWidgetPtr sharedOf(UIWidget& widget)
{
    return std::static_pointer_cast<UIWidget>(widget.shared_from_this());
}

// Makes the keywords of "display", "position", "float" and "clear" independent of case. Keys such
// as "justify-content" hand their text on unlowered and leave case to their parser.
std::string loweredText(const ZRMLNode& entry)
{
    std::string value = text(entry);
    stdext::tolower(value);
    return value;
}

// The size limits take effect through the current rectangle.
void applyLimits(UIWidget& widget)
{
    // Has to run after the new limit is stored, which is why the table entries call the setter
    // first and this second.
    widget.setRect(widget.getRect());
}

// The values are indexes into the arrays spreadSides returns, in the CSS order top, right, bottom,
// left. Changing the order here without changing it there would swap margins and paddings.
enum Side { Top, Right, Bottom, Left };

void applyMarginSide(UIWidget& widget, Side side, std::string_view value)
{
    // "auto" is kept as a flag beside a margin of 0. The flag is set after the numeric setter in
    // each case, so nothing that setter does can undo it.
    if(css::isAutoText(value)) {
        HtmlBox& box = widget.getHtmlBox();
        switch(side) {
        case Top:
            widget.setMarginTop(0);
            widget.setMarginTopAuto(true);
            break;
        case Bottom:
            widget.setMarginBottom(0);
            widget.setMarginBottomAuto(true);
            break;
        case Right:
            widget.setMarginRight(0);
            // The left and right flags are written straight into the box, so no setter announces
            // them. The layout update has to follow the write: one caused by setMarginRight(0)
            // above would still see the old flag.
            box.marginRightAuto = true;
            widget.updateParentLayout();
            break;
        case Left:
            widget.setMarginLeft(0);
            box.marginLeftAuto = true;
            widget.updateParentLayout();
            break;
        }
        return;
    }
    const int margin = static_cast<int>(stdext::string_to_rounded_int(value));
    switch(side) {
    case Top:
        widget.setMarginTop(margin);
        break;
    case Right:
        widget.setMarginRight(margin);
        break;
    case Bottom:
        widget.setMarginBottom(margin);
        break;
    case Left:
        widget.setMarginLeft(margin);
        break;
    }
}

// The pieces of a text between its separators, as views into it: the first four, and how many
// there are. A style's box values are read on every application; they make no strings.
struct SidePieces
{
    // The views point into the text that was split, so that text must outlive this object.
    std::array<std::string_view, 4> first;
    // Counts the pieces beyond the fourth as well, which lets a caller tell a list that is too
    // long from a full one.
    std::size_t count{0};
};

// Runs of separators make no empty pieces. With " 4  8 " split at blanks, the pieces start at 1
// and 4, giving "4", "8" and a count of 2. A text that is empty or holds only separators gives a
// count of 0.
SidePieces sidePiecesOf(std::string_view text, std::string_view separators)
{
    SidePieces pieces;
    std::size_t start = text.find_first_not_of(separators);
    while(start != std::string_view::npos) {
        const std::size_t end = text.find_first_of(separators, start);
        // A last piece without a separator after it has no end, and substr with npos takes the
        // rest of the text. The size test keeps a fifth piece from being written past the array.
        if(pieces.count < pieces.first.size())
            pieces.first[pieces.count] = text.substr(start, end == std::string_view::npos ? end : end - start);
        ++pieces.count;
        start = end == std::string_view::npos ? end : text.find_first_not_of(separators, end);
    }
    return pieces;
}

// One to four pieces spread over top, right, bottom and left as CSS spreads them.
std::array<std::string_view, 4> spreadSides(const SidePieces& pieces)
{
    const auto& p = pieces.first;
    // "4 8" gives 4 for top and bottom and 8 for right and left; "1 2 3" gives top 1, right 2,
    // bottom 3, left 2.
    switch(pieces.count) {
    case 1:
        return {p[0], p[0], p[0], p[0]};
    case 2:
        return {p[0], p[1], p[0], p[1]};
    case 3:
        return {p[0], p[1], p[2], p[1]};
    // Also taken for more than four pieces, where the first four are used. A count of 0 would give
    // four empty views, so the callers return before that.
    default:
        return {p[0], p[1], p[2], p[3]};
    }
}

void applyMargin(UIWidget& widget, const ZRMLNode& entry)
{
    // Must be a named string: the pieces and sides below are views into it.
    const std::string value = text(entry);
    const SidePieces pieces = sidePiecesOf(value, " \t");
    // An empty value leaves all four margins as they are, instead of setting them to 0.
    if(pieces.count == 0)
        return;
    const std::array<std::string_view, 4> sides = spreadSides(pieces);
    applyMarginSide(widget, Top, sides[Top]);
    applyMarginSide(widget, Bottom, sides[Bottom]);
    applyMarginSide(widget, Right, sides[Right]);
    applyMarginSide(widget, Left, sides[Left]);
}

// Unlike a margin, a padding has no "auto", and a list of more than four pieces is ignored as a
// whole instead of being cut to four.
void applyPadding(UIWidget& widget, const ZRMLNode& entry)
{
    const std::string value = text(entry);
    const SidePieces pieces = sidePiecesOf(value, " ");
    if(pieces.count == 0 || pieces.count > 4)
        return;
    const std::array<std::string_view, 4> sides = spreadSides(pieces);
    const auto rounded = [](std::string_view piece) { return static_cast<int>(stdext::string_to_rounded_int(piece)); };
    widget.setPaddingTop(rounded(sides[Top]));
    widget.setPaddingRight(rounded(sides[Right]));
    widget.setPaddingBottom(rounded(sides[Bottom]));
    widget.setPaddingLeft(rounded(sides[Left]));
}

void applyLayout(UIWidget& widget, const ZRMLNode& entry)
{
    std::string type = text(entry);
    // The type may be the value itself, as in "layout: grid", or a nested "type" entry beside the
    // layout's options. The value wins when both are given.
    if(type.empty())
        if(const ZRMLNodePtr typeNode = entry.get("type"))
            type = typeNode->value<std::string>();
    // Without a type the present layout stays and only receives the options below, so a style can
    // adjust a layout without replacing it.
    if(!type.empty()) {
        const UIWidgetPtr self = sharedOf(widget);
        UILayoutPtr layout;
        if(type == "horizontalBox")
            layout = makeRecycled<UIHorizontalLayout>(self);
        else if(type == "verticalBox")
            layout = makeRecycled<UIVerticalLayout>(self);
        else if(type == "grid")
            layout = makeRecycled<UIGridLayout>(self);
        else if(type == "anchor")
            layout = makeRecycled<UIAnchorLayout>(self);
        else
            throw ZRMLException(entry, "cannot determine layout type");
        // Reached only for a known type, since the exception above leaves the old layout in place.
        // It has to come before the options, which are applied to whatever getLayout returns.
        widget.setLayout(layout);
    }
    // Options for a widget that has no layout are dropped silently. The cast is needed because the
    // entry is const here, while applyStyle is given a pointer to a non-const node.
    if(entry.hasChildren())
        if(const UILayoutPtr layout = widget.getLayout())
            layout->applyStyle(std::const_pointer_cast<ZRMLNode>(entry.shared_from_this()));
}

void applyDisplay(UIWidget& widget, const ZRMLNode& entry)
{
    const std::string value = loweredText(entry);
    // An unknown word is an error here and not a fallback, so the widget keeps its display type.
    // The message quotes the lowered text.
    const std::optional<DisplayType> display = css::parseDisplay(value);
    if(!display)
        throw ZRMLException(entry, fmt::format("Invalid display value '{}'", value));
    widget.setDisplay(*display);
}

// Stores a container property and lays the children out again when it changed.
template<typename T>
void setContainer(UIWidget& widget, T& field, T value)
{
    // A style may be applied many times with the same values, and the early return spares a layout
    // run each time. T is deduced from both the field and the value, so their types must match
    // exactly.
    if(field == value)
        return;
    field = value;
    widget.updateLayout();
}

// Stores an item property and lays the parent's children out again when it changed.
template<typename T>
void setItem(UIWidget& widget, T& field, T value)
{
    // An item's order or alignment changes nothing inside the item, so the parent is laid out and
    // not the widget itself.
    if(field == value)
        return;
    field = value;
    widget.updateParentLayout();
}

// Stores a property of the HTML flow, which the next display pass places the widget by.
template<typename T>
void setFlowProperty(UIWidget& widget, T& field, T value)
{
    // There is no comparison here: each application asks for a display pass, even when the value
    // stays the same.
    field = value;
    widget.scheduleHtmlUpdate(HtmlPass::Display);
}

// Each word is sorted by what it means, not by its place, so "wrap column" equals "column wrap". A
// part that is not named keeps its value: "column" alone leaves the wrapping untouched.
void applyFlexFlow(UIWidget& widget, const ZRMLNode& entry)
{
    FlexContainerStyle& flex = widget.getHtmlBox().flex;
    for(std::string piece : stdext::split(text(entry), " ")) {
        stdext::trim(piece);
        stdext::tolower(piece);
        // The words are listed here so that an unknown one is skipped and never reaches a parser,
        // which would have to turn it into some direction.
        if(piece == "row" || piece == "row-reverse" || piece == "column" || piece == "column-reverse")
            setContainer(widget, flex.direction, css::parseFlexDirection(piece));
        else if(piece == "wrap" || piece == "nowrap" || piece == "wrap-reverse")
            setContainer(widget, flex.wrap, css::parseFlexWrap(piece));
    }
}

// The CSS reading is tried first; only when it finds no number does the node's own conversion
// decide, including how a bad value fails.
float floatOf(const ZRMLNode& entry)
{
    if(const std::optional<float> number = css::tryParseFloat(text(entry)))
        return *number;
    return entry.value<float>();
}

int intOf(const ZRMLNode& entry)
{
    if(const std::optional<int> number = css::tryParseInt(text(entry)))
        return *number;
    return entry.value<int>();
}

// Negative gaps become 0, so "-5" is stored as 0. It returns int to match the gap fields, as
// setContainer requires.
int gapOf(const ZRMLNode& entry)
{
    return std::max(css::parseGapLength(text(entry)), 0);
}

// One handler serves "top", "right", "bottom" and "left": the tag tells the widget which side is
// meant. The value stays text, so a unit or keyword reaches setPositionOffset intact.
void applyPositionOffset(UIWidget& widget, const ZRMLNode& entry)
{
    std::string value = text(entry);
    stdext::trim(value);
    stdext::tolower(value);
    widget.setPositionOffset(entry.tag(), value);
}

// Returns a reference, so that the table entries can pass a field of the box to setContainer,
// setItem or setFlowProperty to be changed in place.
HtmlBox& box(UIWidget& widget)
{
    return widget.getHtmlBox();
}

// "x" and "y" each read the other coordinate back from the widget, so they can be given alone or
// in either order. An entry that writes a box field goes through one of the three set templates,
// chosen by who must be laid out again; writing the field directly would leave the old placement
// on screen.
constexpr Key GeometryKeys[] = {
    {"x", [](UIWidget& w, const ZRMLNode& e) { w.move(e.value<int>(), w.getY()); }},
    {"y", [](UIWidget& w, const ZRMLNode& e) { w.move(w.getX(), e.value<int>()); }},
    {"pos", [](UIWidget& w, const ZRMLNode& e) { w.setPosition(e.value<Point>()); }},
    {"width", [](UIWidget& w, const ZRMLNode& e) { w.setWidth(text(e)); }},
    {"height", [](UIWidget& w, const ZRMLNode& e) { w.setHeight(text(e)); }},
    {"min-width", [](UIWidget& w, const ZRMLNode& e) { w.setMinWidth(roundedInt(e)); applyLimits(w); }},
    {"max-width", [](UIWidget& w, const ZRMLNode& e) { w.setMaxWidth(roundedInt(e)); applyLimits(w); }},
    {"min-height", [](UIWidget& w, const ZRMLNode& e) { w.setMinHeight(roundedInt(e)); applyLimits(w); }},
    {"max-height", [](UIWidget& w, const ZRMLNode& e) { w.setMaxHeight(roundedInt(e)); applyLimits(w); }},
    {"rect", [](UIWidget& w, const ZRMLNode& e) { w.setRect(e.value<Rect>()); }},
    {"size",
     [](UIWidget& w, const ZRMLNode& e) {
         // Widgets built from HTML take their sizes from "width" and "height" alone.
         if(!w.isOnHtml())
             w.setSize(e.value<Size>());
     }},
    {"fixed-size", [](UIWidget& w, const ZRMLNode& e) { w.setFixedSize(e.value<bool>()); }},
    {"min-size", [](UIWidget& w, const ZRMLNode& e) { w.setMinSize(e.value<Size>()); applyLimits(w); }},
    {"max-size", [](UIWidget& w, const ZRMLNode& e) { w.setMaxSize(e.value<Size>()); applyLimits(w); }},
    {"margin-top", [](UIWidget& w, const ZRMLNode& e) { applyMarginSide(w, Top, text(e)); }},
    {"margin-right", [](UIWidget& w, const ZRMLNode& e) { applyMarginSide(w, Right, text(e)); }},
    {"margin-bottom", [](UIWidget& w, const ZRMLNode& e) { applyMarginSide(w, Bottom, text(e)); }},
    {"margin-left", [](UIWidget& w, const ZRMLNode& e) { applyMarginSide(w, Left, text(e)); }},
    {"margin", applyMargin},
    {"padding-top", [](UIWidget& w, const ZRMLNode& e) { w.setPaddingTop(roundedInt(e)); }},
    {"padding-right", [](UIWidget& w, const ZRMLNode& e) { w.setPaddingRight(roundedInt(e)); }},
    {"padding-bottom", [](UIWidget& w, const ZRMLNode& e) { w.setPaddingBottom(roundedInt(e)); }},
    {"padding-left", [](UIWidget& w, const ZRMLNode& e) { w.setPaddingLeft(roundedInt(e)); }},
    {"padding", applyPadding},
    {"layout", applyLayout},
    {"display", applyDisplay},
    {"flex-direction", [](UIWidget& w, const ZRMLNode& e) { setContainer(w, box(w).flex.direction, css::parseFlexDirection(text(e))); }},
    {"flex-wrap", [](UIWidget& w, const ZRMLNode& e) { setContainer(w, box(w).flex.wrap, css::parseFlexWrap(text(e))); }},
    {"flex-flow", applyFlexFlow},
    {"justify-content", [](UIWidget& w, const ZRMLNode& e) { setContainer(w, box(w).flex.justify, css::parseJustifyContent(text(e))); }},
    {"align-items", [](UIWidget& w, const ZRMLNode& e) { setContainer(w, box(w).flex.alignItems, css::parseAlignItems(text(e))); }},
    {"align-content", [](UIWidget& w, const ZRMLNode& e) { setContainer(w, box(w).flex.alignContent, css::parseAlignContent(text(e))); }},
    {"gap", [](UIWidget& w, const ZRMLNode& e) { w.setGap(css::parseGapLength(text(e)), css::parseGapLength(text(e))); }},
    {"row-gap", [](UIWidget& w, const ZRMLNode& e) { setContainer(w, box(w).flex.rowGap, gapOf(e)); }},
    {"column-gap", [](UIWidget& w, const ZRMLNode& e) { setContainer(w, box(w).flex.columnGap, gapOf(e)); }},
    {"flex", [](UIWidget& w, const ZRMLNode& e) { w.setFlex(text(e)); }},
    {"flex-grow", [](UIWidget& w, const ZRMLNode& e) { w.setFlexGrow(floatOf(e)); }},
    {"flex-shrink", [](UIWidget& w, const ZRMLNode& e) { w.setFlexShrink(floatOf(e)); }},
    {"flex-basis",
     [](UIWidget& w, const ZRMLNode& e) {
         // The kind says how the number is to be read, so the two are unpacked and passed on
         // together.
         const auto [kind, value] = css::parseFlexBasis(text(e));
         w.setFlexBasis(kind, value);
     }},
    {"order", [](UIWidget& w, const ZRMLNode& e) { setItem(w, box(w).flexItem.order, intOf(e)); }},
    {"align-self", [](UIWidget& w, const ZRMLNode& e) { setItem(w, box(w).flexItem.alignSelf, css::parseAlignSelf(text(e))); }},
    {"overflow", [](UIWidget& w, const ZRMLNode& e) { w.setOverflow(text(e)); }},
    {"position", [](UIWidget& w, const ZRMLNode& e) { w.setPositionType(css::parsePositionType(loweredText(e))); }},
    {"float", [](UIWidget& w, const ZRMLNode& e) { setFlowProperty(w, box(w).floating, css::parseFloatType(loweredText(e))); }},
    {"clear", [](UIWidget& w, const ZRMLNode& e) { setFlowProperty(w, box(w).clear, css::parseClearType(loweredText(e))); }},
    {"justify-items", [](UIWidget& w, const ZRMLNode& e) { setFlowProperty(w, box(w).justifyItems, css::parseJustifyItems(text(e))); }},
    {"top", applyPositionOffset},
    {"right", applyPositionOffset},
    {"bottom", applyPositionOffset},
    {"left", applyPositionOffset},
    {"line-height", [](UIWidget& w, const ZRMLNode& e) { w.setLineHeight(text(e)); }},
};

} // namespace

namespace ui_style {

// Gives parseBaseStyle the second half of its key table; like the first, it is a view of an array
// that lives for the whole run.
std::span<const Key> geometryKeys()
{
    return GeometryKeys;
}

void applyAnchor(UIWidget& widget, const ZRMLNode& entry)
{
    const UIWidgetPtr parent = widget.getParent();
    // A missing parent is an error only on the first application. Later the widget may have been
    // taken out of its parent, as removeChild does before it refreshes the states, and then the
    // anchor is skipped.
    if(!parent) {
        if(widget.isFirstOnStyle())
            throw ZRMLException(entry, "cannot create anchor, there is no parent widget!");
        return;
    }
    const UILayoutPtr layout = parent->getLayout();
    // adoptChild gives a parent without a layout an anchor layout, so a parent that was set to
    // another kind, such as a grid, ends here.
    if(!layout || !layout->isUIAnchorLayout())
        throw ZRMLException(entry, "cannot create anchor, the parent widget doesn't use anchor layout!");

    // Relies on parseBaseStyle having tested the prefix: with a tag shorter than the prefix,
    // substr would throw. What is left is the edge name.
    const std::string_view edgeName = std::string_view(entry.tag()).substr(AnchorPrefix.size());
    const std::string value = text(entry);
    // "fill" and "centerIn" name no single edge and take a widget alone as their value, so they
    // are handled before the edge is translated and the value is split.
    if(edgeName == "fill") {
        widget.fill(value);
        return;
    }
    if(edgeName == "centerIn") {
        widget.centerIn(value);
        return;
    }
    const Fw::AnchorEdge anchoredEdge = Fw::translateAnchorEdge(edgeName);
    // Tested before the split, because "none" has no dot and would be refused as an invalid
    // description.
    if(value == "none") {
        widget.removeAnchor(anchoredEdge);
        return;
    }
    // "parent.top" splits into the target "parent" and its edge "top". Exactly two pieces are
    // required, so a target id that itself contains a dot is refused.
    const std::vector<std::string> pieces = stdext::split(value, ".");
    if(pieces.size() != 2)
        throw ZRMLException(entry, "invalid anchor description");
    const Fw::AnchorEdge hookedEdge = Fw::translateAnchorEdge(pieces[1]);
    // Both edges are checked before addAnchor, so a misspelt name leaves the widget's existing
    // anchors unchanged.
    if(anchoredEdge == Fw::AnchorNone)
        throw ZRMLException(entry, "invalid anchor edge");
    if(hookedEdge == Fw::AnchorNone)
        throw ZRMLException(entry, "invalid anchor target edge");
    widget.addAnchor(anchoredEdge, pieces[0], hookedEdge);
}

} // namespace ui_style
