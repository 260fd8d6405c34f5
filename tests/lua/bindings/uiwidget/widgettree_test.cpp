// Scripts building, walking, anchoring and styling widget trees through the bound names.

#include <gtest/gtest.h>

#include "lua/bindings/uiwidget/support/widgetscripttest.h"

namespace {

// Both case tables below feed the one TEST_P body through this fixture. WidgetScriptTest already
// brings the gtest base, so only the parameter interface is added, and a new table needs just
// another INSTANTIATE line with its own prefix.
class WidgetTreeScriptTest : public WidgetScriptTest, public ::testing::WithParamInterface<ScriptCase>
{};

TEST_P(WidgetTreeScriptTest, Case)
{
    // When ready() is false the test ends here, before a script runs, so none of its expectations
    // are evaluated.
    if(!ready())
        return;
    // The comparison is between strings, so a chunk has to return one text. Values that may be nil
    // or boolean go through tostring(), because Lua's '..' raises an error on them.
    EXPECT_EQ(result(GetParam().chunk), GetParam().expected);
}

// Child positions count from 1; zero and less count back from the end, 0 lying past it.
const ScriptCase treeCases[] = {
    {"a new widget stands alone", "local w = UIWidget.create() return tostring(w:getParent()) .. ' ' .. w:getChildCount()", "nil 0"},
    {"index -1 is the last child", "return make(3):getChildByIndex(-1):getId()", "c3"},
    {"index -3 is the first of three", "return make(3):getChildByIndex(-3):getId()", "c1"},
    {"index 0 is nothing", "return tostring(make(3):getChildByIndex(0))", "nil"},
    {"past the end is nothing", "return tostring(make(3):getChildByIndex(4)) .. tostring(make(3):getChildByIndex(-4))", "nilnil"},
    {"remove -1 takes the last child", "local p = make(3) p:removeChildByIndex(-1) return ids(p:getChildren())", "c1 c2"},
    {"remove 0 takes nothing", "local p = make(3) p:removeChildByIndex(0) return ids(p:getChildren())", "c1 c2 c3"},
    {"remove 1 takes the first", "local p = make(3) p:removeChildByIndex(1) return ids(p:getChildren())", "c2 c3"},
    {"remove past the end takes nothing", "local p = make(3) p:removeChildByIndex(9) return ids(p:getChildren())", "c1 c2 c3"},
    {"a removed child is numbered -1", "local p = make(4) local c = p:getChildByIndex(2) p:removeChildByIndex(2) "
                                      "return c:getChildIndex() .. ' ' .. p:getChildByIndex(-1):getChildIndex()", "-1 3"},
    {"insert at 0 appends", "local p = make(2) local n = UIWidget.create() n:setId('n') p:insertChild(0, n) return ids(p:getChildren())", "c1 c2 n"},
    {"insert at 1 goes first", "local p = make(2) local n = UIWidget.create() n:setId('n') p:insertChild(1, n) return ids(p:getChildren())", "n c1 c2"},
    {"a stranger has index -1", "return make(2):getChildIndex(UIWidget.create())", "-1"},
    {"move to position 1", "local p = make(3) p:moveChildToIndex(p:getChildById('c3'), 1) return ids(p:getChildren())", "c3 c1 c2"},
    {"reverse children leave the order alone", "local p = make(3) return ids(p:getReverseChildren()) .. '|' .. ids(p:getChildren())", "c3 c2 c1|c1 c2 c3"},
    {"first child of an empty widget", "return tostring(make(0):getFirstChild()) .. ' ' .. tostring(make(0):hasChildren())", "nil false"},
    {"first and last", "local p = make(3) return p:getFirstChild():getId() .. p:getLastChild():getId()", "c1c3"},
    {"descendants before their parent", "local p = make(2) local a1 = UIWidget.create() a1:setId('a1') p:getChildById('c1'):addChild(a1) "
                                        "return ids(p:recursiveGetChildren()) .. '|' .. p:recursiveGetChildById('a1'):getId()", "a1 c1 c2|a1"},
    {"neighbours and root", "local p = make(3) local c2 = p:getChildById('c2') "
                            "return p:getChildAfter(c2):getId() .. p:getChildBefore(c2):getId() .. tostring(c2:getRootParent() == g_ui.getRootWidget())",
     "c3c1true"},
    {"reorder", "local p = make(3) p:reorderChildren({p:getChildById('c2'), p:getChildById('c3'), p:getChildById('c1')}) return ids(p:getChildren())",
     "c2 c3 c1"},
    {"setWidgetId acts as setId", "local w, v = UIWidget.create(), UIWidget.create() w:setWidgetId('same') v:setId('same') "
                                  "return w:getId() .. ' ' .. v:getId()", "same same"},
};
// A zero or negative index acts like count + 1 + index. With three children -1 gives 3, -3 gives 1
// and 0 gives 4, which is past the end, so reading or removing at 0 finds nothing. The same sum
// makes insertChild(0) append: with two children it names position 3, the first free one. gtest
// numbers the cases by their place in the table, so a row put in the middle renames those after
// it.
INSTANTIATE_TEST_SUITE_P(Tree, WidgetTreeScriptTest, ::testing::ValuesIn(treeCases));

// Anchors go to the parent's anchor layout; styles arrive as tables.
const ScriptCase layoutCases[] = {
    {"anchored to the parent's corner",
     "local p = make(0) p:setLayout(UIAnchorLayout.create(p)) p:setRect({x = 10, y = 20, width = 100, height = 50}) "
     "local c = UIWidget.create() p:addChild(c) c:resize(30, 10) c:setMarginRight(5) "
     "c:addAnchor(4, 'parent', 4) c:addAnchor(2, 'parent', 2) p:updateLayout() return rc(c:getRect())",
     "75,60 30x10"},
    {"centred in the parent",
     "local p = make(0) p:setLayout(UIAnchorLayout.create(p)) p:setRect({x = 0, y = 0, width = 100, height = 50}) "
     "local c = UIWidget.create() p:addChild(c) c:resize(20, 10) c:centerIn('parent') p:updateLayout() "
     "return rc(c:getRect()) .. ' ' .. #c:getAnchors() .. ' ' .. tostring(c:hasAnchoredLayout())",
     "40,20 20x10 2 true"},
    {"the layout's own centerIn beside the widget's",
     "local p = make(0) local l = UIAnchorLayout.create(p) p:setLayout(l) p:setRect({x = 0, y = 0, width = 100, height = 50}) "
     "local c = UIWidget.create() p:addChild(c) c:resize(20, 10) l:centerIn(c, 'parent') p:updateLayout() "
     "return rc(c:getRect()) .. ' ' .. tostring(UIAnchorLayout.centerIn ~= UIWidget.centerIn)",
     "40,20 20x10 true"},
    {"filled, then the anchors broken",
     "local p = make(0) p:setLayout(UIAnchorLayout.create(p)) p:setRect({x = 0, y = 0, width = 60, height = 40}) "
     "local c = UIWidget.create() p:addChild(c) c:fill('parent') p:updateLayout() local before = rc(c:getRect()) "
     "c:breakAnchors() return before .. ' ' .. #c:getAnchors()",
     "0,0 60x40 0"},
    {"a style table",
     "local w = UIWidget.create() top:addChild(w) w:applyStyle({width = 30, height = 12, ['background-color'] = '#ff0000', opacity = 0.5}) "
     "local c = w:getBackgroundColor() return sz(w:getSize()) .. ' ' .. c.r .. ',' .. c.g .. ' ' .. w:getOpacity() .. ' ' .. tostring(w:isFirstOnStyle())",
     "30x12 255,0 0.5 false"},
    {"merged style keeps the earlier keys",
     "local w = UIWidget.create() top:addChild(w) w:setStyleFromNode({width = 30}) w:mergeStyle({height = 7}) "
     "local s = w:getStyle() return tostring(s.width) .. ' ' .. tostring(s.height) .. ' ' .. sz(w:getSize())",
     "30 7 30x7"},
    {"a vertical layout places its children",
     "local p = make(0) p:setRect({x = 0, y = 0, width = 50, height = 100}) local l = UIVerticalLayout.create(p) p:setLayout(l) "
     "for i = 1, 3 do local c = UIWidget.create() c:resize(50, 10) p:addChild(c) end l:update() "
     "return p:getChildByIndex(3):getY() .. ' ' .. tostring(l:isUIBoxLayout())",
     "20 true"},
};
// The expected rectangles follow from the parent's. In the corner case the right edge is 10 + 100
// = 110, less the margin 5 and the width 30 gives x 75, and the bottom 20 + 50 = 70 less the
// height 10 gives y 60. Centring gives (100 - 20) / 2 = 40 and (50 - 10) / 2 = 20, and costs two
// anchors, one for each axis. In the vertical layout the third child lies below two of height 10,
// hence y 20.
INSTANTIATE_TEST_SUITE_P(Layout, WidgetTreeScriptTest, ::testing::ValuesIn(layoutCases));

// For tests that do not fit a chunk and its expected text: they look at the log, run several
// scripts in a row or build the chunk in a loop. They take no parameter, so they stay out of the
// case tables.
class WidgetTreeTest : public WidgetScriptTest
{};

// Adding an anchor under a parent with another kind of layout is no script error: the call logs
// one line and the script goes on.
TEST_F(WidgetTreeTest, AnchorsNeedTheParentsAnchorLayout)
{
    if(!ready())
        return;
    // p and c are globals on purpose, since a local would be gone when the next chunk asks for c's
    // anchors. The id is set before addAnchor because the logged line quotes it.
    run("p = make(0) p:setLayout(UIVerticalLayout.create(p)) c = UIWidget.create() c:setId('lonely') p:addChild(c) c:addAnchor(1, 'parent', 1)");
    EXPECT_EQ(logged("cannot add anchors to widget 'lonely': the parent doesn't use anchors layout"), 1);
    // The refused anchor must not stay behind on the child either.
    EXPECT_EQ(result("return #c:getAnchors()"), "0");
}

// The functions bound for UIWidget have to work on objects of the derived classes too, each made
// by its own create().
TEST_F(WidgetTreeTest, EveryWidgetClassAnswersTheWidgetFunctions)
{
    if(!ready())
        return;
    for(const char* widgetClass : {"UIWidget", "UITextEdit", "UIQrCode", "UIParticles"}) {
        // The answers are run together without separators: id 'x', child count 1, then display 0
        // after setConditionIf(false), which makes 'x10'. The class name closes the text, so a
        // failure shows which class it came from.
        const std::string chunk = std::string("local w = ") + widgetClass +
                                  ".create() top:addChild(w) w:setId('x') w:addChild(UIWidget.create()) w:setConditionIf(false) "
                                  "return w:getId() .. w:getChildCount() .. w:getDisplay() .. w:getClassName()";
        EXPECT_EQ(result(chunk), std::string("x10") + widgetClass);
    }
}

// Destroying a widget takes its children with it and removes it from its parent's list.
TEST_F(WidgetTreeTest, DestroyedTreesLeaveTheirParent)
{
    if(!ready())
        return;
    // The global leaf keeps a reference to the child beyond p:destroy(), so the script can still
    // ask the destroyed widget for its state.
    run("p = make(2) leaf = p:getChildById('c1') p:destroy()");
    EXPECT_EQ(result("return tostring(leaf:isDestroyed()) .. ' ' .. top:getChildCount()"), "true 0");
}

} // namespace
