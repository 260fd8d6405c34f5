/*
 * Creates widgets from C++ and from Lua, destroys them, and checks what is left on both sides.
 * Scripts keep their results in Lua globals, which eval and widget read back, so each check
 * depends on the run call before it. Destruction gets the most attention: children go before their
 * parent, handlers and callbacks run a single time, grabs are released, and once the last strong
 * references are dropped the memory is freed. Handlers are looked up on the widget itself as well
 * as in class tables, and some tests change those tables between or during destructions and then
 * restore them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "lua/luainterface.h"
#include "ui/support/uitest.h"
#include "ui/uimanager.h"
#include "ui/uiwidget.h"
#include "ui/uiwidgetsounds.h"
#include "ui/widgets/uiqrcode.h"

namespace {

class WidgetLifecycleTest : public UITest
{};

class Subwidget : public UIWidget
{};

// Reads the number out of a generated id: "widget42" gives 42, as substr(6) skips the six letters
// of the prefix. The rfind from position 0 is a prefix test.
int idNumber(const UIWidgetPtr& widget)
{
    const std::string& id = widget->getId();
    EXPECT_EQ(id.rfind("widget", 0), 0u) << id;
    return std::stoi(id.substr(6));
}

} // namespace

TEST_F(WidgetLifecycleTest, NewWidgetsTakeTheNextNumberSubclassesIncluded)
{
    // The order of these three creations is what the test measures. Only differences are compared,
    // so the count of widgets made earlier doesn't matter.
    const auto first = std::make_shared<UIWidget>();
    const auto sub = std::make_shared<Subwidget>();
    run("w = UIWidget.create()");
    EXPECT_EQ(idNumber(sub), idNumber(first) + 1);
    EXPECT_EQ(idNumber(widget("w")), idNumber(first) + 2);
}

TEST_F(WidgetLifecycleTest, ANewWidgetIsDetachedEnabledVisibleAndFocusable)
{
    EXPECT_TRUE(eval<bool>(R"(
        local w = UIWidget.create()
        return w:getParent() == nil and w:getChildCount() == 0 and w:getLayout() == nil
           and w:isExplicitlyEnabled() and w:isExplicitlyVisible() and w:isFocusable()
           and w:isFirstOnStyle() and not w:isDestroyed() and not w:isPhantom()
           and w:getChildIndex() == -1 and w:getAutoFocusPolicy() == 2 and w:getLastFocusReason() == 2
           and w:getAutoRepeatDelay() == 500 and w:getStyle() == nil and w:getStyleName() == '')"));
}

TEST_F(WidgetLifecycleTest, SourceNamesTheCreatingLineSkippingLibraries)
{
    // The location two levels up the Lua stack, passing over library and native frames.
    run(R"(
        local function make() local w = UIWidget.create() return w end
        direct = make()
    )");
    EXPECT_EQ(widget("direct")->getSource(), "test:3");

    g_lua.loadBuffer("function libInner() local w = UIWidget.create() return w end\n"
                     "function libOuter() local w = libInner() return w end", "@/corelib/ui/widget.lua");
    g_lua.protectedCall(0, 0);
    run(R"(
        fromLibrary = libOuter()
    )");
    EXPECT_EQ(widget("fromLibrary")->getSource(), "test:2");
}

TEST_F(WidgetLifecycleTest, DestroyTearsTheSubtreeDownDepthFirst)
{
    run(R"(
        events = {}
        panel = UIWidget.create() panel:setId('panel')
        for _, id in ipairs({'b1', 'b2', 'b3'}) do
            local b = UIWidget.create() b:setId(id) panel:addChild(b)
            b.onDestroy = function(self) table.insert(events, self:getId() .. ':' .. tostring(self:getParent())) end
        end
        inner = UIWidget.create() inner:setId('inner') panel:getChildById('b1'):addChild(inner)
        inner.onDestroy = function(self) table.insert(events, 'inner') end
        panel.onDestroy = function(self) table.insert(events, 'panel') end
        root = g_ui.getRootWidget() root:addChild(panel)
        b2 = panel:getChildById('b2')
        panel:destroy()
    )");
    // inner comes before b1 because a child's own subtree goes first, and panel comes last. The
    // nil after each name shows that a child is already detached when its handler runs.
    EXPECT_EQ(eval<std::string>("return table.concat(events, ' ')"), "inner b1:nil b2:nil b3:nil panel");
    // b2 keeps its old index 2 although it has no parent any more, unlike a widget that was never
    // added, which gives -1. The handler field of panel is gone as well.
    EXPECT_TRUE(eval<bool>(R"(
        return panel:isDestroyed() and b2:isDestroyed() and not b2:isExplicitlyVisible()
           and not b2:isExplicitlyEnabled() and b2:getParent() == nil and b2:getChildIndex() == 2
           and panel:getParent() == nil and panel:getChildCount() == 0 and root:getChildCount() == 0
           and panel.onDestroy == nil)"));
}

TEST_F(WidgetLifecycleTest, ASecondDestroyWarnsAndFindsNoHandlerLeft)
{
    run(R"(
        count = 0
        w = UIWidget.create() w:setId('twice')
        w.onDestroy = function() count = count + 1 end
        w:destroy() w:destroy() w:destroy()
    )");
    // Of the three calls the first destroys the widget and the other two warn, while the handler
    // has counted just once.
    EXPECT_EQ(logged("Attempt to destroy widget 'twice' ("), 2);
    EXPECT_EQ(eval<int>("return count"), 1);
}

TEST_F(WidgetLifecycleTest, DestroyReleasesTheGrabsOnce)
{
    // The state is saved in grabbed before destroy, as the release would otherwise hide whether
    // the grabs had ever been taken.
    run(R"(
        w = UIWidget.create() g_ui.getRootWidget():addChild(w)
        w:grabMouse() w:grabKeyboard()
        grabbed = g_ui.isMouseGrabbed() and g_ui.isKeyboardGrabbed()
        w:destroy()
    )");
    EXPECT_TRUE(eval<bool>("return grabbed and not g_ui.isMouseGrabbed() and not g_ui.isKeyboardGrabbed()"));
    run("w:grabMouse()");
    EXPECT_FALSE(eval<bool>("return g_ui.isMouseGrabbed()")) << "a destroyed widget grabs nothing";
}

TEST_F(WidgetLifecycleTest, OnDestroyCallbacksRunOnceAndTheFirstOfANameStays)
{
    const auto w = std::make_shared<UIWidget>();
    std::vector<std::string> calls;
    w->addOnDestroyCallback("a", [&] { calls.push_back("a1"); });
    // The name is already in use, so this callback is dropped and "a1" is the one that runs.
    // Removing a name that was never added, as below, changes nothing.
    w->addOnDestroyCallback("a", [&] { calls.push_back("a2"); });
    w->addOnDestroyCallback("b", [&] { calls.push_back("b"); });
    w->addOnDestroyCallback("c", [&] { calls.push_back("c"); });
    w->removeOnDestroyCallback("b");
    w->removeOnDestroyCallback("missing");
    w->destroy();
    // Sorting keeps the check independent of the order in which the callbacks run.
    std::sort(calls.begin(), calls.end());
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "c"}));
    w->destroy();
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(WidgetLifecycleTest, SoundsFollowTheirTable)
{
    std::vector<int> played;
    setWidgetSoundPlayer([&](int id) { played.push_back(id); });
    struct Case
    {
        const char* script;
        std::vector<int> played; // click then display
    };
    // Type 1 is the click sound and 2 the display sound. A second sound of a type replaces the
    // first, so 5 then 7 plays only 7. An id of 0, or -1 through setClickSound, takes the sound
    // away; types 0 and -1 are ignored as types to add, yet removeSound(0) clears both.
    const std::vector<Case> cases{
        {"w:addSound(1, 5) w:addSound(2, 6)", {5, 6}},
        {"w:addSound(1, 5) w:addSound(1, 7)", {7}},
        {"w:addSound(0, 5) w:addSound(-1, 5)", {}},
        {"w:addSound(1, 5) w:addSound(2, 6) w:addSound(2, 0)", {5}},
        {"w:addSound(1, 5) w:addSound(2, 6) w:removeSound(0)", {}},
        {"w:addSound(1, 5) w:addSound(2, 6) w:removeSound(1)", {6}},
        {"w:setClickSound(9) w:addSound(2, 6) w:setClickSound(-1)", {6}},
    };
    for(const Case& c : cases) {
        played.clear();
        run(std::string("w = UIWidget.create() ") + c.script);
        const UIWidgetPtr w = widget("w");
        w->playSound(UIWidget::ClickSound);
        w->playSound(UIWidget::DisplaySound);
        EXPECT_EQ(played, c.played) << c.script;
    }
    // The player holds a reference to the local vector, so it has to be taken out before the test
    // returns.
    setWidgetSoundPlayer(nullptr);
}

// Widgets without fields of their own find their destroy handler in their class's tables only;
// a class found without one must not keep the next widgets from one added since.
TEST_F(WidgetLifecycleTest, AClassHandlerAddedAfterWidgetsDiedWithoutOneRunsForTheNext)
{
    struct Case
    {
        const char* name;
        const char* add;
        const char* remove;
        bool subclass;
    };
    // Each row puts the handler in another place where the lookup must find it: the widget's
    // class, the base of all, a subclass, or a getter that returns the handler as a field value.
    const Case cases[] = {
        {"widget class", "function UIWidget:onDestroy() destroyed = self:getClassName() end", "UIWidget.onDestroy = nil", false},
        {"base class", "function LuaObject:onDestroy() destroyed = self:getClassName() end", "LuaObject.onDestroy = nil", false},
        {"subclass", "function UIQrCode:onDestroy() destroyed = self:getClassName() end", "UIQrCode.onDestroy = nil", true},
        {"accessor", "function UIWidget_fieldmethods.get_onDestroy() return function(w) destroyed = w:getClassName() end end",
         "UIWidget_fieldmethods.get_onDestroy = nil", false},
    };
    // The widget is made and destroyed from C++ and gets no Lua fields, which leaves the class
    // tables as the only source of a handler.
    const auto destroyNew = [](bool subclass) {
        const UIWidgetPtr made = subclass ? std::make_shared<UIQrCode>() : std::make_shared<UIWidget>();
        made->destroy();
    };
    for(const Case& c : cases) {
        SCOPED_TRACE(c.name);
        run("destroyed = nil");
        // Two widgets die without a handler first, so a remembered failed lookup would show when
        // the third one finds the handler just added.
        destroyNew(c.subclass);
        destroyNew(c.subclass);
        run(c.add);
        destroyNew(c.subclass);
        EXPECT_EQ(eval<std::string>("return tostring(destroyed)"), c.subclass ? "UIQrCode" : "UIWidget");
        run(c.remove);
        // Without this reset the value from the run above would remain, and the last check
        // couldn't tell that the removed handler stayed silent.
        run("destroyed = nil");
        destroyNew(c.subclass);
        EXPECT_EQ(eval<std::string>("return tostring(destroyed)"), "nil");
    }
}

TEST_F(WidgetLifecycleTest, AClassHandlerAddedDuringATeardownReachesTheWidgetsDestroyedAfter)
{
    const auto row = std::make_shared<UIWidget>();
    for(int i = 0; i < 4; ++i)
        row->addChild(std::make_shared<UIWidget>());
    // Only the second child gets a handler of its own. It installs the class handler while the
    // teardown is under way, after the first child is already gone.
    g_lua.pushObject(row->getChildByIndex(2));
    g_lua.setGlobal("second");
    run(R"(
        order = {}
        second.onDestroy = function(self)
            order[#order + 1] = 'own'
            function UIWidget:onDestroy() order[#order + 1] = self:getChildIndex() end
        end
        second = nil
    )");
    row->destroy();
    run("UIWidget.onDestroy = nil");
    // The first child found no handler; the third, the fourth and the row itself found the new one.
    EXPECT_EQ(eval<std::string>("return table.concat(order, ' ')"), "own 3 4 -1");
}

TEST_F(WidgetLifecycleTest, ATreeOfTenThousandWidgetsIsFreedAfterDestroy)
{
    // Weak pointers watch the widgets without keeping them alive. The count is 1 top, 99 rows and
    // 99 * 100 cells, 10000 in all.
    std::vector<std::weak_ptr<UIWidget>> made;
    {
        run(R"(
            top = UIWidget.create()
            for i = 1, 99 do
                local row = UIWidget.create() top:addChild(row)
                for j = 1, 100 do row:addChild(UIWidget.create()) end
            end
            top:focusChild(top:getChildByIndex(3), 2)
        )");
        // This strong pointer ends with the block; held any longer, it would keep top alive
        // through the count below.
        const UIWidgetPtr top = widget("top");
        made.push_back(top);
        for(const UIWidgetPtr& w : top->recursiveGetChildren())
            made.push_back(w);
    }
    ASSERT_EQ(made.size(), 10000u);
    // The global must be cleared before the collection, since a widget still reachable from Lua
    // can't be collected.
    run("top:destroy() top = nil");
    poll();
    g_lua.collectGarbage();
    std::size_t alive = 0;
    for(const auto& w : made)
        alive += !w.expired();
    EXPECT_EQ(alive, 0u);
}

// Each level of the tree costs the destruction one small frame of stack: a chain this deep is
// torn down bottom first, and freed.
TEST_F(WidgetLifecycleTest, AChainOfEightThousandWidgetsIsDestroyedBottomFirstAndFreed)
{
    constexpr int Depth = 8000;
    std::weak_ptr<UIWidget> bottom;
    std::weak_ptr<UIWidget> top;
    {
        const auto first = std::make_shared<UIWidget>();
        UIWidgetPtr last = first;
        // Counting starts at 1 because first is already a level, so the chain holds exactly 8000
        // widgets.
        for(int i = 1; i < Depth; ++i) {
            auto child = std::make_shared<UIWidget>();
            last->addChild(child);
            last = child;
        }
        // Lua takes over both ends before the block drops the C++ pointers. From then on the
        // globals and the tree keep the chain alive.
        g_lua.pushObject(first);
        g_lua.setGlobal("top");
        g_lua.pushObject(last);
        g_lua.setGlobal("bottom");
        top = first;
        bottom = last;
    }
    // Handlers at the two ends are enough to show the direction: top may report only after the
    // whole chain below it has gone.
    run(R"(
        order = {}
        bottom.onDestroy = function() order[#order + 1] = 'bottom' end
        top.onDestroy = function() order[#order + 1] = 'top' end
        top:destroy() top = nil bottom = nil
    )");
    EXPECT_EQ(eval<std::string>("return table.concat(order, ' ')"), "bottom top");
    poll();
    g_lua.collectGarbage();
    EXPECT_TRUE(bottom.expired());
    EXPECT_TRUE(top.expired());
}
