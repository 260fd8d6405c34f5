/*
 * Places a parent's visible children row by row in cells of one size, counting from the padding
 * rectangle's top left corner. The setters, which style keys also go through, store a value and
 * ask for an update; positions are computed in the pass alone. A pass settles the column count
 * first, then the spacing, then each child's rectangle, and may end by fitting the parent's height
 * to the rows.
 */
#include "ui/layout/uigridlayout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "ui/uiwidget.h"

namespace {

// Clamps before narrowing, as a plain cast would wrap: for uint8_t, 300 gives 255 and -1 gives 0,
// where a cast of 256 would give 0.
template<typename T>
T heldInRange(long long value)
{
    return static_cast<T>(std::clamp<long long>(value, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
}

} // namespace

void UIGridLayout::applyStyle(const ZRMLNodePtr& styleNode)
{
    for(const ZRMLNodePtr& entry : styleNode->children()) {
        const std::string& key = entry->tag();
        if(key == "cell-size")
            setCellSize(entry->value<Size>());
        else if(key == "cell-width")
            setCellWidth(entry->value<int>());
        else if(key == "cell-height")
            setCellHeight(entry->value<int>());
        else if(key == "cell-spacing")
            setCellSpacing(entry->value<int>());
        else if(key == "num-columns")
            setNumColumns(entry->value<int>());
        else if(key == "num-lines")
            setNumLines(entry->value<int>());
        else if(key == "auto-spacing")
            setAutoSpacing(entry->value<bool>());
        else if(key == "fit-children")
            setFitChildren(entry->value<bool>());
        else if(key == "flow")
            setFlow(entry->value<bool>());
    }
}

void UIGridLayout::setCellSize(const Size& size)
{
    m_cellSize = size;
    update();
}

void UIGridLayout::setCellWidth(int width)
{
    m_cellSize.setWidth(width);
    update();
}

void UIGridLayout::setCellHeight(int height)
{
    m_cellSize.setHeight(height);
    update();
}

void UIGridLayout::setCellSpacing(int spacing)
{
    m_cellSpacing = heldInRange<uint8_t>(spacing);
    update();
}

// With flow on, a pass overwrites this count whenever at least one cell fits the width.
void UIGridLayout::setNumColumns(int columns)
{
    m_numColumns = heldInRange<uint8_t>(columns);
    update();
}

void UIGridLayout::setNumLines(int lines)
{
    m_numLines = heldInRange<uint16_t>(lines);
    update();
}

void UIGridLayout::setAutoSpacing(bool autoSpacing)
{
    m_autoSpacing = autoSpacing;
    update();
}

void UIGridLayout::setFitChildren(bool fitChildren)
{
    m_fitChildren = fitChildren;
    update();
}

void UIGridLayout::setFlow(bool flow)
{
    m_flow = flow;
    update();
}

bool UIGridLayout::internalUpdate()
{
    const UIWidgetPtr parent = getParentWidget();
    if(!parent)
        return false;
    const Rect area = parent->getPaddingRect();
    const Point offset = parent->getVirtualOffset();
    const int cellWidth = m_cellSize.width();
    const int cellHeight = m_cellSize.height();
    int spacing = m_cellSpacing;

    if(m_flow && cellWidth > 0) {
        // The last column needs no spacing after it, so one is added to the width: with width 100,
        // cells of 32 and spacing 2, 102 / 34 gives 3 columns.
        const int fitting = (area.width() + spacing) / (cellWidth + spacing);
        if(fitting > 0) {
            m_numColumns = heldInRange<uint8_t>(fitting);
            const auto lines = std::ceil(static_cast<float>(parent->getChildCount()) / static_cast<float>(m_numColumns));
            m_numLines = heldInRange<uint16_t>(static_cast<long long>(lines));
        }
    }
    const int columns = std::max<int>(m_numColumns, 1);
    // Shares the leftover width among the gaps between columns: width 100 with 3 cells of 30 gives
    // 10 / 2 = 5. The same spacing then separates the rows. A single column has no gap to divide
    // by.
    if(m_autoSpacing && columns > 1)
        spacing = (area.width() - columns * cellWidth) / (columns - 1);

    // Taken first: a child's own layout may run scripts that change the parent's children.
    std::vector<UIWidgetPtr> children;
    for(const UIWidgetPtr& child : parent->getChildren())
        if(child->isExplicitlyVisible())
            children.push_back(child);
    std::size_t limit = children.size();
    // Zero lines means no limit on the rows.
    if(m_numLines != 0)
        limit = std::min<std::size_t>(limit, static_cast<std::size_t>(m_numColumns) * m_numLines);

    bool changed = false;
    int extent = 0;
    for(std::size_t n = 0; n < limit; ++n) {
        const UIWidgetPtr& child = children[n];
        // Numbered among the visible children, so a hidden one leaves no hole: with 3 columns, n =
        // 4 lands in column 1, row 1.
        const int column = static_cast<int>(n) % columns;
        const int row = static_cast<int>(n) / columns;
        const int left = area.left() + column * (cellWidth + spacing) - offset.x;
        const int top = area.top() + row * (cellHeight + spacing) - offset.y;
        // Both corners lie inside the rectangle, hence the -1; margins shrink the child within its
        // cell.
        const Rect cell(Point(left + child->getMarginLeft(), top + child->getMarginTop()),
                        Point(left + cellWidth - 1 - child->getMarginRight(), top + cellHeight - 1 - child->getMarginBottom()));
        changed = child->setRect(cell) || changed;
        // Ends at the last row reached, without spacing below it.
        extent = row * (cellHeight + spacing) + cellHeight;
        if(!placesFor(*parent))
            return changed;
    }

    if(m_fitChildren)
        fitParentHeight(parent->getPaddingTop() + parent->getPaddingBottom() + extent);
    return changed;
}
