/*
 * Tests the graph widget from its stored values to its pixels. The plain tests add values through
 * Lua or C++ and check how many are kept, how numbers are shortened and how bad indices are
 * refused. The golden tests draw graphs into a real frame and compare labels, single pixels or the
 * whole picture. Graphs are numbered from 1 and have to be created before they take values.
 */
#include <gtest/gtest.h>

#include <climits>

#include "client/ui/uigraph.h"
#include "support/goldenimage.h"
#include "support/logsince.h"
#include "support/widgettest.h"
#include "ui/uimanager.h"

using namespace widgettest;

namespace {

using UIGraphTest = ClientWidgetTest;
using UIGraphGoldenTest = ClientWidgetGoldenTest;

} // namespace

TEST(UIGraphFormat, ValuesShortenToThousandsAndMillions)
{
    // Decimals are cut, not rounded, and large values lose them altogether: 2500000 gives 2.5KK
    // but 150500000 gives 150KK. INT32_MIN is here because its absolute value, 2147483648, does
    // not fit an int32_t.
    const std::pair<int32_t, const char*> cases[] = {
        {0, "0"},           {999, "999"},       {1000, "1K"},          {1500, "1.5K"},
        {1000000, "1KK"},   {2500000, "2.5KK"}, {150000000, "150KK"},  {150500000, "150KK"},
        {-1500, "-1.5K"},   {-7, "-7"},         {INT32_MIN, "-2147KK"}, {INT32_MAX, "2147KK"}};
    for(const auto& [value, text] : cases)
        EXPECT_EQ(UIGraph::formatValue(value), text) << value;
}

TEST_F(UIGraphTest, ACapacityChangeAppliesAtTheNextValue)
{
    const auto graph = make<UIGraph>(Rect(0, 0, 100, 50));
    EXPECT_EQ(lua(graph, "return w:createGraph()"), "1");
    lua(graph, "for i = 1, 120 do w:addValue(1, i) end");
    // 120 values went in and 100 stayed, which is the default capacity.
    EXPECT_EQ(graph->getValueCount(1), 100u);
    lua(graph, "w:setCapacity(10)");
    EXPECT_EQ(graph->getValueCount(1), 100u);
    lua(graph, "w:addValue(1, 5)");
    // The trimming happens inside addValue: 100 stored plus 1 new makes 101, of which 91 are
    // dropped to reach the new capacity of 10.
    EXPECT_EQ(graph->getValueCount(1), 10u);
    // A capacity below zero keeps nothing, as zero does, rather than dropping from an empty list.
    lua(graph, "w:setCapacity(-3) w:addValue(1, 7)");
    EXPECT_EQ(graph->getValueCount(1), 0u);
}

TEST_F(UIGraphTest, ARunOfSmallValuesKeepsOneInEleven)
{
    const auto graph = make<UIGraph>(Rect(0, 0, 100, 50));
    graph->createGraph();
    graph->addValue(1, 1, true); // the first value is always kept
    // 22 small values at one kept in eleven make 2, which with the first value gives the 3
    // expected below.
    for(int i = 0; i < 22; ++i)
        graph->addValue(1, 2, true);
    EXPECT_EQ(graph->getValueCount(1), 3u);
    // Both of these are kept: 50 is not small although the flag is set, and the 1 comes with the
    // flag off.
    graph->addValue(1, 50, true);
    graph->addValue(1, 1, false);
    EXPECT_EQ(graph->getValueCount(1), 5u);
}

TEST_F(UIGraphTest, ABadIndexWarnsAndChangesNothing)
{
    LogSince log;
    // Only messages logged after this mark are counted, so output from the fixture's setup cannot
    // upset the exact count below.
    log.mark();
    const auto graph = make<UIGraph>(Rect(0, 0, 100, 50));
    graph->setId("ping");
    lua(graph, "w:addValue(0, 5) w:setLineColor(2, '#ff0000')");
    const auto lines = log.messages();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "[UIGraph::addValue (ping)] Graph of index 0 out of bounds. Use:\n"
                        "    if graph:getGraphsCount() == 0 then\n        graph:createGraph()\n"
                        "        graph:setLineWidth(1, 1)\n        graph:setLineColor(1, \"#FF0000\")\n"
                        "    end\n    graph:addValue(1,value)");
    EXPECT_EQ(lines[1], "[UIGraph::setLineColor (ping)] Graph of index 2 out of bounds.");
    EXPECT_EQ(graph->getGraphsCount(), 0u);
}

// The index is a whole number from 1: a negative one, a fraction or one past 2^53 is a Lua error,
// never another graph.
TEST_F(UIGraphTest, AnIndexThatIsNoWholeNumberIsRefused)
{
    const auto graph = make<UIGraph>(Rect(0, 0, 100, 50));
    graph->createGraph();
    // 2^53 + 2 is used because a double can hold it exactly, while 2^53 + 1 would round back to
    // 2^53 and not be past the limit.
    for(const char* index : {"-1", "1.5", "2^53 + 2"}) {
        EXPECT_EQ(lua(graph, std::string("return tostring(pcall(w.addValue, w, ") + index + ", 5))"), "false") << index;
        EXPECT_EQ(graph->getValueCount(1), 0u) << index;
    }
    // 4294967297 is 2^32 + 1, which would turn into index 1 if it were cut to 32 bits.
    lua(graph, "w:addValue(4294967297, 5)");
    EXPECT_EQ(graph->getValueCount(1), 0u) << "no graph 4294967297, and not graph 1";
}

TEST_F(UIGraphGoldenTest, GraphsDrawTheirLinesLabelsAndTitle)
{
    const auto graph = make<UIGraph>(Rect(70, 4, 120, 90));
    graph->setBackgroundColor(Color(30, 30, 60));
    graph->setPadding(6);
    graph->setTitle("ms");
    graph->createGraph();
    graph->setLineColor(1, Color(255, 80, 80));
    graph->setLineWidth(1, 2);
    for(const int v : {10, 40, 20, 80, 60, 100, 30})
        graph->addValue(1, v);
    graph->createGraph();
    graph->setLineColor(2, Color(80, 255, 80));
    for(const int v : {1500, 1500, 1500})
        graph->addValue(2, v); // all equal: a flat line one pixel below the area
    // A graph widget without any series still has to draw its background, and its labels stay
    // empty.
    const auto empty = make<UIGraph>(Rect(4, 4, 50, 40));
    empty->setBackgroundColor(Color(60, 30, 30));
    empty->setShowLabels(false);
    show(m_widgets);
    EXPECT_EQ(graph->getMaxLabel(), "1.5K") << "min and max come from the last graph";
    EXPECT_EQ(graph->getMinLabel(), "1.5K");
    EXPECT_EQ(graph->getLastLabel(), "30") << "last and average come from the first";
    // The seven values add up to 340, and 340 / 7 = 48.57 is cut to 48.
    EXPECT_EQ(graph->getAverageLabel(), "48");
    EXPECT_EQ(empty->getMaxLabel(), "");
    EXPECT_TRUE(golden::matches(screen(), "tests/client/ui/golden/graphs.png", 2));
}

// Hovered, a graph shows the value under the mouse for each series that has values; an empty series
// draws no marker or box (they would have no place but the window's corner).
TEST_F(UIGraphGoldenTest, AnEmptySeriesShowsNoInformationWhileHovered)
{
    // The using declaration makes the inherited member nameable here. The pointer taken through it
    // still has the type of a PlatformWindow member, so it can be called on g_window, which is no
    // WindowInput.
    struct WindowInput : PlatformWindow
    {
        using PlatformWindow::fireMouseMove;
    };
    g_ui.init();
    g_window.setInputEventCallback([](const InputEvent& event) { g_ui.inputEvent(event); });
    // The root widget has to cover the graph and the mouse position, or the hover would not reach
    // the graph. The mouse's x, 100, is the graph's middle, 40 + 120 / 2, where the second of the
    // three values lies.
    g_ui.resize(Size(200, 100));
    const auto graph = make<UIGraph>(Rect(40, 20, 120, 60));
    g_ui.getRootWidget()->addChild(graph);
    graph->createGraph();
    graph->setLineColor(1, Color::green);
    for(const int v : {10, 40, 20})
        graph->addValue(1, v);
    graph->createGraph();
    graph->setLineColor(2, Color::red);
    (g_window.*(&WindowInput::fireMouseMove))(Point(100, 40));
    ASSERT_TRUE(graph->isHovered());
    show({graph});
    const Image shot = screen();
    const auto at = [&](int x, int y) {
        const uint8_t* p = shot.getPixel(x, y);
        return Color(p[0], p[1], p[2]);
    };
    // the middle value, the highest, has its marker at the top of the area
    EXPECT_EQ(at(99, 19), Color::green);
    // Points near the window's corner, where a marker or box without a position would end up.
    for(const Point p : {Point(2, 2), Point(8, 8)})
        EXPECT_NE(at(p.x, p.y), Color::red) << p.x << "," << p.y;
    // Undone before g_ui is terminated, so that no later window event is passed to it. The graph
    // is taken off the root first too, as m_widgets still holds it and TearDown destroys it.
    g_window.setInputEventCallback(nullptr);
    g_ui.getRootWidget()->removeChild(graph);
    g_ui.terminate();
}
