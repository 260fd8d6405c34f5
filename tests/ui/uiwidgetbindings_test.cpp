/*
 * Drives the widget tree from Lua to check the bindings: arguments converted on the way in,
 * results on the way out, and calls made with the wrong kind of value. Scripts leave their widgets
 * in globals that later eval and text calls read, so the order of calls within a test matters.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lua/luainterface.h"
#include "ui/support/treetest.h"
#include "ui/uiwidget.h"

namespace {

class UIWidgetBindingsTest : public UITreeTest
{};

} // namespace

// Registered under its own name, so it stays outside the anonymous namespace.
class PanelWidget : public UIWidget
{};

TEST_F(UIWidgetBindingsTest, ScriptsBuildAndWalkATree)
{
    run(R"(
        root = g_ui.getRootWidget()
        window = UIWidget.create() window:setId('window') root:addChild(window)
        for _, id in ipairs({'title', 'body', 'footer'}) do
            local w = UIWidget.create() w:setId(id) window:addChild(w)
        end
        ok = UIWidget.create() ok:setId('ok') window.footer:addChild(ok)
        window.body:raise()
        window:moveChildToIndex(window.footer, 1)
        ok:lock() ok:focus()
    )");
    // Raising body gives title, footer, body; moving footer to 1 then gives footer, title, body.
    EXPECT_EQ(text("order(window)"), "footer:1 title:2 body:3");
    // In the recursive list ok comes ahead of its parent footer.
    EXPECT_EQ(text("idOf(root:recursiveGetChildById('ok')) .. ' ' .. ids(window:recursiveGetChildren())"), "ok ok footer title body");
    EXPECT_TRUE(eval<bool>("return ok:getRootParent() == root and window.footer:getFocusedChild() == ok and window.footer:isChildLocked(ok)"));
    run("window:destroy()");
    EXPECT_TRUE(eval<bool>("return ok:isDestroyed() and root:getChildCount() == 0 and root.window == nil"));
}

TEST_F(UIWidgetBindingsTest, SubclassesAnswerTheWidgetFunctions)
{
    // PanelWidget adds no function of its own, so the calls below resolve through the base named
    // here. The class is registered before create is bound to it.
    g_lua.registerClass<PanelWidget, UIWidget>();
    g_lua.bindClassStaticFunction<PanelWidget>("create", [] { return std::make_shared<PanelWidget>(); });
    EXPECT_TRUE(eval<bool>(R"(
        local panel = PanelWidget.create()
        local child = UIWidget.create()
        panel:addChild(child) panel:setId('panel')
        return panel:getChildCount() == 1 and child:getParent() == panel and panel:getId() == 'panel')"));
}

TEST_F(UIWidgetBindingsTest, WrongCallsAreScriptErrorsOrSkipped)
{
    const std::vector<const char*> errors{
        "w:addChild(5)", "w:addChild('x')", "w:insertChild('first', UIWidget.create())", "w:reorderChildren(5)",
        "w:setRect('big')", "w:getChildByPos(3)", "UIWidget.addChild(5, w)",
    };
    for(const char* call : errors) {
        // A fresh w for each call keeps one refused call from affecting the next; pcall turns the
        // script error into false.
        run("w = UIWidget.create()");
        EXPECT_FALSE(eval<bool>(std::string("return pcall(function() ") + call + " end)")) << call;
    }
    run("w = UIWidget.create() UIWidget.addChild(nil, w) UIWidget.destroy(nil)");
    // The count is taken before the next line, which passes nil again.
    EXPECT_EQ(logged("member function call skipped because the passed object is nil"), 2);
    EXPECT_TRUE(eval<bool>("return UIWidget.getChildCount(nil) == 0 and UIWidget.getParent(nil) == nil and not w:isDestroyed()"));
    // Values that convert to nothing useful are refused by the operations themselves.
    run("make(2) p:reorderChildren({1, 2}) w:focusChild(UIWidget.create()) w:getChildById()");
    EXPECT_EQ(text("order(p)"), "c1:1 c2:2");
    EXPECT_EQ(logged("Invalid parameter for reorderChildren"), 1);
    EXPECT_EQ(logged("Attempt to focus an unknown child in a UIWidget"), 1);
}
