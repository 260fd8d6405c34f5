// Sizes of HTML tables: the columns come from the cells' needs, free width is shared among the
// columns without a fixed width, and rows, cells, row groups, captions and the table take the
// resulting sizes. Placing them is left to the display pass.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "foundation/text/stringutils.h"
#include "ui/html/htmlnode.h"
#include "ui/uiwidget.h"

namespace {

// A larger span attribute counts as this many, which bounds how far a single cell can stretch the
// grid's occupancy list.
constexpr int64_t MaxSpan = 1000;

// One placed cell with the needs measured for it. The column is a grid column, so it can differ
// from the cell's position among the row's children. widthNeed holds margins, padding and content;
// heightNeed holds padding and content only.
struct CellEntry
{
    UIWidget* cell;
    size_t column;
    size_t columnSpan;
    size_t rowSpan;
    int64_t widthNeed;
    bool fixed;
    int64_t heightNeed;
};

bool isRowGroup(DisplayType display)
{
    // The range test relies on the order of the enumerators: a display value inserted between
    // these two would count as a row group.
    return display >= DisplayTableRowGroup && display <= DisplayTableFooterGroup;
}

bool isTablePart(DisplayType display)
{
    return display >= DisplayTable && display <= DisplayTableCaption;
}

int clampToInt(int64_t value)
{
    // Sums are kept in 64 bits and narrowed here, so a negative size becomes 0 and a huge one
    // INT32_MAX instead of wrapping.
    return int(std::clamp<int64_t>(value, 0, INT32_MAX));
}

// The rectangle's size, or the last computed one while the rectangle is negative; never below 0.
int currentWidth(const UIWidget& widget)
{
    const int width = widget.getWidth();
    return std::max(0, width < 0 ? widget.getHtmlBox().width.computed : width);
}

int currentHeight(const UIWidget& widget)
{
    const int height = widget.getHeight();
    return std::max(0, height < 0 ? widget.getHtmlBox().height.computed : height);
}

void recordSize(SizeRule& rule, int size)
{
    rule.computed = size;
    rule.generation = html::updateGeneration();
    rule.dirty = false;
}

// The fallback name is read only when the first attribute is empty. Zero and negative numbers give
// 1 and 5000 gives 1000, so callers can divide by the result.
size_t spanAttribute(const HtmlNode& node, const char* name, const char* fallbackName)
{
    std::string text = node.getAttr(name);
    if(text.empty() && fallbackName)
        text = node.getAttr(fallbackName);
    const int64_t value = stdext::string_to_rounded_int(text);
    return value > 0 ? size_t(std::min(value, MaxSpan)) : 1;
}

constexpr size_t NoGroup = SIZE_MAX;

// The parts are plain pointers that keep nothing alive; once a rectangle is about to change, the
// references taken by TableSizer do that.
struct TableParts
{
    std::vector<UIWidget*> groups;
    std::vector<UIWidget*> rows;
    std::vector<size_t> groupOfRow; // beside the rows: the index of the row's group, or NoGroup
    std::vector<UIWidget*> captions;
};

// Rows directly under the table first, then those of the row groups, the last group first.
TableParts collectParts(UIWidget& table)
{
    TableParts parts;
    std::vector<std::pair<UIWidget*, size_t>> stack{{&table, NoGroup}};
    while(!stack.empty()) {
        const auto [visited, group] = stack.back();
        stack.pop_back();
        // Rows are not put on the stack, so the walk does not enter cells, and a table nested in a
        // cell keeps its rows to itself. Row groups inside row groups are entered.
        for(const UIWidgetPtr& child : visited->getChildren()) {
            const DisplayType display = child->getDisplay();
            if(isRowGroup(display)) {
                // The index is taken before the group is appended, so it is the place the group is
                // about to get.
                stack.emplace_back(child.get(), parts.groups.size());
                parts.groups.push_back(child.get());
            } else if(display == DisplayTableRow) {
                parts.rows.push_back(child.get());
                parts.groupOfRow.push_back(group);
            } else if(display == DisplayTableCaption && visited == &table) {
                parts.captions.push_back(child.get());
            }
        }
    }
    return parts;
}

// Assigns cells their grid columns row by row and measures them on the way. In a table whose first
// row has a cell with rowspan 2 and then a plain cell, these take columns 0 and 1; a cell in the
// second row finds column 0 still covered and column 1 free, and goes to column 1.
class TableGrid
{
public:
    TableGrid(const std::vector<UIWidget*>& rows, int64_t availableWidth)
    {
        size_t children = 0;
        for(const UIWidget* row : rows)
            children += row->getChildren().size();
        m_cells.reserve(children);
        m_rowStarts.reserve(rows.size() + 1);
        for(size_t r = 0; r < rows.size(); ++r) {
            m_rowStarts.push_back(m_cells.size());
            // Passing the rows left, this one included, cuts a rowspan at the table's end: a
            // rowspan of 5 in the second of three rows becomes 2. updateTableLayout relies on this
            // when it indexes rowHeights.
            placeRow(*rows[r], rows.size() - r, availableWidth);
        }
        // The closing entry lets cells() get the last row's length by the same subtraction as for
        // the others.
        m_rowStarts.push_back(m_cells.size());
    }

    // The cells that start in a row, in their order.
    std::span<const CellEntry> cells(size_t row) const
    {
        return {m_cells.data() + m_rowStarts[row], m_rowStarts[row + 1] - m_rowStarts[row]};
    }
    const std::vector<CellEntry>& allCells() const { return m_cells; }
    size_t columnCount() const { return m_columnCount; }

private:
    // The result can lie past the end of the list when no column is free; placeRow then grows the
    // list.
    size_t firstFree(size_t from) const
    {
        while(from < m_occupancy.size() && m_occupancy[from] != 0)
            ++from;
        return from;
    }

    void placeRow(const UIWidget& row, size_t rowsLeft, int64_t availableWidth)
    {
        size_t cursor = 0;
        for(const UIWidgetPtr& child : row.getChildren()) {
            if(child->getDisplay() != DisplayTableCell)
                continue;
            const UIWidget& cell = *child;
            cursor = firstFree(cursor);
            const HtmlNode* const node = cell.getHtmlBox().node.get();
            const size_t columnSpan = node ? spanAttribute(*node, "colspan", nullptr) : 1;
            const size_t rowSpan = node ? std::max<size_t>(1, std::min(spanAttribute(*node, "rowspan", "colrows"), rowsLeft)) : 1;
            // Searches for a run of columnSpan free columns, starting again behind each covered
            // one. With occupancy 0, 1, 0 and a colspan of 2, the try at column 0 meets column 1,
            // the next starts at column 2, the list grows to four columns and the cell fits there.
            while(true) {
                if(m_occupancy.size() < cursor + columnSpan)
                    m_occupancy.resize(cursor + columnSpan, 0);
                // Taken only after the resize above, which can invalidate iterators.
                const auto begin = m_occupancy.begin() + std::ptrdiff_t(cursor);
                const auto occupied = std::find_if(begin, begin + std::ptrdiff_t(columnSpan), [](uint64_t n) { return n != 0; });
                if(occupied == begin + std::ptrdiff_t(columnSpan))
                    break;
                cursor = firstFree(size_t(occupied - m_occupancy.begin()) + 1);
            }
            m_columnCount = std::max(m_columnCount, cursor + columnSpan);
            m_cells.push_back(measure(cell, cursor, columnSpan, rowSpan, availableWidth));
            for(size_t c = cursor; c < cursor + columnSpan; ++c)
                m_occupancy[c] = std::max<uint64_t>(m_occupancy[c], rowSpan);
            cursor += columnSpan;
        }
        // Once the row is done, each covered column has one row less to go. A cell with rowspan 1
        // drops to 0 and frees its columns for the next row; one with rowspan 3 drops to 2 and
        // blocks two more rows.
        for(uint64_t& rowsCovered : m_occupancy)
            if(rowsCovered > 0)
                --rowsCovered;
    }

    static CellEntry measure(const UIWidget& cell, size_t column, size_t columnSpan, size_t rowSpan, int64_t availableWidth)
    {
        const SizeRule& width = cell.getHtmlBox().width;
        const SizeRule& height = cell.getHtmlBox().height;
        int64_t contentWidth = width.unit == SizeUnit::Px ? width.value : currentWidth(cell);
        // A percentage needs a known available width: 25 percent of 400 gives 100. Without one the
        // cell falls back on its current width and does not fix its columns.
        const bool percentOfAvailable = width.unit == SizeUnit::Percent && availableWidth > 0;
        if(percentOfAvailable)
            contentWidth = std::llround(double(availableWidth) * width.value / 100.0);
        const int64_t widthNeed = int64_t(cell.getMarginLeft()) + cell.getMarginRight() + cell.getPaddingLeft()
            + cell.getPaddingRight() + std::max<int64_t>(0, contentWidth);
        const int64_t contentHeight = height.unit == SizeUnit::Px ? height.value : currentHeight(cell);
        const int64_t heightNeed = std::max<int64_t>(0, contentHeight) + cell.getPaddingTop() + cell.getPaddingBottom();
        // The cell is only read here; the cast lets the table layout resize it later through the
        // entry.
        return {const_cast<UIWidget*>(&cell), column, columnSpan, rowSpan, widthNeed,
                width.unit == SizeUnit::Px || percentOfAvailable, heightNeed};
    }

    std::vector<CellEntry> m_cells;
    std::vector<size_t> m_rowStarts; // where each row's cells begin in m_cells, and their end
    // For each column, how many rows from the current one on are covered by the cells placed so
    // far; 0 means free.
    std::vector<uint64_t> m_occupancy;
    size_t m_columnCount{0};
};

struct Columns
{
    std::vector<int64_t> widths;
    std::vector<bool> fixed;

    int64_t total() const
    {
        int64_t sum = 0;
        for(const int64_t width : widths)
            sum += width;
        return sum;
    }
    int64_t spanned(const CellEntry& entry) const
    {
        int64_t sum = 0;
        for(size_t c = entry.column; c < std::min(widths.size(), entry.column + entry.columnSpan); ++c)
            sum += widths[c];
        return sum;
    }
};

Columns columnWidths(const TableGrid& grid)
{
    Columns columns{std::vector<int64_t>(grid.columnCount(), 0), std::vector<bool>(grid.columnCount(), false)};
    for(const CellEntry& entry : grid.allCells()) {
        const size_t spanned = std::min(entry.columnSpan, grid.columnCount() - entry.column);
        // The share is rounded up so that the spanned columns together can hold the cell: 100 over
        // 3 columns gives 34 each, 102 in all.
        const int64_t share = spanned == 1 ? entry.widthNeed : (entry.widthNeed + int64_t(spanned) - 1) / int64_t(spanned);
        for(size_t c = entry.column; c < entry.column + spanned; ++c) {
            columns.widths[c] = std::max(columns.widths[c], share);
            // One fixed cell fixes all the columns it spans, even if other cells in them have no
            // fixed width.
            columns.fixed[c] = columns.fixed[c] || entry.fixed;
        }
    }
    return columns;
}

// Free width goes to the columns without a fixed width, or to all when every one is fixed.
void distributeFreeWidth(Columns& columns, int64_t availableWidth)
{
    const int64_t total = columns.total();
    // Columns are widened here, never narrowed: when their needs exceed the available width, they
    // keep them. With at least one column the target list cannot be empty, so the divisions below
    // have a nonzero divisor.
    if(availableWidth <= 0 || total >= availableWidth || columns.widths.empty())
        return;
    const bool anyFree = std::find(columns.fixed.begin(), columns.fixed.end(), false) != columns.fixed.end();
    std::vector<size_t> targets;
    for(size_t c = 0; c < columns.widths.size(); ++c)
        if(!anyFree || !columns.fixed[c])
            targets.push_back(c);
    const int64_t free = availableWidth - total;
    const int64_t count = int64_t(targets.size());
    // The first targets take the remainder, one unit each: 10 free over 3 columns adds 4, 3 and 3,
    // so the total meets the available width exactly.
    for(size_t i = 0; i < targets.size(); ++i)
        columns.widths[targets[i]] += free / count + (int64_t(i) < free % count ? 1 : 0);
}

// Sets the sizes of the table and its parts. They are read in place until a size is about to
// change a rectangle: that runs the widget's layout, whose script handlers may take any part of
// the table, or the table itself, out of the tree; from then on the pass holds them all.
class TableSizer
{
public:
    TableSizer(UIWidget& table, const TableParts& parts, const TableGrid& grid) : m_table(table), m_parts(parts), m_grid(grid) {}

    // Keeps the top left corner and moves the right edge. The size is recorded after the rectangle
    // is set, so the rule ends with this size whatever the widget's layout did meanwhile.
    void setWidth(UIWidget& widget, int64_t width)
    {
        const Rect& rect = widget.getRect();
        place(widget, Rect(rect.topLeft(), Point(Rect::lastOf(rect.x1, clampToInt(width)), rect.y2)));
        recordSize(widget.getHtmlBox().width, clampToInt(width));
    }
    void setHeight(UIWidget& widget, int64_t height)
    {
        const Rect& rect = widget.getRect();
        place(widget, Rect(rect.topLeft(), Point(rect.x2, Rect::lastOf(rect.y1, clampToInt(height)))));
        recordSize(widget.getHtmlBox().height, clampToInt(height));
    }

private:
    void place(UIWidget& widget, const Rect& rect)
    {
        // Parts must be held before setRect, because a handler it runs may already drop one. A
        // pass that changes no rectangle takes no references at all.
        if(!m_holding && widget.rectWouldChange(rect))
            holdParts();
        widget.setRect(rect);
    }
    // The references last until the sizer is destroyed at the end of updateTableLayout, so its
    // later steps can go on using the plain pointers in the parts and the grid.
    void holdParts()
    {
        m_holding = true;
        const auto hold = [this](UIWidget* part) { m_held.push_back(std::static_pointer_cast<UIWidget>(part->shared_from_this())); };
        m_held.reserve(1 + m_parts.rows.size() + m_parts.groups.size() + m_parts.captions.size() + m_grid.allCells().size());
        hold(&m_table);
        std::for_each(m_parts.rows.begin(), m_parts.rows.end(), hold);
        std::for_each(m_parts.groups.begin(), m_parts.groups.end(), hold);
        std::for_each(m_parts.captions.begin(), m_parts.captions.end(), hold);
        for(const CellEntry& entry : m_grid.allCells())
            hold(entry.cell);
    }

    UIWidget& m_table;
    const TableParts& m_parts;
    const TableGrid& m_grid;
    bool m_holding{false};
    std::vector<UIWidgetPtr> m_held;
};

int64_t verticalEdges(const UIWidget& widget)
{
    return int64_t(widget.getMarginTop()) + widget.getMarginBottom() + widget.getPaddingTop() + widget.getPaddingBottom();
}

} // namespace

// The needs are measured once, while the grid is built and before any size changes. Column widths
// come next, then row heights from the measured needs, then cells, rows, groups and captions. The
// table's own height comes last, because it is summed from the heights its children have by then.
void UIWidget::updateTableLayout()
{
    if(m_display != DisplayTable)
        return;
    const TableParts parts = collectParts(*this);
    if(parts.rows.empty())
        return;

    // A table with a negative width gets 0 here, which switches off both percentage widths and the
    // sharing of free width.
    const int64_t availableWidth = getWidth() < 0 ? 0 : std::max(0, getWidth() - m_padding.left - m_padding.right);
    const TableGrid grid(parts.rows, availableWidth);
    TableSizer sizer(*this, parts, grid);
    Columns columns = columnWidths(grid);
    distributeFreeWidth(columns, availableWidth);
    const int64_t total = columns.total();
    if(getHtmlBox().width.isAutoLike() && total + m_padding.left + m_padding.right > 0)
        sizer.setWidth(*this, total + m_padding.left + m_padding.right);

    std::vector<int64_t> rowHeights(parts.rows.size(), 0);
    for(size_t r = 0; r < parts.rows.size(); ++r) {
        UIWidget& row = *parts.rows[r];
        if(row.getHtmlBox().width.followsTable() && total > 0)
            sizer.setWidth(row, total);
        for(const CellEntry& entry : grid.cells(r)) {
            UIWidget& cell = *entry.cell;
            const int64_t spanned = columns.spanned(entry);
            if(cell.getHtmlBox().width.followsTable() && spanned > 0) {
                // The columns' width covers the cell's margins and padding, which come off before
                // it is set: 120 spanned, with margins of 5 and padding of 10 on each side, leaves
                // 110 and then 90.
                const int64_t outer = std::max<int64_t>(0, spanned - cell.m_margin.left - cell.m_margin.right);
                sizer.setWidth(cell, std::max<int64_t>(0, outer - cell.m_padding.left - cell.m_padding.right));
            }
            const int64_t span = int64_t(entry.rowSpan);
            // Rounded up like the column shares: a need of 50 over 3 rows asks 17 of each. A row
            // ends with the largest amount asked of it.
            const int64_t perRow = span > 1 ? (entry.heightNeed + span - 1) / span : entry.heightNeed;
            for(size_t k = r; k < r + entry.rowSpan; ++k)
                rowHeights[k] = std::max(rowHeights[k], perRow);
        }
    }

    // A cell spanning several rows takes the height of its first one.
    for(size_t r = 0; r < parts.rows.size(); ++r) {
        if(rowHeights[r] <= 0)
            continue;
        for(const CellEntry& entry : grid.cells(r)) {
            UIWidget& cell = *entry.cell;
            if(cell.getHtmlBox().height.isAutoLike())
                sizer.setHeight(cell, std::max<int64_t>(0, rowHeights[r] - cell.m_padding.top - cell.m_padding.bottom));
        }
    }

    std::vector<int64_t> groupHeights(parts.groups.size(), 0);
    for(size_t r = 0; r < parts.rows.size(); ++r) {
        UIWidget& row = *parts.rows[r];
        // A row counts with the height computed for it, even if its own declared height keeps it
        // from being resized. Only a row for which no cell asked any height counts with its
        // current height.
        int64_t contributed = rowHeights[r];
        if(rowHeights[r] <= 0)
            contributed = currentHeight(row);
        else if(row.getHtmlBox().height.isAutoLike())
            sizer.setHeight(row, rowHeights[r]);
        if(parts.groupOfRow[r] != NoGroup)
            groupHeights[parts.groupOfRow[r]] += contributed + verticalEdges(row);
    }

    for(size_t g = 0; g < parts.groups.size(); ++g) {
        UIWidget* const group = parts.groups[g];
        if(total > 0 && group->getHtmlBox().width.followsTable())
            sizer.setWidth(*group, total);
        const int64_t height = groupHeights[g];
        if(group->getHtmlBox().height.isAutoLike() && height > 0)
            sizer.setHeight(*group, height);
    }
    for(UIWidget* caption : parts.captions)
        if(total > 0 && caption->getHtmlBox().width.followsTable())
            sizer.setWidth(*caption, total);

    // Only direct children are summed: rows inside a group are already part of the group's height.
    // The list is read as it is now, so a part that a handler took out during the pass no longer
    // counts.
    int64_t height = 0;
    for(const UIWidgetPtr& child : m_children)
        if(isTablePart(child->m_display))
            height += currentHeight(*child) + verticalEdges(*child);
    if(getHtmlBox().height.isAutoLike() && height > 0)
        sizer.setHeight(*this, height);
}
