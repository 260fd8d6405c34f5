// Widget events and the UI loaders with handlers that turn on what fired them: one destroys the
// widget that fired, one its parent, one the whole window, one raises an error. Whatever they do,
// the engine goes on, every parent lists exactly the live children that name it, and no
// destroyed widget is left held.

#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "lua/bindings/uiwidget/uitexteditbindings.h"
#include "support/heldwidgets.h"
#include "ui/support/htmldocumenttest.h"
#include "ui/support/uitest.h"
#include "ui/uimanager.h"
#include "ui/uiwidget.h"

namespace {

// `window` in the root with `a` and `b` in it; `fire` records an event and, when it is the one
// under test, calls the hostile handler with the firing widget.
constexpr const char* Prelude = R"(
    events, hostileOn = {}, ''
    function fire(event, self) events[#events + 1] = event if event == hostileOn then hostile(self) end end
    function fired(event) local n = 0 for _, e in ipairs(events) do n = n + (e == event and 1 or 0) end return n end
    window = g_ui.createWidget('UIWidget', g_ui.getRootWidget())
    window:setId('window')
    a = g_ui.createWidget('UIWidget', window) a:setId('a')
    b = g_ui.createWidget('UIWidget', window) b:setId('b')
)";

const std::vector<std::pair<std::string, std::string>> Hostiles = {
    {"destroys the firing widget", "function(self) self:destroy() end"},
    {"destroys its parent", "function(self) local p = self:getParent() if p and p ~= g_ui.getRootWidget() then p:destroy() end end"},
    {"destroys the window", "function() window:destroy() end"},
    {"raises an error", "function() error('hostile handler') end"},
};

struct Row
{
    const char* event;
    const char* trigger; // sets the handler that fires the event and makes the engine fire it
};

const Row WidgetRows[] = {
    {"onDestroy", "a.onDestroy = function(self) fire('onDestroy', self) end a:destroy()"},
    // a child's handler making a widget in the parent being destroyed
    {"onDestroy", "a.onDestroy = function(self) fire('onDestroy', self) g_ui.createWidget('UIWidget', window) end"
                  " window:destroy()"},
    {"onDestroy", "a.onDestroy = function(self) fire('onDestroy', self) end window:destroyChildren()"},
    {"onFocusChange", "a.onFocusChange = function(self) fire('onFocusChange', self) end a:focus()"},
    {"onFocusChange", "a.onFocusChange = function(self) fire('onFocusChange', self) end a:focus() b:focus()"},
    {"onChildFocusChange", "window.onChildFocusChange = function(self) fire('onChildFocusChange', self) end a:focus()"},
    {"onStyleApply", "a.onStyleApply = function(self) fire('onStyleApply', self) end a:setStyle('UIWidget')"},
    {"onGeometryChange", "a.onGeometryChange = function(self) fire('onGeometryChange', self) end"
                         " a:setRect({x = 1, y = 2, width = 30, height = 40})"},
    {"onResize", "a.onResize = function(self) fire('onResize', self) end a.onGeometryChange = function(self)"
                 " fire('onGeometryChange', self) end a:setRect({x = 1, y = 2, width = 30, height = 40})"},
    {"onTextChange", "a.onTextChange = function(self) fire('onTextChange', self) end a:setText('changed')"},
    {"onTextChange", "t = UITextEdit.create() window:addChild(t) t.onTextChange = function(self)"
                     " fire('onTextChange', self) end t:setText('typed') t:appendText(' more')"},
    {"onVisibilityChange", "a.onVisibilityChange = function(self) fire('onVisibilityChange', self) end window:hide()"},
    {"onEnabled", "a.onEnabled = function(self) fire('onEnabled', self) end a:setEnabled(false)"},
    {"onIdChange", "a.onIdChange = function(self) fire('onIdChange', self) end a:setId('renamed')"},
    {"onSetup", "w = g_ui.loadUIFromString('UIWidget\\n  id: built\\n  UIWidget\\n    id: first\\n"
                "    @onSetup: fire(\"onSetup\", self)\\n  UIWidget\\n    id: second\\n', window)"},
};

// Each parent lists exactly the live widgets that name it as parent, each at its own index.
std::string treeFaults(const UIWidgetPtr& widget)
{
    std::string faults;
    for(const UIWidgetPtr& child : widget->getChildren()) {
        if(child->isDestroyed())
            faults += "destroyed child " + child->getId() + " kept by " + widget->getId() + "; ";
        if(child->getParent() != widget)
            faults += child->getId() + " is listed by a parent it does not name; ";
        faults += treeFaults(child);
    }
    return faults;
}

class HostileWidgetHandlersTest : public UITest
{
protected:
    void SetUp() override
    {
        UITest::SetUp();
        registerUITextEditLuaFunctions();
        run(Prelude);
    }

    void runRows()
    {
        bool first = true;
        for(const Row& row : WidgetRows) {
            for(const auto& [name, hostile] : Hostiles) {
                SCOPED_TRACE(std::string(row.event) + " " + name + " after: " + row.trigger);
                if(!std::exchange(first, false)) {
                    TearDown();
                    SetUp();
                }
                run("hostile = " + hostile + " hostileOn = '" + row.event + "'");
                // the error row's error is reported by the engine's call, which goes on
                try {
                    g_lua.loadBuffer(row.trigger, "=row");
                    g_lua.protectedCall(0, 0);
                } catch(const std::exception& error) {
                    ADD_FAILURE() << "the row itself failed: " << error.what();
                }
                g_lua.clearStack();
                poll();
                EXPECT_GE(eval<int>(std::string("return fired('") + row.event + "')"), 1) << "the event fired";
                EXPECT_EQ(treeFaults(g_ui.getRootWidget()), "");
                expectNothingDestroyedIsHeld();
            }
        }
    }

    // What the rows leave is destroyed and the scripts' own references dropped: what is still
    // held then, the engine holds.
    void expectNothingDestroyedIsHeld()
    {
        run("hostileOn = '' if not window:isDestroyed() then window:destroy() end window, a, b, t, w = nil, nil, nil, nil, nil");
        poll();
        EXPECT_EQ(destroyedWidgetsStillHeld(), std::vector<std::string>());
        EXPECT_EQ(logged("destroyed but still have"), 0);
    }
};

TEST_F(HostileWidgetHandlersTest, WidgetEventsSurviveEveryHostileHandler)
{
    runRows();
}

// A child added to a destroyed parent is destroyed at once instead of being kept, where parent
// and child would hold each other for ever.
TEST_F(HostileWidgetHandlersTest, AWidgetMadeInADestroyedParentIsDestroyedAtOnce)
{
    run("a.onDestroy = function() late = g_ui.createWidget('UIWidget', window) end window:destroy()"
        " direct = g_ui.createWidget('UIWidget', window) moved = UIWidget.create() window:addChild(moved)");
    for(const char* name : {"late", "direct", "moved"}) {
        EXPECT_TRUE(widget(name)->isDestroyed()) << name;
        EXPECT_FALSE(widget(name)->getParent()) << name;
    }
    EXPECT_EQ(widget("window")->getChildCount(), 0);
    run("late, direct, moved = nil, nil, nil");
    expectNothingDestroyedIsHeld();
}

// An "@onSetup" that destroys the window being built: the next sibling is not built into it and
// the window comes back destroyed with no live child.
TEST_F(HostileWidgetHandlersTest, ASetupThatDestroysTheWindowEndsItsBuilding)
{
    run("made = {} local create = UIWidget.create UIWidget.create = function() local w = create() made[#made + 1] = w return w end"
        " w = g_ui.loadUIFromString('UIWidget\\n  id: built\\n  UIWidget\\n    id: first\\n"
        "    @onSetup: self:getParent():destroy()\\n  UIWidget\\n    id: second\\n', window) UIWidget.create = create");
    EXPECT_TRUE(eval<bool>("return w:isDestroyed() and w:getChildCount() == 0"));
    EXPECT_EQ(eval<int>("return #made"), 2) << "the second child is not made";
    EXPECT_TRUE(eval<bool>("for _, m in ipairs(made) do if not m:isDestroyed() then return false end end return true"));
    run("made = nil");
    expectNothingDestroyedIsHeld();
}

// A focus handler that moves the focus on: the parent hears only the change that stands.
TEST_F(HostileWidgetHandlersTest, AFocusMovedOnByAHandlerIsReportedAsItStands)
{
    run("changes = {} window.onChildFocusChange = function(self, focused) changes[#changes + 1] = focused:getId() end"
        " a.onFocusChange = function(self, focused) if focused then b:focus() end end a:focus()");
    EXPECT_EQ(eval<std::string>("return table.concat(changes, ' ')"), "b");
    EXPECT_EQ(widget("window")->getFocusedChild(), widget("b"));
}

// HTML documents: a hook of the builder that destroys its widget, the document or the parent.
using HostileHtmlHooks = HtmlDocumentTest;

TEST_F(HostileHtmlHooks, BuilderHooksThatDestroyWhatTheyBuildLeaveNothingHeld)
{
    const char* const hostiles[] = {
        "self:destroy()",
        "g_html.destroy(doc)",
        "if self:getParent() then self:getParent():destroy() end",
        "error('hostile hook')",
    };
    const char* const hooks[] = {"onCreateByHTML", "__onHtmlProcessFinished", "__applyOrBindHtmlAttribute", "onSetup"};
    for(const char* hook : hooks) {
        for(const char* hostile : hostiles) {
            SCOPED_TRACE(std::string(hook) + ": " + hostile);
            m_parent.reset();
            // the id the document is about to take
            run("doc = " + std::to_string(load("<html><i></i></html>", "probe.html") + 1));
            run(std::string("function UIWidget:") + hook + "() " + hostile + " end");
            load("<html><div id='outer' title='t'><p id='inner' title='u'>text</p></div><span id='after'></span></html>");
            poll();
            EXPECT_EQ(treeFaults(m_parent), "");
            run(std::string("UIWidget.") + hook + " = nil");
            g_html.terminate();
            m_parent->destroy();
            m_parent.reset();
            poll();
            EXPECT_EQ(destroyedWidgetsStillHeld(), std::vector<std::string>());
            EXPECT_EQ(logged("destroyed but still have"), 0);
        }
    }
}

} // namespace
