/*
 * Scripts build small widget trees in Lua, change them and read the result back as short strings,
 * such as "c1:1 c2:2" for each child's id and place. Their globals (p, c1, q and so on) stay for
 * the later calls of the same test, so the order of the run calls matters, while a new make
 * replaces p and its children. State letters changed by a removal show up after poll. Log messages
 * are counted over a whole test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/zrml/zrmlnode.h"
#include "lua/luainterface.h"
#include "ui/support/treetest.h"
#include "ui/uiwidget.h"

namespace {

class WidgetTreeTest : public UITreeTest
{};

// A widget built from a style: the style name comes from the style node's tag.
class StyledWidget : public UIWidget
{
public:
    explicit StyledWidget(const std::string& styleName) { m_style = ZRMLNode::create(styleName); }
};

} // namespace

// With four children, -1 takes c4 and -4 takes c1 (4 - 4 + 1 = 1). Zero and places beyond either
// end, here 5 and -5, leave the tree as it was. The children behind a removed one move up: taking
// 2 gives c3 place 2 and c4 place 3.
TEST_F(WidgetTreeTest, RemoveChildByIndexCountsFromOneOrFromTheEnd)
{
    const std::vector<std::pair<int, const char*>> cases{
        {1, "c2:1 c3:2 c4:3"}, {-1, "c1:1 c2:2 c3:3"}, {0, "c1:1 c2:2 c3:3 c4:4"}, {5, "c1:1 c2:2 c3:3 c4:4"},
        {-4, "c2:1 c3:2 c4:3"}, {-5, "c1:1 c2:2 c3:3 c4:4"}, {2, "c1:1 c3:2 c4:3"}};
    for(const auto& [index, order] : cases) {
        run("make(4) p:removeChildByIndex(" + std::to_string(index) + ")");
        EXPECT_EQ(text("order(p)"), order) << index;
    }
}

TEST_F(WidgetTreeTest, ARemovedChildLeavesEveryTraceOfItsParent)
{
    // The id is set before the removal so that p.two exists and has to be cleared along with the
    // index, the parent link and the search by id.
    run("make(4) c2:setId('two') p:removeChild(c2)");
    EXPECT_EQ(text("order(p)"), "c1:1 c3:2 c4:3");
    EXPECT_TRUE(eval<bool>("return c2:getChildIndex() == -1 and c2:getParent() == nil and p.two == nil "
                           "and p:getChildById('two') == nil and not p:hasChild(c2)"));
    EXPECT_EQ(text("states(c2)"), "M") << "a detached widget is in the middle";
    run("p:removeChild(c2)");
    EXPECT_EQ(logged("attempt to remove an unknown child from a UIWidget"), 1);
}

TEST_F(WidgetTreeTest, IndexStatesAreRefreshedOnceWhenThePollEnds)
{
    run("make(4) p:removeChild(c1) p:removeChild(c4)");
    // Places change at once but the state letters wait: c2 and c3 still carry those of places 2
    // and 3 among four children.
    EXPECT_EQ(text("allStates(p)"), "c2:M c3:MA") << "not yet refreshed";
    poll();
    // Now c2 is first (F) and c3 last (L). The A follows the odd places: c3 had it at 3 and loses
    // it at 2, c2 gains it at 1.
    EXPECT_EQ(text("allStates(p)"), "c2:FA c3:L");
    // A parent destroyed while its refresh is queued refreshes nothing.
    run("make(3) p:removeChild(c1) p:destroy()");
    poll();
    EXPECT_EQ(text("allStates(p)"), "");
}

TEST_F(WidgetTreeTest, RemoveChildrenDetachesEveryChildWithoutDestroying)
{
    // c2 holds the focus and c3 the lock when the children go, so the parent has to drop both
    // links too. The handler is set after focusChild, so that gaining the focus is not recorded.
    run(R"(
        make(3) p:focusChild(c2, 2) p:lockChild(c3)
        c2.onFocusChange = function() record('focus') end
        p:removeChildren()
    )");
    EXPECT_TRUE(eval<bool>("return p:getChildCount() == 0 and not c1:isDestroyed() and c1:getParent() == nil "
                           "and c3:getChildIndex() == -1 and p:getFocusedChild() == nil and not p:getLayout():isUpdateDisabled()"));
    EXPECT_EQ(text("take()"), "");
}

// The children removed are those the widget had when the call began: one that a removal's
// handler adds stays, so a handler that always adds one cannot keep the call going.
TEST_F(WidgetTreeTest, RemoveChildrenKeepsAChildAddedByARemovalsHandler)
{
    // p is hidden, so a child taken out of it turns visible, which runs addOne in the middle of
    // the removal. Taking c1 adds late1 and taking c2 adds late2.
    run(R"(
        make(2) p:setVisible(false)
        shown = 0
        local function addOne(self, visible)
            if not visible then return end
            shown = shown + 1
            local late = UIWidget.create() late:setId('late' .. shown) p:addChild(late)
        end
        c1.onVisibilityChange = addOne
        c2.onVisibilityChange = addOne
        p:removeChildren()
    )");
    EXPECT_EQ(text("order(p)"), "late1:1 late2:2");
    EXPECT_TRUE(eval<bool>("return shown == 2 and c1:getParent() == nil and c2:getParent() == nil"));
}

TEST_F(WidgetTreeTest, ReorderChildrenTakesOnlyANewOrderOfTheChildren)
{
    // The list must name each child exactly once. Refused are lists that are too short, too long,
    // of the right length but with c1 twice, or holding a widget without a parent or a child of q.
    // A refused list leaves the old order whole.
    const std::vector<ScriptCase> cases{
        {"{c3, c1, c2}", "c3:1 c1:2 c2:3"},
        {"{c1, c2, c3}", "c1:1 c2:2 c3:3"},
        {"{c3, c1}", "c1:1 c2:2 c3:3"},
        {"{c3, c1, c2, c1}", "c1:1 c2:2 c3:3"},
        {"{c3, c1, c1}", "c1:1 c2:2 c3:3"},
        {"{c3, c1, stranger}", "c1:1 c2:2 c3:3"},
        {"{c3, c1, other}", "c1:1 c2:2 c3:3"},
        {"{}", "c1:1 c2:2 c3:3"},
    };
    int refused = 0;
    for(const ScriptCase& c : cases) {
        run(std::string("make(3) stranger = UIWidget.create() q = UIWidget.create() other = UIWidget.create() q:addChild(other) "
                        "p:reorderChildren(") + c.script + ")");
        EXPECT_EQ(text("order(p)"), c.expected) << c.script;
        EXPECT_TRUE(eval<bool>("return other:getParent() == q and q:getChildIndex(other) == 1 and stranger:getParent() == nil"));
        // {c1, c2, c3} is accepted though it changes nothing, so an unchanged order alone does not
        // tell a refusal. It is left out of the count, which ends at 6.
        refused += std::string(c.expected) == "c1:1 c2:2 c3:3" && std::string(c.script) != "{c1, c2, c3}";
        EXPECT_EQ(logged("Invalid parameter for reorderChildren"), refused) << c.script;
        poll();
    }
}

TEST_F(WidgetTreeTest, SetParentMovesAWidgetBetweenParents)
{
    run("make(2) q = UIWidget.create() c1:setParent(q)");
    EXPECT_EQ(text("order(p) .. ' / ' .. ids(q:getChildren())"), "c2:1 / c1");
    run("c1:setParent(nil)");
    EXPECT_TRUE(eval<bool>("return c1:getParent() == nil and q:getChildCount() == 0"));
    run("dead = UIWidget.create() dead:destroy() dead:setParent(q)");
    EXPECT_TRUE(eval<bool>("return dead:getParent() == nil and q:getChildCount() == 0"));
}

TEST_F(WidgetTreeTest, HandlersThatMoveAChildDuringAMoveLeaveOneTree)
{
    // Taking c1 from p makes it lose the focus; its handler places it under r meanwhile.
    run(R"(
        make(2) q = UIWidget.create() r = UIWidget.create()
        p:focusChild(c1, 2)
        c1.onFocusChange = function(self, focused) if not focused then r:addChild(self) end end
        q:addChild(c1)
    )");
    // The handler runs inside q:addChild, so once that call has freed c1 from p, c1 already
    // belongs to r. The move must then give way, or c1 would be listed under both q and r.
    EXPECT_TRUE(eval<bool>("return c1:getParent() == r and r:getChildIndex(c1) == 1 and q:getChildCount() == 0 "
                           "and p:getChildCount() == 1 and p:getChildIndex(c2) == 1"));
    // Locking a child whose enable handler takes it away locks nothing.
    run("make(2) c2.onEnabled = function() q:addChild(c1) end p:lockChild(c1)");
    // c2's handler runs while p is still locking c1 and hands c1 to q, which is left from the
    // script above. Keeping the lock would tie p to a widget that is no longer its child.
    EXPECT_TRUE(eval<bool>("return not p:isChildLocked(c1) and c1:getParent() == q"));
}

TEST_F(WidgetTreeTest, CustomIdsNameChildrenInTheirParentsFields)
{
    run("p = UIWidget.create() a = UIWidget.create() a:setId('okButton') p:addChild(a)");
    EXPECT_TRUE(eval<bool>("return p.okButton == a"));
    run("b = UIWidget.create() b:setId('taken') p.taken = 5 p:addChild(b)");
    EXPECT_EQ(eval<int>("return p.taken"), 5) << "a field in use is left alone";
    run("p:removeChild(a)");
    EXPECT_TRUE(eval<bool>("return p.okButton == nil"));
    run("g = UIWidget.create() p:addChild(g)");
    EXPECT_TRUE(eval<bool>("return p[g:getId()] == nil")) << "generated ids are no fields";
}

TEST_F(WidgetTreeTest, AnIdThatNamesAMethodOfTheParentIsNoFieldOfIt)
{
    run("function UIWidget:closeWindow() return 'closed' end");
    const struct
    {
        const char* parentClass;
        const char* id;
        // Covers both ways an id reaches the parent: with the child as it is added, or by setId on
        // a child already in place.
        bool idBeforeAdding;
        bool field; // stored as the parent's field
    } cases[] = {
        {"UIWidget", "destroy", true, false},
        {"UIWidget", "getId", false, false},
        {"UIWidget", "setText", true, false},
        {"UIWidget", "closeWindow", false, false}, // a method a script gave the class
        {"UITextEdit", "setCursorPos", true, false}, // a method of the parent's own class
        {"UIWidget", "setCursorPos", true, true},    // not a method of this parent
        {"UIWidget", "okButton", false, true},
    };
    for(const auto& c : cases) {
        const std::string id = c.id;
        // The count runs over the whole test, so the difference taken below gives the warnings of
        // this case alone.
        const int warningsBefore = logged("widget id '" + id + "' names a method of " + c.parentClass);
        run(std::string("p = ") + c.parentClass + ".create() p:setId('p') c = UIWidget.create()");
        run(c.idBeforeAdding ? "c:setId('" + id + "') p:addChild(c)" : "p:addChild(c) c:setId('" + id + "')");
        EXPECT_EQ(eval<bool>("return p['" + id + "'] == c"), c.field) << id;
        EXPECT_EQ(logged("widget id '" + id + "' names a method of " + c.parentClass + " 'p'") - warningsBefore, c.field ? 0 : 1) << id;
        // The id still finds the child, and the parent's methods still work.
        EXPECT_EQ(text("p:getId() .. ' ' .. p:getChildById('" + id + "'):getId() .. ' ' .. c:getId()"), "p " + id + " " + id) << id;
        EXPECT_TRUE(eval<bool>("return p:recursiveGetChildById('" + id + "') == c")) << id;
        if(!c.field) {
            EXPECT_TRUE(eval<bool>("return type(p['" + id + "']) == 'function'")) << id;
        }
        EXPECT_EQ(text("p:closeWindow()"), "closed") << id;
        // With the id 'destroy', this call would reach the child instead of the method if the
        // child had been stored in the field.
        run("p:destroy()");
        EXPECT_TRUE(eval<bool>("return p:isDestroyed() and c:isDestroyed()")) << id;
    }
}

TEST_F(WidgetTreeTest, RecursiveSearchesWalkInTheirOrder)
{
    // p: A (A1, A2 hidden), B (phantom); B lies over A.
    run(R"(
        p = UIWidget.create() p:setId('p') p:setRect({x = 0, y = 0, width = 100, height = 100})
        A = UIWidget.create() A:setId('A') p:addChild(A) A:setRect({x = 0, y = 0, width = 60, height = 60})
        A1 = UIWidget.create() A1:setId('A1') A:addChild(A1) A1:setRect({x = 10, y = 10, width = 20, height = 20})
        A2 = UIWidget.create() A2:setId('A2') A:addChild(A2) A2:setRect({x = 10, y = 10, width = 20, height = 20}) A2:hide()
        B = UIWidget.create() B:setId('B') p:addChild(B) B:setRect({x = 40, y = 40, width = 30, height = 30}) B:setPhantom(true)
        A1:setMargin(5)
        A1:setChecked(true) A:setChecked(true) B:setChecked(true)
        A1:setEnabled(false)
    )");
    // The lists give children before their parent, and those by position start with the topmost,
    // so {45, 45} gives B before A. The single search by position skips the phantom B unless its
    // flag is true. A2 covers the same square as A1 but is hidden, so {15, 15} does not find it.
    // A1's margin of 5 moves its edge from 10 to 5, so {7, 7} finds it by margin but not by
    // position. State 32 gives exactly the three widgets set checked.
    const std::vector<ScriptCase> cases{
        {"ids(p:recursiveGetChildren())", "A1 A2 A B"},
        {"idOf(p:recursiveGetChildById('A2'))", "A2"},
        {"idOf(p:recursiveGetChildById('zz'))", "nil"},
        {"idOf(p:recursiveGetChildByPos({x = 15, y = 15}, false))", "A1"},
        {"idOf(p:recursiveGetChildByPos({x = 45, y = 45}, false))", "A"},
        {"idOf(p:recursiveGetChildByPos({x = 45, y = 45}, true))", "B"},
        {"idOf(p:recursiveGetChildByPos({x = 90, y = 90}, true))", "nil"},
        {"ids(p:recursiveGetChildrenByPos({x = 15, y = 15}))", "A1 A"},
        {"ids(p:recursiveGetChildrenByPos({x = 45, y = 45}))", "B A"},
        {"ids(p:recursiveGetChildrenByMarginPos({x = 7, y = 7}))", "A1 A"},
        {"ids(p:recursiveGetChildrenByPos({x = 7, y = 7}))", "A"},
        {"idOf(p:recursiveGetChildByState(32, false))", "A1"},
        {"ids(p:recursiveGetChildrenByState(32))", "B A1 A"},
        {"ids(p:recursiveGetChildrenByState(-1))", ""},
        {"idOf(p:recursiveGetChildByState(-1, true))", "nil"},
    };
    for(const ScriptCase& c : cases)
        EXPECT_EQ(text(c.script), c.expected) << c.script;

    // Padding of 20 leaves p the area from 20 to 80. The point {15, 15} lies inside A and A1 but
    // outside that area, so with clipping on neither search finds them.
    run("p:setPadding(20) p:setClipping(true)");
    EXPECT_EQ(text("idOf(p:recursiveGetChildByPos({x = 15, y = 15}, false))"), "nil") << "clipped away";
    EXPECT_EQ(text("ids(p:recursiveGetChildrenByPos({x = 15, y = 15}))"), "");
}

TEST_F(WidgetTreeTest, TheStyleNameSearchGivesAParentBeforeItsChildren)
{
    g_lua.registerClass<StyledWidget, UIWidget>();
    const auto p = std::make_shared<UIWidget>();
    const auto a = std::make_shared<StyledWidget>("Button");
    const auto a1 = std::make_shared<StyledWidget>("Button");
    const auto b = std::make_shared<StyledWidget>("Label");
    a->setId("A");
    a1->setId("A1");
    b->setId("B");
    p->addChild(a);
    a->addChild(a1);
    p->addChild(b);
    std::vector<std::string> found;
    for(const UIWidgetPtr& w : p->recursiveGetChildrenByStyleName("Button"))
        found.push_back(w->getId());
    // Here A comes before A1, the reverse of recursiveGetChildren, which lists children first.
    EXPECT_EQ(found, (std::vector<std::string>{"A", "A1"}));
    EXPECT_EQ(p->getChildByStyleName("Label"), b);
    EXPECT_EQ(p->getChildByStyleName("Button"), a);
    EXPECT_EQ(a->getStyleName(), "Button");
    p->destroy();
}
