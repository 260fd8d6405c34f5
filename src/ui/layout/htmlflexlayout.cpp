// The flexible-box layout of widgets built from HTML: items are ordered, broken into lines,
// grown or shrunk along the main axis, aligned on both axes, and the container may size itself
// to its content. Sizes are doubles until the rectangles are set.

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "foundation/log/logger.h"
#include "ui/html/htmlnode.h"
#include "ui/uiwidget.h"

namespace {

// Bounds how deeply flex containers may lay each other out, and with it the number of reset queues
// kept per thread.
constexpr int MaxFlexDepth = 32;
// Free space at or below this is spent.
constexpr double Epsilon = 0.1;
// Infinity lets a missing maximum take part in std::max and std::clamp like any other number. Code
// that must know whether there is a limit compares with it.
constexpr double Unlimited = std::numeric_limits<double>::infinity();

// The number of layoutFlex calls running on this thread. It also selects the reset queue in use,
// so it must change only together with the start and end of a pass.
thread_local int t_flexDepth = 0;

// The widgets queued for a size reset at one nesting level, in queueing order. An entry is
// live while `queued` holds its number: taking a widget out of the middle costs nothing.
struct SizeResetLevel
{
    // Holds the widgets alive, entries that are no longer live included, so the raw pointers used
    // as keys in `queued` stay valid until the flush.
    std::vector<std::pair<UIWidgetPtr, uint64_t>> widgets;
    std::unordered_map<const UIWidget*, uint64_t> queued;
    // Not set back by a flush, so an entry left from an earlier queueing cannot carry the number
    // of a newer one.
    uint64_t lastNumber{0};
};
// One slot for code outside a pass (depth 0) and one for each depth up to MaxFlexDepth. A nested
// pass therefore flushes its own widgets and leaves the outer pass's half-filled queue alone.
thread_local std::array<SizeResetLevel, MaxFlexDepth + 1> t_sizeResets;

SizeResetLevel& currentSizeResets()
{
    return t_sizeResets[size_t(std::clamp(t_flexDepth, 0, MaxFlexDepth))];
}

// The widget must already be held by a shared pointer, or shared_from_this throws. The cast is
// needed because that call yields a pointer to a base type.
UIWidgetPtr owned(UIWidget* widget)
{
    return std::static_pointer_cast<UIWidget>(widget->shared_from_this());
}

// The figures of one item in terms of the main axis (the direction items follow) and the cross
// axis. The sizes count the borders in, unlike a widget's own width and height: addItem puts
// borders onto measured sizes and setRects takes them off again.
struct FlexItem
{
    UIWidgetPtr widget; // held: measuring an item runs its handlers
    int index;
    int order;
    float grow;
    float shrink;
    AlignSelf align;
    // The starting size before the limits are applied. shrink weighs items by it, so it must stay
    // as it was while `main` changes.
    double basis;
    double main;
    double minMain, maxMain;
    double minCross, maxCross;
    double marginMainStart, marginMainEnd, marginCrossStart, marginCrossEnd;
    bool autoMainStart, autoMainEnd;
    // The main size that the rules or the measurement give, whatever flex-basis says. A container
    // that follows its content uses it as the least size of the item.
    double contentMain;
    double mainPos{0};
    double crossPos{0};
    double cross; // the final cross size
    // Decides both whether a row measures the height again and whether the item may stretch to its
    // line.
    bool crossAuto;
    // Set once the item has met its minimum or maximum; later rounds share the space among the
    // others.
    bool frozen{false};

    double outerMain() const { return marginMainStart + main + marginMainEnd; }
    double outerCross() const { return marginCrossStart + cross + marginCrossEnd; }
};

// One row or column of items. `cross` is the largest outer cross size among them, and `used` is
// the main length they are spread over, which may differ from the sum of their sizes.
struct FlexLine
{
    // Indexes into the pass's item list, in visual order.
    std::vector<size_t> items;
    double cross{0};
    double used{0};
};

// Null counts as no flex container, so callers can pass the parent of a detached widget.
bool isFlexContainer(const UIWidget* widget)
{
    return widget && (widget->getDisplay() == DisplayFlex || widget->getDisplay() == DisplayInlineFlex);
}

// Hidden and absolutely positioned children take no room in the lines.
bool isItem(const UIWidget& widget)
{
    return widget.getDisplay() != DisplayNone && widget.getHtmlBox().position != PositionType::Absolute;
}

int horizontalBorders(const UIWidget& widget)
{
    return widget.getBorderLeftWidth() + widget.getBorderRightWidth();
}

int verticalBorders(const UIWidget& widget)
{
    return widget.getBorderTopWidth() + widget.getBorderBottomWidth();
}

// The size passes of a widget's children, which wrap their text at its new width. A pass may run
// a handler that takes a child away: what is no longer its child is left alone.
void runChildSizePasses(UIWidget& widget)
{
    // Goes over a snapshot, so that a handler changing the child list does not disturb the loop.
    for(const UIWidgetPtr& child : widget.childrenSnapshot())
        if(child->getParent().get() == &widget && !child->isDestroyed())
            child->updateHtmlSize();
}

// Undeclared, or auto: a height declared "auto" is kept as fit-content.
bool unsetOrAuto(const SizeRule& rule)
{
    // Wider than SizeRule::isUnsetOrAuto: a height declared "fit-content" counts here as well.
    return !rule.declared || rule.isAutoLike();
}

// Undeclared or auto, a declared "auto" kept as fit-content included. An absolute box's auto size
// is its size pass's, from its insets or its content, and no flex pass measures it.
bool followsContent(const UIWidget& widget, const SizeRule& rule)
{
    // An absolute box whose size was never declared still follows its content, as its rule has the
    // unit Px and not fit-content.
    return rule.isUnsetOrAuto() && !(widget.getHtmlBox().position == PositionType::Absolute && rule.unit == SizeUnit::FitContent);
}

// An item's height of auto follows its content, which its children's passes laid out anew.
void fitHeightToContent(UIWidget& widget)
{
    // A declared length stays as it is. Without children there is nothing to measure, and the
    // height that the text gave is kept.
    if(!unsetOrAuto(widget.getHtmlBox().height) || !widget.hasChildren())
        return;
    int contentWidth = 0, contentHeight = 0;
    widget.measureHtmlContent(contentWidth, contentHeight);
    widget.resizeHeight(std::max(0, contentHeight + widget.getPaddingTop() + widget.getPaddingBottom()));
}

// The size pass of an item with one of its size rules standing in for the measurement.
void measureWithRule(UIWidget& widget, SizeRule& rule, const SizeRule& measured)
{
    const SizeRule kept = std::exchange(rule, measured);
    widget.updateHtmlSize();
    rule = kept;
}

bool isRow(FlexDirection direction)
{
    return direction == FlexDirection::Row || direction == FlexDirection::RowReverse;
}

// `inner` is the container's room on the same axis: 50 percent of 400 gives 200, and 0 when that
// room is not known yet. Rules that are neither declared pixels nor a percentage keep the measured
// size.
double resolve(const SizeRule& rule, double inner, double current)
{
    if(rule.isDeclaredPx())
        return rule.value;
    if(rule.unit == SizeUnit::Percent)
        return inner > 0 ? rule.value * inner / 100.0 : 0;
    return current;
}

// A limit of zero or less means that none is set, which becomes 0 for a minimum and infinity for a
// maximum.
double minOf(int limit) { return limit > 0 ? limit : 0; }
double maxOf(int limit) { return limit > 0 ? limit : Unlimited; }

// Settles the item's own choice against the container's and never returns Auto, so the placing
// code has no such case to handle. Baseline is treated as FlexStart.
AlignSelf effectiveAlign(AlignSelf self, AlignItems items)
{
    if(self != AlignSelf::Auto)
        return self == AlignSelf::Baseline ? AlignSelf::FlexStart : self;
    switch(items) {
        case AlignItems::FlexStart:
        case AlignItems::Baseline: return AlignSelf::FlexStart;
        case AlignItems::FlexEnd: return AlignSelf::FlexEnd;
        case AlignItems::Center: return AlignSelf::Center;
        default: return AlignSelf::Stretch;
    }
}

// The smallest positive inner width met walking up, stopping after the first ancestor sized
// in pixels or a percentage.
double ancestorsAvailableWidth(const UIWidget& container)
{
    double available = 0;
    for(UIWidgetPtr ancestor = container.getParent(); ancestor; ancestor = ancestor->getParent()) {
        const double inner = ancestor->getWidth() - ancestor->getPaddingLeft() - ancestor->getPaddingRight();
        // Zero stands for "nothing found yet". Ancestors without a positive inner width are passed
        // over, as they may not have been laid out.
        if(inner > 0 && (available <= 0 || inner < available))
            available = inner;
        const SizeRule& rule = ancestor->getHtmlBox().width;
        // An ancestor with a width of its own settles the room, whatever lies further out. With
        // inner widths of 300 (auto), 500 (declared pixels) and 200 going up, the result is 300
        // and the 200 is never looked at.
        if(rule.isDeclaredPx() || rule.unit == SizeUnit::Percent)
            break;
    }
    return available;
}

// Start offset and spacing of the items or lines of a flex distribution.
struct Spread
{
    double offset;
    double spacing;
};

// `free` is what remains after items and gaps, and count must be at least 1. For 60 free pixels,
// three items and no gap, SpaceBetween spaces them by 30, SpaceAround by 20 with 10 at the start,
// and SpaceEvenly uses 15 for both. Negative space moves FlexEnd and Center before the start edge,
// while the space modes treat it as 0.
Spread justify(JustifyContent mode, double free, size_t count, double gap)
{
    const double positive = std::max(free, 0.0);
    const double n = double(count);
    switch(mode) {
        case JustifyContent::FlexEnd: return {free, gap};
        case JustifyContent::Center: return {free * 0.5, gap};
        case JustifyContent::SpaceBetween: return {0, count > 1 ? positive / (n - 1) + gap : gap};
        case JustifyContent::SpaceAround: return {(positive / n + gap) * 0.5, positive / n + gap};
        case JustifyContent::SpaceEvenly: return {positive / (n + 1) + gap, positive / (n + 1) + gap};
        default: return {0, gap};
    }
}

// Holds the state of a single layout of one container. Each step reads what earlier steps left in
// the members, so an object is run once and the steps in run cannot change places freely.
class FlexPass
{
public:
    explicit FlexPass(UIWidget& container) : m_box(container), m_style(container.getHtmlBox().flex) {}

    void run()
    {
        setUpAxes();
        collectItems();
        // The later steps rely on at least one item: they divide by the number of lines and items,
        // and subtract one from it.
        if(m_items.empty()) {
            m_box.updateHtmlSize();
            return;
        }
        // The sort must be stable, because items of equal `order` keep the order of the children.
        // Indexes are sorted and the items stay put, so that m_items remains in child order.
        std::stable_sort(m_order.begin(), m_order.end(), [this](size_t a, size_t b) {
            return m_items[a].order < m_items[b].order;
        });
        breakLines();
        for(FlexLine& line : m_lines)
            flexLine(line);
        // Heights in a row depend on the widths that flexLine has just settled, and the lines can
        // be placed only when their heights are known.
        measureCrossSizes();
        placeLines();
        setRects();
        sizeContainer();
        // Comes after the rectangles are set, since the content of an item needs its final size.
        // Both steps use m_resized.
        relayoutChangedItems();
        // layoutFlex still marks this container as running, so a request for its flex layout made
        // from here returns at once.
        m_box.updateHtmlSize();
    }

private:
    // This and the helpers below translate main and cross into width and height. They read m_row,
    // so setUpAxes has to set it before calling them.
    double mainOf(const UIWidget& w) const { return m_row ? w.getWidth() : w.getHeight(); }
    double crossOf(const UIWidget& w) const { return m_row ? w.getHeight() : w.getWidth(); }
    double mainPadStart() const { return m_row ? m_box.getPaddingLeft() : m_box.getPaddingTop(); }
    double mainPadEnd() const { return m_row ? m_box.getPaddingRight() : m_box.getPaddingBottom(); }
    double crossPadStart() const { return m_row ? m_box.getPaddingTop() : m_box.getPaddingLeft(); }
    double crossPadEnd() const { return m_row ? m_box.getPaddingBottom() : m_box.getPaddingRight(); }
    const SizeRule& mainRule(const UIWidget& w) const { return m_row ? w.getHtmlBox().width : w.getHtmlBox().height; }
    const SizeRule& crossRule(const UIWidget& w) const { return m_row ? w.getHtmlBox().height : w.getHtmlBox().width; }
    int mainBorders(const UIWidget& w) const { return m_row ? horizontalBorders(w) : verticalBorders(w); }
    int crossBorders(const UIWidget& w) const { return m_row ? verticalBorders(w) : horizontalBorders(w); }

    void setUpAxes()
    {
        m_row = isRow(m_style.direction);
        m_reversed = m_style.direction == FlexDirection::RowReverse || m_style.direction == FlexDirection::ColumnReverse;
        // The gaps are named after what they separate: items in a row stand apart by the column
        // gap, and wrapped rows by the row gap.
        m_mainGap = m_row ? m_style.columnGap : m_style.rowGap;
        m_crossGap = m_row ? m_style.rowGap : m_style.columnGap;
        // The room for items is the container's size without its padding, never below 0 when the
        // padding is larger than the box.
        m_innerMain = std::max(0.0, mainOf(m_box) - mainPadStart() - mainPadEnd());
        m_innerCross = std::max(0.0, crossOf(m_box) - crossPadStart() - crossPadEnd());
        const double padsMain = mainPadStart() + mainPadEnd();
        // The container's limits include its padding. Taking it off makes them comparable with the
        // item sums in flexLine.
        m_minMain = std::max(0.0, minOf(m_row ? m_box.getMinWidth() : m_box.getMinHeight()) - padsMain);
        const double maxMain = maxOf(m_row ? m_box.getMaxWidth() : m_box.getMaxHeight());
        m_maxMain = maxMain == Unlimited ? Unlimited : std::max(0.0, maxMain - padsMain);

        const UIWidgetPtr parent = m_box.getParent();
        // A flex parent running along the same axis has already given this container its main
        // size. Measuring it by its content again would undo what the parent grew or shrank.
        const bool parentSizedIt = isFlexContainer(parent.get()) && isRow(parent->getHtmlBox().flex.direction) == m_row
            && mainOf(m_box) > 0;
        m_mainFollowsContent = followsContent(m_box, mainRule(m_box)) && !parentSizedIt;
        const bool blockRow = m_box.getDisplay() == DisplayFlex && m_row;
        // Two cases take their room from the ancestors: a block-level row of unset or auto width
        // outside a flex parent, and a wrapping row that has no inner width yet and could not tell
        // where to break.
        if((blockRow && !isFlexContainer(parent.get()) && followsContent(m_box, m_box.getHtmlBox().width))
           || (m_row && m_style.wrap != FlexWrap::NoWrap && m_innerMain <= 0)) {
            // With an ancestor's inner width of 500, margins of 10 on both sides and padding of 5
            // on both, 470 remain. Negative margins add no room.
            const double available = ancestorsAvailableWidth(m_box) - std::max(0, m_box.getMarginLeft())
                - std::max(0, m_box.getMarginRight()) - m_box.getPaddingLeft() - m_box.getPaddingRight();
            if(available > 0)
                m_innerMain = available;
            // With no width of its own, the row is as wide as the room it lays its items out in.
            m_fillsAvailable = blockRow && !isFlexContainer(parent.get()) && available > 0 && !m_box.getHtmlBox().width.declared;
            // The width is now settled from outside, so neither flexLine nor sizeContainer may
            // derive it from the items.
            m_mainFollowsContent = false;
        }
        // Inside a flex parent a positive cross size is taken as given by that parent. Without one
        // the content has to supply it.
        m_crossFollowsContent = followsContent(m_box, crossRule(m_box))
            && (!isFlexContainer(parent.get()) || crossOf(m_box) <= 0);
    }

    void collectItems()
    {
        int index = 0;
        // Measuring may run handlers that change the children, so the loop walks a snapshot whose
        // pointers also keep the widgets alive.
        for(const UIWidgetPtr& child : m_box.childrenSnapshot()) {
            const int childIndex = index++;
            if(!isItem(*child))
                continue;
            measureItem(*child);
            // The child may have been destroyed, moved, hidden or made absolute by its own
            // measurement, so both tests are made again before its figures are read.
            if(!stillItem(*child) || !isItem(*child))
                continue;
            addItem(child, childIndex);
        }
    }

    // The item's size pass, which measures an auto main size. A nested container is measured by
    // its own pass only while it has no main size yet: the cross measurement and the nested
    // layout lay it out again, and a third pass on every level made the work grow exponentially
    // with the depth. A stretched item of a column without wrap is measured at the width it is to
    // take instead: that pass alone gives what the two would. An undeclared size is the widget's
    // own and is not measured.
    void measureItem(UIWidget& child)
    {
        // A nested container that already has a main size is not measured here.
        if(isFlexContainer(&child) && mainOf(child) > 0)
            return;
        // The plain size pass serves rows, wrapping columns, columns of unknown width, and items
        // that have a width of their own or do not stretch.
        if(m_row || m_style.wrap != FlexWrap::NoWrap || m_innerCross <= 0 || !crossIsAuto(child)
           || effectiveAlign(child.getHtmlBox().flexItem.alignSelf, m_style.alignItems) != AlignSelf::Stretch) {
            child.updateHtmlSize();
            return;
        }
        const double margins = child.getMarginLeft() + child.getMarginRight();
        // The widget's width leaves out its borders. An inner width of 300 with margins of 10 and
        // 10 and borders of 1 and 1 gives 278.
        const int stretched = std::max(0, int(std::lround(m_innerCross - margins))) - horizontalBorders(child);
        child.resizeWidth(stretched);
        if(SizeRule& height = child.getHtmlBox().height; unsetOrAuto(height))
            height.dirty = true;
        // The descendants' auto and percentage sizes must be marked for measuring before the size
        // pass below runs, or it could reuse sizes that belong to the old width.
        UIWidget::queueSizeReset(owned(&child));
        UIWidget::flushSizeResets();
        // The fixed width stands in for the item's own rule, so that the pass wraps the content at
        // the stretched width. The rule itself is restored afterwards.
        measureWithRule(child, child.getHtmlBox().width, {SizeUnit::Px, stretched});
    }

    // The element's declared size on the cross axis, absent or "auto", or an auto rule.
    bool crossIsAuto(const UIWidget& child) const
    {
        // An unset or auto rule answers at once. Otherwise the element's style is asked, because
        // the rule may hold a length although the style says "auto" or nothing. A widget without
        // an element has only its rule.
        if(crossRule(child).isUnsetOrAuto())
            return true;
        const HtmlNodePtr& node = child.getHtmlNode();
        if(!node)
            return false;
        const std::string declared = node->lookupStyleRule(m_row ? "height" : "width");
        return declared.empty() || declared == "auto";
    }

    // Turns a measured child into the figures of the pass. It reads the child's current size, so
    // measureItem has to come first.
    void addItem(const UIWidgetPtr& child, int childIndex)
    {
        const HtmlBox& box = child->getHtmlBox();
        const FlexItemStyle& style = box.flexItem;
        FlexItem item{};
        item.widget = child;
        item.index = childIndex;
        item.order = style.order;
        // Negative factors count as 0, which keeps the sums in grow and shrink from going
        // negative.
        item.grow = std::max(0.0f, style.grow);
        item.shrink = std::max(0.0f, style.shrink);
        item.align = effectiveAlign(style.alignSelf, m_style.alignItems);
        // Borders are added to the measured size only. A declared pixel or percentage size is used
        // as it stands, with the borders inside it.
        const double main = resolve(mainRule(*child), m_innerMain, mainOf(*child) + mainBorders(*child));
        const double cross = resolve(crossRule(*child), m_innerCross, crossOf(*child) + crossBorders(*child));
        // An explicit basis replaces the size rule. A percentage needs the container's inner size
        // and gives 0 without one; Auto and Content both start from the main size.
        if(style.basisKind == FlexBasisKind::Px)
            item.basis = style.basis;
        else if(style.basisKind == FlexBasisKind::Percent)
            item.basis = m_innerMain > 0 ? style.basis * m_innerMain / 100.0 : 0;
        else
            item.basis = main;
        item.minMain = minOf(m_row ? child->getMinWidth() : child->getMinHeight());
        item.maxMain = maxOf(m_row ? child->getMaxWidth() : child->getMaxHeight());
        item.minCross = minOf(m_row ? child->getMinHeight() : child->getMinWidth());
        item.maxCross = maxOf(m_row ? child->getMaxHeight() : child->getMaxWidth());
        // std::clamp requires its upper bound to be no smaller than the lower one. Raising the
        // maximum to the minimum ensures that and lets the minimum win where the two conflict,
        // here and in the other clamps of the pass.
        item.main = std::clamp(item.basis, item.minMain, std::max(item.minMain, item.maxMain));
        item.cross = std::clamp(cross, item.minCross, std::max(item.minCross, item.maxCross));
        item.contentMain = main;
        item.crossAuto = crossIsAuto(*child);
        item.marginMainStart = m_row ? child->getMarginLeft() : child->getMarginTop();
        item.marginMainEnd = m_row ? child->getMarginRight() : child->getMarginBottom();
        item.marginCrossStart = m_row ? child->getMarginTop() : child->getMarginLeft();
        item.marginCrossEnd = m_row ? child->getMarginBottom() : child->getMarginRight();
        item.autoMainStart = m_row ? box.marginLeftAuto : box.marginTopAuto;
        item.autoMainEnd = m_row ? box.marginRightAuto : box.marginBottomAuto;
        // In a reversed direction items are laid from the far edge, so the right or bottom margin
        // is the one met first. The swap lets flexLine treat "start" alike in both directions.
        if(m_reversed) {
            std::swap(item.marginMainStart, item.marginMainEnd);
            std::swap(item.autoMainStart, item.autoMainEnd);
        }
        // Pushed before the item itself, so the size of the list is the index the item is about to
        // get.
        m_order.push_back(m_items.size());
        m_items.push_back(std::move(item));
    }

    void breakLines()
    {
        // There is always a current line, which receives the first item however large it is.
        m_lines.emplace_back();
        double used = 0;
        for(const size_t i : m_order) {
            FlexLine& line = m_lines.back();
            const double outer = m_items[i].outerMain();
            // The first item of a line always fits, and without a known inner size no line is
            // broken. Half a pixel is forgiven for rounding. With 300 pixels, a gap of 10 and
            // items of 100, two items take 210; the third would need 320 and starts a new line.
            const bool fits = line.items.empty() || m_innerMain <= 0 || used + m_mainGap + outer - 0.5 <= m_innerMain;
            if(m_style.wrap != FlexWrap::NoWrap && !fits) {
                m_lines.emplace_back();
                used = 0;
            }
            // Fetched again because the last line may be a new one, and adding it may have moved
            // the lines in memory.
            FlexLine& current = m_lines.back();
            used += (current.items.empty() ? 0 : m_mainGap) + outer;
            current.items.push_back(i);
        }
        // A first estimate from the collected sizes. Rows repeat it in measureCrossSizes once the
        // heights are final.
        for(FlexLine& line : m_lines)
            computeLineCross(line);
    }

    void computeLineCross(FlexLine& line) const
    {
        line.cross = 0;
        for(const size_t i : line.items)
            line.cross = std::max(line.cross, m_items[i].outerCross());
    }

    double outerSum(const FlexLine& line) const
    {
        double sum = 0;
        for(const size_t i : line.items)
            sum += m_items[i].outerMain();
        // There is one gap fewer than items. The line must not be empty, as the unsigned size
        // would wrap around.
        return sum + m_mainGap * double(line.items.size() - 1);
    }

    // Settles the main sizes of one line and then the main positions. The sum is taken anew after
    // each step, since margins and sizes may have changed in between.
    void flexLine(FlexLine& line)
    {
        if(m_mainFollowsContent) {
            for(const size_t i : line.items) {
                FlexItem& item = m_items[i];
                // When the container is to be as large as its content, a small basis must not make
                // the item smaller than that content. With a basis of 0 and a content width of 80
                // the item counts as 80, within its own limits.
                item.main = std::max(item.main, std::clamp(item.contentMain, item.minMain, std::max(item.minMain, item.maxMain)));
            }
            // The container's limits may make the line longer or shorter than its items, and the
            // steps below then grow or shrink them to fit.
            line.used = std::clamp(outerSum(line), m_minMain, std::max(m_minMain, m_maxMain));
        } else {
            line.used = m_innerMain;
        }
        const double free = spreadOverAutoMargins(line, line.used - outerSum(line));
        if(free > Epsilon)
            grow(line, free);
        else if(free < 0)
            shrink(line, -free);
        // What grow or shrink could not use up, for instance because no item has a factor or all
        // met their limits. It may be negative, and the items then overflow.
        const double remaining = line.used - outerSum(line);
        const Spread spread = justify(m_style.justify, remaining, line.items.size(), m_mainGap);
        // A reversed line starts its pen at the far end and moves back. In a line of 300 without
        // offset, margins or gap, an item of 100 lands at 200 and the next one ends there.
        double pen = m_reversed ? line.used - spread.offset : spread.offset;
        for(const size_t i : line.items) {
            FlexItem& item = m_items[i];
            if(m_reversed) {
                item.mainPos = pen - item.marginMainStart - item.main;
                pen -= item.outerMain() + spread.spacing;
            } else {
                item.mainPos = pen + item.marginMainStart;
                pen += item.outerMain() + spread.spacing;
            }
        }
    }

    // Positive free space goes to the line's auto main margins in equal shares; what is left.
    double spreadOverAutoMargins(const FlexLine& line, double free)
    {
        // Negative space is handed back unchanged, so that the caller can shrink the items by it.
        if(free <= 0)
            return free;
        int margins = 0;
        for(const size_t i : line.items)
            margins += int(m_items[i].autoMainStart) + int(m_items[i].autoMainEnd);
        if(margins == 0)
            return free;
        // With 60 free pixels and three auto margins each gets 20. The share is added to the
        // item's margins, so outerSum counts it from then on and justify finds that space gone.
        const double share = free / margins;
        for(const size_t i : line.items) {
            FlexItem& item = m_items[i];
            item.marginMainStart += item.autoMainStart ? share : 0;
            item.marginMainEnd += item.autoMainEnd ? share : 0;
        }
        return 0;
    }

    // Works in rounds, because an item stopped by its maximum leaves space for the others. Take
    // 100 free pixels and two items of factor 1, the first with room for 20 more: the first takes
    // 20 and freezes, the second takes 50, and a second round gives it the last 30. A round that
    // freezes nothing has given out its space and ends the loop.
    void grow(const FlexLine& line, double free)
    {
        bool froze = true;
        while(froze && free > Epsilon) {
            froze = false;
            double sum = 0;
            for(const size_t i : line.items)
                sum += m_items[i].frozen ? 0 : m_items[i].grow;
            if(sum <= 0)
                break;
            // The shares of a round are worked out from the space at its start. Using the
            // shrinking `free` would favour the items that come first.
            const double start = free;
            for(const size_t i : line.items) {
                FlexItem& item = m_items[i];
                if(item.frozen)
                    continue;
                double added = item.grow * (start / sum);
                if(item.main + added > item.maxMain) {
                    added = item.maxMain - item.main;
                    item.frozen = froze = true;
                }
                item.main += added;
                free -= added;
                if(free <= Epsilon)
                    break;
            }
        }
    }

    // The counterpart of grow, with each item giving up space in proportion to its shrink factor
    // times its basis. To remove 60 from bases of 200 and 100 with factor 1, the items lose 40 and
    // 20. An item that reaches its minimum freezes, and another round takes the rest from the
    // others.
    void shrink(const FlexLine& line, double amount)
    {
        bool froze = true;
        while(froze && amount > Epsilon) {
            froze = false;
            double sum = 0;
            for(const size_t i : line.items)
                sum += m_items[i].frozen ? 0 : m_items[i].shrink * m_items[i].basis;
            // Nothing left can shrink, because the factors or bases are 0 or the items are frozen.
            // The line then stays too long.
            if(sum <= 0)
                break;
            const double start = amount;
            for(const size_t i : line.items) {
                FlexItem& item = m_items[i];
                if(item.frozen)
                    continue;
                double removed = item.shrink * item.basis * (start / sum);
                if(item.main - removed < item.minMain) {
                    removed = item.main - item.minMain;
                    item.frozen = froze = true;
                }
                item.main -= removed;
                amount -= removed;
                if(amount <= Epsilon)
                    break;
            }
        }
    }

    // In rows an item of auto height takes the height its new width gives it: a nested flex
    // container lays itself out at that width, any other item wraps its text and its children's.
    void measureCrossSizes()
    {
        if(!m_row)
            return;
        // The widths of all items are set first, then one flush marks their content, and only then
        // are heights measured. The pointers stay good because m_items no longer grows.
        std::vector<FlexItem*> measured;
        for(FlexItem& item : m_items) {
            if(!item.crossAuto)
                continue;
            UIWidget& widget = *item.widget;
            const int width = std::max(0, int(std::lround(item.main)) - horizontalBorders(widget));
            const bool changed = width != widget.getWidth();
            if(changed)
                widget.resizeWidth(width);
            UIWidget::queueSizeReset(item.widget);
            // An item whose width did not change keeps the height it has, unless it has none yet.
            // This spares most of the work when a layout is repeated.
            if(changed || widget.getHeight() <= 0)
                measured.push_back(&item);
        }
        UIWidget::flushSizeResets();
        for(FlexItem* flexItem : measured) {
            FlexItem& item = *flexItem;
            UIWidget& widget = *item.widget;
            // Measuring an earlier item may have run a handler that destroyed or moved this one.
            if(!stillItem(widget))
                continue;
            if(isFlexContainer(&widget)) {
                SizeRule& width = widget.getHtmlBox().width;
                // The width was settled by this row, so its mark is lifted while the nested
                // container lays itself out and put back afterwards.
                const bool dirty = std::exchange(width.dirty, false);
                widget.layoutFlex();
                width.dirty = dirty;
            } else {
                // The order matters: the text wraps at the new width, the children are sized in
                // it, and the height is then taken from the result.
                if(!widget.getText().empty())
                    widget.updateText();
                runChildSizePasses(widget);
                fitHeightToContent(widget);
            }
            const double height = widget.getHeight() + verticalBorders(widget);
            item.cross = std::clamp(height, item.minCross, std::max(item.minCross, item.maxCross));
        }
        for(FlexLine& line : m_lines)
            computeLineCross(line);
    }

    // Settles the cross size of the lines, shares out what is left by align-content, and gives the
    // items their cross positions.
    void placeLines()
    {
        double total = 0;
        for(const FlexLine& line : m_lines)
            total += line.cross;
        total += m_crossGap * double(m_lines.size() - 1);
        double space = m_innerCross;
        if(m_crossFollowsContent) {
            const double pads = crossPadStart() + crossPadEnd();
            const double minCross = std::max(0.0, minOf(m_row ? m_box.getMinHeight() : m_box.getMinWidth()) - pads);
            const double maxCross = maxOf(m_row ? m_box.getMaxHeight() : m_box.getMaxWidth());
            // The container will be as large as its lines, within its own limits. A maximum
            // smaller than the lines makes the free space negative.
            space = std::max(total, minCross);
            if(maxCross != Unlimited)
                space = std::min(space, std::max(0.0, maxCross - pads));
        } else if(m_lines.size() == 1) {
            // A single line fills a container of given cross size, so items are stretched and
            // centred against the container and not against the tallest item.
            m_lines.front().cross = m_innerCross;
            total = m_innerCross;
        }
        // Kept for sizeContainer, which adds the padding to it.
        m_linesCross = space;
        const double free = space - total;
        const double positive = std::max(free, 0.0);
        const double n = double(m_lines.size());
        Spread spread{0, double(m_crossGap)};
        switch(m_style.alignContent) {
            case AlignContent::Stretch:
                // Two lines with 40 pixels to spare become 20 larger each. When there is too
                // little room the lines keep their size.
                for(FlexLine& line : m_lines)
                    line.cross += positive / n;
                break;
            case AlignContent::FlexEnd: spread = {free, double(m_crossGap)}; break;
            case AlignContent::Center: spread = {free * 0.5, double(m_crossGap)}; break;
            case AlignContent::SpaceBetween:
                spread = {0, m_lines.size() > 1 ? m_crossGap + positive / (n - 1) : m_crossGap};
                break;
            case AlignContent::SpaceAround: spread = {(positive / n + m_crossGap) * 0.5, positive / n + m_crossGap}; break;
            case AlignContent::SpaceEvenly: spread = {positive / (n + 1) + m_crossGap, positive / (n + 1) + m_crossGap}; break;
            default: break;
        }
        double pen = spread.offset;
        // Places the items of a line at the pen and moves it on by the line and the spacing.
        const auto place = [&](const FlexLine& line) {
            for(const size_t i : line.items)
                alignItem(m_items[i], pen, line.cross);
            pen += line.cross + spread.spacing;
        };
        // Walking the lines backwards puts the last one at the top or left, while the order of
        // items within each line stays the same.
        if(m_style.wrap == FlexWrap::WrapReverse)
            std::for_each(m_lines.rbegin(), m_lines.rend(), place);
        else
            std::for_each(m_lines.begin(), m_lines.end(), place);
    }

    static void alignItem(FlexItem& item, double linePos, double lineCross)
    {
        const double available = std::max(0.0, lineCross - item.marginCrossStart - item.marginCrossEnd);
        // Stretching is for items without a cross size of their own. The others keep theirs, cut
        // down to the room the line leaves between their margins.
        if(item.align == AlignSelf::Stretch && item.crossAuto)
            item.cross = std::clamp(available, item.minCross, std::max(item.minCross, item.maxCross));
        else
            item.cross = std::min(item.cross, available);
        double offset = item.marginCrossStart;
        // In a line of 100, an item of 40 with a start margin of 10 begins at 60 for FlexEnd.
        // Centred it begins at 35, since the margin counts as part of what is centred.
        if(item.align == AlignSelf::FlexEnd)
            offset = lineCross - item.marginCrossEnd - item.cross;
        else if(item.align == AlignSelf::Center)
            offset = (lineCross - item.cross - item.marginCrossStart - item.marginCrossEnd) * 0.5 + item.marginCrossStart;
        item.crossPos = linePos + offset;
    }

    void setRects()
    {
        // The pass counts positions from the inside of the padding, while widget rectangles share
        // the container's own coordinates.
        const Point origin(m_box.getRect().x1 + m_box.getPaddingLeft(), m_box.getRect().y1 + m_box.getPaddingTop());
        for(FlexItem& item : m_items) {
            // An item a handler moved away during the measuring is no longer this row's.
            if(!stillItem(*item.widget))
                continue;
            // Each position is rounded from its exact value, so rounding errors do not add up
            // along the line.
            const int mainPos = int(std::lround(item.mainPos));
            const int crossPos = int(std::lround(item.crossPos));
            // The borders counted in so far come off here, because a widget's rectangle does not
            // include them.
            const int main = std::max(0, int(std::lround(item.main)) - mainBorders(*item.widget));
            const int cross = std::max(0, int(std::lround(item.cross)) - crossBorders(*item.widget));
            const Rect rect = m_row ? Rect(origin.x + mainPos, origin.y + crossPos, main, cross)
                                    : Rect(origin.x + crossPos, origin.y + mainPos, cross, main);
            const Size before = item.widget->getSize();
            item.widget->setRect(rect);
            // Compares the size the widget really has after setRect, which need not be the one
            // asked for. Null stands for an item that kept its size and needs no new layout.
            m_resized.push_back(item.widget->getSize() != before ? item.widget : nullptr);
        }
    }

    void sizeContainer()
    {
        bool changed = false;
        if(m_mainFollowsContent) {
            // With several lines the longest one decides the container's main size.
            double used = 0;
            for(const FlexLine& line : m_lines)
                used = std::max(used, line.used);
            changed |= setContainerSize(true, mainPadStart() + used + mainPadEnd());
        }
        else if(m_fillsAvailable)
            changed |= setContainerSize(true, mainPadStart() + m_innerMain + mainPadEnd());
        if(m_crossFollowsContent)
            changed |= setContainerSize(false, crossPadStart() + m_linesCross + crossPadEnd());
        const UIWidgetPtr parent = m_box.getParent();
        // A parent whose own pass measures this container reads the new size as it goes on.
        if(changed && parent && m_box.getHtmlBox().position != PositionType::Absolute
           && !parent->getHtmlBox().flexLayoutRunning) {
            // Only the parent's sizes that depend on its content are marked, as a declared size
            // would not change with this container.
            for(SizeRule* rule : {&parent->getHtmlBox().width, &parent->getHtmlBox().height})
                if(followsContent(*parent, *rule))
                    rule->dirty = true;
            // The parent is scheduled and not laid out at once, while this pass is still at work.
            parent->scheduleHtmlUpdate(HtmlPass::Size);
        }
    }

    bool setContainerSize(bool mainAxis, double size)
    {
        // True for the main axis of a row and for the cross axis of a column, the two cases that
        // set a width.
        const bool horizontal = mainAxis == m_row;
        int value = std::max(0, int(std::lround(size)));
        const int minimum = horizontal ? m_box.getMinWidth() : m_box.getMinHeight();
        const int maximum = horizontal ? m_box.getMaxWidth() : m_box.getMaxHeight();
        if(minimum >= 0)
            value = std::max(value, minimum);
        // Applied after the minimum, so the maximum wins if the two conflict.
        if(maximum > 0)
            value = std::min(value, maximum);
        const Rect old = m_box.getRect();
        if(horizontal)
            m_box.resizeWidth(value);
        else
            m_box.resizeHeight(value);
        // Compares rectangles and not the value asked for, so the parent is told only of a real
        // change.
        return m_box.getRect() != old;
    }

    // Items whose size changed lay out their content again at their new size; a moved item's
    // content follows it.
    void relayoutChangedItems()
    {
        // All changed items are queued before the one flush, so their descendants are marked for
        // measuring before the first item lays out its content.
        for(const UIWidgetPtr& widget : m_resized)
            if(widget && widget->hasChildren())
                UIWidget::queueSizeReset(widget);
        UIWidget::flushSizeResets();
        for(const UIWidgetPtr& widget : m_resized) {
            // Besides unchanged items, this skips those that a handler took away while earlier
            // ones were laid out.
            if(!widget || !widget->hasChildren() || !stillItem(*widget))
                continue;
            if(!isFlexContainer(widget.get())) {
                runChildSizePasses(*widget);
                continue;
            }
            HtmlBox& box = widget->getHtmlBox();
            // Both sizes are pinned in pixels while the nested container runs, so it arranges its
            // content inside the size given here instead of fitting itself to that content.
            // Afterwards it gets its own rules back for the next measurement.
            const SizeRule width = box.width, height = box.height;
            box.width = {SizeUnit::Px, widget->getWidth()};
            box.height = {SizeUnit::Px, widget->getHeight()};
            widget->layoutFlex();
            box.width = width;
            box.height = height;
        }
    }

    // Handlers run while items are measured may destroy an item or move it to another parent.
    bool stillItem(const UIWidget& widget) const { return !widget.isDestroyed() && widget.getParent().get() == &m_box; }

    // The pass holds references only, so the container must outlive it.
    UIWidget& m_box;
    const FlexContainerStyle& m_style;
    bool m_row{true};
    bool m_reversed{false};
    double m_mainGap{0}, m_crossGap{0};
    double m_innerMain{0}, m_innerCross{0};
    double m_minMain{0}, m_maxMain{Unlimited};
    double m_linesCross{0};
    bool m_mainFollowsContent{false};
    // Set for a row of undeclared width that took its room from the ancestors; sizeContainer then
    // makes the container that wide.
    bool m_fillsAvailable{false};
    bool m_crossFollowsContent{false};
    std::vector<FlexItem> m_items;
    std::vector<size_t> m_order;
    std::vector<FlexLine> m_lines;
    // One entry for each item that was given a rectangle, null where its size stayed the same.
    std::vector<UIWidgetPtr> m_resized;
};

} // namespace

void UIWidget::layoutFlex()
{
    // Measuring items and the container's own size pass can lead back here. The running pass
    // finishes the work, so the inner call has nothing to do.
    if(getHtmlBox().flexLayoutRunning)
        return;
    // Beyond the limit the container keeps its present layout, and the warning is the only sign of
    // it.
    if(t_flexDepth >= MaxFlexDepth) {
        g_logger.warning(fmt::format("LayoutFlex: maximum nesting depth ({}) exceeded, skipping layout", MaxFlexDepth));
        return;
    }
    // The destructor undoes the mark and the depth on every way out, an exception included. Left
    // set, the mark would block all later layouts of this container.
    struct Running
    {
        HtmlBox& box;
        explicit Running(HtmlBox& b) : box(b)
        {
            box.flexLayoutRunning = true;
            ++t_flexDepth;
        }
        ~Running()
        {
            --t_flexDepth;
            box.flexLayoutRunning = false;
        }
    } running(getHtmlBox());
    FlexPass(*this).run();
    // Runs while the depth is still raised, so it empties this pass's own queue. Entries left
    // there would otherwise wait for the next pass at the same depth.
    flushSizeResets();
}

void UIWidget::moveFlexItems(const Point& delta)
{
    // The pass would place them at the same offsets from the container's new origin (the flow
    // moves a container after its size pass laid it out). A script run by a move may change the
    // children: what is no longer an item here stays where it is.
    const ChildrenSnapshot items = childrenSnapshot();
    for(const UIWidgetPtr& item : items) {
        if(item->m_parent.get() != this || item->m_display == DisplayNone || item->getHtmlBox().position == PositionType::Absolute)
            continue;
        // A copy is moved and handed to setRect, so that the widget still has its old rectangle to
        // compare with the new one.
        Rect moved = item->m_rect;
        moved.translate(delta.x, delta.y);
        item->setRect(moved);
    }
}

// Keeps the queue free of widgets that lie below one another, because resetting a widget marks its
// whole subtree. Asking for a parent and then its child, or the other way round, leaves the parent
// as the one live entry.
void UIWidget::queueSizeReset(const UIWidgetPtr& widget)
{
    SizeResetLevel& level = currentSizeResets();
    if(!widget || widget->isDestroyed() || level.queued.contains(widget.get()))
        return;
    // A queued ancestor resets this one too.
    std::vector<const UIWidget*> ancestors;
    for(const UIWidget* parent = widget->m_parent.get(); parent; parent = parent->m_parent.get()) {
        if(level.queued.contains(parent))
            return;
        // Remembered for the slower search below, which uses them to tell where a walk upwards can
        // stop.
        ancestors.push_back(parent);
    }
    // Queued descendants go: the items of one container are siblings with small subtrees, so
    // they are sought below the widget unless its subtree outgrows the queue.
    if(!widget->m_children.empty() && !level.queued.empty()) {
        std::vector<const UIWidget*> descendants;
        std::vector<const UIWidget*> pending{widget.get()};
        // The search downwards may visit as many widgets as the queue has entries. With 5 queued
        // it gives up at the sixth, so a small queue never costs a walk through a large subtree.
        std::size_t budget = level.queued.size();
        bool searched = true;
        while(searched && !pending.empty()) {
            const UIWidget* node = pending.back();
            pending.pop_back();
            for(const UIWidgetPtr& child : node->m_children) {
                if(budget-- == 0) {
                    searched = false;
                    break;
                }
                if(level.queued.contains(child.get()))
                    descendants.push_back(child.get());
                pending.push_back(child.get());
            }
        }
        if(!searched) {
            // Each queued widget's parents walked up to the widget, or to where its own parents begin.
            const std::unordered_set<const UIWidget*> above(ancestors.begin(), ancestors.end());
            // The search that was broken off may have found some already, and the walk from the
            // queue finds all of them again.
            descendants.clear();
            for(const auto& [queued, number] : level.queued)
                for(const UIWidget* parent = queued->m_parent.get(); parent && !above.contains(parent); parent = parent->m_parent.get())
                    if(parent == widget.get()) {
                        // The widget is an ancestor of this queued one. Reaching one of the
                        // widget's own ancestors first shows that it lies in another branch, which
                        // ends the walk early.
                        descendants.push_back(queued);
                        break;
                    }
        }
        // Only the map entry goes; the one in the list turns stale and is skipped by the flush.
        // Erasing waits until here because the loop above runs over the same map.
        for(const UIWidget* descendant : descendants)
            level.queued.erase(descendant);
    }
    level.widgets.emplace_back(widget, ++level.lastNumber);
    level.queued.emplace(widget.get(), level.lastNumber);
}

void UIWidget::flushSizeResets()
{
    SizeResetLevel& level = currentSizeResets();
    // Both containers are taken out before any work, so the level is empty again at once and
    // anything queued from here on belongs to the next flush.
    const auto widgets = std::exchange(level.widgets, {});
    const auto queued = std::exchange(level.queued, {});
    for(const auto& [widget, number] : widgets) {
        const auto live = queued.find(widget.get());
        // A widget that was dropped and queued again has two entries in the list. The number lets
        // only the later one through, so it is reset once.
        if(live != queued.end() && live->second == number && !widget->isDestroyed())
            widget->resetChildAutoSizes();
    }
}

// Marks the sizes below this widget that depend on content or on a parent, and leaves the widget's
// own rules alone. Nothing is measured here; the marks take effect in later size passes. A list of
// pending widgets replaces recursion, so a deep tree does not use up the stack.
void UIWidget::resetChildAutoSizes()
{
    std::vector<UIWidget*> pending{this};
    while(!pending.empty()) {
        UIWidget* widget = pending.back();
        pending.pop_back();
        for(const UIWidgetPtr& child : widget->m_children) {
            // A hidden or destroyed child is passed over together with everything below it.
            if(child->isDestroyed() || child->m_display == DisplayNone)
                continue;
            // Percentages are marked too, as they change with the size of the parent.
            for(SizeRule* rule : {&child->getHtmlBox().width, &child->getHtmlBox().height})
                if(followsContent(*child, *rule) || rule->unit == SizeUnit::Percent)
                    rule->dirty = true;
            // Children of fixed size are entered as well, since widgets further down may still
            // follow their content.
            pending.push_back(child.get());
        }
    }
}
