// The margin terms of anchors of widgets built from HTML: the run an inline widget lines up in,
// adjoining block margins that collapse into one, the offsets of positioned boxes, and the pixel
// between a widget and the edge it hangs below or beside.

#include "ui/layout/htmlanchoring.h"

#include <algorithm>
#include <cmath>

#include "ui/uiwidget.h"

namespace {

enum Side { Top, Right, Bottom, Left };

// Only these two line up in runs; inline flex and grid containers do not.
bool inRun(DisplayType display)
{
    return display == DisplayInline || display == DisplayInlineBlock;
}

bool isFloated(const UIWidget& widget)
{
    return widget.getHtmlBox().floating != FloatType::NoFloat;
}

PositionType positionOf(const UIWidget& widget)
{
    return widget.getHtmlBox().position;
}

bool isOffsetGiven(const UIWidget& widget, Side side)
{
    return widget.getHtmlBox().insets[side].unit != SizeUnit::Auto;
}

// A relative offset in pixels; a percentage counts against the parent, as the box stays in its flow.
int offsetOf(const UIWidget& widget, Side side)
{
    const SizeRule& inset = widget.getHtmlBox().insets[side];
    if(inset.unit == SizeUnit::Px || inset.unit == SizeUnit::Em)
        return inset.value;
    if(inset.unit != SizeUnit::Percent || !widget.getParent())
        return 0;
    const UIWidget& parent = *widget.getParent();
    const int extent = std::max(side == Left || side == Right ? parent.getWidth() : parent.getHeight(), 0);
    return int(std::lround(inset.value / 100.0 * extent));
}

int paddingOf(const UIWidget& widget, Side side)
{
    switch(side) {
        case Top: return widget.getPaddingTop();
        case Right: return widget.getPaddingRight();
        case Bottom: return widget.getPaddingBottom();
        default: return widget.getPaddingLeft();
    }
}

// What a positioned widget's own offset on that side adds. An absolute box's margin already
// carries its offset (the size pass put it there) and counts from the edge of the padding box;
// a relative box moves by its offset where it applies, and a top or left offset given to one
// hung on its parent counts from the parent's padding edge too. A sibling's padding lies on its
// far side and is left alone: taking it off would lay the box over the block it follows.
int ownOffsetTerm(const UIWidget& widget, const UIWidget& hooked, bool hookedIsOther, Side side, bool relativeMoves)
{
    switch(positionOf(widget)) {
        case PositionType::Absolute: return isOffsetGiven(widget, side) ? -paddingOf(hooked, side) : 0;
        case PositionType::Relative: {
            const bool fromPaddingEdge = !hookedIsOther && (side == Top || side == Left) && isOffsetGiven(widget, side);
            return (relativeMoves ? offsetOf(widget, side) : 0) - (fromPaddingEdge ? paddingOf(hooked, side) : 0);
        }
        default: return 0;
    }
}

// Two adjoining vertical margins: the larger of two positive ones, else their sum.
int collapsed(int own, int other)
{
    return own > 0 && other > 0 ? std::max(own, other) : own + other;
}

int lineHeightOf(const UIWidget& widget)
{
    return widget.getHtmlBox().lineHeight.value;
}

// The siblings after a widget that continue its run.
template <typename Visit>
void forEachFollower(const UIWidget& widget, Visit visit)
{
    for(UIWidgetPtr next = widget.getNextWidget(); next; next = next->getNextWidget()) {
        const HtmlBox& box = next->getHtmlBox();
        if(!box.inFlow || box.position == PositionType::Absolute || !inRun(next->getDisplay()))
            break;
        visit(*next);
    }
}

} // namespace

namespace html {

AnchorRun anchorRunOf(const UIWidget& widget)
{
    AnchorRun run;
    const DisplayType display = widget.getDisplay();
    if(!inRun(display))
        return run;
    const UIWidgetPtr prev = widget.getPrevWidget();
    const UIWidgetPtr& parent = widget.getParent();
    const bool startsRun = !prev || prev->getDisplay() == DisplayBlock;
    const bool startsCentred = parent && (!prev || !inRun(prev->getDisplay()))
        && (parent->getTextAlign() == Fw::AlignCenter || parent->getHtmlBox().justifyItems == JustifyItems::Center);
    if(!startsRun && !startsCentred)
        return run;
    if(startsRun && display == DisplayInlineBlock)
        run.top = widget.getMarginTop();
    if(startsCentred)
        run.width = (widget.getPaddingLeft() + widget.getPaddingRight()) / 2;
    forEachFollower(widget, [&](const UIWidget& follower) {
        if(startsRun && follower.getDisplay() == DisplayInlineBlock)
            run.top = std::max(run.top, follower.getMarginTop());
        if(startsCentred)
            run.width += follower.getWidth() + follower.getPaddingLeft() + follower.getPaddingRight() + follower.getMarginLeft();
    });
    return run;
}

UIWidgetPtr containingBlockOf(const UIWidget& widget)
{
    for(UIWidgetPtr ancestor = widget.getParent(); ancestor; ancestor = ancestor->getParent())
        if(ancestor->getHtmlBox().position != PositionType::Static)
            return ancestor;
    return nullptr;
}

bool anchorsToContainingBlock(const UIWidget& widget, Fw::AnchorEdge anchoredEdge)
{
    if(positionOf(widget) != PositionType::Absolute)
        return false;
    switch(anchoredEdge) {
        case Fw::AnchorTop: return isOffsetGiven(widget, Top);
        case Fw::AnchorRight: return isOffsetGiven(widget, Right);
        case Fw::AnchorBottom: return isOffsetGiven(widget, Bottom);
        case Fw::AnchorLeft: return isOffsetGiven(widget, Left);
        default: return false;
    }
}

int htmlMarginTerm(Fw::AnchorEdge anchoredEdge, Fw::AnchorEdge hookedEdge, int margin, const UIWidget& widget,
                   const UIWidget& hooked, const UIWidget& reference, const AnchorRun& run)
{
    const bool hookedIsOther = &hooked != &reference;
    const bool inlineWidget = inRun(widget.getDisplay());
    // An absolute box lines up in no run: its top margin carries its offset.
    const bool onRunTop = inlineWidget && positionOf(widget) != PositionType::Absolute;
    const bool hookedRelative = positionOf(hooked) == PositionType::Relative;
    int term = margin;
    switch(anchoredEdge) {
        case Fw::AnchorTop:
            if(hookedIsOther) {
                if(onRunTop)
                    term = run.top;
                else if(isFloated(widget))
                    term -= hooked.getMarginTop();
                else if(hooked.getDisplay() == DisplayBlock)
                    term = collapsed(term, hooked.getMarginBottom());
                if(hookedRelative)
                    term -= offsetOf(hooked, Top);
            } else if(onRunTop)
                term = run.top;
            if(inlineWidget)
                term += lineHeightOf(widget) - lineHeightOf(hooked);
            term += ownOffsetTerm(widget, hooked, hookedIsOther, Top, true);
            break;
        case Fw::AnchorBottom:
            if(hookedIsOther) {
                if(isFloated(widget))
                    term -= hooked.getMarginBottom();
                else if(widget.getDisplay() == DisplayInline)
                    term = 0;
                else if(hooked.getDisplay() == DisplayBlock)
                    term = collapsed(term, hooked.getMarginTop());
                if(hookedRelative)
                    term += offsetOf(hooked, Bottom);
            }
            term += ownOffsetTerm(widget, hooked, hookedIsOther, Bottom, !isOffsetGiven(widget, Top));
            return term;
        case Fw::AnchorLeft:
            if(hookedIsOther && inRun(hooked.getDisplay()))
                term += hooked.getMarginRight();
            term += ownOffsetTerm(widget, hooked, hookedIsOther, Left, true);
            break;
        case Fw::AnchorRight:
            term += ownOffsetTerm(widget, hooked, hookedIsOther, Right, !isOffsetGiven(widget, Left));
            return term;
        default: return term;
    }
    // A widget below or beside another starts on the pixel after the edge it hangs on.
    return anchoredEdge != hookedEdge ? term + 1 : term;
}

} // namespace html
