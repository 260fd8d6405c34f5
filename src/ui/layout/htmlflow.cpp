// The display pass of widgets built from HTML: each widget is anchored in its parent's anchor
// layout from its display kind, float and clear, position and the siblings before it, which
// gives blocks, inline lines, floats, table parts and absolute boxes.

#include <string>

#include "ui/html/htmlnode.h"
#include "ui/layout/uianchorlayout.h"
#include "ui/uiwidget.h"

namespace {

using Fw::AnchorEdge;

// Hook name under which the layout resolves the parent, as opposed to a sibling's id.
constexpr std::string_view Parent = "parent";

// Decides whether a widget shares a line with its inline neighbours or starts on its own. Line
// measuring, alignment and the choice between asInline and asBlock all depend on it, so a new
// inline display kind must be added here.
bool isInlineKind(DisplayType display)
{
    return display == DisplayInline || display == DisplayInlineBlock || display == DisplayInlineFlex || display == DisplayInlineGrid;
}

// 1 left, 2 right, 0 none.
int floatSide(FloatType floating)
{
    // InlineStart and InlineEnd are mapped as in left-to-right text, whatever the language.
    // Callers compare the result with 1 and 2 and treat 0 as staying in the flow.
    switch(floating) {
        case FloatType::Left:
        case FloatType::InlineStart: return 1;
        case FloatType::Right:
        case FloatType::InlineEnd: return 2;
        default: return 0;
    }
}

// Horizontal space a widget uses up on a line: width 40, paddings 5 and 5, margins 2 and 3 give
// 55. flowContext sums these values and asInline compares the sum with the parent's content width.
int outerWidthOf(const UIWidget& w)
{
    return w.getWidth() + w.getPaddingLeft() + w.getPaddingRight() + w.getMarginLeft() + w.getMarginRight();
}

int outerHeightOf(const UIWidget& w)
{
    return w.getHeight() + w.getPaddingTop() + w.getPaddingBottom() + w.getMarginTop() + w.getMarginBottom();
}

// What the siblings before a widget leave for it.
struct FlowContext
{
    // Nearest earlier sibling that takes part in the flow and does not float; null when there is
    // none. The float pointers below follow the same rule, and all of them are borrowed from the
    // parent's child list.
    UIWidget* prevInFlow{nullptr};
    UIWidget* lastLeftFloat{nullptr};
    UIWidget* lastRightFloat{nullptr};
    UIWidget* lastSameSideFloat{nullptr};
    // Positions in the parent's child list, -1 for none. They only tell which of two siblings came
    // first.
    int prevInFlowIndex{-1}, lastLeftIndex{-1}, lastRightIndex{-1};
    int lineWidth{0};
    UIWidget* lineTallest{nullptr};
    bool hasLineTop{false};
    int lineTop{0};
    // Starts below zero so that even an inline widget of height 0 becomes the tallest of its line.
    int lineHeight{-1};

    // lineTop can keep its old value because hasLineTop is false, which makes the next inline
    // sibling overwrite it.
    void resetLine()
    {
        lineWidth = 0;
        lineTallest = nullptr;
        hasLineTop = false;
        lineHeight = -1;
    }
};

// Walks the siblings before the widget once and records what its placement depends on. The widget
// needs a parent, which applyHtmlFlow checks before coming here. A side of 0 never matches a
// float, so lastSameSideFloat then stays null.
FlowContext flowContext(const UIWidget& widget, int side)
{
    FlowContext context;
    int index = 0;
    for(const UIWidgetPtr& child : widget.getParent()->getChildren()) {
        // Stopping at the widget itself means that later siblings never influence it.
        if(child.get() == &widget)
            break;
        // Counted before the skip below, so hidden and out-of-flow children use up an index too.
        // The order of the indices is what matters, not their being consecutive.
        const int childIndex = index++;
        const HtmlBox& box = child->getHtmlBox();
        if(child->getDisplay() == DisplayNone || !box.inFlow || box.position == PositionType::Absolute)
            continue;
        const int f = floatSide(box.floating);
        if(f == 0) {
            context.prevInFlow = child.get();
            context.prevInFlowIndex = childIndex;
        } else if(f == 1) {
            context.lastLeftFloat = child.get();
            context.lastLeftIndex = childIndex;
        } else {
            context.lastRightFloat = child.get();
            context.lastRightIndex = childIndex;
        }
        if(f != 0 && f == side)
            context.lastSameSideFloat = child.get();
        // Floats neither widen the current inline line nor end it.
        if(f != 0)
            continue;
        // A block ends the line, so inline siblings after it are measured from zero again.
        if(!isInlineKind(child->getDisplay())) {
            context.resetLine();
            continue;
        }
        // Lines are recognised from the siblings' current rects, so the result depends on where
        // they are placed at this moment. With tops 10, 10 and 30 and outer widths 40, 50 and 60,
        // the first two add up to 90, then the third starts a new line with a width of 60.
        const int y1 = child->getRect().y1;
        if(!context.hasLineTop || y1 <= context.lineTop) {
            if(!context.hasLineTop) {
                context.hasLineTop = true;
                context.lineTop = y1;
            }
            context.lineWidth += outerWidthOf(*child);
        } else {
            context.lineTop = y1;
            context.lineWidth = outerWidthOf(*child);
            context.lineTallest = nullptr;
            context.lineHeight = -1;
        }
        // Strictly greater, so the first of several equally tall widgets is kept.
        if(outerHeightOf(*child) > context.lineHeight) {
            context.lineTallest = child.get();
            context.lineHeight = outerHeightOf(*child);
        }
    }
    return context;
}

class FlowPlacer
{
public:
    FlowPlacer(UIWidget& widget, UIWidget& parent) : m_widget(widget), m_parent(parent) {}

    void anchor(AnchorEdge edge, std::string_view hooked, AnchorEdge hookedEdge) { m_widget.addAnchor(edge, hooked, hookedEdge); }
    void toParent(AnchorEdge edge) { anchor(edge, Parent, edge); }

    // Pins the widget to the parent by one horizontal and one vertical anchor, ignoring siblings.
    // A value outside the nine cases adds no anchor at all.
    void byPlacement(int placement)
    {
        switch(placement) {
            case Fw::AlignTopLeft: toParent(Fw::AnchorLeft), toParent(Fw::AnchorTop); break;
            case Fw::AlignTopRight: toParent(Fw::AnchorRight), toParent(Fw::AnchorTop); break;
            case Fw::AlignBottomLeft: toParent(Fw::AnchorLeft), toParent(Fw::AnchorBottom); break;
            case Fw::AlignBottomRight: toParent(Fw::AnchorRight), toParent(Fw::AnchorBottom); break;
            case Fw::AlignTopCenter: toParent(Fw::AnchorTop), toParent(Fw::AnchorHorizontalCenter); break;
            case Fw::AlignBottomCenter: toParent(Fw::AnchorBottom), toParent(Fw::AnchorHorizontalCenter); break;
            case Fw::AlignLeftCenter: toParent(Fw::AnchorLeft), toParent(Fw::AnchorVerticalCenter); break;
            case Fw::AlignRightCenter: toParent(Fw::AnchorRight), toParent(Fw::AnchorVerticalCenter); break;
            case Fw::AlignCenter: toParent(Fw::AnchorVerticalCenter), toParent(Fw::AnchorHorizontalCenter); break;
            default: break;
        }
    }

    // Places a cell's child from the text-align and vertical-align found by the table style
    // lookup. Unknown or empty values fall back to left and top.
    void insideCell()
    {
        const std::string align = m_widget.lookupTableStyle("text-align");
        toParent(align == "right" ? Fw::AnchorRight : align == "center" ? Fw::AnchorHorizontalCenter : Fw::AnchorLeft);
        const std::string vertical = m_widget.lookupTableStyle("vertical-align");
        toParent(vertical == "middle" || vertical == "center" ? Fw::AnchorVerticalCenter
                 : vertical == "bottom"                       ? Fw::AnchorBottom
                                                              : Fw::AnchorTop);
    }

    void absolute()
    {
        // The indices run top, right, bottom, left. Only whether an inset is Auto matters here;
        // its size is not read.
        const SizeRule* insets = m_widget.getHtmlBox().insets;
        // Opposite insets that are both set anchor both edges. With only right and bottom set the
        // widget hangs from the bottom right corner, and with all four Auto it goes to the top
        // left.
        if(insets[1].unit != SizeUnit::Auto) {
            if(insets[3].unit != SizeUnit::Auto)
                toParent(Fw::AnchorLeft);
            toParent(Fw::AnchorRight);
        } else
            toParent(Fw::AnchorLeft);
        if(insets[2].unit == SizeUnit::Auto)
            toParent(Fw::AnchorTop);
        else if(insets[0].unit == SizeUnit::Auto)
            toParent(Fw::AnchorBottom);
        else {
            toParent(Fw::AnchorTop);
            toParent(Fw::AnchorBottom);
        }
    }

    // Places a widget by its parent's display kind. The sibling context has to be gathered first,
    // since alignment, clearing and the float and inline steps all read it.
    void flow()
    {
        const DisplayType t = m_parent.getDisplay();
        // Floating is ignored for children of parents in the range from DisplayFlex to
        // DisplayTableRow. The test relies on the order of the enumerators, so inserting or moving
        // one can change which parents it covers.
        const int side = t >= DisplayFlex && t <= DisplayTableRow ? 0 : floatSide(m_widget.getHtmlBox().floating);
        m_context = flowContext(m_widget, side);
        if((t == DisplayBlock || t == DisplayInlineBlock || t == DisplayTableCell) && alignedInBlock(t))
            return;
        // Has to run before the placements below: it may claim the top edge, which topTo and
        // topToParent then leave alone.
        clear();
        if(side != 0) {
            asFloat(side);
            return;
        }
        UIWidget* prev = m_context.prevInFlow;
        const DisplayType own = m_widget.getDisplay();
        switch(t) {
            // No sibling or parent anchors are added here for children of flex containers.
            case DisplayFlex:
            case DisplayInlineFlex: return;
            case DisplayGrid:
            case DisplayInlineGrid:
            case DisplayTableCell:
            case DisplayTableColumnGroup:
            case DisplayTableColumn:
            case DisplayTableCaption:
                // Children run left to right, each starting at the right edge of the one before
                // and sharing its top.
                if(prev) {
                    anchor(Fw::AnchorLeft, prev->getId(), Fw::AnchorRight);
                    topTo(prev->getId(), Fw::AnchorTop);
                } else {
                    toParent(Fw::AnchorLeft);
                    topToParent();
                }
                return;
            case DisplayTable:
                // A caption spans the table's width at its top, columns span its height, and
                // everything else is stacked as full-width rows.
                if(own == DisplayTableCaption) {
                    toParent(Fw::AnchorLeft), toParent(Fw::AnchorRight), toParent(Fw::AnchorTop);
                } else if(own == DisplayTableColumnGroup || own == DisplayTableColumn) {
                    toParent(Fw::AnchorLeft), toParent(Fw::AnchorTop), toParent(Fw::AnchorBottom);
                } else {
                    toParent(Fw::AnchorLeft), toParent(Fw::AnchorRight);
                    belowPrevious(prev);
                }
                return;
            case DisplayTableRowGroup:
            case DisplayTableHeaderGroup:
            case DisplayTableFooterGroup:
                toParent(Fw::AnchorLeft), toParent(Fw::AnchorRight);
                belowPrevious(prev);
                return;
            case DisplayTableRow:
                // Cells hang from the row's top and follow one another horizontally.
                toParent(Fw::AnchorTop);
                if(prev)
                    anchor(Fw::AnchorLeft, prev->getId(), Fw::AnchorRight);
                else
                    toParent(Fw::AnchorLeft);
                return;
            default:
                // Reached for block-like parents whose alignment did not settle the position, and
                // for display kinds not listed above.
                if(isInlineKind(own))
                    asInline();
                else
                    asBlock();
        }
    }

private:
    void topToParent()
    {
        // Once clear() has anchored the top below a float, another top anchor would compete with
        // it.
        if(!m_verticalTaken)
            toParent(Fw::AnchorTop);
    }
    void topTo(std::string_view id, AnchorEdge edge)
    {
        if(!m_verticalTaken)
            anchor(Fw::AnchorTop, id, edge);
    }
    void belowPrevious(const UIWidget* prev)
    {
        if(!prev)
            toParent(Fw::AnchorTop);
        else
            topTo(prev->getId(), Fw::AnchorBottom);
    }

    // Block containers align their children by text alignment or justify-items; true when done.
    bool alignedInBlock(DisplayType t)
    {
        UIWidget* prev = m_context.prevInFlow;
        const bool inlineKind = isInlineKind(m_widget.getDisplay());
        // Only an inline widget directly after another inline one continues that line; otherwise
        // the alignment is taken against the parent.
        const bool afterInline = inlineKind && prev && isInlineKind(prev->getDisplay());
        bool horizontal = true;
        // Only the first widget of an inline run is centred on the parent; the following ones
        // attach to its right.
        const auto centred = [&] {
            if(afterInline)
                anchor(Fw::AnchorLeft, prev->getId(), Fw::AnchorRight);
            else
                toParent(Fw::AnchorHorizontalCenter);
        };
        const auto left = [&] {
            if(afterInline)
                anchor(Fw::AnchorLeft, prev->getId(), Fw::AnchorRight);
            else
                toParent(Fw::AnchorLeft);
        };
        const auto right = [&] {
            if(afterInline)
                anchor(Fw::AnchorRight, "next", Fw::AnchorLeft);
            else
                toParent(Fw::AnchorRight);
        };
        // Inline children follow the parent's text alignment, the others its justify-items. Any
        // other value leaves horizontal false and adds no anchor.
        if(inlineKind) {
            const int align = m_parent.getTextAlign();
            if(align == Fw::AlignCenter)
                centred();
            else if(align == Fw::AlignLeft)
                left();
            else if(align == Fw::AlignRight)
                right();
            else
                horizontal = false;
        } else {
            switch(m_parent.getHtmlBox().justifyItems) {
                case JustifyItems::Center: centred(); break;
                case JustifyItems::Start: left(); break;
                case JustifyItems::End: right(); break;
                default: horizontal = false;
            }
        }
        const HtmlNodePtr& parentNode = m_parent.getHtmlNode();
        // An inline-block parent centres vertically through vertical-align, the other block
        // containers through align-items. A parent without an HTML node never does.
        const bool middle = parentNode
            && (t == DisplayInlineBlock ? parentNode->lookupStyleRule("vertical-align") == "middle"
                                        : parentNode->lookupStyleRule("align-items") == "center");
        // Vertical centring replaces the top anchor, so the position of the previous sibling is
        // not considered.
        if(middle) {
            toParent(Fw::AnchorVerticalCenter);
            return true;
        }
        // No anchor has been added on this path, so flow() can go on as if the alignment had not
        // been tried.
        if(!horizontal)
            return false;
        // Inline neighbours share a top edge; any other pair is stacked, the widget starting under
        // the previous one.
        if(!prev)
            toParent(Fw::AnchorTop);
        else if(inlineKind && isInlineKind(prev->getDisplay()))
            anchor(Fw::AnchorTop, prev->getId(), Fw::AnchorTop);
        else
            anchor(Fw::AnchorTop, prev->getId(), Fw::AnchorBottom);
        return true;
    }

    void clear()
    {
        UIWidget* cleared = nullptr;
        switch(m_widget.getHtmlBox().clear) {
            case ClearType::Left:
            case ClearType::InlineStart: cleared = m_context.lastLeftFloat; break;
            case ClearType::Right:
            case ClearType::InlineEnd: cleared = m_context.lastRightFloat; break;
            // Of the two floats the one reaching lower counts: with a left float ending at 80 and
            // a right one at 120, the widget goes under the right one. On a tie the left float is
            // used, and a single float is taken as it is.
            case ClearType::Both:
                cleared = m_context.lastLeftFloat;
                if(!cleared || (m_context.lastRightFloat && m_context.lastRightFloat->getRect().y2 > cleared->getRect().y2))
                    cleared = m_context.lastRightFloat;
                break;
            default: break;
        }
        if(cleared) {
            anchor(Fw::AnchorTop, cleared->getId(), Fw::AnchorBottom);
            m_verticalTaken = true;
        }
    }

    void asFloat(int side)
    {
        // Floats of one side queue up inwards: a second left float starts at the right edge of the
        // first, a second right float ends at the left edge of the first, with level tops.
        if(UIWidget* same = m_context.lastSameSideFloat) {
            if(side == 1)
                anchor(Fw::AnchorLeft, same->getId(), Fw::AnchorRight);
            else
                anchor(Fw::AnchorRight, same->getId(), Fw::AnchorLeft);
            topTo(same->getId(), Fw::AnchorTop);
            return;
        }
        UIWidget* prev = m_context.prevInFlow;
        // A right float that follows a left float and then a block lines up with that block's top
        // instead of the parent's. With the left float at index 0 and the block at index 1, 0 < 1
        // holds; a block placed before the left float does not qualify.
        if(side == 2 && prev && !isInlineKind(prev->getDisplay()) && m_context.lastLeftIndex >= 0
           && m_context.lastLeftIndex < m_context.prevInFlowIndex) {
            toParent(Fw::AnchorRight);
            topTo(prev->getId(), Fw::AnchorTop);
            return;
        }
        toParent(side == 1 ? Fw::AnchorLeft : Fw::AnchorRight);
        topToParent();
    }

    void asInline()
    {
        UIWidget* prev = m_context.prevInFlow;
        const int contentWidth = m_parent.getWidth() - m_parent.getPaddingLeft() - m_parent.getPaddingRight();
        // With a content width of 200 and 150 already used, a widget of 60 needs 210 and wraps,
        // while one of 50 fits exactly and stays. A content width of zero or less gives nothing to
        // measure against, so it never causes a wrap.
        if(contentWidth > 0 && contentWidth < outerWidthOf(m_widget) + m_context.lineWidth) {
            // A new line; a cleared float may have taken its top already.
            toParent(Fw::AnchorLeft);
            if(prev)
                topTo(prev->getId(), Fw::AnchorBottom);
            else
                topToParent();
            return;
        }
        // The widget continues the line after an inline sibling, starts below a block, or, as the
        // first in the flow, begins beside the floats.
        if(prev && isInlineKind(prev->getDisplay())) {
            anchor(Fw::AnchorLeft, prev->getId(), Fw::AnchorRight);
            topTo(prev->getId(), Fw::AnchorTop);
        } else if(prev) {
            toParent(Fw::AnchorLeft);
            topTo(prev->getId(), Fw::AnchorBottom);
        } else {
            nextToFloats();
            topToParent();
        }
    }

    void asBlock()
    {
        UIWidget* prev = m_context.prevInFlow;
        if(prev) {
            toParent(Fw::AnchorLeft);
            // The previous inline sibling may be shorter than others on its line. If a line holds
            // widgets 50 and 20 high, anchoring below the second would let this block overlap the
            // first, so the tallest is used.
            if(isInlineKind(prev->getDisplay()) && m_context.lineTallest)
                topTo(m_context.lineTallest->getId(), Fw::AnchorBottom);
            else
                topTo(prev->getId(), Fw::AnchorBottom);
            return;
        }
        // The first block beside a left float fills the space from that float's right edge to the
        // parent's right edge.
        if(m_context.lastLeftFloat) {
            anchor(Fw::AnchorLeft, m_context.lastLeftFloat->getId(), Fw::AnchorRight);
            toParent(Fw::AnchorRight);
        } else if(m_context.lastRightFloat)
            toParent(Fw::AnchorRight);
        else
            toParent(Fw::AnchorLeft);
        topToParent();
    }

    void nextToFloats()
    {
        if(m_context.lastLeftFloat)
            anchor(Fw::AnchorLeft, m_context.lastLeftFloat->getId(), Fw::AnchorRight);
        else if(m_context.lastRightFloat)
            toParent(Fw::AnchorRight);
        else
            toParent(Fw::AnchorLeft);
    }

    UIWidget& m_widget;
    UIWidget& m_parent;
    FlowContext m_context;
    // Set by clear() alone and never reset, so a FlowPlacer serves one placement of one widget.
    bool m_verticalTaken{false};
};

} // namespace

// Recomputes the widget's anchors and then lets the parent's layout run once. Widgets that are not
// from HTML, are out of the flow, or have no parent or anchor layout keep the anchors they have.
void UIWidget::applyHtmlFlow()
{
    if(!isOnHtml() || !getHtmlBox().inFlow || !m_parent)
        return;
    const UIAnchorLayoutPtr layout = getAnchoredLayout();
    if(!layout)
        return;
    // The parent lays its children out once, with all of this widget's new anchors: each change
    // of an anchor would place every child again.
    layout->disableUpdates();
    // Kept as a separate function so that its early return for hidden widgets still comes back
    // here and updates are enabled again.
    placeInHtmlFlow();
    layout->enableUpdates();
    layout->update();
}

void UIWidget::placeInHtmlFlow()
{
    // Done before the display check, so a widget that has become hidden loses its flow anchors
    // too, and repeated passes do not pile up old ones.
    clearHtmlAnchors();
    if(m_display == DisplayNone)
        return;
    FlowPlacer placer(*this, *m_parent);
    // The order of these tests is the precedence: an explicit placement wins over everything, then
    // a table cell parent, then absolute position. Only what is left depends on siblings.
    if(getHtmlBox().placement != 0)
        placer.byPlacement(getHtmlBox().placement);
    else if(m_parent->m_display == DisplayTableCell)
        placer.insideCell();
    else if(getHtmlBox().position == PositionType::Absolute)
        placer.absolute();
    else
        placer.flow();
}
