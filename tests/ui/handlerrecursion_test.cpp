// Handlers that fire their own event again through an engine call, without end or along a long
// chain of widgets: the nesting stops at the engine's limit with one logged Lua error, and the
// program goes on with its tree whole.

#include <string>
#include <utility>
#include <vector>

#include "lua/bindings/appbindings.h"
#include "lua/bindings/uiwidget/uitexteditbindings.h"
#include "support/heldwidgets.h"
#include "ui/support/uitest.h"
#include "ui/uimanager.h"
#include "ui/uiwidget.h"

namespace {

constexpr const char* Overflow = "C stack overflow: more than 200 nested calls into scripts";
// Under the test's own chunk, the handler calls that the limit lets run.
constexpr int HandlerLevels = 199;

// `window` in the root with `a` and `b` in it; each handler counts its calls in `n`.
constexpr const char* Prelude = R"(
    n = 0
    window = g_ui.createWidget('UIWidget', g_ui.getRootWidget())
    window:setId('window')
    a = g_ui.createWidget('UIWidget', window) a:setId('a')
    b = g_ui.createWidget('UIWidget', window) b:setId('b')
)";

class HandlerRecursionTest : public UITest
{
protected:
    void SetUp() override
    {
        UITest::SetUp();
        registerUITextEditLuaFunctions();
        registerApplicationLuaFunctions();
        run(Prelude);
    }
};

struct Row
{
    const char* name;
    const char* chain; // sets the handler and makes the engine fire it
    int refused;       // the calls refused at the limit
};

const Row Rows[] = {
    {"onTextChange -> setText", "function a:onTextChange() n = n + 1 self:setText('t' .. n) end a:setText('go')", 1},
    {"UITextEdit onTextChange -> appendText",
     "t = UITextEdit.create() window:addChild(t) function t:onTextChange() n = n + 1 self:appendText('x') end"
     " t:setText('go')", 1},
    {"onFocusChange between two widgets",
     "function a:onFocusChange(focused) if focused then n = n + 1 b:focus() end end"
     " function b:onFocusChange(focused) if focused then n = n + 1 a:focus() end end a:focus()",
     2}, // the deepest focus change tells one widget it lost the focus and the other it gained it
    {"onVisibilityChange -> setVisible",
     "function a:onVisibilityChange(visible) n = n + 1 self:setVisible(not visible) end a:hide()", 1},
    {"onStyleApply -> setStyle", "function a:onStyleApply() n = n + 1 self:setStyle('UIWidget') end a:setStyle('UIWidget')", 1},
    {"onCheckChange -> setChecked",
     "function a:onCheckChange(checked) n = n + 1 self:setChecked(not checked) end a:setChecked(true)", 1},
    {"g_app.onExit -> g_app.exit", "g_app.onExit = function() n = n + 1 g_app.exit() end g_app.exit() g_app.onExit = nil", 1},
};

TEST_F(HandlerRecursionTest, AHandlerThatFiresItselfStopsAtTheLimit)
{
    bool first = true;
    for(const Row& row : Rows) {
        SCOPED_TRACE(row.name);
        if(!std::exchange(first, false)) {
            TearDown();
            SetUp();
        }
        run(row.chain);
        poll();
        // the test's chunk is the outermost call into scripts, each handler one more
        EXPECT_EQ(eval<int>("return n"), HandlerLevels);
        EXPECT_EQ(logged(std::string("Lua exception: ") + Overflow), row.refused);
        run("if t then t:destroy() end window:destroy() window, a, b, t = nil, nil, nil, nil");
        poll();
        EXPECT_EQ(destroyedWidgetsStillHeld(), std::vector<std::string>());
    }
}

// 6,000 siblings whose onDestroy each destroys the next: the chain stops at the limit; every
// widget it reached is destroyed and out of the tree, the rest stand as they were.
TEST_F(HandlerRecursionTest, AChainOfDestroyHandlersStopsAtTheLimit)
{
    run("ws = {} for i = 1, 6000 do ws[i] = g_ui.createWidget('UIWidget', window) ws[i]:setId('w' .. i)"
        " ws[i].onDestroy = function() n = n + 1 if ws[i + 1] then ws[i + 1]:destroy() end end end"
        " ws[1]:destroy()");
    poll();
    const int handled = eval<int>("return n");
    EXPECT_EQ(handled, HandlerLevels);
    EXPECT_EQ(logged(std::string("Lua exception: ") + Overflow), 1);
    // the widget whose handler was refused is destroyed too
    const std::string reached = std::to_string(handled + 1);
    EXPECT_EQ(eval<std::string>("for i = 1, 6000 do if ws[i]:isDestroyed() ~= (i <= " + reached + ") then return 'w' .. i end end"
                                " return ''"),
              "");
    EXPECT_EQ(widget("window")->getChildCount(), 2 + 6000 - handled - 1) << "a, b and the widgets not reached";
    run("for i = 1, 6000 do ws[i].onDestroy = nil end ws = nil window:destroy() window, a, b = nil, nil, nil");
    poll();
    EXPECT_EQ(destroyedWidgetsStillHeld(), std::vector<std::string>());
}

} // namespace
