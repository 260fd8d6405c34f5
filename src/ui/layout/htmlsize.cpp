// The size pass of widgets built from HTML: text takes its parent's width, auto, fit-content and
// percentage sizes are resolved against the containing box, absolute widgets take their insets,
// and the widget's own content is laid out last.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "ui/html/htmlnode.h"
#include "ui/layout/htmlanchoring.h"
#include "ui/layout/uianchorlayout.h"
#include "ui/uiwidget.h"

namespace {

// Resolves the sizes of one widget against its parent or containing block and then lays out what
// is inside it. updateHtmlSize is the entry: it checks that there is a parent, runs
// resolveHtmlSize and asks for a new parent update if the size changed outside the parent's flex
// pass. Text is finished early; other widgets get width and height first, then absolute placement,
// then their content, since each step reads the sizes left by the one before. Size rules carry a
// dirty flag and a generation, which together decide whether a rule is still to be resolved.
enum Inset { Top, Right, Bottom, Left };

bool isColumn(FlexDirection direction)
{
    return direction == FlexDirection::Column || direction == FlexDirection::ColumnReverse;
}

// Relies on the enum order from row group to caption; the table itself lies outside the range.
bool isTablePart(DisplayType display)
{
    return display >= DisplayTableRowGroup && display <= DisplayTableCaption;
}

bool ofThisGeneration(const SizeRule& rule)
{
    return rule.generation == html::updateGeneration();
}

// The three fields belong together: a size stored without the stamp and the cleared flag would be
// resolved again in the same update.
void record(SizeRule& rule, int size)
{
    rule.computed = size;
    rule.generation = html::updateGeneration();
    rule.dirty = false;
}

// An inset that is neither pixels nor a percentage gives 0, so callers must tell auto from a real
// 0 themselves. Percentages are rounded: 50 percent of 301 gives 151.
int resolveInset(const SizeRule& inset, int extent)
{
    if(inset.unit == SizeUnit::Px)
        return inset.value;
    if(inset.unit == SizeUnit::Percent)
        return int(std::lround(inset.value / 100.0 * extent));
    return 0;
}

// A negative height counts as 0, while negative margins still reduce the result.
int outerHeight(const UIWidget& child)
{
    return child.getMarginTop() + std::max(child.getHeight(), 0) + child.getMarginBottom();
}

} // namespace

bool UIWidget::isBlockLevelDisplay(DisplayType display)
{
    return display == DisplayBlock || display == DisplayFlex || display == DisplayGrid || display == DisplayListItem;
}

void UIWidget::updateHtmlSize()
{
    // resolveHtmlSize uses m_parent without checking it, so this test has to come first.
    if(!getHtmlBox().inFlow || !m_parent)
        return;
    const Size before = getSize();
    resolveHtmlSize();
    // An item that measured itself anew outside its container's pass is flexed again with its
    // siblings: the pass that ran before it placed it at its old size.
    if(!isDestroyed() && m_parent && getSize() != before && !m_parent->getHtmlBox().flexLayoutRunning)
        scheduleParentHtmlUpdate();
}

void UIWidget::resolveHtmlSize()
{
    HtmlBox& box = getHtmlBox();
    SizeRule& width = box.width;
    SizeRule& height = box.height;
    const int pads = m_padding.left + m_padding.right;
    const int vpads = m_padding.top + m_padding.bottom;

    // Text and elements that take their text over fill their parent's width.
    const HtmlNodePtr& node = box.node;
    if(node && (node->type == HtmlNodeType::Text || (node->isElement() && node->lookupStyleRule("inherit-text") == "true"))) {
        setFlag(FlagTextVerticalAutoResize, true);
        int target;
        // A parent that is sized to its content has no width to offer, so the text keeps its
        // measured width and does not wrap. This is also the state measureHtmlContent creates
        // while it measures an unsettled child.
        if(m_parent->getHtmlBox().width.unit == SizeUnit::FitContent) {
            setFlag(FlagTextHorizontalAutoResize, true);
            target = box.textSize.width();
        } else {
            setFlag(FlagTextHorizontalAutoResize, false);
            target = m_parent->getWidth();
        }
        // A fresh widget has no height yet, and text wraps only in a valid rectangle; the
        // vertical auto-resize gives it its real height.
        if(getWidth() != target || getHeight() <= 0)
            resize(target, std::max(getHeight(), 1));
        updateText();
        return;
    }

    const bool absolute = box.position == PositionType::Absolute;
    const bool flexItem = m_parent->isFlexContainer() && !absolute;
    const bool columnItem = flexItem && isColumn(m_parent->getHtmlBox().flex.direction);
    const bool parentBusy = m_parent->getHtmlBox().flexLayoutRunning;
    // There are two ways in. During the container's flex pass an item with an auto-like width is
    // resolved whatever its generation; otherwise a dirty auto or percentage width is resolved
    // once per generation. Fit-content outside a flex pass is left to the measurement further
    // down.
    const bool resolveWidth = (flexItem && parentBusy && width.isAutoLike() && (width.dirty || width.computed < 0 || getWidth() <= 0))
        || (width.dirty && (width.unit == SizeUnit::Auto || width.unit == SizeUnit::Percent) && !ofThisGeneration(width));
    // An auto-like height is resolved here only for items of a column container, whose main axis
    // is the height.
    const bool resolveHeight = (columnItem && parentBusy && height.isAutoLike() && (height.dirty || height.computed < 0 || getHeight() <= 0))
        || (height.dirty && height.unit == SizeUnit::Percent && !ofThisGeneration(height));

    if(resolveWidth || resolveHeight) {
        const UIWidgetPtr reference = absolute ? html::containingBlockOf(*this) : m_parent;
        if(reference) {
            // A value of -1 tells applyAvailableSize to leave that axis alone.
            int availableWidth = -1, availableHeight = -1;
            if(resolveWidth) {
                if(reference->isFlexContainer() && width.isAutoLike()) {
                    const SizeRule kept = width;
                    // The measurement sizes the widget itself; what it had before decides.
                    const int before = getWidth();
                    // The temporary rule makes measureHtmlContent look at the content instead of
                    // filling the old width. The real rule must be back before record stamps it.
                    width = {SizeUnit::FitContent, kept.value, kept.computed, 0, true};
                    int contentWidth = 0, contentHeight = 0;
                    measureHtmlContent(contentWidth, contentHeight);
                    int target = pads + contentWidth;
                    if(target <= 0 && !getText().empty())
                        target = std::max(0, pads + box.textSize.width());
                    width = kept;
                    // A change of less than two pixels is ignored: from 100, a target of 101 stays
                    // at 100 and 102 is taken. Resizing to the old width is still needed, because
                    // the measurement may have changed it.
                    resizeWidth(std::abs(target - before) >= 2 ? target : before);
                    record(width, getWidth());
                } else {
                    availableWidth = reference->getWidth();
                    // With a reference 200 wide and paddings of 10 and 10, a child in the flow
                    // gets 180 and an absolute one the full 200.
                    if(availableWidth >= 0 && !absolute)
                        availableWidth -= reference->m_padding.left + reference->m_padding.right;
                }
            }
            if(resolveHeight) {
                if(reference->isFlexContainer() && isColumn(reference->getHtmlBox().flex.direction) && height.isAutoLike()) {
                    const int before = getHeight();
                    int target = 0;
                    if(isFlexContainer()) {
                        const FlexContainerStyle& flex = box.flex;
                        // How many lines a wrapping row needs depends on its width, so the real
                        // layout is run and its height read back.
                        if(!isColumn(flex.direction) && flex.wrap != FlexWrap::NoWrap && m_rect.isValid()) {
                            layoutFlex();
                            target = getHeight();
                        } else {
                            int sum = 0, tallest = 0, count = 0;
                            for(const UIWidgetPtr& child : m_children) {
                                if(child->m_display == DisplayNone || child->getHtmlBox().position == PositionType::Absolute)
                                    continue;
                                sum += outerHeight(*child);
                                tallest = std::max(tallest, outerHeight(*child));
                                ++count;
                            }
                            // Columns add up and rows take the tallest child: three children of 20
                            // with a row gap of 5 give 70 before padding.
                            target = isColumn(flex.direction) ? sum + (count >= 2 ? (count - 1) * std::max(flex.rowGap, 0) : 0) : tallest;
                            target = std::max(0, target + vpads);
                        }
                        // With nothing to measure, the present height is kept, or the text's
                        // height is used if there is no valid rectangle yet.
                        if(target == 0)
                            target = m_rect.isValid() ? getHeight() : (!getText().empty() ? std::max(0, box.textSize.height() + vpads) : 0);
                    } else {
                        int contentWidth = 0, contentHeight = 0;
                        measureHtmlContent(contentWidth, contentHeight);
                        target = contentHeight + vpads;
                        if(contentHeight == 0 && !getText().empty())
                            target = box.textSize.height() + vpads;
                    }
                    resizeHeight(std::abs(target - before) >= 2 ? target : before);
                    record(height, getHeight());
                } else {
                    availableHeight = reference->getHeight();
                    if(availableHeight >= 0 && !absolute)
                        availableHeight -= reference->m_padding.top + reference->m_padding.bottom;
                }
            }
            if(availableWidth >= 0 || availableHeight >= 0)
                applyAvailableSize(availableWidth, availableHeight);
        }
    }

    if(absolute)
        if(const UIWidgetPtr block = html::containingBlockOf(*this))
            placeAbsolutely(*block);

    if(!m_children.empty() || !getText().empty()) {
        const bool widthToMeasure = width.dirty && width.unit == SizeUnit::FitContent && !ofThisGeneration(width);
        const bool heightToMeasure = height.dirty && height.unit == SizeUnit::FitContent && !ofThisGeneration(height);
        // The call is made for its effect on the widget's own size; the two locals are not read
        // afterwards.
        if((widthToMeasure || heightToMeasure) && !isFlexContainer()) {
            int contentWidth = 0, contentHeight = 0;
            measureHtmlContent(contentWidth, contentHeight);
        }
        if(isFlexContainer()) {
            layoutFlex();
            width.dirty = height.dirty = false;
        } else {
            if(m_display == DisplayTable) {
                // The table layout comes first, so that the column widths are fitted to the result
                // and set last.
                updateTableLayout();
                fitTableColumns();
            } else if(isTablePart(m_display)) {
                // Only the nearest table is laid out again; a table around that one is not
                // touched.
                for(UIWidgetPtr ancestor = m_parent; ancestor; ancestor = ancestor->m_parent)
                    if(ancestor->m_display == DisplayTable) {
                        ancestor->updateTableLayout();
                        break;
                    }
            }
            if(!getText().empty())
                updateText();
        }
    } else
        width.dirty = height.dirty = false;
}

// Insets end up as the widget's margins. The block's size must be known first, because percentages
// and the far sides are computed from it.
void UIWidget::placeAbsolutely(UIWidget& block)
{
    HtmlBox& box = getHtmlBox();
    // A block in the middle of its flex pass is not updated, as that would enter the pass again.
    if(!block.getHtmlBox().flexLayoutRunning)
        block.updateHtmlSize();
    const int cw = std::max(block.getWidth(), 0);
    const int ch = std::max(block.getHeight(), 0);
    const auto given = [&](Inset side) { return box.insets[side].unit != SizeUnit::Auto; };
    // The arrays of insets, margins and offsets share the index order of Inset: top, right,
    // bottom, left.
    int offsets[4];
    for(int side = Top; side <= Left; ++side)
        offsets[side] = resolveInset(box.insets[side], side == Left || side == Right ? cw : ch);

    // One axis: the size from both insets or the content, clamped, and the far inset that follows.
    // The style margins stay apart from the offsets, so that a second run gives the same result.
    const auto axis = [&](bool horizontal) {
        SizeRule& rule = horizontal ? box.width : box.height;
        const Inset near = horizontal ? Left : Top;
        const Inset far = horizontal ? Right : Bottom;
        const int extent = horizontal ? cw : ch;
        const int margins = horizontal ? box.styleMargins[Left] + box.styleMargins[Right] : box.styleMargins[Top] + box.styleMargins[Bottom];
        int size = horizontal ? getWidth() : getHeight();
        if(size < 0)
            size = rule.computed;
        // In a block of 300 with left 20 and right 30, an auto width without margins becomes 250.
        // A fixed width of 100 keeps left and turns right into 180, so the near side wins. With an
        // inset missing, an auto size comes from the content.
        const bool both = given(near) && given(far);
        if(rule.isAutoLike() && both)
            size = std::max(0, extent - margins - offsets[near] - offsets[far]);
        else if(rule.isAutoLike()) {
            int contentWidth = 0, contentHeight = 0;
            measureHtmlContent(contentWidth, contentHeight);
            size = std::max(0, horizontal ? contentWidth : contentHeight);
        } else if(both)
            offsets[far] = extent - margins - offsets[near] - size;
        const int minimum = horizontal ? getMinWidth() : getMinHeight();
        const int maximum = horizontal ? getMaxWidth() : getMaxHeight();
        int limited = size;
        // Limits below 1 count as not set. The maximum is applied last and wins over a larger
        // minimum.
        if(minimum >= 1 || maximum >= 1) {
            limited = std::max(minimum, limited);
            if(maximum >= 1)
                limited = std::min(limited, maximum);
        }
        // A limited size moves the far side again: with 250 cut to 150 in a block of 300 and left
        // 20, right becomes 130.
        if(limited != size && both)
            offsets[far] = extent - margins - offsets[near] - limited;
        if(horizontal ? limited != getWidth() : limited != getHeight()) {
            if(horizontal)
                resizeWidth(limited);
            else
                resizeHeight(limited);
        }
    };
    // Margins other than the offsets applied last were set by a style since.
    const int current[4] = {m_margin.top, m_margin.right, m_margin.bottom, m_margin.left};
    if(!box.offsetsApplied || !std::equal(std::begin(current), std::end(current), std::begin(box.appliedOffsets)))
        std::copy(std::begin(current), std::end(current), std::begin(box.styleMargins));
    // The width goes first, because the content height measured for the second axis depends on it.
    axis(true);
    axis(false);
    // Sides without an inset get 0 and negative offsets are raised to 0. The values are stored as
    // applied, so that the next run can tell them from margins set by a style.
    for(int side = Top; side <= Left; ++side)
        box.appliedOffsets[side] = given(Inset(side)) ? std::max(offsets[side], 0) : 0;
    box.offsetsApplied = true;
    setMarginTop(box.appliedOffsets[Top]);
    setMarginRight(box.appliedOffsets[Right]);
    setMarginBottom(box.appliedOffsets[Bottom]);
    setMarginLeft(box.appliedOffsets[Left]);
}

// Resolves percentage and filling sizes against the given inner size and passes the result down to
// the children that depend on it. A negative value means that the axis is unknown.
void UIWidget::applyAvailableSize(int availableWidth, int availableHeight)
{
    HtmlBox& box = getHtmlBox();
    const bool flexItem = m_parent && m_parent->isFlexContainer() && box.position != PositionType::Absolute;
    bool changed = false;
    SizeRule& width = box.width;
    if(availableWidth >= 0) {
        const bool percent = width.dirty && width.unit == SizeUnit::Percent && !ofThisGeneration(width);
        // A block-level auto width is filled even if it was already resolved in this generation,
        // so that a later change of the parent's width still reaches it. Flex items are excluded,
        // since their container sizes them.
        const bool fill = !flexItem && width.unit == SizeUnit::Auto
            && (isBlockLevelDisplay(m_display) || (width.dirty && !ofThisGeneration(width)));
        if(percent || fill) {
            const int target = percent ? int(std::lround(width.value / 100.0 * availableWidth)) : availableWidth;
            resizeWidth(target);
            record(width, target);
            changed = true;
        }
    }
    SizeRule& height = box.height;
    if(availableHeight >= 0 && height.dirty && height.unit == SizeUnit::Percent && !ofThisGeneration(height)) {
        const int target = int(std::lround(height.value / 100.0 * availableHeight));
        resizeHeight(target);
        record(height, target);
        changed = true;
    }
    // Without a change the children's reference sizes are the same, and the children of a flex
    // container are sized by its own pass.
    if(!changed || isFlexContainer())
        return;
    const int innerWidth = std::max(0, getWidth() - m_padding.left - m_padding.right);
    const int innerHeight = std::max(0, getHeight() - m_padding.top - m_padding.bottom);
    for(const UIWidgetPtr& child : UIWidgetList(m_children)) {
        const HtmlBox& childBox = child->getHtmlBox();
        // A child with a pixel width and no percentage height ends the descent, as nothing in it
        // depends on this size.
        if(childBox.width.unit == SizeUnit::Auto || childBox.width.unit == SizeUnit::Percent || childBox.height.unit == SizeUnit::Percent)
            child->applyAvailableSize(innerWidth, innerHeight);
    }
}

void UIWidget::clearHtmlAnchors()
{
    if(isDestroyed())
        return;
    if(const UIAnchorLayoutPtr layout = getAnchoredLayout())
        layout->removeAnchors(self());
}

// Looks for the style on the widget and then upwards through the table's parts, so a cell can take
// a value set on its row or table. The nearest value that is not empty wins, and an empty string
// means that none was found.
std::string UIWidget::lookupTableStyle(std::string_view name) const
{
    for(const UIWidget* widget = this; widget; widget = widget->m_parent.get()) {
        if(widget->isOnHtml())
            if(std::string value = widget->getHtmlBox().node->lookupStyleRule(name); !value.empty())
                return value;
        // The table itself is still asked, but the search ends there unless its own parent is a
        // table or table part as well.
        if(!widget->m_parent || (widget->m_parent->m_display < DisplayTable || widget->m_parent->m_display > DisplayTableCaption))
            break;
    }
    return {};
}
