/*
 * Drives the layout classes from script snippets and checks in C++ what the scripts get back. One
 * fixture function turns a layout's kind queries into a short string; the tests then compare those
 * strings, settings read back through getters, and child rectangles. Globals such as w, grid, p
 * and c carry state from one snippet to the next, so the order of the run calls within a test
 * matters.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ui/support/layouttest.h"

namespace {

// The layout classes as scripts see them: which kind each answers to, what their own settings
// read back, and the anchor layout's own functions beside the widget's.
class LayoutBindingsTest : public UILayoutTest
{
protected:
    void SetUp() override
    {
        UILayoutTest::SetUp();
        // Letters are appended in a fixed order, so a layout that answers to two kinds gives one
        // exact string: a vertical box is BV, not VB.
        run(R"(
            function kinds(layout)
                local t = ''
                if layout:isUIAnchorLayout() then t = t .. 'A' end
                if layout:isUIBoxLayout() then t = t .. 'B' end
                if layout:isUIHorizontalLayout() then t = t .. 'H' end
                if layout:isUIVerticalLayout() then t = t .. 'V' end
                if layout:isUIGridLayout() then t = t .. 'G' end
                return t
            end
        )");
    }
};

} // namespace

TEST_F(LayoutBindingsTest, EachLayoutAnswersForItsOwnKind)
{
    const std::vector<ScriptCase> cases{
        {"UIVerticalLayout", "BV"},
        {"UIHorizontalLayout", "BH"},
        {"UIGridLayout", "G"},
        {"UIAnchorLayout", "A"},
    };
    for(const ScriptCase& c : cases)
        EXPECT_EQ(text(std::string("kinds(") + c.script + ".create(UIWidget.create()))"), c.expected) << c.script;
    // The grid's own binding and the inherited one reach the same answer.
    EXPECT_TRUE(eval<bool>("local g = UIGridLayout.create(UIWidget.create()) return UIGridLayout.isUIGridLayout(g) and UILayout.isUIGridLayout(g)"));
}

TEST_F(LayoutBindingsTest, SettingsReadBackAndUpdatesCanBeHeld)
{
    // 300 lines do not fit in one byte: a store that narrow would read back 44.
    run(R"(
        w = UIWidget.create()
        grid = UIGridLayout.create(w)
        grid:setCellSize({width = 12, height = 7}) grid:setCellSpacing(3) grid:setNumColumns(4) grid:setNumLines(300)
        vertical = UIVerticalLayout.create(w)
        vertical:setAlignBottom(true)
    )");
    EXPECT_EQ(text("grid:getCellSize().width .. 'x' .. grid:getCellSize().height .. ' ' .. grid:getCellSpacing() .. ' ' .. "
                   "grid:getNumColumns() .. ' ' .. grid:getNumLines()"),
              "12x7 3 4 300");
    EXPECT_TRUE(eval<bool>("return vertical:isAlignBottom() and vertical:getParentWidget() == w"));
    // The hold is read into a local before it is released, so one expression checks both states.
    EXPECT_TRUE(eval<bool>("grid:disableUpdates() local held = grid:isUpdateDisabled() grid:enableUpdates() "
                           "return held and not grid:isUpdateDisabled() and not grid:isUpdating()"));
    EXPECT_TRUE(eval<bool>("grid:setParent(nil) return grid:getParentWidget() == nil"));
}

TEST_F(LayoutBindingsTest, TheAnchorLayoutAnchorsItsParentsChildren)
{
    run(R"(
        parent(0, 0, 100, 100)
        anchors = UIAnchorLayout.create(p) p:setLayout(anchors)
        child(p, 'c', 20, 20)
        anchors:centerIn(c, 'parent')
    )");
    poll();
    // (100 - 20) / 2 = 40 on both axes.
    EXPECT_EQ(text("r(c)"), "40 40 20 20");
    run("anchors:fill(c, 'parent')");
    poll();
    EXPECT_EQ(text("r(c)"), "0 0 100 100");

    // Taking the widget out of the layout drops its anchors: a resize no longer moves it.
    run("anchors:removeWidget(c) p:resize(200, 200)");
    poll();
    EXPECT_EQ(text("r(c)"), "0 0 100 100");
    run("c:centerIn('parent')");
    poll();
    // Still a child of p, c could be anchored again by its own call: (200 - 100) / 2 = 50.
    EXPECT_EQ(text("r(c)"), "50 50 100 100");
    run("anchors:removeAnchors(c) p:resize(300, 300)");
    poll();
    // With its anchors kept, c would now stand at (300 - 100) / 2 = 100.
    EXPECT_EQ(text("r(c)"), "50 50 100 100");
}
