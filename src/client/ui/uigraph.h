#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "foundation/text/color.h"
#include "ui/uiwidget.h"

// Series of integer values plotted as lines over the padding rectangle (a frame-rate or ping
// monitor), with minimum, maximum and average labels on the left, a title, and while hovered a
// line and a box with the value under the mouse. Graphs are numbered from 1 for scripts.
class UIGraph : public UIWidget
{
public:
    void drawSelf(DrawPoolType drawPane) override;
    void onGeometryChange(const Rect& oldRect, const Rect& newRect) override;
    void onLayoutUpdate() override;
    void onVisibilityChange(bool visible) override;

    // The new number of graphs.
    uint64_t createGraph();
    uint64_t getGraphsCount() const { return m_graphs.size(); }
    void clear();
    void addValue(uint64_t index, int32_t value, bool ignoreSmallValues = false);
    // Values beyond it go at the next addValue.
    void setCapacity(int capacity);
    void setTitle(const std::string& title) { m_title = title; }
    void setShowLabels(bool show) { m_showLabels = show; }
    void setShowInfo(bool show) { m_showInfo = show; }
    void setLineWidth(uint64_t index, int width);
    void setLineColor(uint64_t index, const Color& color);
    void setInfoText(uint64_t index, const std::string& text);
    void setInfoLineColor(uint64_t index, const Color& color);
    void setTextBackground(uint64_t index, const Color& color);
    void setGraphVisible(uint64_t index, bool visible);

    // "999", "1.5K", "2.5KK", "-1.5K".
    static std::string formatValue(int32_t value);

    const std::string& getMinLabel() const { return m_minLabel; }
    const std::string& getMaxLabel() const { return m_maxLabel; }
    const std::string& getLastLabel() const { return m_lastLabel; }
    const std::string& getAverageLabel() const { return m_averageLabel; }
    std::size_t getValueCount(uint64_t index) const { return isGraph(index) ? m_graphs[index - 1].values.size() : 0; }

private:
    struct Graph
    {
        std::vector<Point> points;
        std::deque<int32_t> values;
        Point infoLineStart, infoLineEnd;
        Rect unshiftedInfoRect, infoTextRect, infoRect;
        Rect colorRect{0, 0, 10, 10};
        Rect innerPointRect{0, 0, 5, 5};
        Rect outerPointRect{0, 0, 7, 7};
        std::string infoValue;
        std::string infoText{"Value: "};
        Color infoLineColor{Color::white};
        Color textBackground{0, 0, 0, 100};
        Color lineColor{Color::white};
        int32_t lineWidth{1};
        int32_t infoIndex{-1};
        bool visible{true};
    };

    bool isGraph(uint64_t index) const { return index >= 1 && index <= m_graphs.size(); }
    // The graph of a script index, or null after the warning of the operation.
    Graph* graphAt(uint64_t index, const char* operation);
    void cacheGraphs();
    bool updateGraphInfo(Graph& graph, const Rect& area);
    void updateInfoBoxes(const Rect& area);
    void drawInfo();
    void drawLabels(const Rect& area);

    std::string m_minLabel, m_maxLabel, m_lastLabel, m_averageLabel;
    std::string m_title;
    bool m_showLabels{true};
    bool m_showInfo{true};
    bool m_needsUpdate{false};
    int64_t m_capacity{100};
    int64_t m_smallValueCount{0};
    std::vector<Graph> m_graphs;
};
