/*
 * Keeps the number series of the graph widget and turns them into screen points and label texts.
 * Setters find their graph through graphAt by an index that starts at 1. New values, capacity,
 * line width, geometry and layout raise m_needsUpdate, and cacheGraphs, called on drawing,
 * rebuilds points and labels only while that flag is up. Colours and visibility are read afresh on
 * drawing, so their setters leave the flag alone.
 */
#include "client/ui/uigraph.h"

#include <algorithm>
#include <cstdlib>

#include <fmt/format.h>

#include "foundation/log/logger.h"

namespace {

// A run of small values (both at most this) keeps one value in SmallValueRun + 1.
constexpr int32_t SmallValue = 2;
constexpr int64_t SmallValueRun = 10;

// Whole results print without decimals and others round to one: 2000 in units of 1000 gives "2K",
// 1260 gives "1.3K". With wholeAbove100 the fraction is cut off from 100 up, so 150900000 in
// millions gives "150KK".
std::string scaled(int64_t magnitude, double unit, const char* suffix, bool wholeAbove100)
{
    const double c = double(magnitude) / unit;
    if(c == double(int64_t(c)) || (wholeAbove100 && c >= 100.0))
        return fmt::format("{}{}", int64_t(c), suffix);
    return fmt::format("{:.1f}{}", c, suffix);
}

} // namespace

std::string UIGraph::formatValue(int32_t value)
{
    // in 64 bits: the magnitude of the lowest 32-bit value does not fit 32 bits
    const int64_t magnitude = std::abs(int64_t(value));
    const char* sign = value < 0 ? "-" : "";
    if(magnitude >= 1000000)
        return sign + scaled(magnitude, 1000000.0, "KK", true);
    if(magnitude >= 1000)
        return sign + scaled(magnitude, 1000.0, "K", false);
    return sign + std::to_string(magnitude);
}

// The pointer leads into m_graphs, so it must not be kept across createGraph or clear, which can
// move or destroy the graphs.
UIGraph::Graph* UIGraph::graphAt(uint64_t index, const char* operation)
{
    if(isGraph(index))
        return &m_graphs[index - 1];
    if(std::string_view(operation) == "addValue")
        g_logger.warning(fmt::format("[UIGraph::addValue ({})] Graph of index {} out of bounds. Use:\n"
                                     "    if graph:getGraphsCount() == 0 then\n"
                                     "        graph:createGraph()\n"
                                     "        graph:setLineWidth(1, 1)\n"
                                     "        graph:setLineColor(1, \"#FF0000\")\n"
                                     "    end\n"
                                     "    graph:addValue(1,value)",
                                     getId(), index));
    else
        g_logger.warning(fmt::format("[UIGraph::{} ({})] Graph of index {} out of bounds.", operation, getId(), index));
    return nullptr;
}

uint64_t UIGraph::createGraph()
{
    m_graphs.emplace_back();
    // The new graph is the last one, so the count doubles as its index.
    return m_graphs.size();
}

void UIGraph::clear()
{
    m_graphs.clear();
    m_needsUpdate = true;
}

void UIGraph::addValue(uint64_t index, int32_t value, bool ignoreSmallValues)
{
    Graph* graph = graphAt(index, "addValue");
    if(!graph)
        return;
    if(ignoreSmallValues) {
        // After a kept 1, ten more values of at most 2 are dropped and the eleventh is stored,
        // which restarts the count. Negative values are small too. The increment stands last in
        // the condition, so it runs only when both values are small.
        if(!graph->values.empty() && graph->values.back() <= SmallValue && value <= SmallValue
           && ++m_smallValueCount <= SmallValueRun)
            return;
        m_smallValueCount = 0;
    }
    graph->values.push_back(value);
    // The oldest values go first, and the loop catches up after a lowered capacity. A capacity of
    // 0 or less removes even the value just added.
    while(int64_t(graph->values.size()) > std::max<int64_t>(m_capacity, 0))
        graph->values.pop_front();
    m_needsUpdate = true;
}

void UIGraph::setCapacity(int capacity)
{
    m_capacity = capacity;
    m_needsUpdate = true;
}

void UIGraph::setLineWidth(uint64_t index, int width)
{
    if(Graph* graph = graphAt(index, "setLineWidth")) {
        graph->lineWidth = width;
        m_needsUpdate = true;
    }
}

void UIGraph::setLineColor(uint64_t index, const Color& color)
{
    if(Graph* graph = graphAt(index, "setLineColor"))
        graph->lineColor = color;
}

void UIGraph::setInfoText(uint64_t index, const std::string& text)
{
    if(Graph* graph = graphAt(index, "setInfoText"))
        graph->infoText = text;
}

void UIGraph::setInfoLineColor(uint64_t index, const Color& color)
{
    if(Graph* graph = graphAt(index, "setInfoLineColor"))
        graph->infoLineColor = color;
}

void UIGraph::setTextBackground(uint64_t index, const Color& color)
{
    if(Graph* graph = graphAt(index, "setTextBackground"))
        graph->textBackground = color;
}

void UIGraph::setGraphVisible(uint64_t index, bool visible)
{
    if(Graph* graph = graphAt(index, "setGraphVisible"))
        graph->visible = visible;
}

void UIGraph::onGeometryChange(const Rect& oldRect, const Rect& newRect)
{
    UIWidget::onGeometryChange(oldRect, newRect);
    m_needsUpdate = true;
}

void UIGraph::onLayoutUpdate()
{
    UIWidget::onLayoutUpdate();
    m_needsUpdate = true;
}

void UIGraph::onVisibilityChange(bool visible)
{
    UIWidget::onVisibilityChange(visible);
    // Hiding drops a pending update and showing requests one, so values added in between still
    // reach the points.
    m_needsUpdate = visible;
}

void UIGraph::cacheGraphs()
{
    // Without a valid rectangle the flag stays up, and the work is done at a later draw.
    if(!m_needsUpdate || !getRect().isValid())
        return;
    m_minLabel = "0", m_maxLabel = "1", m_lastLabel = "0", m_averageLabel = "0.5";
    const Rect area = getPaddingRect();
    for(Graph& graph : m_graphs) {
        if(graph.values.empty())
            continue;
        graph.points.clear();
        const auto [minIt, maxIt] = std::minmax_element(graph.values.begin(), graph.values.end());
        const int64_t min = *minIt, max = *maxIt;
        // Equal values would divide by zero; a range of 1 puts them all at the lowest position.
        const double range = max - min == 0 ? 1.0 : double(max - min);
        const float stepX = float(area.width()) / float(std::max<std::size_t>(graph.values.size() - 1, 1));
        // With values from 0 to 50, top 10 and height 100, a 25 lands at 10 + 100 - 50 = 60 and
        // the maximum at 10.
        const double height = area.bottom() - area.top() + 1;
        for(std::size_t i = 0; i < graph.values.size(); ++i)
            graph.points.emplace_back(int(float(i) * stepX + float(area.left())),
                                      int(area.top() + height - double(graph.values[i] - min) / range * height));
        m_minLabel = formatValue(int32_t(min));
        m_maxLabel = formatValue(int32_t(max));
    }
    if(!m_graphs.empty() && !m_graphs.front().values.empty()) {
        const auto& values = m_graphs.front().values;
        int64_t sum = 0; // in 64 bits: a hundred large values pass 32
        for(const int32_t v : values)
            sum += v;
        m_lastLabel = formatValue(values.back());
        // The division cuts towards zero: 3 and 4 average to 3. An average lies between the
        // extremes, so it fits 32 bits again.
        m_averageLabel = formatValue(int32_t(sum / int64_t(values.size())));
    }
    m_needsUpdate = false;
}
