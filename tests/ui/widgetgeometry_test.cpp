/*
 * Checks how widgets set, limit and derive their rectangles, how layouts and parents move them,
 * and when the notices about such changes run. A new rectangle is in force at once, but its
 * notices wait for `poll()`; tests that count notices first poll to flush the setup, then install
 * handlers, act and poll again. Many tests walk a table of Lua snippets paired with the text they
 * should produce, usually building new widgets for each entry. Two tests go further and check the
 * notice batches across threads and while the program ends.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "foundation/dispatch/eventdispatcher.h"
#include "ui/uiwidget.h"

#include "ui/support/layouttest.h"

namespace {

class WidgetGeometryTest : public UILayoutTest
{
protected:
    void SetUp() override
    {
        UILayoutTest::SetUp();
        // `watch` installs handlers that record each kind of change. `onGeometryChange` receives
        // the new rectangle first and `onResize` the old one, but both are written as old, then
        // new, so their lines read alike. Width and height keep the order they arrive in: new,
        // then old.
        run(R"(
            function watch(w)
                w.onWidthChange = function(self, new, old) record('width', new, old) end
                w.onHeightChange = function(self, new, old) record('height', new, old) end
                w.onResize = function(self, old, new) record('resize', r2(old), r2(new)) end
                w.onGeometryChange = function(self, new, old) record('geometry', r2(old), r2(new)) end
            end
            function r2(t) return t.x .. ',' .. t.y .. ',' .. t.width .. ',' .. t.height end
        )");
    }
};

} // namespace

TEST_F(WidgetGeometryTest, RectangleChangesNotifyOncePerPoll)
{
    // Each row starts at 0,0,100,100. A change of position through `setRect` gives no width or
    // height notice, while `move`, `setX` and `setY` report an empty old rectangle and so also
    // report the size. If a resize follows the move, the old rectangle is the moved one:
    // 2,2,100,100.
    const std::vector<ScriptCase> cases{
        {"w:resize(120, 100) w:resize(150, 100)",
         "width 150 100; resize 0,0,100,100 0,0,150,100; geometry 0,0,100,100 0,0,150,100"},
        {"w:resize(120, 90) w:resize(100, 100)", ""},
        {"w:setRect(box(5, 7, 100, 100))", "resize 0,0,100,100 5,7,100,100; geometry 0,0,100,100 5,7,100,100"},
        {"w:setRect(box(0, 0, 100, 100))", ""},
        {"w:move(3, 4) w:move(6, 8)", "width 100 0; height 100 0; resize 0,0,0,0 6,8,100,100; geometry 0,0,0,0 6,8,100,100"},
        {"w:move(0, 0)", ""},
        {"w:move(2, 2) w:resize(100, 50)", "height 50 100; resize 2,2,100,100 2,2,100,50; geometry 2,2,100,100 2,2,100,50"},
        {"w:setSize({width = 30, height = 40})", "width 30 100; height 40 100; resize 0,0,100,100 0,0,30,40; geometry 0,0,100,100 0,0,30,40"},
        {"w:setX(9) w:setY(11)", "width 100 0; height 100 0; resize 0,0,0,0 9,11,100,100; geometry 0,0,0,0 9,11,100,100"},
    };
    for(const ScriptCase& c : cases) {
        // The handlers are installed only after this rectangle's notices have run, so they see
        // nothing of the setup.
        run("w = UIWidget.create() w:setRect(box(0, 0, 100, 100))");
        poll();
        run(std::string("watch(w) ") + c.script);
        EXPECT_EQ(text("take()"), "") << "deferred: " << c.script;
        poll();
        EXPECT_EQ(text("take()"), c.expected) << c.script;
    }
    // `setRect` returns false when the rectangle is already the one asked for.
    EXPECT_FALSE(eval<bool>("local w = UIWidget.create() return w:setRect(w:getRect())"));
}

// Notices run where each one's own deferred event would: after the deferred work asked for before
// them, before the work asked for after them, and one asked for while they run comes after the rest.
TEST_F(WidgetGeometryTest, NoticesKeepTheirPlaceAmongTheDeferredWork)
{
    const std::string preamble = R"(
        parent(0, 0, 100, 100) layout = UIVerticalLayout.create(p) p:setLayout(layout)
        for _, id in ipairs({'a', 'b', 'c'}) do
            local w = UIWidget.create() w:setRect(box(0, 0, 10, 10)) _G[id] = w
        end
    )";
    // "pass" marks the layout's deferred update, and its place among the letters shows the order.
    // In the third row b is already waiting when a's handler resizes it, so it keeps its place and
    // reports the latest width, 4; c is asked for during the run and comes last. In the last row a
    // reports 5 at the place of its first resize, ahead of the pass.
    const std::vector<ScriptCase> cases{
        {"a:resize(1, 10) layout:updateLater() b:resize(2, 10)", "a 1; pass; b 2"},
        {"a:resize(1, 10) b:resize(2, 10) layout:updateLater() c:resize(3, 10)", "a 1; b 2; pass; c 3"},
        {"a.onWidthChange = function(self, w) record('a', w) c:resize(3, 10) b:resize(4, 10) end a:resize(1, 10) b:resize(2, 10)",
         "a 1; b 4; c 3"},
        {"a.onWidthChange = function(self, w) record('a', w) b:resize(4, 10) end a:resize(1, 10)", "a 1; b 4"},
        {"a:resize(1, 10) p:disableUpdateTemporarily() a:resize(5, 10) b:resize(2, 10)", "a 5; pass; b 2"},
    };
    for(const ScriptCase& c : cases) {
        run(preamble);
        // Runs the notices and updates left over from the preamble before the recording handlers
        // exist.
        poll();
        run(R"(
            for _, id in ipairs({'a', 'b', 'c'}) do
                _G[id].onWidthChange = function(self, w) record(id, w) end
            end
            p.onLayoutUpdate = function() record('pass') end
        )");
        run(c.script);
        poll();
        EXPECT_EQ(text("take()"), c.expected) << c.script;
    }
}

// init.lua resizes on the main thread, later events on the processing thread: each thread counts its
// own deferred events, so a batch the main thread opened (and that has run since) must not take a
// notice from a thread whose own count happens to reach the mark it was opened at.
TEST_F(WidgetGeometryTest, ABatchOpenedOnOneThreadTakesNoNoticeFromAnother)
{
    run("a = UIWidget.create() a:setRect(box(0, 0, 10, 10)) b = UIWidget.create() b:setRect(box(0, 0, 10, 10))");
    poll();
    run("a.onWidthChange = function(self, w) record('a', w) end b.onWidthChange = function(self, w) record('b', w) end");
    // The other thread resizes through this pointer, so it does not have to run a script.
    const UIWidgetPtr b = widget("b");
    bool reached = false;
    // A thread that shares the main thread's count cannot reach the old mark: another one is tried.
    for(int attempt = 0; attempt < 8 && !reached; ++attempt) {
        // The width differs in each attempt (20, 21 and so on), so `a` has a real change and opens
        // a batch each time.
        const std::string width = std::to_string(20 + attempt);
        run("a:resize(" + width + ", 10)");
        // Read after the resize has queued its notice and before the poll runs it: this is the
        // count the other thread has to match.
        const uint64_t openMark = g_dispatcher.deferredMark();
        poll();
        EXPECT_EQ(text("take()"), "a " + width);
        std::thread([&] {
            // Empty events push this thread's own count up to the mark. If it is already past the
            // mark, the attempt ends without touching `b`.
            while(g_dispatcher.deferredMark() < openMark)
                g_dispatcher.deferEvent([] {});
            if(g_dispatcher.deferredMark() != openMark)
                return;
            reached = true;
            // Asked for exactly when the counts agree, which is the one moment at which the old
            // batch could be mistaken for this thread's own.
            b->resize(30, 10);
        }).join();
    }
    // Without a thread that reached the mark, the check below would prove nothing.
    ASSERT_TRUE(reached);
    poll();
    // The notice arrives in the main thread's poll, once and with the right width.
    EXPECT_EQ(text("take()"), "b 30");
}

// A static object's destructor may still move widgets while the program ends, after the thread's
// own batch state is gone: the batch already open and a new notice both still run, unbatched.
TEST_F(WidgetGeometryTest, WidgetsMovedWhileTheProgramEndsAreStillNotified)
{
    run("a = UIWidget.create() a:setRect(box(0, 0, 10, 10)) b = UIWidget.create() b:setRect(box(0, 0, 10, 10))");
    poll();
    // The handlers write to the error stream because the exit check compares what the child
    // process prints there; a list kept in Lua would be lost with that process.
    run(R"(
        a.onWidthChange = function(self, w) io.stderr:write('a ', w, '\n') end
        b.onWidthChange = function(self, w) io.stderr:write('b ', w, '\n') end
    )");
    const UIWidgetPtr a = widget("a");
    const UIWidgetPtr b = widget("b");
    // Leaves this thread's batch open when the program ends.
    a->resize(20, 10);
    // The program ends as itself, with its threads, not as a forked copy without them.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // In the "threadsafe" style the child process runs this test again from its start, so the
    // widgets, the handlers and the open batch of `a` exist there too. The child has to exit with
    // code 0 and print both lines in this order.
    EXPECT_EXIT(
        {
            struct MovedAtExit
            {
                UIWidgetPtr moved;
                // `std::exit` destroys the calling thread's thread-local objects before static
                // ones, so this body runs when the batch state is already gone.
                ~MovedAtExit()
                {
                    moved->resize(30, 10);
                    // One poll delivers both notices: the 20 that was waiting for `a` before the
                    // exit, then the 30 just asked for.
                    g_dispatcher.poll();
                    // What the fixture would have taken down is left: the program ends here.
                    std::_Exit(0);
                }
            };
            static MovedAtExit atExit{b};
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "a 20\nb 30\n");
}

TEST_F(WidgetGeometryTest, SizeLimitsBoundTheRequestedSize)
{
    // If the limits contradict each other, the maximum wins: at least 50 and at most 40 gives 40.
    // Setting a limit applies it to the current size at once, so 100 becomes 60. Taking a limit
    // away with -1 does not bring the earlier size back: the height stays 120. A negative height
    // ends as 0.
    const std::vector<ScriptCase> cases{
        {"w:setMinWidth(50) w:setMaxWidth(40) w:resize(10, 10)", "0 0 40 10"},
        {"w:setMinSize({width = 20, height = 30}) w:resize(10, 10)", "0 0 20 30"},
        {"w:setMaxSize({width = 20, height = 30}) w:resize(100, 100)", "0 0 20 30"},
        {"w:setMaxHeight(5) w:resize(100, 100)", "0 0 100 5"},
        {"w:setRect(box(4, 4, 0, 0))", "4 4 0 0"},
        {"w:setMaxWidth(40) w:setRect(box(4, 4, 0, -3))", "4 4 0 0"},
        {"w:resize(100, 100) w:setMaxWidth(60)", "0 0 60 100"},
        {"w:resize(100, 100) w:setMinHeight(120) w:setMinHeight(-1)", "0 0 100 120"},
    };
    for(const ScriptCase& c : cases) {
        run(std::string("w = UIWidget.create() ") + c.script);
        EXPECT_EQ(text("r(w)"), c.expected) << c.script;
    }
    // -1 stands for no limit. `w` is still the widget of the last row, whose minimum height was
    // set and then taken away.
    EXPECT_EQ(text("w:getMinWidth() .. ' ' .. w:getMinHeight() .. ' ' .. w:getMaxWidth() .. ' ' .. w:getMaxSize().height"),
              "-1 -1 -1 -1");
}

TEST_F(WidgetGeometryTest, CssLengthsSetTheSize)
{
    // Spaces around the value and the case of the unit do not matter. "2.5em" gives 3: the number
    // is rounded and not scaled by a font size. "auto", "50%" and "fit-content" leave the size as
    // it was.
    const std::vector<ScriptCase> cases{
        {"w:setWidth('120')", "0 0 120 10"},
        {"w:setWidth(' 80PX ') w:setHeight('2.5em')", "0 0 80 3"},
        {"w:setWidth('auto') w:setHeight('50%') w:setWidth('fit-content')", "0 0 10 10"},
    };
    for(const ScriptCase& c : cases) {
        run(std::string("w = UIWidget.create() w:resize(10, 10) ") + c.script);
        EXPECT_EQ(text("r(w)"), c.expected) << c.script;
    }
}

TEST_F(WidgetGeometryTest, DerivedRectanglesAndTests)
{
    // All eight margins and paddings differ, so a mixed-up side would show in the results.
    run(R"(
        w = UIWidget.create() w:setRect(box(10, 20, 100, 50))
        w:setMarginTop(1) w:setMarginRight(2) w:setMarginBottom(3) w:setMarginLeft(4)
        w:setPaddingTop(5) w:setPaddingRight(6) w:setPaddingBottom(7) w:setPaddingLeft(8)
        e = UIWidget.create()
    )");
    // The margin rectangle grows outwards: 10 - 4 = 6, 20 - 1 = 19, 100 + 4 + 2 = 106, 50 + 1 + 3
    // = 54. The padding rectangle shrinks the same way. Right and bottom edges are inclusive, so x
    // = 109 is inside and 110 is not, and the centre is (10 + 109) / 2 = 59. For the box at -3
    // with width 4 the right edge is 0, and -3 / 2 is cut towards zero to -1.
    const std::vector<ScriptCase> cases{
        {"r2(w:getMarginRect())", "6,19,106,54"},
        {"r2(w:getPaddingRect())", "18,25,86,38"},
        {"w:getCenter().x .. ',' .. w:getCenter().y .. ' ' .. w:getPosition().x .. ' ' .. w:getSize().height", "59,44 10 50"},
        {"tostring(w:containsPoint({x = 109, y = 69})) .. tostring(w:containsPoint({x = 110, y = 69}))", "truefalse"},
        {"tostring(w:containsMarginPoint({x = 6, y = 19})) .. tostring(w:containsPaddingPoint({x = 17, y = 25}))", "truefalse"},
        {"tostring(e:containsPoint({x = 0, y = 0})) .. tostring(e:containsPoint({x = -1, y = -1}))", "falsefalse"},
        {"tostring(w:intersects(box(109, 69, 5, 5))) .. tostring(w:intersects(box(110, 0, 5, 100)))", "truefalse"},
        {"tostring(w:intersectsMargin(box(0, 0, 7, 20))) .. tostring(w:intersectsPadding(box(0, 0, 18, 25)))", "truefalse"},
        {"e:getCenter().x .. ',' .. e:getCenter().y", "0,0"},
        {"(function() e:setRect({x = -3, y = -3, width = 4, height = 4}) return e:getCenter().x .. ',' .. e:getCenter().y end)()", "-1,-1"},
        {"w:getMarginLeft() .. w:getMarginTop() .. w:getPaddingRight() .. w:getPaddingBottom()", "4167"},
    };
    // The rows share `w` and `e`, so the row that gives `e` a rectangle has to come after those
    // that need it empty.
    for(const ScriptCase& c : cases)
        EXPECT_EQ(text(c.script), c.expected) << c.script;
}

TEST_F(WidgetGeometryTest, TheChildrenRectangleCoversTheVisibleChildren)
{
    // Padding 5 inside 110 by 60 leaves 100 by 50 at 5,5, the rectangle the first row expects.
    const std::string preamble = "parent(0, 0, 110, 60) p:setPadding(5) p:setLayout(UIVerticalLayout.create(p)) "
                                 "p:setLayout(UIAnchorLayout.create(p)) ";
    // The corner comes from the children, with their margins counted (5 - 2 = 3), but the size
    // never drops below the padding rectangle's: one 10 by 10 child at 200,100 still gives 100 by
    // 50. A child 200 wide raises only the width. Hidden and empty children are left out.
    const std::vector<ScriptCase> cases{
        {"", "5 5 100 50"},
        {"child(p, 'a', 10, 10) a:move(5, 5)", "5 5 100 50"},
        {"child(p, 'a', 10, 10) a:move(5, 5) a:setMargin(2)", "3 3 100 50"},
        {"child(p, 'a', 10, 10) a:setRect(box(200, 100, 10, 10))", "200 100 100 50"},
        {"child(p, 'a', 10, 10) a:setRect(box(-50, 5, 200, 10))", "-50 5 200 50"},
        {"child(p, 'a', 10, 10) a:setRect(box(20, 5, 10, 10)) child(p, 'b', 10, 10) b:setRect(box(0, 40, 10, 40)) b:hide()",
         "20 5 100 50"},
        {"child(p, 'a', 0, 0)", "5 5 100 50"},
    };
    for(const ScriptCase& c : cases) {
        run(preamble + c.script);
        EXPECT_EQ(text("r2(p:getChildrenRect()):gsub(',', ' ')"), c.expected) << c.script;
    }
}

TEST_F(WidgetGeometryTest, BindingKeepsAWidgetInsideItsParent)
{
    // A widget past the right or bottom edge is pushed back: 80 + 50 exceeds 100, so x becomes 50.
    // One larger than its parent keeps its size and sits at the top left corner. With padding 10
    // the inner area ends at 90, so a height of 20 gives y = 70. Without a parent nothing moves.
    const std::vector<ScriptCase> cases{
        {"c:setRect(box(-20, -20, 50, 50))", "0 0 50 50"},
        {"c:setRect(box(-20, -20, 150, 150))", "0 0 150 150"},
        {"c:setRect(box(80, 90, 50, 50))", "50 50 50 50"},
        {"c:setRect(box(10, 10, 50, 50))", "10 10 50 50"},
        {"p:setPadding(10) c:setRect(box(0, 95, 20, 20))", "10 70 20 20"},
        {"c:setRect(box(-20, -20, 50, 50)) p:removeChild(c)", "-20 -20 50 50"},
    };
    for(const ScriptCase& c : cases) {
        run(std::string("parent(0, 0, 100, 100) child(p, 'c', 1, 1) ") + c.script + " c:bindRectToParent()");
        EXPECT_EQ(text("r(c)"), c.expected) << c.script;
    }
}

TEST_F(WidgetGeometryTest, AParentKeepsItsUnanchoredVisibleChildrenInsideWhenItChanges)
{
    run(R"(
        parent(0, 0, 100, 100)
        child(p, 'free', 20, 20) free:setRect(box(70, 70, 20, 20))
        child(p, 'held', 20, 20) held:setRect(box(70, 70, 20, 20)) held:addAnchor(LEFT, 'parent', LEFT)
        child(p, 'hidden', 20, 20) hidden:setRect(box(70, 70, 20, 20)) hidden:hide()
        p:resize(50, 50)
    )");
    poll();
    // `free` is pulled in to 50 - 20 = 30 on both axes. `held` has an anchor, so its layout places
    // it at x = 0 and its y stays at 70, outside the parent. `hidden` is left alone.
    EXPECT_EQ(text("rects({free, held, hidden})"), "30 30 20 20, 0 70 20 20, 70 70 20 20");
    run("hidden:show()");
    EXPECT_EQ(text("r(hidden)"), "30 30 20 20") << "shown again, it comes inside";
}

TEST_F(WidgetGeometryTest, SetLayoutMovesTheChildrenAndWaitsForARequest)
{
    // The anchor puts a's left edge on the parent's inclusive right edge, x = 99. The new layout
    // takes the children over but leaves their rectangles as they are until an update is asked
    // for.
    run(R"(
        parent(0, 0, 100, 100) child(p, 'a', 10, 10) child(p, 'b', 10, 10)
        a:addAnchor(LEFT, 'parent', RIGHT)
        old = p:getLayout()
        layout = UIVerticalLayout.create(p) p:setLayout(layout)
    )");
    EXPECT_EQ(text("rects({a, b})"), "99 0 10 10, 0 0 10 10");
    // The replaced layout must let go of its parent, and the new one must not be left with its
    // updates suspended by the swap.
    EXPECT_TRUE(eval<bool>("return p:getLayout() == layout and old:getParentWidget() == nil and not layout:isUpdateDisabled()"));
    run("p:updateLayout()");
    EXPECT_EQ(text("rects({a, b})"), "0 0 100 10, 0 10 100 10");
    run("p:setLayout(layout) p:updateLayout()");
    EXPECT_TRUE(eval<bool>("return layout:getParentWidget() == p")) << "setting the same layout again keeps it";
    // `pcall` returns the message as its second value, and the pattern keeps only its first line.
    EXPECT_EQ(text("select(2, pcall(function() p:setLayout(nil) end)):match('^[^\\n]*')"),
              "C++ call failed: attempt to set a nil layout to a widget");
    EXPECT_TRUE(eval<bool>("return p:getLayout() == layout"));
}

TEST_F(WidgetGeometryTest, ATemporarySuspensionUpdatesOnceAtTheEndOfThePoll)
{
    // Suspending twice needs no second release: the poll ends both. `during` is taken inside the
    // script, after five new children and a padding change, and shows that no update has run by
    // then.
    run(R"(
        parent(0, 0, 100, 100) layout = UIVerticalLayout.create(p) p:setLayout(layout)
        passes = 0 p.onLayoutUpdate = function() passes = passes + 1 end
        p:disableUpdateTemporarily() p:disableUpdateTemporarily()
        for i = 1, 5 do child(p, 'c' .. i, 10, 10) end
        p:setPadding(3)
        during = tostring(layout:isUpdateDisabled()) .. ' ' .. passes
    )");
    poll();
    // The held update, then the one that the children's new rectangles ask for.
    EXPECT_EQ(text("during .. ' ' .. tostring(layout:isUpdateDisabled()) .. ' ' .. passes"), "true 0 false 2");
    // Four children of height 10 lie above the fifth, so y = 3 + 4 * 10 = 43, and the width is 100
    // - 2 * 3 = 94.
    EXPECT_EQ(text("r(c5)"), "3 43 94 10");
}

TEST_F(WidgetGeometryTest, DisplayAndVisibility)
{
    // Display 0 hides the widget, and changing from 0 to another value shows it again. A widget
    // hidden with `hide()` stays hidden when its display changes, since it was not display 0 that
    // hid it.
    const std::vector<ScriptCase> cases{
        {"w:setDisplay(1) w:setDisplay(4)", "4 true"},
        {"w:setDisplay(4) w:setDisplay(0)", "0 false"},
        {"w:setDisplay(0) w:setDisplay(2)", "2 true"},
        {"w:hide() w:setDisplay(4)", "4 false"},
    };
    for(const ScriptCase& c : cases) {
        run(std::string("w = UIWidget.create() ") + c.script);
        EXPECT_EQ(text("w:getDisplay() .. ' ' .. tostring(w:isExplicitlyVisible())"), c.expected) << c.script;
    }
    EXPECT_EQ(text("UIWidget.create():getDisplay() .. ' ' .. UIWidget.create():getOverflow()"), "2 1");
    // Hiding the focused last child hands the focus to another visible child, here c2.
    run("make(3) c3:focus() c3:hide()");
    EXPECT_EQ(text("idOf(p:getFocusedChild())"), "c2");
}
