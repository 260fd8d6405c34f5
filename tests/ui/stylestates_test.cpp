#include <string>
#include <thread>

#include "foundation/dispatch/threadnumber.h"
#include "lua/luainterface.h"
#include "ui/support/styletest.h"
#include "ui/uimanager.h"

namespace {

// A style whose text follows the states: "$on" and "$checked" both set it, the later entry
// standing last; "$!disabled" sets the colour key only while enabled.
constexpr const char* StatesFile = R"(Toggle < UIWidget
  text: plain
  $on:
    text: on
  $checked:
    text: checked
  $!disabled:
    text-offset: 3 4
  $on checked:
    icon-color: red
  $:
    opacity: 0.5
  $bogus:
    rotation: 90
  $!bogus:
    font-scale: 2
)";

class StyleStatesTest : public UIStyleTest
{
protected:
    void SetUp() override
    {
        UIStyleTest::SetUp();
        write("/ui/states.zrui", StatesFile);
        ASSERT_TRUE(g_ui.importStyle("/ui/states"));
    }
    UIWidgetPtr toggle(const UIWidgetPtr& parent = nullptr) { return g_ui.createWidget("Toggle", parent); }
};

TEST_F(StyleStatesTest, MatchingStateEntriesMergeAndTheLaterOneWins)
{
    const UIWidgetPtr widget = toggle();
    EXPECT_EQ(widget->getText(), "plain");
    EXPECT_EQ(widget->getOpacity(), 0.5f);
    EXPECT_EQ(widget->getRotation(), 0.0f);
    EXPECT_EQ(widget->getFontScale(), 2.0f);
    EXPECT_EQ(widget->getTextOffset(), Point(3, 4));

    widget->setOn(true);
    EXPECT_EQ(widget->getText(), "on");
    widget->setChecked(true);
    EXPECT_EQ(widget->getText(), "checked");
    EXPECT_EQ(widget->getIconColor(), Color::red);
    widget->setChecked(false);
    EXPECT_EQ(widget->getText(), "on");
    // Leaving every state gives the style's own value back; a key only states set keeps its value.
    widget->setOn(false);
    EXPECT_EQ(widget->getText(), "plain");
    EXPECT_EQ(widget->getIconColor(), Color::red);
}

TEST_F(StyleStatesTest, DisablingAParentReStylesItsDescendants)
{
    const UIWidgetPtr parent = toggle(g_ui.getRootWidget());
    const UIWidgetPtr child = toggle(parent);
    const UIWidgetPtr grandChild = toggle(child);
    grandChild->setTextOffset(Point(0, 0));
    parent->setEnabled(false);
    EXPECT_TRUE(grandChild->isDisabled());
    EXPECT_TRUE(child->isDisabled());
    // The "$!disabled" value is reverted to the style's own, which has none: the last value stays,
    // and a later enable applies it again.
    grandChild->setTextOffset(Point(9, 9));
    parent->setEnabled(true);
    EXPECT_EQ(grandChild->getTextOffset(), Point(3, 4));
}

TEST_F(StyleStatesTest, AnUndefinedStyleNameChangesNothing)
{
    const UIWidgetPtr widget = toggle();
    widget->setStyle("Nothing");
    EXPECT_EQ(logged("unable to retrieve style 'Nothing': not a defined style"), 1);
    EXPECT_EQ(widget->getStyleName(), "Toggle");
}

TEST_F(StyleStatesTest, AReStyleDuringAnApplicationRunsOnceAfterThePoll)
{
    run(R"(
        applied = 0
        armed = false
        w = UIWidget.create()
        w.onStyleApply = function(self)
            applied = applied + 1
            if armed then armed = false self:setOn(true) end
        end
    )");
    const UIWidgetPtr widget = this->widget("w");
    widget->setStyle("Toggle");
    EXPECT_EQ(eval<int>("return applied"), 2);
    run("armed = true");
    widget->applyStyle(styleNode({{"opacity", "1"}}));
    // The state change waits for the end of the poll, and re-styles there once.
    EXPECT_EQ(eval<int>("return applied"), 3);
    EXPECT_EQ(widget->getText(), "plain");
    poll();
    EXPECT_EQ(eval<int>("return applied"), 4);
    EXPECT_EQ(widget->getText(), "on");
    poll();
    EXPECT_EQ(eval<int>("return applied"), 4);
}

TEST_F(StyleStatesTest, ComputedValuesAreEvaluatedOnceAndNeverInTheRegistry)
{
    const ZRMLNodePtr node = styleNode({{"!text", "1+1"}});
    auto widget = std::make_shared<UIWidget>();
    widget->applyStyle(node);
    EXPECT_EQ(widget->getText(), "2");
    ASSERT_TRUE(node->get("text"));
    EXPECT_EQ(node->valueAt<std::string>("text"), "2");
    EXPECT_FALSE(node->get("!text"));

    // A defined style is shared by all its widgets: it keeps its expression.
    run("function bump() counter = (counter or 0) + 1 return counter end");
    const ZRMLNodePtr declaration = ZRMLNode::create("Counter < UIWidget");
    declaration->addChild(ZRMLNode::create("!text", "bump()"));
    g_ui.importStyleFromZRML(declaration);
    const ZRMLNodePtr defined = g_ui.getStyle("Counter");
    widget->applyStyle(defined);
    EXPECT_EQ(widget->getText(), "1");
    EXPECT_TRUE(defined->get("!text"));
    EXPECT_EQ(g_ui.createWidget("Counter", nullptr)->getText(), "2");

    const int failures = logged("failed to apply style to widget '" + widget->getId() + "'");
    widget->applyStyle(styleNode({{"!text", "1 +"}}));
    EXPECT_EQ(logged("failed to apply style to widget '" + widget->getId() + "'"), failures + 1);
    EXPECT_EQ(widget->getText(), "1");
}

TEST_F(StyleStatesTest, HandlersLoadOnceWhileBoundValuesFollowEveryApplication)
{
    run(R"(
        loads = 0
        w = UIWidget.create()
    )");
    const UIWidgetPtr widget = this->widget("w");
    const ZRMLNodePtr node = styleNode({{"@onClick", "return 'first'"}, {"&answer", "loads + 1"}, {"&tag", " #fff "}});
    widget->applyStyle(node);
    run("loads = 10 w.onClick = nil");
    widget->applyStyle(node);
    EXPECT_TRUE(eval<bool>("return w.onClick == nil"));
    EXPECT_EQ(eval<int>("return w.answer"), 11);
    EXPECT_EQ(eval<std::string>("return w.tag"), "#fff");
}

// An event fired before the first style found no handler; the style's "@" handler and "&" value
// of that name are called from then on, as a script's assignment would be.
TEST_F(StyleStatesTest, AStylesHandlerAnswersAnEventThatFoundNoneBefore)
{
    run(R"(
        texts = {}
        w = UIWidget.create()
        w:setText('first')
        w:setChecked(true)
        w:setChecked(false)
        function onCheck(self, checked) texts[#texts + 1] = 'checked ' .. tostring(checked) end
    )");
    const UIWidgetPtr widget = this->widget("w");
    widget->applyStyle(styleNode({{"@onTextChange", "function(self, text) texts[#texts + 1] = text end"},
                                  {"&onCheckChange", "onCheck"}}));
    run("w:setText('second') w:setChecked(true)");
    EXPECT_EQ(eval<std::string>("return table.concat(texts, ', ')"), "second, checked true");
}

TEST_F(StyleStatesTest, OnlyTheFirstStyleFocusesAndAnEmptyNodeRaisesNothing)
{
    run(R"(
        events = 0
        p = UIWidget.create() p:setAutoFocusPolicy(2)
        a = UIWidget.create() p:addChild(a)
        b = UIWidget.create() p:addChild(b)
        b.onStyleApply = function() events = events + 1 end
    )");
    const UIWidgetPtr parent = widget("p");
    const UIWidgetPtr a = widget("a");
    const UIWidgetPtr b = widget("b");
    b->applyStyle(ZRMLNode::create("Empty"));
    EXPECT_EQ(eval<int>("return events"), 0);
    a->applyStyle(styleNode({{"text", "a"}}));
    b->applyStyle(styleNode({{"text", "b"}}));
    EXPECT_EQ(parent->getFocusedChild(), b);
    a->applyStyle(styleNode({{"text", "again"}}));
    EXPECT_EQ(parent->getFocusedChild(), b);
    EXPECT_EQ(eval<int>("return events"), 1);
}

TEST_F(StyleStatesTest, MergingKeepsTheStyleNameAndReappliesStates)
{
    const UIWidgetPtr widget = toggle();
    const ZRMLNodePtr extra = ZRMLNode::create("Button");
    const ZRMLNodePtr on = ZRMLNode::create("$on", true);
    on->addChild(ZRMLNode::create("text", "merged on"));
    extra->addChild(on);
    extra->addChild(ZRMLNode::create("height", "7"));
    widget->mergeStyle(extra);
    EXPECT_EQ(widget->getStyleName(), "Toggle");
    EXPECT_EQ(widget->getHeight(), 7);
    widget->setOn(true);
    EXPECT_EQ(widget->getText(), "merged on");
}

// Each return to a state applies its entries again, as the style holds them then: a merged
// entry replaces the old one, and a computed value is evaluated on every application.
TEST_F(StyleStatesTest, EveryReturnToAStateAppliesTheStyleAsItIsThen)
{
    const UIWidgetPtr widget = toggle();
    for(int i = 0; i < 3; ++i) {
        widget->setOn(true);
        EXPECT_EQ(widget->getText(), "on");
        widget->setOn(false);
        EXPECT_EQ(widget->getText(), "plain");
    }
    const ZRMLNodePtr extra = ZRMLNode::create("Button");
    const ZRMLNodePtr on = ZRMLNode::create("$on", true);
    on->addChild(ZRMLNode::create("!text", "bump()"));
    extra->addChild(on);
    run("function bump() counter = (counter or 0) + 1 return 'bumped ' .. counter end");
    widget->mergeStyle(extra);
    for(const char* expected : {"bumped 1", "bumped 2", "bumped 3"}) {
        widget->setOn(true);
        EXPECT_EQ(widget->getText(), expected);
        widget->setOn(false);
        EXPECT_EQ(widget->getText(), "plain");
    }
    widget->mergeStyle(styleNode({{"text", "own"}}));
    EXPECT_EQ(widget->getText(), "own");
    widget->setOn(true);
    widget->setOn(false);
    EXPECT_EQ(widget->getText(), "own");
}


// A parent of three children a, b and c re-styled by disabling and enabling it, while a's
// "onStyleApply" handler changes what the re-style of the later children uses: their handlers,
// the children themselves, their states.
struct MidWalkChange
{
    const char* name;
    const char* handlers;
    const char* counted; // a script expression, read after both re-styles
    int expected;
};

class MidWalkChangeTest : public StyleStatesTest, public ::testing::WithParamInterface<MidWalkChange>
{
};

TEST_P(MidWalkChangeTest, TheWalkGoesOnWithWhatTheHandlerLeft)
{
    run(R"(
        parent = g_ui.createWidget('Toggle', g_ui.getRootWidget())
        parent:setAutoFocusPolicy(0) -- no child focused, so each re-styles once a change
        a = g_ui.createWidget('Toggle', parent)
        b = g_ui.createWidget('Toggle', parent)
        c = g_ui.createWidget('Toggle', parent)
    )");
    const UIWidgetPtr parent = widget("parent");
    const UIWidgetPtr last = widget("c");
    // c was fired without a handler at its creation; the walk must not keep that from it.
    last->applyStyle(styleNode({{"opacity", "1"}}));
    last->setTextOffset(Point(9, 9));
    run(GetParam().handlers);
    parent->setEnabled(false);
    parent->setEnabled(true);
    EXPECT_EQ(eval<int>(std::string("return ") + GetParam().counted), GetParam().expected);
    if(!last->isDestroyed()) {
        EXPECT_EQ(last->getTextOffset(), Point(3, 4));
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryChange, MidWalkChangeTest,
    ::testing::Values(
        MidWalkChange{"GivesALaterSiblingAHandler",
                      "function a:onStyleApply() function c:onStyleApply() hits = (hits or 0) + 1 end end", "hits", 2},
        MidWalkChange{"TakesItsOwnHandlerAway",
                      "function a:onStyleApply() hits = (hits or 0) + 1 self.onStyleApply = nil end", "hits", 1},
        MidWalkChange{"DestroysTheNextSibling",
                      "function a:onStyleApply() if b then b:destroy() b = nil end end "
                      "function c:onStyleApply() hits = (hits or 0) + 1 end",
                      "hits", 2},
        MidWalkChange{"DestroysTheSiblingAfterTheNext",
                      "function a:onStyleApply() if not c:isDestroyed() then c:destroy() end end "
                      "function b:onStyleApply() hits = (hits or 0) + 1 end",
                      "hits + (c:isDestroyed() and 10 or 0)", 12},
        MidWalkChange{"ReStylesALaterSiblingAtOnce",
                      "function a:onStyleApply() c:setOn(not c:isOn()) end "
                      "function c:onStyleApply() hits = (hits or 0) + 1 end",
                      "hits + (c:isOn() and 10 or 0)", 4}),
    [](const ::testing::TestParamInfo<MidWalkChange>& info) { return std::string(info.param.name); });

// The scripts run on the main thread before the processing loop: a miss remembered there while it
// styled a widget is read by the processing thread, where a handler is then given.
TEST_F(StyleStatesTest, AMissRememberedWhileStylingOnAnotherThreadIsForgottenByAnAssignment)
{
    const ZRMLNodePtr opaque = styleNode({{"opacity", "1"}});
    UIWidgetPtr made;
    std::thread([&] {
        made = toggle(g_ui.getRootWidget());
        made->applyStyle(opaque);
        made->applyStyle(opaque);
    }).join();
    g_luaThreadNumber = currentThreadNumber();
    made->applyStyle(opaque);
    g_lua.pushObject(made);
    g_lua.setGlobal("made");
    run("function made:onStyleApply() hits = (hits or 0) + 1 end");
    made->applyStyle(opaque);
    made->setOn(true);
    g_luaThreadNumber = -1;
    EXPECT_EQ(made->getText(), "on");
    EXPECT_EQ(eval<int>("return hits"), 2);
}

} // namespace
