/*
 * Checks how a parent keeps its children: their order and one-based numbers, the lookups by index,
 * id, position and state, and what is refused. Most tests build a parent p with children c1, c2
 * and so on through make(n), run one script and compare the result as a short string. Numbers
 * follow a change at once, while the position states of children already there are updated by a
 * deferred event, which is why some tests call poll() before they read states.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/support/treetest.h"

namespace {

class WidgetChildrenTest : public UITreeTest
{};

} // namespace

TEST_F(WidgetChildrenTest, AddedChildrenAreNumberedAndTheirPositionStatesFollow)
{
    run("make(3)");
    EXPECT_EQ(text("order(p)"), "c1:1 c2:2 c3:3");
    // A goes to the odd positions, 1 and 3; c2 in the middle has M alone.
    EXPECT_EQ(text("allStates(p)"), "c1:FA c2:M c3:LA");
    EXPECT_TRUE(eval<bool>("return p:getLayout() ~= nil and p:getLayout():isUIAnchorLayout() and p:getLayout():getParentWidget() == p"));
    EXPECT_TRUE(eval<bool>("return c2:getParent() == p and p:hasChild(c2) and not c2:hasChild(p) and p:getChildIndex(c2) == 2"));
}

TEST_F(WidgetChildrenTest, InsertChildPlacesByOneBasedOrFromTheEnd)
{
    struct Case
    {
        int index;
        const char* order;
    };
    // With three children, -1 means position 3, so n lands before c3, and -3 means position 1. An
    // index of 0 appends, and values past either end (-9, 9) stop at the front or the back.
    const std::vector<Case> cases{
        {1, "n:1 c1:2 c2:3 c3:4"},  {2, "c1:1 n:2 c2:3 c3:4"}, {0, "c1:1 c2:2 c3:3 n:4"}, {-1, "c1:1 c2:2 n:3 c3:4"},
        {-3, "n:1 c1:2 c2:3 c3:4"}, {-9, "n:1 c1:2 c2:3 c3:4"}, {4, "c1:1 c2:2 c3:3 n:4"}, {9, "c1:1 c2:2 c3:3 n:4"},
    };
    for(const Case& c : cases) {
        run("make(3) n = UIWidget.create() n:setId('n') p:insertChild(" + std::to_string(c.index) + ", n)");
        EXPECT_EQ(text("order(p)"), c.order) << c.index;
        EXPECT_EQ(text("idOf(p:getChildById('n'))"), "n");
        // Lets the insert's deferred state update run before the next make(3) builds a new tree.
        poll();
    }
}

TEST_F(WidgetChildrenTest, IndexStatesOfAnInsertChangeWhenThePollEnds)
{
    run("make(2) n = UIWidget.create() n:setId('n') p:insertChild(1, n)");
    EXPECT_EQ(text("order(p)"), "n:1 c1:2 c2:3");
    // n gets its states on insertion, but c1 and c2 still have those of a row of two. After the
    // poll c1, now second of three, is M, and c2 at position 3 is LA.
    EXPECT_EQ(text("allStates(p)"), "n:FA c1:FA c2:L") << "renumbered at once, states still the old ones";
    poll();
    EXPECT_EQ(text("allStates(p)"), "n:FA c1:M c2:LA");
}

TEST_F(WidgetChildrenTest, GetChildByIndexCountsFromOneOrFromTheEnd)
{
    run("make(3)");
    // Unlike insertChild, the lookup does not clamp: 0 and positions past either end find nothing.
    const std::vector<std::pair<int, const char*>> cases{{1, "c1"}, {3, "c3"}, {4, "nil"}, {0, "nil"},
                                                          {-1, "c3"}, {-3, "c1"}, {-4, "nil"}};
    for(const auto& [index, id] : cases)
        EXPECT_EQ(text("idOf(p:getChildByIndex(" + std::to_string(index) + "))"), id) << index;
    EXPECT_EQ(text("idOf(p:getFirstChild()) .. idOf(p:getLastChild())"), "c1c3");
    EXPECT_EQ(text("idOf(p:getChildAfter(c1)) .. idOf(p:getChildAfter(c3)) .. idOf(p:getChildBefore(c1)) .. idOf(p:getChildBefore(c3))"), "c2nilnilc2");
    EXPECT_EQ(text("idOf(c2:getNextWidget()) .. idOf(c3:getNextWidget()) .. idOf(c2:getPrevWidget()) .. idOf(c1:getPrevWidget())"), "c3nilc1nil");
    EXPECT_EQ(text("ids(p:getReverseChildren())"), "c3 c2 c1");
}

TEST_F(WidgetChildrenTest, TheLaterChildOfAnIdHoldsItAndRemovingEitherErasesIt)
{
    run("p = UIWidget.create() a = UIWidget.create() a:setId('x') b = UIWidget.create() b:setId('x') p:addChild(a) p:addChild(b)");
    EXPECT_TRUE(eval<bool>("return p:getChildById('x') == b"));
    // An id leads to one child at a time. Removing a erases the entry for x although it leads to
    // b, so b stays a child but is no longer found by its id.
    run("p:removeChild(a)");
    EXPECT_TRUE(eval<bool>("return p:getChildById('x') == nil and p:hasChild(b)"));
}

TEST_F(WidgetChildrenTest, AddingAChildOfAnotherParentTakesItFromThere)
{
    run("make(3) q = UIWidget.create() q:addChild(UIWidget.create()) q:addChild(c2)");
    EXPECT_EQ(text("order(p)"), "c1:1 c3:2");
    EXPECT_TRUE(eval<bool>("return c2:getParent() == q and q:getChildIndex(c2) == 2 and p:getChildById('c2') == nil"));
    run("p:insertChild(1, c2)");
    EXPECT_EQ(text("order(p)"), "c2:1 c1:2 c3:3");
    // A widget without a set id is called "widget" plus a number the test does not know in
    // advance; sub(7) skips the six letters to fetch it.
    EXPECT_EQ(text("order(q)"), "widget" + text("q:getChildByIndex(1):getId():sub(7)") + ":1");
}

TEST_F(WidgetChildrenTest, RefusedChildrenLeaveTheTreeAsItWas)
{
    const std::vector<ScriptCase> cases{
        {"p:addChild(nil)", "attempt to add a null child into a UIWidget"},
        {"p:addChild(c1)", "attempt to add a child again into a UIWidget"},
        {"p:addChild(dead)", "attempt to add a destroyed child into a UIWidget"},
        {"p:insertChild(1, nil)", "attempt to insert a null child into a UIWidget"},
        {"p:insertChild(1, c1)", "attempt to insert a child again into a UIWidget"},
        {"p:addChild(p)", "attempt to add a widget into its own subtree"},
        {"c1:addChild(p)", "attempt to add a widget into its own subtree"},
        {"grand:insertChild(1, p)", "attempt to insert a widget into its own subtree"},
        {"p:setParent(grand)", "attempt to add a widget into its own subtree"},
    };
    for(const ScriptCase& c : cases) {
        run("make(2) grand = UIWidget.create() grand:setId('g') c1:addChild(grand) dead = UIWidget.create() dead:destroy()");
        // Several cases share a message and earlier entries still count, so the test expects one
        // more entry, not a fixed total.
        const int before = logged(c.expected);
        run(c.script);
        EXPECT_EQ(logged(c.expected), before + 1) << c.script;
        EXPECT_EQ(text("order(p) .. ' ' .. order(c1) .. ' ' .. tostring(p:getParent())"), "c1:1 c2:2 g:1 nil") << c.script;
    }
}

// Unlike adding, inserting takes a destroyed child; it stays inert there, and the parent's own
// destruction lets it go.
TEST_F(WidgetChildrenTest, InsertingTakesADestroyedChild)
{
    run("make(2) dead = UIWidget.create() dead:setId('dead') dead:destroy() p:insertChild(2, dead)");
    EXPECT_EQ(text("order(p) .. ' ' .. tostring(dead:getParent() == p) .. ' ' .. tostring(dead:isDestroyed())"),
              "c1:1 dead:2 c2:3 true true");
    run("p:destroy()");
    EXPECT_EQ(text("tostring(dead:getParent()) .. ' ' .. p:getChildCount()"), "nil 0");
}

TEST_F(WidgetChildrenTest, MovingChildrenRenumbersThem)
{
    // The index is the child's final place: c1 moved to 3 shifts c2 and c3 forward and leaves c4.
    // Lowering means position 1 and raising the last one. With four children 0 and 5 are out of
    // range and change nothing.
    const std::vector<ScriptCase> cases{
        {"p:moveChildToIndex(c1, 3)", "c2:1 c3:2 c1:3 c4:4"},
        {"p:moveChildToIndex(c4, 1)", "c4:1 c1:2 c2:3 c3:4"},
        {"p:moveChildToIndex(c2, 2)", "c1:1 c2:2 c3:3 c4:4"},
        {"p:moveChildToIndex(c2, 5)", "c1:1 c2:2 c3:3 c4:4"},
        {"p:moveChildToIndex(c2, 0)", "c1:1 c2:2 c3:3 c4:4"},
        {"p:lowerChild(c3)", "c3:1 c1:2 c2:3 c4:4"},
        {"c3:lower()", "c3:1 c1:2 c2:3 c4:4"},
        {"p:raiseChild(c2)", "c1:1 c3:2 c4:3 c2:4"},
        {"c2:raise()", "c1:1 c3:2 c4:3 c2:4"},
        {"p:raiseChild(c4)", "c1:1 c2:2 c3:3 c4:4"},
    };
    for(const ScriptCase& c : cases) {
        run(std::string("make(4) ") + c.script);
        EXPECT_EQ(text("order(p)"), c.expected) << c.script;
        poll();
        // Position 4 is even, so the last child adds a plain L to the first one's FA.
        EXPECT_EQ(text("states(p:getChildByIndex(1)) .. states(p:getChildByIndex(4))"), "FAL") << c.script;
    }
    run("make(2) stranger = UIWidget.create() stranger:setId('s') p:moveChildToIndex(c1, 9) p:moveChildToIndex(stranger, 1) p:lowerChild(stranger) p:raiseChild(stranger)");
    EXPECT_EQ(logged("moving c1 to index 9 on p"), 1);
    EXPECT_EQ(logged("cannot find child"), 3);
}

TEST_F(WidgetChildrenTest, PositionLookups)
{
    run(R"(
        make(3)
        p:setRect({x = 0, y = 0, width = 100, height = 100}) p:setPadding(10)
        c1:setRect({x = 0, y = 0, width = 50, height = 50})
        c2:setRect({x = 20, y = 20, width = 50, height = 50})
        c3:setRect({x = 60, y = 60, width = 10, height = 10}) c3:hide()
    )");
    // The padding leaves 10 to 89 on both axes, so (5, 5) finds nothing though c1 covers it. At
    // (25, 25) c1 and c2 overlap and the later one wins; at (65, 65) c3 is hidden, so c2 is found.
    // c2 ends at 20 + 50 - 1 = 69, which still counts as inside.
    const std::vector<std::pair<const char*, const char*>> byPos{
        {"{x = 25, y = 25}", "c2"}, {"{x = 12, y = 12}", "c1"}, {"{x = 65, y = 65}", "c2"},
        {"{x = 5, y = 5}", "nil"},  {"{x = 95, y = 95}", "nil"}, {"{x = 69, y = 69}", "c2"}};
    for(const auto& [point, id] : byPos)
        EXPECT_EQ(text(std::string("idOf(p:getChildByPos(") + point + "))"), id) << point;
    // Centres (24, 24) and (44, 44): (34, 34) lies as near to both, and the earlier one wins.
    EXPECT_EQ(text("idOf(p:getNearestChild({x = 34, y = 34}))"), "c1");
    EXPECT_EQ(text("idOf(p:getNearestChild({x = 35, y = 35}))"), "c2");
    EXPECT_EQ(text("idOf(p:getNearestChild({x = 70, y = 70}))"), "c2") << "hidden children are not near";
}

TEST_F(WidgetChildrenTest, StateAndStyleLookupsWalkFromTheTop)
{
    run("make(3) c1:setChecked(true) c3:setChecked(true)");
    // c1 and c3 are both checked, and the search from the top returns c3.
    EXPECT_EQ(text("idOf(p:getChildByState(32)) .. idOf(p:getChildByState(64)) .. idOf(p:getChildByState(-1))"), "c3nilnil");
    EXPECT_EQ(text("idOf(p:getChildByStyleName('')) .. idOf(p:getHoveredChild())"), "nilnil");
    EXPECT_TRUE(eval<bool>("return c2:getRootParent() == p and p:getRootParent() == p"));
    // The search climbs: g has no children, and c3 is found beside g's parent c2.
    EXPECT_TRUE(eval<bool>("local g = UIWidget.create() g:setId('g') c2:addChild(g) return g:backwardsGetWidgetById('c3') == c3 and g:backwardsGetWidgetById('zz') == nil"));
}

TEST_F(WidgetChildrenTest, DestroyChildrenRaisesNoFocusEvents)
{
    // The first take() empties the record after the focus and lock calls, so what is read later
    // comes from destroyChildren alone.
    run(R"(
        make(3)
        p:focusChild(c2, 2)
        for _, c in ipairs(p:getChildren()) do
            c.onFocusChange = function(self, focused) record('focus', self:getId(), tostring(focused)) end
            c.onDestroy = function(self) record('destroy', self:getId()) end
        end
        p.onChildFocusChange = function() record('child focus') end
        p:lockChild(c3)
        take()
        p:destroyChildren()
    )");
    EXPECT_EQ(text("take()"), "destroy c1; destroy c2; destroy c3");
    EXPECT_TRUE(eval<bool>("return p:getChildCount() == 0 and p:getFocusedChild() == nil and c2:getChildIndex() == -1 and c2:isDestroyed() and not p:isChildLocked(c3)"));
    // The emptied parent stays usable and numbers its next child from 1.
    EXPECT_TRUE(eval<bool>("local n = UIWidget.create() p:addChild(n) return p:getChildIndex(n) == 1"));
}
