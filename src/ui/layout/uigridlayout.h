#pragma once

#include <cstdint>

#include "graphics/geometry.h"
#include "ui/layout/uilayout.h"

// Places the visible children in equal cells, row by row: a fixed number of columns or as many
// as fit (flow), an optional limit on the rows, and a fixed spacing or one that fills the width.
class UIGridLayout : public UILayout
{
public:
    using UILayout::UILayout;

    void applyStyle(const ZRMLNodePtr& styleNode) override;
    void addWidget(const UIWidgetPtr& widget) override { update(); }
    void removeWidget(const UIWidgetPtr& widget) override { update(); }
    bool isUIGridLayout() const override { return true; }

    // The spacing, columns and lines are kept in 8, 8 and 16 unsigned bits; a value outside
    // them is held at the nearer end.
    void setCellSize(const Size& size);
    void setCellWidth(int width);
    void setCellHeight(int height);
    void setCellSpacing(int spacing);
    void setNumColumns(int columns);
    void setNumLines(int lines);
    void setAutoSpacing(bool autoSpacing);
    void setFitChildren(bool fitChildren);
    void setFlow(bool flow);

    Size getCellSize() const { return m_cellSize; }
    uint8_t getCellSpacing() const { return m_cellSpacing; }
    uint8_t getNumColumns() const { return m_numColumns; }
    uint16_t getNumLines() const { return m_numLines; }

protected:
    bool internalUpdate() override;

private:
    Size m_cellSize{16, 16};
    uint8_t m_cellSpacing{0};
    uint8_t m_numColumns{1};
    uint16_t m_numLines{0};
    bool m_autoSpacing{false};
    bool m_fitChildren{false};
    bool m_flow{false};
};
