// Sizes of HTML tables: the columns come from the cells' needs, free width is shared among the
// columns without a fixed width, and rows, cells, row groups, captions and the table take the
// resulting sizes. Placing them is left to the display pass.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/text/stringutils.h"
#include "ui/html/htmlnode.h"
#include "ui/uiwidget.h"

namespace {

constexpr int64_t MaxSpan = 1000;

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
    return display >= DisplayTableRowGroup && display <= DisplayTableFooterGroup;
}

bool isTablePart(DisplayType display)
{
    return display >= DisplayTable && display <= DisplayTableCaption;
}

int clampToInt(int64_t value)
{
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

void setTableWidth(UIWidget& widget, int64_t width)
{
    widget.resizeWidth(clampToInt(width));
    recordSize(widget.getHtmlBox().width, clampToInt(width));
}

void setTableHeight(UIWidget& widget, int64_t height)
{
    widget.resizeHeight(clampToInt(height));
    recordSize(widget.getHtmlBox().height, clampToInt(height));
}

size_t spanAttribute(const UIWidget& cell, const char* name, const char* fallbackName)
{
    const auto& node = cell.getHtmlBox().node;
    if(!node)
        return 1;
    std::string text = node->getAttr(name);
    if(text.empty() && fallbackName)
        text = node->getAttr(fallbackName);
    const int64_t value = stdext::string_to_rounded_int(text);
    return value > 0 ? size_t(std::min(value, MaxSpan)) : 1;
}

struct TableParts
{
    std::vector<UIWidget*> groups;
    std::vector<UIWidget*> rows;
    std::unordered_map<UIWidget*, UIWidget*> groupOfRow;
    std::vector<UIWidget*> captions;
};

// Rows directly under the table first, then those of the row groups, the last group first.
TableParts collectParts(UIWidget& table)
{
    TableParts parts;
    std::vector<std::pair<UIWidget*, UIWidget*>> stack{{&table, nullptr}};
    while(!stack.empty()) {
        const auto [visited, group] = stack.back();
        stack.pop_back();
        for(const UIWidgetPtr& child : visited->getChildren()) {
            const DisplayType display = child->getDisplay();
            if(isRowGroup(display)) {
                parts.groups.push_back(child.get());
                stack.emplace_back(child.get(), child.get());
            } else if(display == DisplayTableRow) {
                parts.rows.push_back(child.get());
                if(group)
                    parts.groupOfRow[child.get()] = group;
            } else if(display == DisplayTableCaption && visited == &table) {
                parts.captions.push_back(child.get());
            }
        }
    }
    return parts;
}

class TableGrid
{
public:
    TableGrid(const std::vector<UIWidget*>& rows, int64_t availableWidth) : m_cells(rows.size())
    {
        for(size_t r = 0; r < rows.size(); ++r)
            placeRow(r, *rows[r], rows.size() - r, availableWidth);
    }

    const std::vector<std::vector<CellEntry>>& cells() const { return m_cells; }
    size_t columnCount() const { return m_columnCount; }

private:
    size_t firstFree(size_t from) const
    {
        while(from < m_occupancy.size() && m_occupancy[from] != 0)
            ++from;
        return from;
    }

    void placeRow(size_t r, const UIWidget& row, size_t rowsLeft, int64_t availableWidth)
    {
        size_t cursor = 0;
        for(const UIWidgetPtr& child : row.getChildren()) {
            if(child->getDisplay() != DisplayTableCell)
                continue;
            const UIWidget& cell = *child;
            cursor = firstFree(cursor);
            const size_t columnSpan = spanAttribute(cell, "colspan", nullptr);
            const size_t rowSpan = std::max<size_t>(1, std::min(spanAttribute(cell, "rowspan", "colrows"), rowsLeft));
            while(true) {
                if(m_occupancy.size() < cursor + columnSpan)
                    m_occupancy.resize(cursor + columnSpan, 0);
                const auto begin = m_occupancy.begin() + std::ptrdiff_t(cursor);
                const auto occupied = std::find_if(begin, begin + std::ptrdiff_t(columnSpan), [](uint64_t n) { return n != 0; });
                if(occupied == begin + std::ptrdiff_t(columnSpan))
                    break;
                cursor = firstFree(size_t(occupied - m_occupancy.begin()) + 1);
            }
            m_columnCount = std::max(m_columnCount, cursor + columnSpan);
            m_cells[r].push_back(measure(cell, cursor, columnSpan, rowSpan, availableWidth));
            for(size_t c = cursor; c < cursor + columnSpan; ++c)
                m_occupancy[c] = std::max<uint64_t>(m_occupancy[c], rowSpan);
            cursor += columnSpan;
        }
        for(uint64_t& rowsCovered : m_occupancy)
            if(rowsCovered > 0)
                --rowsCovered;
    }

    static CellEntry measure(const UIWidget& cell, size_t column, size_t columnSpan, size_t rowSpan, int64_t availableWidth)
    {
        const SizeRule& width = cell.getHtmlBox().width;
        const SizeRule& height = cell.getHtmlBox().height;
        int64_t contentWidth = width.unit == SizeUnit::Px ? width.value : currentWidth(cell);
        const bool percentOfAvailable = width.unit == SizeUnit::Percent && availableWidth > 0;
        if(percentOfAvailable)
            contentWidth = std::llround(double(availableWidth) * width.value / 100.0);
        const int64_t widthNeed = int64_t(cell.getMarginLeft()) + cell.getMarginRight() + cell.getPaddingLeft()
            + cell.getPaddingRight() + std::max<int64_t>(0, contentWidth);
        const int64_t contentHeight = height.unit == SizeUnit::Px ? height.value : currentHeight(cell);
        const int64_t heightNeed = std::max<int64_t>(0, contentHeight) + cell.getPaddingTop() + cell.getPaddingBottom();
        return {const_cast<UIWidget*>(&cell), column, columnSpan, rowSpan, widthNeed,
                width.unit == SizeUnit::Px || percentOfAvailable, heightNeed};
    }

    std::vector<std::vector<CellEntry>> m_cells;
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
    for(const auto& row : grid.cells()) {
        for(const CellEntry& entry : row) {
            const size_t spanned = std::min(entry.columnSpan, grid.columnCount() - entry.column);
            const int64_t share = spanned == 1 ? entry.widthNeed : (entry.widthNeed + int64_t(spanned) - 1) / int64_t(spanned);
            for(size_t c = entry.column; c < entry.column + spanned; ++c) {
                columns.widths[c] = std::max(columns.widths[c], share);
                columns.fixed[c] = columns.fixed[c] || entry.fixed;
            }
        }
    }
    return columns;
}

// Free width goes to the columns without a fixed width, or to all when every one is fixed.
void distributeFreeWidth(Columns& columns, int64_t availableWidth)
{
    const int64_t total = columns.total();
    if(availableWidth <= 0 || total >= availableWidth || columns.widths.empty())
        return;
    const bool anyFree = std::find(columns.fixed.begin(), columns.fixed.end(), false) != columns.fixed.end();
    std::vector<size_t> targets;
    for(size_t c = 0; c < columns.widths.size(); ++c)
        if(!anyFree || !columns.fixed[c])
            targets.push_back(c);
    const int64_t free = availableWidth - total;
    const int64_t count = int64_t(targets.size());
    for(size_t i = 0; i < targets.size(); ++i)
        columns.widths[targets[i]] += free / count + (int64_t(i) < free % count ? 1 : 0);
}

int64_t verticalEdges(const UIWidget& widget)
{
    return int64_t(widget.getMarginTop()) + widget.getMarginBottom() + widget.getPaddingTop() + widget.getPaddingBottom();
}

} // namespace

void UIWidget::updateTableLayout()
{
    if(m_display != DisplayTable)
        return;
    const TableParts parts = collectParts(*this);
    if(parts.rows.empty())
        return;

    const int64_t availableWidth = getWidth() < 0 ? 0 : std::max(0, getWidth() - m_padding.left - m_padding.right);
    const TableGrid grid(parts.rows, availableWidth);
    Columns columns = columnWidths(grid);
    distributeFreeWidth(columns, availableWidth);
    const int64_t total = columns.total();
    if(getHtmlBox().width.isAutoLike() && total + m_padding.left + m_padding.right > 0)
        setTableWidth(*this, total + m_padding.left + m_padding.right);

    std::vector<int64_t> rowHeights(parts.rows.size(), 0);
    for(size_t r = 0; r < parts.rows.size(); ++r) {
        UIWidget& row = *parts.rows[r];
        if(row.getHtmlBox().width.followsTable() && total > 0)
            setTableWidth(row, total);
        for(const CellEntry& entry : grid.cells()[r]) {
            UIWidget& cell = *entry.cell;
            const int64_t spanned = columns.spanned(entry);
            if(cell.getHtmlBox().width.followsTable() && spanned > 0) {
                const int64_t outer = std::max<int64_t>(0, spanned - cell.m_margin.left - cell.m_margin.right);
                setTableWidth(cell, std::max<int64_t>(0, outer - cell.m_padding.left - cell.m_padding.right));
            }
            const int64_t span = int64_t(entry.rowSpan);
            const int64_t perRow = span > 1 ? (entry.heightNeed + span - 1) / span : entry.heightNeed;
            for(size_t k = r; k < r + entry.rowSpan; ++k)
                rowHeights[k] = std::max(rowHeights[k], perRow);
        }
    }

    // A cell spanning several rows takes the height of its first one.
    for(size_t r = 0; r < parts.rows.size(); ++r) {
        if(rowHeights[r] <= 0)
            continue;
        for(const CellEntry& entry : grid.cells()[r]) {
            UIWidget& cell = *entry.cell;
            if(cell.getHtmlBox().height.isAutoLike())
                setTableHeight(cell, std::max<int64_t>(0, rowHeights[r] - cell.m_padding.top - cell.m_padding.bottom));
        }
    }

    std::unordered_map<UIWidget*, int64_t> groupHeights;
    for(size_t r = 0; r < parts.rows.size(); ++r) {
        UIWidget& row = *parts.rows[r];
        int64_t contributed = rowHeights[r];
        if(rowHeights[r] <= 0)
            contributed = currentHeight(row);
        else if(row.getHtmlBox().height.isAutoLike())
            setTableHeight(row, rowHeights[r]);
        if(const auto group = parts.groupOfRow.find(&row); group != parts.groupOfRow.end())
            groupHeights[group->second] += contributed + verticalEdges(row);
    }

    for(UIWidget* group : parts.groups) {
        if(total > 0 && group->getHtmlBox().width.followsTable())
            setTableWidth(*group, total);
        const int64_t height = groupHeights[group];
        if(group->getHtmlBox().height.isAutoLike() && height > 0)
            setTableHeight(*group, height);
    }
    for(UIWidget* caption : parts.captions)
        if(total > 0 && caption->getHtmlBox().width.followsTable())
            setTableWidth(*caption, total);

    int64_t height = 0;
    for(const UIWidgetPtr& child : m_children)
        if(isTablePart(child->m_display))
            height += currentHeight(*child) + verticalEdges(*child);
    if(getHtmlBox().height.isAutoLike() && height > 0)
        setTableHeight(*this, height);
}
