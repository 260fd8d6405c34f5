/*
 * Checks how a grid layout deals children into cells, derives its column count from the width,
 * stops at a line limit and fits its parent's height. The tests build their scene with grid(n),
 * append setter or style calls in Lua and compare rectangles or counts as text. Placement shows as
 * soon as the setters return, while the fitted parent height waits for poll().
 */
#include <gtest/gtest.h>

#include <vector>

#include "ui/support/layouttest.h"

namespace {

class GridLayoutTest : public UILayoutTest
{
protected:
    // A parent of 100 x 200 with a grid layout and n children "c1" .. "cn" of 5 x 5.
    static std::string grid(int n)
    {
        // Ends in a space so that callers can append statements directly. With n = 0 the Lua loop
        // does not run and the grid stays empty.
        return "parent(0, 0, 100, 200) grid = UIGridLayout.create(p) p:setLayout(grid) "
               "for i = 1, " + std::to_string(n) + " do child(p, 'c' .. i, 5, 5) end ";
    }
};

} // namespace

TEST_F(GridLayoutTest, ChildrenFillTheCellsRowByRow)
{
    // Cells step by size plus spacing, so the third of three columns is at 2 * (20 + 4) = 48.
    // Margins shrink a child inside its cell. Auto-spacing shares the 100 - 80 = 20 left over
    // among 3 gaps in whole pixels, 6 each. A hidden c2 keeps its rectangle while c3 takes its
    // cell. Without a line limit, 0 columns place like one.
    const std::vector<ScriptCase> cases{
        {"grid:setCellSize({width = 20, height = 10}) grid:setNumColumns(2)", "0 0 20 10, 20 0 20 10, 0 10 20 10, 20 10 20 10"},
        {"grid:setCellSize({width = 20, height = 10}) grid:setNumColumns(3) grid:setCellSpacing(4)",
         "0 0 20 10, 24 0 20 10, 48 0 20 10, 0 14 20 10"},
        {"grid:setCellSize({width = 32, height = 32}) c1:setMargin(2)", "2 2 28 28, 0 32 32 32, 0 64 32 32, 0 96 32 32"},
        {"grid:setCellWidth(20) grid:setCellHeight(10) grid:setNumColumns(4) grid:applyStyle({['auto-spacing'] = true})",
         "0 0 20 10, 26 0 20 10, 52 0 20 10, 78 0 20 10"},
        {"grid:setCellSize({width = 20, height = 10}) grid:setNumColumns(2) c2:hide()", "0 0 20 10, 20 0 20 10, 20 0 20 10, 0 10 20 10"},
        {"grid:setCellSize({width = 20, height = 10}) grid:setNumColumns(0)", "0 0 20 10, 0 10 20 10, 0 20 20 10, 0 30 20 10"},
        {"grid:setCellSize({width = 20, height = 10}) p:setPadding(3) p:setVirtualOffset({x = 1, y = 2})",
         "2 1 20 10, 2 11 20 10, 2 21 20 10, 2 31 20 10"},
    };
    runCases(grid(4), cases, "rects({c1, c2, c3, c4})");
}

TEST_F(GridLayoutTest, FlowFitsTheColumnsToTheWidth)
{
    // Four cells and three gaps take 95 of the 100 pixels, and a fifth would need 120. Ten
    // children in 4 columns make 3 lines.
    run(grid(10) + "grid:setCellSize({width = 20, height = 20}) grid:setCellSpacing(5) grid:setFlow(true)");
    EXPECT_EQ(text("grid:getNumColumns() .. ' ' .. grid:getNumLines()"), "4 3");
    EXPECT_EQ(text("rects({c4, c5})"), "75 0 20 20, 0 25 20 20");
    run("grid:setCellWidth(0) p:resize(50, 200)");
    poll();
    EXPECT_EQ(text("grid:getNumColumns() .. ' ' .. grid:getNumLines()"), "4 3") << "flow changes nothing without a cell width";
    run("grid:setCellWidth(1) grid:setCellSpacing(0) p:resize(1000, 200)");
    EXPECT_EQ(text("grid:getNumColumns() .. ' ' .. grid:getNumLines()"), "255 1") << "held at the stored width";
}

TEST_F(GridLayoutTest, ALineLimitPlacesOnlyThatManyChildren)
{
    // Two lines of 3 hold c1 to c6. The line limit is set first, right after `before` is taken, so
    // that no pass with the new cell size can reach c7 and c8.
    run(grid(8) + "before = rects({c7, c8}) grid:setNumLines(2) grid:setNumColumns(3) grid:setCellSize({width = 10, height = 10})");
    EXPECT_EQ(text("r(c6)"), "20 10 10 10");
    EXPECT_TRUE(eval<bool>("return rects({c7, c8}) == before")) << "the others keep their rectangles";
    // 0 columns by 2 lines leaves room for no child, so c1 keeps the rectangle of the pass before.
    run("grid:setNumColumns(0)");
    EXPECT_EQ(text("r(c1)"), "0 0 10 10") << "no columns and a line limit place nothing";
}

TEST_F(GridLayoutTest, FitChildrenSetsTheParentHeightAtTheEndOfThePoll)
{
    // Seven children in 3 columns need 3 lines: 3 * 32 + 2 * 4 + 3 + 5 = 112.
    run(grid(7) + "p:setPaddingTop(3) p:setPaddingBottom(5) grid:setCellSize({width = 10, height = 32}) "
                  "grid:setCellSpacing(4) grid:setNumColumns(3) grid:applyStyle({['fit-children'] = true})");
    EXPECT_EQ(text("p:getHeight()"), "200");
    poll();
    EXPECT_EQ(text("p:getHeight()"), "112");
}

TEST_F(GridLayoutTest, OutOfRangeValuesAreHeldAtTheEndsOfTheirFields)
{
    // Columns and spacing are held to 0..255 and lines to at most 65535, by setters and style keys
    // alike. The 1 is a new grid's column count.
    const std::vector<ScriptCase> cases{
        {"grid:setNumColumns(256)", "255 0 0"},
        {"grid:setNumColumns(-3)", "0 0 0"},
        {"grid:setNumLines(70000)", "1 65535 0"},
        {"grid:setCellSpacing(300)", "1 0 255"},
        {"grid:applyStyle({['num-columns'] = 1000, ['cell-spacing'] = -1})", "255 0 0"},
        {"grid:applyStyle({['num-lines'] = 70000, ['cell-spacing'] = 300})", "1 65535 255"},
    };
    runCases(grid(0), cases, "grid:getNumColumns() .. ' ' .. grid:getNumLines() .. ' ' .. grid:getCellSpacing()");
}

TEST_F(GridLayoutTest, TheGridStyleReadsItsKeys)
{
    run(grid(2) + "grid:applyStyle({['cell-size'] = '12 8', ['num-columns'] = 2, flow = false})");
    EXPECT_EQ(text("rects({c1, c2}) .. ' ' .. grid:getCellSize().width"), "0 0 12 8, 12 0 12 8 12");
    // A cell size of three numbers raises an error instead of dropping the third.
    EXPECT_FALSE(eval<bool>("return pcall(function() grid:applyStyle({['cell-size'] = '12 8 4'}) end)"));
    EXPECT_TRUE(eval<bool>("return grid:isUIGridLayout() and UILayout.isUIGridLayout(grid)"));
}
