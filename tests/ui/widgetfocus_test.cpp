/*
 * Checks how focus moves between the children of a widget, and the states that depend on it:
 * active chains, locks, and mouse and keyboard grabs. `make(n)` gives a test the parent `p` with
 * the children `c1` to `cn`; a script then changes the tree, and the test reads the focused
 * child's id or the list of handler calls that `take()` returns and empties. Focus and enable
 * handlers run inside the call that causes them, so no poll stands between an action and its
 * check. Entries therefore appear in the exact order in which the handlers ran.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/support/treetest.h"
#include "ui/uiwidget.h"
#include "lua/luainterface.h"

namespace {

class WidgetFocusTest : public UITreeTest
{};

} // namespace

TEST_F(WidgetFocusTest, FocusWalksSkipDisabledUnfocusableAndHiddenChildren)
{
    // `setup` runs right after the tree is built, `walk` is the step under test, and `focused` is
    // the id of the child that ends up with the focus, or "nil".
    struct Case
    {
        const char* setup; // on make(4)
        const char* walk;
        const char* focused;
    };
    // The first argument is the focus reason, the second says whether the walk may wrap around:
    // from c4 the next child is c4 again without wrapping and c1 with it. With nothing focused, a
    // forward walk begins at c1 and a backward one at c4. Going back from c2 with c1 and c4
    // disabled wraps past both to c3. If no other child can take the focus, it stays where it is.
    const std::vector<Case> cases{
        {"", "p:focusNextChild(2, false)", "c1"},
        {"p:focusChild(c2, 2)", "p:focusNextChild(2, false)", "c3"},
        {"p:focusChild(c4, 2)", "p:focusNextChild(2, false)", "c4"},
        {"p:focusChild(c4, 2)", "p:focusNextChild(2, true)", "c1"},
        {"p:focusChild(c2, 2) c3:setEnabled(false)", "p:focusNextChild(2, false)", "c4"},
        {"p:focusChild(c2, 2) c3:setVisible(false)", "p:focusNextChild(2, false)", "c4"},
        {"p:focusChild(c2, 2) c3:setFocusable(false)", "p:focusNextChild(2, false)", "c4"},
        {"p:focusChild(c3, 2) c4:disable() c1:disable() c2:disable()", "p:focusNextChild(2, true)", "c3"},
        {"", "p:focusPreviousChild(2, false)", "c4"},
        {"p:focusChild(c3, 2)", "p:focusPreviousChild(2, false)", "c2"},
        {"p:focusChild(c1, 2)", "p:focusPreviousChild(2, false)", "c1"},
        {"p:focusChild(c1, 2)", "p:focusPreviousChild(2, true)", "c4"},
        {"p:focusChild(c2, 2) c1:disable()", "p:focusPreviousChild(2, true)", "c4"},
        {"p:focusChild(c2, 2) c1:disable() c4:disable()", "p:focusPreviousChild(2, true)", "c3"},
        // A hidden parent hides every child, whatever their own visibility says.
        {"holder = UIWidget.create() holder:addChild(p) holder:hide()", "p:focusNextChild(2, true)", "nil"},
        {"c1:setFocusable(false)", "c1:focus()", "nil"},
    };
    for(const Case& c : cases) {
        run(std::string("make(4) ") + c.setup);
        run(c.walk);
        EXPECT_EQ(text("idOf(p:getFocusedChild())"), c.focused) << c.setup << " / " << c.walk;
    }
}

TEST_F(WidgetFocusTest, FocusEventsRunNewThenOldThenParent)
{
    // The second `focusChild(c2, 0)` changes nothing and records nothing. Passing nil clears the
    // focus, so only the old child and the parent are told.
    run(R"(
        make(2)
        for _, w in ipairs({p, c1, c2}) do
            w.onFocusChange = function(self, focused, reason) record(self:getId(), 'focus', tostring(focused), reason) end
            w.onChildFocusChange = function(self, new, old, reason) record(self:getId(), 'child', idOf(new), idOf(old), reason) end
        end
        p:focusChild(c1, 1)
        p:focusChild(c2, 0)
        p:focusChild(c2, 0)
        p:focusChild(nil, 2)
    )");
    EXPECT_EQ(text("take()"), "c1 focus true 1; p child c1 nil 1; c2 focus true 0; c1 focus false 0; p child c2 c1 0; "
                              "c2 focus false 2; p child nil c2 2");
    // Losing the focus stores a reason too: c2 gained it with 0 and lost it with 2.
    EXPECT_EQ(eval<int>("return c2:getLastFocusReason()"), 2);
    // A widget that is not a child of `p` is refused with one log line, and the focus stays as it
    // was.
    run("stranger = UIWidget.create() p:focusChild(stranger, 2)");
    EXPECT_EQ(logged("Attempt to focus an unknown child in a UIWidget"), 1);
    EXPECT_EQ(text("idOf(p:getFocusedChild())"), "nil");
}

TEST_F(WidgetFocusTest, ActiveAndFocusStatesFollowTheFocusedChain)
{
    run("make(2) root = g_ui.getRootWidget() root:addChild(p) root:focusChild(p, 2)");
    // `g` holds the focus within c1, but c1 does not hold it within `p`, so `g` is focused without
    // being active. Active needs every step up to the root to be focused.
    run("g = UIWidget.create() g:setId('g') c1:addChild(g) c1:focusChild(g, 2)");
    EXPECT_TRUE(eval<bool>("return g:isFocused() and not g:isActive() and not c1:isFocused()"));
    // Only c1 is touched here. `g` becomes active because the last gap in its chain closes.
    run("p:focusChild(c1, 2)");
    EXPECT_TRUE(eval<bool>("return c1:isFocused() and c1:isActive() and g:isActive() and p:isActive() and not c2:isActive()"));
    // Disabling the parent disables the whole subtree and ends its active state, while each
    // child's own enabled flag stays set. That is why enabling `p` again is enough to bring `g`
    // back.
    run("p:setEnabled(false)");
    EXPECT_TRUE(eval<bool>("return not g:isActive() and g:isDisabled() and c2:isDisabled() and g:isExplicitlyEnabled()"));
    run("p:setEnabled(true)");
    EXPECT_TRUE(eval<bool>("return g:isActive() and g:isEnabled()"));
}

TEST_F(WidgetFocusTest, LocksDisableTheOtherChildrenUntilReleased)
{
    run(R"(
        make(3)
        for _, c in ipairs(p:getChildren()) do
            c.onEnabled = function(self, enabled) record(self:getId(), tostring(enabled)) end
        end
        p:lockChild(c1)
    )");
    EXPECT_EQ(text("take()"), "c2 false; c3 false");
    EXPECT_TRUE(eval<bool>("return p:getFocusedChild() == c1 and p:isChildLocked(c1)"));
    // Locking the holder again first releases the lock and then takes it anew, so the others see
    // an enable followed by a disable.
    run("p:lockChild(c1)");
    EXPECT_EQ(text("take()"), "c2 true; c3 true; c2 false; c3 false") << "relocking the holder keeps the others disabled";
    EXPECT_TRUE(eval<bool>("return c1:isEnabled() and c2:isDisabled() and c3:isDisabled()"));
    // Locks stack. c3 takes over from c1, so only those two change state; c2 was disabled already
    // and gets no event.
    run("c3:lock()");
    EXPECT_EQ(text("take()"), "c1 false; c3 true");
    // Releasing the top lock returns to the one below: c1 is enabled and focused again, and c3 is
    // disabled.
    run("p:unlockChild(c3)");
    EXPECT_EQ(text("take()"), "c1 true; c3 false");
    EXPECT_TRUE(eval<bool>("return p:getFocusedChild() == c1 and not p:isChildLocked(c3)"));
    run("c1:unlock()");
    EXPECT_EQ(text("take()"), "c2 true; c3 true");
    // c2 holds no lock, so unlocking it does nothing. Locking and unlocking a widget from outside
    // the parent logs one line each, which makes two.
    run("p:unlockChild(c2) stranger = UIWidget.create() p:lockChild(stranger) p:unlockChild(stranger)");
    EXPECT_EQ(text("take()"), "");
    EXPECT_EQ(logged("cannot find child"), 2);
}

TEST_F(WidgetFocusTest, RemovingTheFocusedChildMovesFocusByPolicy)
{
    struct Case
    {
        int policy;
        const char* focused;
    };
    // With policy 0 nobody inherits the focus. Policies 1 and 2 both hand it to c4 here.
    for(const Case& c : std::vector<Case>{{0, "nil"}, {1, "c4"}, {2, "c4"}}) {
        run("make(4) p:setAutoFocusPolicy(" + std::to_string(c.policy) + ") p:focusChild(c3, 2) p:removeChild(c3)");
        EXPECT_EQ(text("idOf(p:getFocusedChild())"), c.focused) << c.policy;
        // The removed child must drop its own focused state as well, even though it no longer has
        // a parent to ask.
        EXPECT_FALSE(eval<bool>("return c3:isFocused()"));
    }
}

TEST_F(WidgetFocusTest, HidingOrUnfocusingTheFocusedChildMovesTheFocus)
{
    // The focus passes from c2 to c1 as soon as c2 can no longer hold it, whether it was hidden or
    // made unfocusable.
    run("make(3) p:focusChild(c2, 2) c2:hide()");
    EXPECT_EQ(text("idOf(p:getFocusedChild())"), "c1");
    run("make(3) p:focusChild(c2, 2) c2:setFocusable(false)");
    EXPECT_EQ(text("idOf(p:getFocusedChild())"), "c1");
    run("make(3) c2:setFocusable(false) c2:setFocusable(true)");
    EXPECT_EQ(text("idOf(p:getFocusedChild())"), "c2") << "becoming focusable takes the free focus";
}

TEST_F(WidgetFocusTest, FocusCarriesItsReason)
{
    run(R"(
        make(3) q = UIWidget.create() q:setId('q') c2:addChild(q) c3:setFocusable(false)
        for _, w in ipairs({c1, c2, c3, q}) do
            w.onFocusChange = function(self, focused, reason) record(self:getId(), tostring(focused), reason) end
        end
    )");
    // The global is pushed onto the Lua stack and `popValue` takes it off again, so the stack ends
    // as it began.
    g_lua.getGlobal("q");
    g_lua.popValue<UIWidgetPtr>()->recursiveFocus(Fw::MouseFocusReason);
    // The inner widget is focused first and its parent after it, both with the same reason.
    EXPECT_EQ(text("take()"), "q true 0; c2 true 0");
    run("p:focusNextChild(1, true)");
    EXPECT_EQ(text("take()"), "c1 true 1; c2 false 1") << "c3 cannot take the focus";
    // Packs two reasons into one number: 1 * 10 + 1. c2 had reason 0 before, so its 1 comes from
    // losing the focus.
    EXPECT_EQ(eval<int>("return c2:getLastFocusReason() * 10 + c1:getLastFocusReason()"), 11);
}

TEST_F(WidgetFocusTest, GrabsReturnToTheRoot)
{
    run("w = UIWidget.create() w:grabMouse() w:grabKeyboard()");
    EXPECT_TRUE(eval<bool>("return g_ui.isMouseGrabbed() and g_ui.isKeyboardGrabbed()"));
    // `other` never grabbed the mouse, so its release must not end the grab held by `w`. Mouse and
    // keyboard are released separately.
    run("other = UIWidget.create() other:ungrabMouse() w:ungrabKeyboard()");
    EXPECT_TRUE(eval<bool>("return g_ui.isMouseGrabbed() and not g_ui.isKeyboardGrabbed()"));
    run("w:ungrabMouse()");
    EXPECT_TRUE(eval<bool>("return not g_ui.isMouseGrabbed() and g_ui.getRootWidget():getId() == 'root'"));
}
