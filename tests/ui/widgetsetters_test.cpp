/*
 * Runs small Lua scripts against UIWidget setters and checks the state they leave and the events
 * they raise. In these tests a script builds its widgets, handlers call record() to log events,
 * and text("take()") hands back the log joined with "; ". The helper make(n) leaves a parent in
 * the global p and its children in c1, c2 and so on, which later run() and eval() calls in the
 * same test still see. The inherited-state test works on C++ widgets instead and compares them
 * with a simple model.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/support/treetest.h"
#include "ui/uiwidget.h"
#include "ui/uiwidgetsounds.h"

namespace {

class WidgetSettersTest : public UITreeTest
{};

} // namespace

TEST_F(WidgetSettersTest, RenamingAChildRenamesItsParentField)
{
    // The handler is set after the first setId, so 'a' is not logged. Both setId and setWidgetId
    // then give 'b', and just one event may come of it.
    run(R"(
        make(1) c1:setId('a')
        c1.onIdChange = function(self, id) record('id', id) end
        c1:setId('b') c1:setWidgetId('b')
    )");
    EXPECT_EQ(text("take()"), "id b") << "the same id again raises nothing";
    // A rename has to clear the old field, fill the new one and move the lookup by id, so all of
    // these are checked together.
    EXPECT_TRUE(eval<bool>("return p.a == nil and p.b == c1 and p:getChildById('b') == c1 and p:getChildById('a') == nil "
                           "and c1:getId() == 'b'"));
    run("c1:setWidgetId('c')");
    EXPECT_TRUE(eval<bool>("return c1:getId() == 'c' and p.c == c1 and p.b == nil"));
}

// A child's id names it among its parent's script fields only where no script value lives:
// a free field or one holding a widget takes the child, anything else stays as the script left it.
TEST_F(WidgetSettersTest, AnIdTakesOnlyAFreeFieldOrOneHoldingAWidget)
{
    // Each row is a script and a Lua condition that must hold after it. Giving up an id clears the
    // parent's field only while it still holds that same child: after p.a = c2, renaming c1 from
    // 'a' to 'b' leaves p.a at c2. Removing the child and destroying the children follow the same
    // rule.
    const std::vector<ScriptCase> cases{
        {"make(1) c1:setId('x')", "p.x == c1 and p:getChildById('x') == c1"},
        {"make(1) other = UIWidget.create() p.x = other c1:setId('x')", "p.x == c1 and p:getChildById('x') == c1"},
        {"make(1) p.x = {answer = 42} c1:setId('x')", "type(p.x) == 'table' and p.x.answer == 42 and p:getChildById('x') == c1"},
        {"make(1) p.x = 'text' c1:setId('x')", "p.x == 'text' and p:getChildById('x') == c1"},
        {"make(1) c1:setId('a') c1:setId('b')", "p.a == nil and p.b == c1"},
        {"make(1) c1:setId('a') p.a = {answer = 42} c1:setId('b')", "type(p.a) == 'table' and p.a.answer == 42 and p.b == c1"},
        {"make(2) c1:setId('a') p.a = c2 c1:setId('b')", "p.a == c2 and p.b == c1"},
        {"host = UIWidget.create() host.config = {answer = 42} "
         "loaded = g_ui.loadUIFromString('UIWidget\\n  id: config\\n', host, true)",
         "type(host.config) == 'table' and host.config.answer == 42 and host:getChildById('config') == loaded and loaded:getId() == 'config'"},
        {"make(1) c1:setId('a') p.a = {answer = 42} p:removeChild(c1)",
         "type(p.a) == 'table' and p.a.answer == 42 and c1:getParent() == nil"},
        {"make(1) c1:setId('a') p.a = {answer = 42} p:destroyChildren()", "type(p.a) == 'table' and p.a.answer == 42"},
        {"make(1) c1:setId('a') p:removeChild(c1)", "p.a == nil"},
        {"host = UIWidget.create() host.config = UIWidget.create() "
         "loaded = g_ui.loadUIFromString('UIWidget\\n  id: config\\n', host, true)",
         "host.config == loaded and host:getChildById('config') == loaded"},
    };
    for(const ScriptCase& c : cases) {
        run(c.script);
        EXPECT_TRUE(eval<bool>(std::string("return ") + c.expected)) << c.script;
    }
}

// Every id is taken. An "on..." id never names the child in its parent's fields, where event
// handlers live: the child is found by its id, and the parent's events stay its own.
TEST_F(WidgetSettersTest, IdsBeginningWithOnAreTakenButNameNoParentField)
{
    // The two leading letters alone decide, with no capital needed after them: 'online', 'on' and
    // 'onboarding' get no field, while 'clickOnMe' has the letters further in and gets one.
    // Renames are tried in both directions, and leaving an ordinary id such as 'button' still
    // clears its field.
    const std::vector<ScriptCase> cases{
        {"make(1) c1:setId('online')", "c1:getId() == 'online' and p:getChildById('online') == c1 and p.online == nil"},
        {"make(1) c1:setId('on')", "c1:getId() == 'on' and p:getChildById('on') == c1 and p.on == nil"},
        {"make(1) c1:setId('one') c1:setId('two')", "p:getChildById('two') == c1 and p:getChildById('one') == nil and p.two == c1"},
        {"make(1) c1:setId('button') c1:setId('onboarding')",
         "c1:getId() == 'onboarding' and p.button == nil and p.onboarding == nil and p:getChildById('onboarding') == c1"},
        {"make(1) handler = function() return true end p.onClick = handler c1:setId('onClick')",
         "c1:getId() == 'onClick' and p.onClick == handler and p:getChildById('onClick') == c1"},
        {"make(0) w = UIWidget.create() w:setId('onResize') p:addChild(w)",
         "w:getId() == 'onResize' and p.onResize == nil and p:getChildById('onResize') == w"},
        {"host = UIWidget.create() loaded = g_ui.loadUIFromString('UIWidget\\n  id: online\\n', host, true)",
         "loaded:getId() == 'online' and host.online == nil and host:getChildById('online') == loaded"},
        {"make(1) c1:setId('clickOnMe')", "p.clickOnMe == c1"},
    };
    for(const ScriptCase& c : cases) {
        run(c.script);
        EXPECT_TRUE(eval<bool>(std::string("return ") + c.expected)) << c.script;
    }

    // A parent without a click handler and a child named after the event: its clicks stay clean.
    run("make(1) c1:setId('onClick') c1.onIdChange = function(self, id) record('id', id) end c1:setId('onDoubleClick')");
    // A rename between two such ids still raises onIdChange, although no parent field changes.
    EXPECT_EQ(text("take()"), "id onDoubleClick");
    run("c1:setId('onClick')");
    EXPECT_EQ(text("take()"), "id onClick");
    const UIWidgetPtr parent = widget("p");
    ASSERT_TRUE(parent);
    // With no handler to take it, the click goes unhandled and returns false. The second round
    // would show anything the first had left behind in the parent's fields.
    for(int click = 0; click < 2; ++click)
        EXPECT_FALSE(parent->onClick({1, 1}));
    EXPECT_TRUE(eval<bool>("return p.onClick == nil and p:getChildById('onClick') == c1"));
    EXPECT_EQ(logged("attempt to call"), 0);
    EXPECT_EQ(logged("onClick"), 0);
    // A handler assigned later is used although a child bears the event's name, and its true comes
    // back as the result of the C++ call.
    run("p.onClick = function(self) record('click', self:getId()) return true end");
    EXPECT_TRUE(parent->onClick({1, 1}));
    EXPECT_EQ(text("take()"), "click p");
}

TEST_F(WidgetSettersTest, StateSettersRaiseTheirEventsOnlyOnAChange)
{
    // The expected text lists just the changes. A new widget is already enabled, so
    // setEnabled(true) logs nothing, and setOn(true) raises neither of the two handlers installed
    // below.
    const std::vector<ScriptCase> cases{
        {"w:setEnabled(false) w:setEnabled(false)", "enabled false"},
        {"w:disable() w:enable() w:setDisabled(true) w:setDisabled(false)", "enabled false; enabled true; enabled false; enabled true"},
        {"w:setEnabled(true)", ""},
        {"w:setChecked(true) w:setChecked(true) w:setChecked(false)", "checked true; checked false"},
        {"w:setOn(true)", ""},
    };
    for(const ScriptCase& c : cases) {
        // Every case gets a new widget with its handlers in place before the calls, so each starts
        // from the default states.
        run(std::string("w = UIWidget.create() w.onEnabled = function(self, v) record('enabled', tostring(v)) end "
                        "w.onCheckChange = function(self, v) record('checked', tostring(v)) end ") + c.script);
        EXPECT_EQ(text("take()"), c.expected) << c.script;
    }
    EXPECT_TRUE(eval<bool>("local w = UIWidget.create() w:setOn(true) w:setChecked(true) return w:isOn() and w:isChecked()"));
}

TEST_F(WidgetSettersTest, FlagSettersStoreTheirFlags)
{
    // The repeat delay is kept modulo 65536, so 70000 reads back as 70000 - 65536 = 4464.
    EXPECT_TRUE(eval<bool>(R"(
        local w = UIWidget.create()
        w:setPhantom(true) w:setDraggable(true) w:setFixedSize(true) w:setClipping(true)
        w:setAutoFocusPolicy(1) w:setLastFocusReason(0) w:setAutoRepeatDelay(70000)
        return w:isPhantom() and w:isDraggable() and w:isFixedSize() and w:isClipping()
           and w:getAutoFocusPolicy() == 1 and w:getLastFocusReason() == 0 and w:getAutoRepeatDelay() == 4464)"));
}

TEST_F(WidgetSettersTest, VisibilityFollowsTheAncestors)
{
    // The take() inside the script empties the log of whatever attaching p to the holder recorded,
    // so that the check sees the effect of hide() alone.
    run(R"(
        make(2)
        c1.onVisibilityChange = function(self, visible) record('c1', tostring(visible)) end
        p.onVisibilityChange = function(self, visible) record('p', tostring(visible)) end
        holder = UIWidget.create() holder:addChild(p)
        take()
        holder:hide()
    )");
    EXPECT_EQ(text("take()"), "c1 false; p false") << "children first";
    // Hiding an ancestor leaves the child's own flag set; only the visibility worked out from the
    // whole chain changes.
    EXPECT_TRUE(eval<bool>("return c1:isExplicitlyVisible() and not c1:isVisible() and c1:isHidden()"));
    run("holder:setVisible(true)");
    EXPECT_EQ(text("take()"), "c1 true; p true");
    run("p:hideChildren()");
    EXPECT_TRUE(eval<bool>("return c1:isHidden() and c2:isHidden() and not p:isHidden()"));
    run("p:showChildren()");
    EXPECT_TRUE(eval<bool>("return c1:isVisible() and c2:isVisible()"));
}

// The inherited states as the tree gives them, walked up by hand.
struct InheritedStates
{
    // The starting values are neutral for the walk below: active is narrowed with "and", the other
    // two are widened with "or".
    bool active{true};
    bool disabled{false};
    bool hidden{false};
    bool operator==(const InheritedStates&) const = default;
};

// The walk starts at the widget itself, so its own flags count as well as those of its ancestors.
InheritedStates expectedStates(const UIWidgetPtr& widget)
{
    InheritedStates states;
    for(UIWidgetPtr w = widget; w; w = w->getParent()) {
        const UIWidgetPtr parent = w->getParent();
        // Active needs every widget on the way up to be enabled and to be its parent's focused
        // child; a root has no parent to focus it and passes. Visibility plays no part, so a
        // hidden widget can be active.
        states.active = states.active && w->isExplicitlyEnabled() && (!parent || parent->getFocusedChild() == w);
        states.disabled = states.disabled || !w->isExplicitlyEnabled();
        states.hidden = states.hidden || !w->isExplicitlyVisible();
    }
    return states;
}

// Keeps the random moves from making a cycle, which would leave the upward walks without an end. A
// widget counts as its own ancestor, so picking the same one twice is refused too.
bool isAncestorOrSelf(const UIWidgetPtr& candidate, UIWidgetPtr widget)
{
    for(; widget; widget = widget->getParent())
        if(widget == candidate)
            return true;
    return false;
}

// Subtrees moved, enabled, shown and focused in a fixed random order: after each step every
// widget's active, disabled and hidden states are those its ancestors give it.
TEST_F(WidgetSettersTest, InheritedStatesFollowEveryChangeOfTheTree)
{
    // These pointers keep the widgets alive while they are detached, so a removed one can be
    // picked again in a later step.
    std::vector<UIWidgetPtr> widgets;
    for(int i = 0; i < 9; ++i) {
        widgets.push_back(std::make_shared<UIWidget>());
        widgets.back()->updateStates(); // a widget made by hand has none until then
    }
    uint32_t seed = 12345;
    const auto pick = [&](std::size_t count) {
        // Unsigned arithmetic wraps, so the sequence is the same on every run and a reported step
        // can be reproduced. The upper bits are used because the low bits of such a generator
        // repeat after short periods.
        seed = seed * 1103515245u + 12345u;
        return static_cast<std::size_t>((seed >> 16) % count);
    };
    for(int step = 0; step < 600; ++step) {
        const UIWidgetPtr& a = widgets[pick(widgets.size())];
        const UIWidgetPtr& b = widgets[pick(widgets.size())];
        switch(pick(5)) {
            case 0:
                // b may already sit under another parent here, so this also covers adding a widget
                // that has one.
                if(!isAncestorOrSelf(b, a) && b->getParent() != a)
                    a->addChild(b);
                break;
            case 1:
                if(const UIWidgetPtr parent = b->getParent())
                    parent->removeChild(b);
                break;
            case 2: b->setEnabled(!b->isExplicitlyEnabled()); break;
            case 3: b->setVisible(!b->isExplicitlyVisible()); break;
            default:
                // One time in three the focus is cleared with a null child instead of given to b.
                // A root has no parent to focus it, so the step then changes nothing.
                if(const UIWidgetPtr parent = b->getParent())
                    parent->focusChild(pick(3) == 0 ? nullptr : b, Fw::ActiveFocusReason);
                break;
        }
        // All widgets are checked, not just the two picked, since one change can reach a whole
        // subtree. The first mismatch ends the test, as later steps build on the same tree.
        for(std::size_t i = 0; i < widgets.size(); ++i) {
            const InheritedStates actual{widgets[i]->isActive(), widgets[i]->isDisabled(), widgets[i]->isHidden()};
            ASSERT_EQ(actual, expectedStates(widgets[i])) << "widget " << i << " after step " << step;
        }
    }
    for(const UIWidgetPtr& widget : widgets)
        widget->destroy();
}

TEST_F(WidgetSettersTest, TheDisplaySoundPlaysOnEachShow)
{
    std::vector<int> played;
    setWidgetSoundPlayer([&](int id) { played.push_back(id); });
    // A new widget is already visible, so the first setVisible(true) is silent. The show() after
    // hide() plays 12, the repeated show() does not, and the last setVisible(true) after hiding
    // plays 12 again: two in all.
    run("w = UIWidget.create() w:addSound(2, 12) w:setVisible(true) w:hide() w:show() w:show() w:setVisible(false) w:setVisible(true)");
    EXPECT_EQ(played, (std::vector<int>{12, 12}));
    // The player refers to the local vector, so it must be taken out before the test returns.
    setWidgetSoundPlayer(nullptr);
}

TEST_F(WidgetSettersTest, EventListenersAddOnlyNewBits)
{
    struct Case
    {
        const char* calls;
        bool click, hover;
    };
    // Bit 1 is click and bit 2 is hover. A mask that shares a bit with those already held is
    // dropped whole: after 1, adding 3 does not bring hover. Removal may name bits that are not
    // set.
    const std::vector<Case> cases{
        {"w:setEventListener(3)", true, true},
        {"w:setEventListener(3) w:removeEventListener(1)", false, true},
        {"w:setEventListener(1) w:setEventListener(3)", true, false},
        {"w:setEventListener(2) w:removeEventListener(3)", false, false},
        {"w:removeEventListener(2)", false, false},
    };
    for(const Case& c : cases) {
        run(std::string("w = UIWidget.create() ") + c.calls);
        EXPECT_EQ(eval<bool>("return w:hasEventListener(1)"), c.click) << c.calls;
        EXPECT_EQ(eval<bool>("return w:hasEventListener(2)"), c.hover) << c.calls;
    }
}
