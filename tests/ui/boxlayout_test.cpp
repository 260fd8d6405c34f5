/*
 * Checks where box layouts put their children and when a layout pass runs, by running Lua snippets
 * and comparing the results as text, a rectangle being "x y width height". Placement tests hand a
 * preamble and a table of rows to runCases, and each row stands on its own; the nesting test
 * carries one layout through its steps in order. Parent fitting, updateLater() and an update asked
 * for during a pass take effect at poll(), so those tests depend on which side of it they read.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ui/support/layouttest.h"

namespace {

class BoxLayoutTest : public UILayoutTest
{};

} // namespace

TEST_F(BoxLayoutTest, TheHorizontalLayoutLinesChildrenUp)
{
    // A parent of 100 x 40; a of 10 and b of 20 pixels wide, both 8 high.
    const std::string preamble = R"(
        parent(0, 0, 100, 40)
        layout = UIHorizontalLayout.create(p) p:setLayout(layout)
        child(p, 'a', 10, 8) child(p, 'b', 20, 8)
    )";
    // Children take the parent's full height unless their size is fixed. Right alignment counts
    // back from 99: 10 + 5 + 20 is 35, so a starts at 64. Margins of 4 and 1 leave b 35 high and
    // centred, (40 - 35) / 2 = 2. A fixed a is centred too, (40 - 8) / 2 = 16, but one taller than
    // the parent starts at 0, not at -10. A hidden a keeps its last rectangle and takes neither
    // room nor spacing. Spacing is held at 127, hence b at 10 + 127 = 137, through the setter and
    // the style alike.
    const std::vector<ScriptCase> cases{
        {"layout:setSpacing(5)", "0 0 10 40, 15 0 20 40"},
        {"layout:setSpacing(5) layout:setAlignRight(true)", "64 0 10 40, 79 0 20 40"},
        {"layout:setSpacing(-4)", "0 0 10 40, 6 0 20 40"},
        {"a:setMarginLeft(3) a:setMarginRight(2) b:setMarginTop(4) b:setMarginBottom(1)", "3 0 10 40, 15 2 20 35"},
        {"p:setPadding(5) layout:setAlignRight(true) b:setMarginRight(2)", "62 5 10 30, 72 5 20 30"},
        {"a:setFixedSize(true) a:resize(10, 8)", "0 16 10 8, 10 0 20 40"},
        {"a:setFixedSize(true) a:resize(10, 8) a:setTextAlign(4) a:setMarginTop(3)", "0 3 10 8, 10 0 20 40"},
        {"a:setFixedSize(true) a:resize(10, 8) a:setTextAlign(8) a:setMarginBottom(2)", "0 29 10 8, 10 0 20 40"},
        {"a:setFixedSize(true) a:resize(10, 60)", "0 0 10 60, 10 0 20 40"},
        {"a:hide() layout:setSpacing(5)", "0 0 10 40, 0 0 20 40"},
        {"p:setVirtualOffset({x = 3, y = 2})", "-3 -2 10 40, 7 -2 20 40"},
        {"layout:setSpacing(200)", "0 0 10 40, 137 0 20 40"},
        {"layout:applyStyle({spacing = 300})", "0 0 10 40, 137 0 20 40"},
    };
    runCases(preamble, cases, "rects({a, b})");
}

TEST_F(BoxLayoutTest, TheVerticalLayoutLinesChildrenUp)
{
    // A parent of 40 x 100; a of 10 and b of 20 pixels high, both 8 wide.
    const std::string preamble = R"(
        parent(0, 0, 40, 100)
        layout = UIVerticalLayout.create(p) p:setLayout(layout)
        child(p, 'a', 8, 10) child(p, 'b', 8, 20)
    )";
    // The same rules with the axes swapped: y advances by height, margins and spacing, while width
    // fills the parent. With 3 above a and 2 below it, b starts at 3 + 10 + 2 = 15; its side
    // margins leave 40 - 4 - 1 = 35 of width, centred at 2.
    const std::vector<ScriptCase> cases{
        {"layout:setSpacing(5)", "0 0 40 10, 0 15 40 20"},
        {"layout:setSpacing(5) layout:setAlignBottom(true)", "0 64 40 10, 0 79 40 20"},
        {"a:setMarginTop(3) a:setMarginBottom(2) b:setMarginLeft(4) b:setMarginRight(1)", "0 3 40 10, 2 15 35 20"},
        {"a:setFixedSize(true) a:resize(8, 10)", "16 0 8 10, 0 10 40 20"},
        {"a:setFixedSize(true) a:resize(8, 10) a:setTextAlign(1) a:setMarginLeft(3)", "3 0 8 10, 0 10 40 20"},
        {"a:setFixedSize(true) a:resize(8, 10) a:setTextAlign(2)", "16 0 8 10, 0 10 40 20"},
        {"a:hide()", "0 0 40 10, 0 0 40 20"},
    };
    runCases(preamble, cases, "rects({a, b})");
}

TEST_F(BoxLayoutTest, FitChildrenResizesTheParentAtTheEndOfThePoll)
{
    // Only the layout's own axis is fitted. The first row adds padding 2 + 3, children 10 + 20 and
    // spacing 5 to get 40; the third adds 1 + 1, 10 + 4, 2 and 20 to get 38. A hidden child adds
    // nothing, so a with its margins gives 12, and a layout without children shrinks the parent to
    // 0.
    const std::vector<ScriptCase> cases{
        {"layout = UIHorizontalLayout.create(p) p:setLayout(layout) p:setPaddingLeft(2) p:setPaddingRight(3) "
         "child(p, 'a', 10, 8) child(p, 'b', 20, 8) layout:setSpacing(5) layout:setFitChildren(true)",
         "0 0 40 40"},
        {"layout = UIHorizontalLayout.create(p) p:setLayout(layout) child(p, 'a', 10, 8) a:setMargin(1) "
         "child(p, 'b', 20, 8) b:hide() layout:setFitChildren(true)",
         "0 0 12 40"},
        {"layout = UIVerticalLayout.create(p) p:setLayout(layout) p:setPaddingTop(1) p:setPaddingBottom(1) "
         "child(p, 'a', 8, 10) child(p, 'b', 8, 20) a:setMarginBottom(4) layout:setSpacing(2) layout:setFitChildren(true)",
         "0 0 100 38"},
        {"layout = UIVerticalLayout.create(p) p:setLayout(layout) layout:setFitChildren(true)", "0 0 100 0"},
    };
    for(const ScriptCase& c : cases) {
        run(std::string("parent(0, 0, 100, 40) ") + c.script);
        // Must be read before poll(): a parent resized at once would pass the second check and
        // fail only here.
        EXPECT_EQ(text("r(p)"), "0 0 100 40") << "deferred: " << c.script;
        poll();
        EXPECT_EQ(text("r(p)"), c.expected) << c.script;
    }
}

TEST_F(BoxLayoutTest, AnUpdateDuringAPassRunsOnceMoreAtTheEndOfThePoll)
{
    // The handler asks for two more updates while the first pass is running. Neither nests, and
    // together they give one further pass at poll(). The passes == 1 guard keeps the second pass
    // from asking again.
    run(R"(
        parent(0, 0, 100, 40) layout = UIVerticalLayout.create(p) p:setLayout(layout)
        passes = 0
        p.onLayoutUpdate = function()
            passes = passes + 1
            if passes == 1 then p:updateLayout() layout:update() end
            record('updating', tostring(layout:isUpdating()))
        end
        layout:update()
    )");
    // Taking the record here also leaves the next check with the second pass's record alone.
    EXPECT_EQ(text("passes .. ' ' .. take()"), "1 updating true");
    poll();
    EXPECT_EQ(text("passes .. ' ' .. take()"), "2 updating true");
    EXPECT_FALSE(eval<bool>("return layout:isUpdating()"));
}

TEST_F(BoxLayoutTest, DisablingUpdatesNests)
{
    run(R"(
        parent(0, 0, 100, 40) layout = UIVerticalLayout.create(p) p:setLayout(layout)
        passes = 0 p.onLayoutUpdate = function() passes = passes + 1 end
        function state() return tostring(layout:isUpdateDisabled()) .. ' ' .. passes end
    )");
    // Each step starts from the disable count and the passes the one before left. Two disables and
    // one enable leave a count of 1, so update() does nothing; an enable at 0 stays at 0. A
    // refused updateLater() is not made up for later, and two allowed ones share one pass. After
    // the count stops at 255, 254 enables still leave 1, and one more lets updates through.
    const std::vector<ScriptCase> steps{
        {"layout:disableUpdates() layout:disableUpdates() layout:enableUpdates() layout:update()", "true 0"},
        {"layout:enableUpdates() layout:update()", "false 1"},
        {"layout:enableUpdates() layout:update()", "false 2"},
        {"layout:disableUpdates() layout:updateLater()", "true 2"},
        {"layout:enableUpdates() layout:updateLater() layout:updateLater()", "false 3"},
        // The count stops at its top instead of wrapping round to 0 (enabled) at the 256th call.
        {"for i = 1, 256 do layout:disableUpdates() end layout:update()", "true 3"},
        {"for i = 1, 254 do layout:enableUpdates() end layout:update()", "true 3"},
        {"layout:enableUpdates() layout:update()", "false 4"},
    };
    for(const ScriptCase& step : steps) {
        // updateLater() has its effect in poll(), so the state is read after it.
        run(step.script);
        poll();
        EXPECT_EQ(text("state()"), step.expected) << step.script;
    }
}

TEST_F(BoxLayoutTest, LayoutStylesApplyTheirKeys)
{
    run(R"(
        parent(0, 0, 100, 40)
        h = UIHorizontalLayout.create(p) p:setLayout(h)
        child(p, 'a', 10, 8) child(p, 'b', 20, 8)
        h:applyStyle({spacing = 3, ['align-right'] = true, unknown = 'x'})
    )");
    // The row is 10 + 3 + 20 = 33 wide and 99 - 33 = 66. The unknown key raises no error, unlike
    // the value of the wrong type below.
    EXPECT_EQ(text("rects({a, b})"), "66 0 10 40, 79 0 20 40");
    EXPECT_FALSE(eval<bool>("return pcall(function() h:applyStyle({spacing = 'wide'}) end)"));
    run(R"(
        v = UIVerticalLayout.create(p) p:setLayout(v)
        v:applyStyle({['align-bottom'] = true, ['fit-children'] = false})
    )");
    EXPECT_TRUE(eval<bool>("return v:isAlignBottom()"));
}

TEST_F(BoxLayoutTest, LayoutClassesAnswerTheirPredicates)
{
    // Each layout yields the letters of the predicates it answers, with a "?" if it does not name
    // w as its parent. The closing "true" shows that create(w) sets that link without making the
    // layout w's own; the other tests call setLayout for that.
    EXPECT_EQ(text(R"((function()
        local w = UIWidget.create()
        local t = {}
        for _, l in ipairs({UIHorizontalLayout.create(w), UIVerticalLayout.create(w), UIGridLayout.create(w), UIAnchorLayout.create(w)}) do
            table.insert(t, (l:isUIBoxLayout() and 'B' or '') .. (l:isUIHorizontalLayout() and 'H' or '') ..
                (l:isUIVerticalLayout() and 'V' or '') .. (l:isUIGridLayout() and 'G' or '') .. (l:isUIAnchorLayout() and 'A' or '') ..
                (l:getParentWidget() == w and '' or '?'))
        end
        return table.concat(t, ' ') .. ' ' .. tostring(w:getLayout() == nil)
    end)())"),
              "BH BV G A true");
}
