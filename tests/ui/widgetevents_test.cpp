/*
 * Calls a widget's event operations from Lua and C++ and checks what its Lua handlers receive, in
 * which order, and what they send back. Handlers append one line of text per call to a Lua list
 * through `record`; `events()` joins that list and empties it, so an assertion sees just what
 * happened since the last read. Geometry notices are deferred and need a `poll()` before they show
 * up, while operations called straight on the widget run their handlers before returning. The
 * fixture's widget is the Lua global `w` and the C++ member `w` at once, so a script can install
 * handlers and C++ can then fire them.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <thread>
#include <vector>

#include "foundation/dispatch/clock.h"
#include "foundation/dispatch/threadnumber.h"
#include "lua/luainterface.h"
#include "platform/input.h"
#include "ui/support/uitest.h"
#include "ui/uiwidget.h"
#include "ui/uiwidgetsounds.h"

namespace {

class WidgetEventsTest : public UITest
{
protected:
    void SetUp() override
    {
        UITest::SetUp();
        // `record` turns its arguments into one line. `select('#', ...)` counts nil arguments too,
        // so a missing widget prints as "nil" instead of cutting the line short. A table prints
        // just the rectangle fields it has: a point gives "(1,2)", a rectangle "(0,0,10,10)".
        // Userdata prints as its id, which is why tests name the widgets they pass.
        run(R"(
            events = {}
            function record(...)
                local parts = {}
                for i = 1, select('#', ...) do
                    local v = select(i, ...)
                    if type(v) == 'table' then
                        local keys = {}
                        for _, k in ipairs({'x', 'y', 'width', 'height'}) do
                            if v[k] ~= nil then table.insert(keys, tostring(v[k])) end
                        end
                        v = '(' .. table.concat(keys, ',') .. ')'
                    elseif type(v) == 'userdata' then
                        v = v:getId()
                    end
                    table.insert(parts, tostring(v))
                end
                table.insert(events, table.concat(parts, ' '))
            end
            w = UIWidget.create()
        )");
        w = widget("w");
    }
    void TearDown() override
    {
        // Two globals that single tests change are put back: the Lua thread number from the
        // threading test, and the clock's cached time, which the double click tests set by hand.
        // Left alone, they would carry over into the next test.
        g_luaThreadNumber = -1;
        g_clock.update();
        // The fixture gives up its reference before the base class takes the UI down, so it does
        // not keep the widget alive past that point.
        w = nullptr;
        UITest::TearDown();
    }
    // Reading and clearing happen in one script, so a second call returns "" until something new
    // is recorded. Tests also call it just to throw old entries away.
    std::string events() { return eval<std::string>("local t = table.concat(events, '; ') events = {} return t"); }

    UIWidgetPtr w;
};

} // namespace

TEST_F(WidgetEventsTest, RectChangesInOnePollMakeOneNotice)
{
    // The argument order differs: `onResize` gets the old rectangle first, the other three get the
    // new value first. The expected strings below depend on it.
    run(R"(
        w.onResize = function(self, old, new) record('resize', old, new) end
        w.onWidthChange = function(self, new, old) record('width', new, old) end
        w.onHeightChange = function(self, new, old) record('height', new, old) end
        w.onGeometryChange = function(self, new, old) record('geometry', new, old) end
        w:setRect({x = 0, y = 0, width = 10, height = 10})
    )");
    // Flushes the notices of the first rectangle and drops them, which makes (0,0,10,10) the
    // starting point for the next batch.
    poll();
    events();
    run(R"(
        w:setRect({x = 1, y = 1, width = 20, height = 10})
        w:setRect({x = 2, y = 2, width = 30, height = 10})
        w:setRect({x = 3, y = 3, width = 40, height = 15})
    )");
    EXPECT_EQ(events(), "") << "nothing before the poll ends";
    poll();
    // Three changes fold into one set of notices, from the rectangle before the first change to
    // the one after the last: width 10 to 40, height 10 to 15. The widths 20 and 30 in between
    // never reach a handler.
    EXPECT_EQ(events(), "width 40 10; height 15 10; resize (0,0,10,10) (3,3,40,15); geometry (3,3,40,15) (0,0,10,10)");

    // The rectangle leaves (3,3,40,15) and returns within one poll. Start and end are equal, so
    // the change in between leaves nothing to report.
    run("w:setRect({x = 9, y = 9, width = 5, height = 5}) w:setRect({x = 3, y = 3, width = 40, height = 15})");
    poll();
    EXPECT_EQ(events(), "") << "back where it started: no notice";
}

TEST_F(WidgetEventsTest, ADeferredMoveReportsTheEmptyRectangleAsOld)
{
    run(R"(
        w:setRect({x = 0, y = 0, width = 10, height = 20})
    )");
    poll();
    // `moved` is worked out in the same script as the move, before any poll, so it proves that the
    // position changes at once and only the notices wait.
    run(R"(
        w.onResize = function(self, old, new) record('resize', old, new) end
        w.onWidthChange = function(self, new, old) record('width', new, old) end
        w.onHeightChange = function(self, new, old) record('height', new, old) end
        w:move(5, 6)
        moved = w:getX() == 5 and w:getY() == 6 and w:getWidth() == 10
    )");
    EXPECT_EQ(events(), "");
    EXPECT_TRUE(eval<bool>("return moved"));
    poll();
    // The size stayed 10 by 20, yet width and height are reported as changed, because a move gives
    // (0,0,0,0) as the old rectangle. A handler cannot take the old value of a move as the earlier
    // position.
    EXPECT_EQ(events(), "width 10 0; height 20 0; resize (0,0,0,0) (5,6,10,20)");
    run("w:move(5, 6)");
    poll();
    EXPECT_EQ(events(), "") << "a move to the same place posts nothing";
}

TEST_F(WidgetEventsTest, ANotificationLooksAMissingHandlerUpOnce)
{
    // This notice performs the lookup that finds no handler, so it has to run before the class
    // gets one below.
    run("w:setRect({x = 0, y = 0, width = 4, height = 4})");
    poll();
    // A handler given to the class later is not looked for: the widget remembers it has none.
    run(R"(
        UIWidget.onGeometryChange = function(self) record('class handler') end
        w:setRect({x = 0, y = 0, width = 5, height = 5})
    )");
    poll();
    EXPECT_EQ(events(), "");
    // Assigning an "on" field of the object marks it present again.
    run(R"(
        w.onGeometryChange = function(self) record('own handler') end
        w:setRect({x = 0, y = 0, width = 6, height = 6})
    )");
    poll();
    EXPECT_EQ(events(), "own handler");
    // The class table is shared by other widgets, so the handler is taken off it again.
    run("UIWidget.onGeometryChange = nil");
}

TEST_F(WidgetEventsTest, QueriesReadTheLastResultByTruthiness)
{
    struct Case
    {
        const char* handler;
        bool handled;
    };
    // Only the last returned value counts: `true, nil` is unhandled, `nil, 'yes'` is handled, and
    // 1 counts as true. A table of functions is a chain that stops at the first handler returning
    // a true value. A handler that throws, or a value that cannot be called, counts as unhandled.
    const std::vector<Case> cases{
        {"nil", false},
        {"function() end", false},
        {"function() return 1 end", true},
        {"function() return false end", false},
        {"function() return true, nil end", false},
        {"function() return nil, 'yes' end", true},
        {"function() error('broken') end", false},
        {"42", false},
        {"{function() record('first') return true end, function() record('second') return true end}", true},
        {"{function() record('first') end, function() record('second') return false end}", false},
    };
    for(const Case& c : cases) {
        run(std::string("w.onKeyText = ") + c.handler);
        EXPECT_EQ(w->onKeyText("a"), c.handled) << c.handler;
        // Checked after each case, since the failing handlers and those with several results must
        // leave the stack as empty as the plain ones.
        EXPECT_EQ(g_lua.stackSize(), 0) << c.handler;
    }
    // The first chain stops after its first function, which returned true, and adds one "first".
    // The second chain gets nothing from its first function and goes on, adding "first; second".
    EXPECT_EQ(events(), "first; first; second");
    // the error and the number, one line each
    EXPECT_EQ(logged("Protected lua call failed") + logged("Lua exception"), 2);
}

TEST_F(WidgetEventsTest, EventOperationsPassTheirArguments)
{
    // Each turn of the loop has its own `name`, so each handler records the event it was installed
    // for. `self` is left out of the record, and only the event's own arguments follow the name.
    run(R"(
        for _, name in ipairs({'onFocusChange', 'onChildFocusChange', 'onHoverChange', 'onVisibilityChange',
                               'onDragEnter', 'onDragLeave', 'onDragMove', 'onDrop', 'onKeyText', 'onKeyDown',
                               'onKeyPress', 'onKeyUp', 'onMouseRelease', 'onMouseMove', 'onMouseWheel',
                               'onDoubleClick', 'onTextHoverChange', 'onTextChange', 'onFontChange', 'onLayoutUpdate'}) do
            w[name] = function(self, ...) record(name, ...) end
        end
        other = UIWidget.create() other:setId('other')
    )");
    const UIWidgetPtr other = widget("other");
    w->onFocusChange(true, Fw::KeyboardFocusReason);
    w->onChildFocusChange(other, nullptr, Fw::MouseFocusReason);
    w->onHoverChange(true);
    w->onVisibilityChange(false);
    w->onDragEnter({1, 2});
    w->onDragLeave(other, {3, 4});
    w->onDragMove({5, 6}, {1, -1});
    w->onDrop(other, {7, 8});
    w->onKeyText("x");
    w->onKeyDown(Fw::KeyEnter, Fw::KeyboardCtrlModifier);
    w->onKeyPress(Fw::KeyA, 0, 30);
    w->onKeyUp(Fw::KeyA, 4);
    w->onMouseRelease({9, 9}, Fw::MouseRightButton);
    w->onMouseMove({1, 1}, {2, 2});
    w->onMouseWheel({1, 1}, Fw::MouseWheelDown);
    w->onDoubleClick({2, 2});
    w->onTextHoverChange("link", true);
    w->onTextChange("new", "old");
    w->onFontChange("verdana");
    w->onLayoutUpdate();
    // Enum values reach Lua as numbers. Key, modifier and wheel values are taken from the enums,
    // so the text follows them if they are renumbered, while the focus reasons (1 and 0) and the
    // right button (2) are written out. The null widget arrives as nil.
    const std::string expected = fmt::format(
        "onFocusChange true 1; onChildFocusChange {0} nil 0; onHoverChange true; onVisibilityChange false; "
        "onDragEnter (1,2); onDragLeave {0} (3,4); onDragMove (5,6) (1,-1); onDrop {0} (7,8); onKeyText x; "
        "onKeyDown {1} {2}; onKeyPress {3} 0 30; onKeyUp {3} 4; onMouseRelease (9,9) 2; onMouseMove (1,1) (2,2); "
        "onMouseWheel (1,1) {4}; onDoubleClick (2,2); onTextHoverChange link true; onTextChange new old; "
        "onFontChange verdana; onLayoutUpdate",
        "other", int(Fw::KeyEnter), int(Fw::KeyboardCtrlModifier), int(Fw::KeyA),
        int(Fw::MouseWheelDown));
    EXPECT_EQ(events(), expected);
}

TEST_F(WidgetEventsTest, LeftPressesUpToTwoHundredMillisecondsApartMakeADoubleClick)
{
    // `gap` is the time between the two presses in milliseconds, and `handlerTakesIt` is what the
    // double click handler returns.
    struct Case
    {
        int64_t gap;
        bool handlerTakesIt;
        const char* events;
        Point lastClick;
    };
    // 200 ms still makes a double click and 201 ms does not. The double click handler runs before
    // the press handler; if it returns true, the second press is not delivered and the last click
    // position stays at (1,1).
    const std::vector<Case> cases{
        {150, false, "press (1,1); double (2,2); press (2,2)", {2, 2}},
        {200, false, "press (1,1); double (2,2); press (2,2)", {2, 2}},
        {201, false, "press (1,1); press (2,2)", {2, 2}},
        {150, true, "press (1,1); double (2,2)", {1, 1}},
    };
    for(const Case& c : cases) {
        // Each case gets a new widget, so the last press of one case cannot pair up with the first
        // press of the next.
        run(std::string("w = UIWidget.create() w.onMousePress = function(self, pos) record('press', pos) end "
                        "w.onDoubleClick = function(self, pos) record('double', pos) return ") +
            (c.handlerTakesIt ? "true" : "false") + " end");
        const UIWidgetPtr target = widget("w");
        // The time is set by hand instead of waited for. The clock counts microseconds, hence the
        // factor 1000: a gap of 200 puts the second press at 1200000.
        g_clock.setCachedMicros(1000000);
        target->onMousePress({1, 1}, Fw::MouseLeftButton);
        g_clock.setCachedMicros(1000000 + c.gap * 1000);
        target->onMousePress({2, 2}, Fw::MouseLeftButton);
        EXPECT_EQ(events(), c.events) << c.gap;
        EXPECT_EQ(target->getLastClickPosition(), c.lastClick) << c.gap;
    }
}

TEST_F(WidgetEventsTest, AnUnhandledDoubleClickStartsANewSequence)
{
    run("w.onDoubleClick = function(self, pos) record('double', pos) end");
    // With the clock fixed, all presses are 0 ms apart. The second left press pairs with the first
    // and makes the one double click; the third finds no earlier press to pair with, and the right
    // press makes none.
    g_clock.setCachedMicros(5000000);
    w->onMousePress({1, 1}, Fw::MouseLeftButton);
    w->onMousePress({1, 1}, Fw::MouseLeftButton);
    w->onMousePress({1, 1}, Fw::MouseLeftButton);
    w->onMousePress({1, 1}, Fw::MouseRightButton);
    EXPECT_EQ(events(), "double (1,1)");
}

TEST_F(WidgetEventsTest, AClickPlaysTheClickSoundFirst)
{
    std::vector<std::string> order;
    // The player refers to the local `order`, so it must be removed before this test returns.
    setWidgetSoundPlayer([&](int id) { order.push_back("sound " + std::to_string(id)); });
    run("w:setClickSound(4) w.onClick = function(self, pos) record('click', pos) return true end");
    EXPECT_TRUE(w->onClick({3, 4}));
    order.push_back(events());
    EXPECT_EQ(order, (std::vector<std::string>{"sound 4", "click (3,4)"}));
    setWidgetSoundPlayer(nullptr);
}

TEST_F(WidgetEventsTest, HandlerResultsNeverPileUpOnTheStack)
{
    // Each call returns two values that the caller does not use. If they stayed on the stack, a
    // million calls would leave two million entries.
    run("w.onProgressUpdate = function(self, percent, remaining, elapsed) return percent, remaining end");
    const int before = g_lua.stackSize();
    for(int i = 0; i < 1000000; ++i)
        w->callLuaField("onProgressUpdate", 50.0f, 10, 20u);
    EXPECT_EQ(g_lua.stackSize(), before);
}

TEST_F(WidgetEventsTest, CallsFromAnotherThreadAreRefused)
{
    run(R"(
        w.onProgressUpdate = function(self, percent, remaining, elapsed) record('progress', percent, remaining, elapsed) end
        w.onClick = function() record('click') return true end
    )");
    // Names this thread as the one allowed to call into Lua, so the thread started below is
    // refused. The number has to be read here, not inside the lambda.
    g_luaThreadNumber = currentThreadNumber();
    // Starts as true, so that false afterwards can only come from the refused `onClick`.
    bool clicked = true;
    std::thread([&] {
        w->callLuaField("onProgressUpdate", 50.5f, 100, 0);
        clicked = w->onClick({0, 0});
    }).join();
    // Runs whatever was deferred, so a refused call that had merely been queued would appear in
    // the events read at the end.
    poll();
    EXPECT_FALSE(clicked);
    EXPECT_EQ(logged("LuaCallLuaField(onProgressUpdate) is being called outside the context of the lua call."), 1);
    EXPECT_EQ(logged("LuaCallLuaField(onClick) is being called outside the context of the lua call."), 1);
    w->callLuaField("onProgressUpdate", 50.5f, 100, 0);
    w->callLuaField("onProgressUpdate", 75.0f, 5, 7u);
    // Only the two calls made from this thread are listed. The refused calls left neither a
    // progress nor a click entry, just their log lines.
    EXPECT_EQ(events(), "progress 50.5 100 0; progress 75 5 7");
}
