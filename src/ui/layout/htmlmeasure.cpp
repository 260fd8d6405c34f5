// Content measurement of widgets built from HTML, and the fitting of a table's columns to its width.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "ui/html/htmlnode.h"
#include "ui/uiwidget.h"

namespace {

// Works out how much room a widget's children need and shares a table's width among its columns.
// measureHtmlContent walks the children in order, stacks blocks, puts the rest side by side on
// lines and recurses into children whose size is not settled; it then sizes the widget itself
// where its own rules are still open. The generation stamped on a rule keeps that last step from
// running twice in one update. fitTableColumns starts from the table's current width, so the table
// must be sized first, and ends by resizing the cells.
bool stacks(DisplayType display)
{
    switch(display) {
        case DisplayBlock:
        case DisplayFlex:
        case DisplayGrid:
        case DisplayTable:
        case DisplayTableRowGroup:
        case DisplayTableHeaderGroup:
        case DisplayTableFooterGroup:
        case DisplayTableRow:
        case DisplayTableCaption:
        case DisplayListItem: return true;
        default: return false;
    }
}

// Percentages count too: one that no reference size has resolved by the time the widget is
// measured takes the content size instead.
bool unresolvedAuto(const SizeRule& rule)
{
    return rule.dirty && (rule.isAutoLike() || rule.unit == SizeUnit::Percent) && rule.generation != html::updateGeneration();
}

// Rows of a table: its own and those of its row groups.
std::vector<UIWidget*> tableRows(const UIWidget& table)
{
    std::vector<UIWidget*> rows;
    // Only one level of row groups is opened, so rows of a table nested in a cell stay out. The
    // range test relies on the group displays being neighbours in the enum.
    for(const UIWidgetPtr& child : table.getChildren()) {
        if(child->getDisplay() == DisplayTableRow)
            rows.push_back(child.get());
        else if(child->getDisplay() >= DisplayTableRowGroup && child->getDisplay() <= DisplayTableFooterGroup)
            for(const UIWidgetPtr& row : child->getChildren())
                if(row->getDisplay() == DisplayTableRow)
                    rows.push_back(row.get());
    }
    return rows;
}

std::vector<UIWidget*> rowCells(const UIWidget& row)
{
    std::vector<UIWidget*> cells;
    for(const UIWidgetPtr& child : row.getChildren())
        if(child->getDisplay() == DisplayTableCell)
            cells.push_back(child.get());
    return cells;
}

} // namespace

// Both parameters are read and written: width is raised to the widest line or block, height grows
// by the content's height, and neither receives this widget's padding. The call may also resize
// the widget, so a caller that needs the old size must read it first.
void UIWidget::measureHtmlContent(int& width, int& height)
{
    const bool flex = isFlexContainer();
    const bool rowFlex = flex && (getHtmlBox().flex.direction == FlexDirection::Row || getHtmlBox().flex.direction == FlexDirection::RowReverse);
    const int gap = flex ? std::max(rowFlex ? getHtmlBox().flex.columnGap : getHtmlBox().flex.rowGap, 0) : 0;

    int64_t maxWidth = 0, totalHeight = 0;
    int64_t lineWidth = 0, lineHeight = 0;
    bool lineOpen = false;
    bool first = true;
    // Ends a run of side-by-side children. Items of 30x10 and 50x20 form a line of 80x20; a block
    // of 60x15 after them brings the total to 80x35. Lines are not wrapped here, only a stacked
    // child or the end closes one.
    const auto closeLine = [&] {
        if(!lineOpen)
            return;
        totalHeight += lineHeight;
        maxWidth = std::max(maxWidth, lineWidth);
        lineWidth = lineHeight = 0;
        lineOpen = false;
    };

    // A block of auto width fills a block whose width is known: it is measured at that width, so
    // that its text wraps there, rather than at the width of its content. Flex items do not fill.
    const int innerWidth = getWidth() - m_padding.left - m_padding.right;
    const bool fillsKnownWidth = !flex && getHtmlBox().width.unit != SizeUnit::FitContent && innerWidth > 0;

    // The loop runs over a copy, because sizing a child can run layout that changes m_children.
    for(const UIWidgetPtr& child : UIWidgetList(m_children)) {
        const HtmlBox& box = child->getHtmlBox();
        if(box.floating != FloatType::NoFloat || box.position == PositionType::Absolute)
            continue;
        if(box.node && box.node->type == HtmlNodeType::Text)
            child->updateHtmlSize();
        const bool fills = fillsKnownWidth && box.width.unit == SizeUnit::Auto && isBlockLevelDisplay(child->m_display)
            && !child->isFlexContainer();
        // The -1 leaves the height axis alone, as the height is what is being measured.
        if(fills)
            child->applyAvailableSize(innerWidth, -1);

        Size measured(0, 0);
        const bool widthKnown = child->m_rect.isValid() || box.width.computed >= 0;
        const bool heightKnown = child->m_rect.isValid() || box.height.computed >= 0;
        // A settled child is taken at its present size without descending into it.
        const bool settled = widthKnown && heightKnown && !unresolvedAuto(box.width) && !unresolvedAuto(box.height)
            && (child->m_display == DisplayNone || child->m_display == DisplayBlock || child->m_display > DisplayTableCaption);
        if(!settled) {
            if(child->hasChildren()) {
                SizeRule& rule = child->getHtmlBox().width;
                // Under fit-content the nested call does not stretch grandchildren to the child's
                // old width, and text below it keeps its own width. Putting the copy back also
                // drops whatever that call recorded in the width rule.
                const SizeRule kept = rule;
                if(!fills)
                    rule.unit = SizeUnit::FitContent;
                int w = 0, h = 0;
                child->measureHtmlContent(w, h);
                child->getHtmlBox().width = kept;
                // A flex child already in its own layout pass must not be entered a second time.
                if(child->isFlexContainer() && !child->getHtmlBox().flexLayoutRunning)
                    child->layoutFlex();
                measured = Size(std::max(w, child->getWidth()), std::max(h, child->getHeight()));
            } else if(!child->getText().empty())
                measured = box.textSize;
        }
        const int childWidth = child->m_rect.isValid() ? std::max(child->getWidth(), measured.width())
                                                        : (box.width.computed >= 0 ? box.width.computed : measured.width());
        const int childHeight = child->m_rect.isValid() ? std::max(child->getHeight(), measured.height())
                                                         : (box.height.computed >= 0 ? box.height.computed : measured.height());
        // Negative margins may pull the outer size down to 0 but not below: a width of 10 with
        // margins of -8 and -8 counts as 0.
        const int64_t outerWidth = std::max<int64_t>(0, int64_t(childWidth) + child->m_margin.left + child->m_margin.right);
        const int64_t outerHeight = std::max<int64_t>(0, int64_t(childHeight) + child->m_margin.top + child->m_margin.bottom);

        const bool stacked = flex ? !rowFlex : stacks(child->m_display);
        if(stacked) {
            closeLine();
            // The gap goes between items only: three column items of 20 with a gap of 5 take 70.
            // Skipped children leave first untouched, so they add no gap.
            if(!first)
                totalHeight += gap;
            totalHeight += outerHeight;
            maxWidth = std::max(maxWidth, outerWidth);
        } else {
            if(lineOpen)
                lineWidth += gap;
            lineWidth += outerWidth;
            lineHeight = std::max(lineHeight, outerHeight);
            lineOpen = true;
        }
        first = false;
    }
    closeLine();
    width = int(std::min<int64_t>(std::max<int64_t>(width, maxWidth), INT32_MAX));
    height = int(std::min<int64_t>(int64_t(height) + totalHeight, INT32_MAX));

    const auto resolveOwn = [&](SizeRule& rule, int64_t content, int pads, bool horizontal) {
        if(!unresolvedAuto(rule))
            return;
        // Here the padding is added, since the content sums leave it out. The stamp below makes a
        // later call in the same generation skip this rule.
        const int size = int(std::clamp<int64_t>(content + pads, 0, INT32_MAX));
        if(horizontal)
            resizeWidth(size);
        else
            resizeHeight(size);
        rule.computed = size;
        rule.generation = html::updateGeneration();
        rule.dirty = false;
    };
    resolveOwn(getHtmlBox().width, maxWidth, m_padding.left + m_padding.right, true);
    resolveOwn(getHtmlBox().height, totalHeight, m_padding.top + m_padding.bottom, false);
}

void UIWidget::fitTableColumns()
{
    const int64_t available = int64_t(getWidth()) - m_padding.left - m_padding.right;
    if(available <= 0)
        return;
    const std::vector<UIWidget*> rows = tableRows(*this);
    std::size_t columns = 0;
    for(const UIWidget* row : rows)
        columns = std::max(columns, rowCells(*row).size());
    if(columns < 1)
        return;

    std::vector<int64_t> fixed(columns, 0), percent(columns, 0);
    for(const UIWidget* row : rows) {
        const std::vector<UIWidget*> cells = rowCells(*row);
        for(std::size_t c = 0; c < std::min(columns, cells.size()); ++c) {
            const SizeRule& rule = cells[c]->getHtmlBox().width;
            // The rule's value already holds the cell's padding, and the padding is added again.
            if(rule.isDeclaredPx() && rule.value > 0)
                fixed[c] = std::max<int64_t>(fixed[c], int64_t(rule.value) + cells[c]->m_padding.left + cells[c]->m_padding.right);
            else if(rule.unit == SizeUnit::Percent && rule.value > 0)
                percent[c] = std::max<int64_t>(percent[c], rule.value);
        }
    }

    std::vector<int64_t> widths(columns, 0);
    int64_t given = 0;
    // A pixel width wins over a percentage in the same column. With 400 available, 25 percent
    // gives 100; a share that truncates to 0 makes the column count as unset below.
    for(std::size_t c = 0; c < columns; ++c) {
        if(fixed[c] > 0)
            widths[c] = fixed[c];
        else if(percent[c] > 0)
            widths[c] = std::max<int64_t>(available * percent[c] / 100, 0);
        given += widths[c];
    }
    const int64_t remainder = available - given;
    std::vector<std::size_t> unset;
    for(std::size_t c = 0; c < columns; ++c)
        if(widths[c] == 0)
            unset.push_back(c);
    if(!unset.empty() && remainder > 0) {
        const int64_t zeros = int64_t(unset.size());
        // A remainder of 100 over three unset columns gives 34, 33 and 33; a remainder of 2 gives
        // 1, 1 and 0. Without unset columns nothing is handed out, and declared columns are not
        // stretched.
        const int64_t share = remainder / zeros;
        const int64_t extra = share < 1 ? remainder : remainder % zeros;
        for(std::size_t i = 0; i < unset.size(); ++i)
            widths[unset[i]] = share + (int64_t(i) < extra ? 1 : 0);
    }

    int64_t sum = 0;
    for(const int64_t width : widths)
        sum += width;
    // Too wide a sum is scaled down in proportion, with at least 1 pixel per column. Truncation
    // can leave pixels over, and the minimum can use too many.
    if(sum > available) {
        for(int64_t& width : widths)
            width = std::max<int64_t>(1, int64_t(double(available) / double(sum) * double(width)));
        // For 10 available and widths of 100, 0 and 0, scaling gives 10, 1 and 1; the difference
        // of -2 is then taken from the first column in two rounds, which ends at 8, 1 and 1.
        int64_t difference = available;
        for(const int64_t width : widths)
            difference -= width;
        // One pass over the columns per pixel at most: with more columns than pixels the widths
        // stop at 1 and the rest is left over rather than looping for ever.
        for(std::size_t c = 0; difference != 0 && c < columns * 2; ++c) {
            int64_t& width = widths[c % columns];
            if(difference > 0) {
                ++width;
                --difference;
            } else if(width > 1) {
                --width;
                ++difference;
            }
        }
    }

    // A cell's resize runs its layout, whose handlers may take rows and cells away or destroy the
    // table: the rows and the cell being resized are held, and the pass stops with the table.
    std::vector<UIWidgetPtr> heldRows;
    heldRows.reserve(rows.size());
    for(UIWidget* row : rows)
        heldRows.push_back(std::static_pointer_cast<UIWidget>(row->shared_from_this()));
    for(const UIWidgetPtr& row : heldRows)
        for(std::size_t c = 0; c < columns && !isDestroyed(); ++c) {
            // The cells are listed anew for each column, since the previous resize may have
            // changed the row.
            const std::vector<UIWidget*> cells = rowCells(*row);
            if(c >= cells.size())
                break;
            const auto cell = std::static_pointer_cast<UIWidget>(cells[c]->shared_from_this());
            // A cell declared at 100 with paddings of 5 and 5 made its column 110 wide, so without
            // scaling it is resized to 100 again.
            cell->resizeWidth(int(std::clamp<int64_t>(widths[c] - cell->m_padding.left - cell->m_padding.right, 0, INT32_MAX)));
        }
}
