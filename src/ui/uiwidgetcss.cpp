// The CSS box properties that style keys set on a widget.

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "foundation/text/stringutils.h"
#include "ui/layout/cssvalues.h"
#include "ui/uitranslator.h"
#include "ui/uiwidget.h"

namespace {

constexpr float Epsilon = 1e-6f;

bool differs(float a, float b)
{
    return std::fabs(a - b) >= Epsilon;
}

// The unit of a length and its number without the unit.
SizeRule lengthRule(std::string_view text)
{
    std::string length(text);
    stdext::trim(length);
    stdext::tolower(length);
    SizeRule rule;
    rule.unit = css::parseLengthUnit(length);
    std::string_view number = length;
    for(const std::string_view unit : {"px", "em", "%"})
        if(number.ends_with(unit)) {
            number.remove_suffix(unit.size());
            break;
        }
    rule.value = static_cast<int32_t>(stdext::string_to_rounded_int(number));
    return rule;
}

// The size pass turns the offsets into the margins the box is anchored by, and the display pass
// anchors it again: a side that was auto has no anchor yet.
void placeByInsetsAgain(UIWidget& widget)
{
    widget.scheduleHtmlUpdate(HtmlPass::Size);
    widget.scheduleHtmlUpdate(HtmlPass::Display);
    widget.updateLayout();
}

// A box that is no longer absolute: its margins held its offsets, and the style's own come back;
// a size declared auto that it kept as fit-content is auto again (a block's width fills its parent).
void returnToFlow(UIWidget& widget)
{
    HtmlBox& box = widget.getHtmlBox();
    const int current[4] = {widget.getMarginTop(), widget.getMarginRight(), widget.getMarginBottom(), widget.getMarginLeft()};
    const bool offsetsKept = box.offsetsApplied && std::equal(std::begin(current), std::end(current), std::begin(box.appliedOffsets));
    box.offsetsApplied = false;
    if(offsetsKept) {
        const int style[4] = {box.styleMargins[0], box.styleMargins[1], box.styleMargins[2], box.styleMargins[3]};
        widget.setMarginTop(style[0]);
        widget.setMarginRight(style[1]);
        widget.setMarginBottom(style[2]);
        widget.setMarginLeft(style[3]);
    }
    for(const bool isWidth : {true, false}) {
        const SizeRule& rule = isWidth ? widget.getHtmlBox().width : widget.getHtmlBox().height;
        if(rule.declared && rule.unit == SizeUnit::FitContent && rule.declaredAuto)
            widget.setDimension(isWidth, SizeUnit::Auto, rule.value);
    }
}

} // namespace

void UIWidget::setFlexGrow(float grow)
{
    grow = std::max(grow, 0.0f);
    if(!differs(grow, getHtmlBox().flexItem.grow))
        return;
    getHtmlBox().flexItem.grow = grow;
    updateParentLayout();
}

void UIWidget::setFlexShrink(float shrink)
{
    shrink = std::max(shrink, 0.0f);
    if(!differs(shrink, getHtmlBox().flexItem.shrink))
        return;
    getHtmlBox().flexItem.shrink = shrink;
    updateParentLayout();
}

void UIWidget::setFlexBasis(FlexBasisKind kind, float value)
{
    FlexItemStyle& item = getHtmlBox().flexItem;
    if(kind == item.basisKind && !differs(value, item.basis))
        return;
    item.basisKind = kind;
    item.basis = value;
    updateParentLayout();
}

void UIWidget::setFlex(std::string_view flex)
{
    std::string text(flex);
    stdext::trim(text);
    stdext::tolower(text);
    if(text == "auto" || text == "none") {
        const float factor = text == "auto" ? 1.0f : 0.0f;
        setFlexGrow(factor);
        setFlexShrink(factor);
        setFlexBasis(FlexBasisKind::Auto, 0.0f);
        return;
    }
    const std::vector<std::string> pieces = stdext::split(text, " ");
    if(pieces.empty())
        return;
    // A lone length is the basis with grow 1; a lone number is the grow factor with basis 0.
    const std::optional<float> grow = css::tryParseFloat(pieces[0]);
    if(!grow) {
        const auto [kind, value] = css::parseFlexBasis(pieces[0]);
        setFlexGrow(1.0f);
        setFlexShrink(1.0f);
        setFlexBasis(kind, value);
        return;
    }
    setFlexGrow(*grow);
    const std::optional<float> shrink = pieces.size() > 1 ? css::tryParseFloat(pieces[1]) : std::nullopt;
    setFlexShrink(shrink.value_or(1.0f));
    const std::size_t basisAt = shrink ? 2 : 1;
    if(pieces.size() > basisAt) {
        const auto [kind, value] = css::parseFlexBasis(pieces[basisAt]);
        setFlexBasis(kind, value);
    } else
        setFlexBasis(FlexBasisKind::Px, 0.0f);
}

void UIWidget::setGap(int rowGap, int columnGap)
{
    rowGap = std::max(rowGap, 0);
    columnGap = std::max(columnGap, 0);
    FlexContainerStyle& flex = getHtmlBox().flex;
    if(flex.rowGap == rowGap && flex.columnGap == columnGap)
        return;
    flex.rowGap = rowGap;
    flex.columnGap = columnGap;
    updateLayout();
}

void UIWidget::setLineHeight(std::string_view lineHeight)
{
    SizeRule rule = lengthRule(lineHeight);
    rule.computed = rule.value;
    rule.generation = 0;
    rule.dirty = true;
    getHtmlBox().lineHeight = rule;
}

void UIWidget::setPositionOffset(std::string_view side, std::string_view offset)
{
    static constexpr std::string_view Sides[] = {"top", "right", "bottom", "left"};
    for(std::size_t i = 0; i < std::size(Sides); ++i) {
        if(Sides[i] != side)
            continue;
        const SizeRule rule = lengthRule(offset);
        SizeRule& inset = getHtmlBox().insets[i];
        const bool changed = inset.unit != rule.unit || inset.value != rule.value;
        inset.unit = rule.unit;
        inset.value = rule.value;
        // A style applied again (a state's) with the same offset only has it turned into margins.
        if(changed)
            placeByInsetsAgain(*this);
        else
            scheduleHtmlUpdate(HtmlPass::Size);
        return;
    }
}

void UIWidget::setPixelInset(int side, int value)
{
    SizeRule& inset = getHtmlBox().insets[side];
    inset.unit = SizeUnit::Px;
    inset.value = value;
    placeByInsetsAgain(*this);
}

void UIWidget::setPositionType(PositionType type)
{
    HtmlBox& box = getHtmlBox();
    const bool changed = box.position != type;
    const bool leavesAbsolute = box.position == PositionType::Absolute && type != PositionType::Absolute;
    box.position = type;
    if(type == PositionType::Absolute && isOnHtml())
        for(const bool isWidth : {true, false}) {
            const SizeRule& rule = isWidth ? box.width : box.height;
            // An undeclared size is the widget's own rectangle, not a length of 0 to apply.
            if(!rule.declared)
                continue;
            // A fixed rule keeps the length it was given; its stored size already holds the paddings.
            const bool fixed = (rule.unit == SizeUnit::Px || rule.unit == SizeUnit::Em) && rule.computed >= 0;
            setDimension(isWidth, rule.declaredUnit(), fixed ? rule.computed : rule.value);
        }
    if(leavesAbsolute && isOnHtml())
        returnToFlow(*this);
    scheduleHtmlUpdate(HtmlPass::Size);
    // A new kind places the box and its siblings again: the flow closes over a box that left it
    // and opens again for one that comes back, as in a document loaded that way.
    updateAutoSizeAncestors(changed);
}

void UIWidget::setMarginTopAuto(bool isAuto)
{
    getHtmlBox().marginTopAuto = isAuto;
    updateParentLayout();
    scheduleParentHtmlUpdate();
}

void UIWidget::setMarginBottomAuto(bool isAuto)
{
    getHtmlBox().marginBottomAuto = isAuto;
    updateParentLayout();
    scheduleParentHtmlUpdate();
}
