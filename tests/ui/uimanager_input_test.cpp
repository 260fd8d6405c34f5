#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "foundation/dispatch/clock.h"
#include "foundation/modules/modulemanager.h"
#include "platform/input.h"
#include "platform/platformwindow.h"
#include "ui/support/inputscene.h"
#include "support/ownprocess.h"
#include "ui/support/uitest.h"
#include "ui/uimanager.h"
#include "ui/uiwidget.h"

namespace {

// Input made by g_window as the X11 layer makes it, delivered to g_ui as the application does.
class UIManagerInputTest : public UITest
{
protected:
    void SetUp() override
    {
        UITest::SetUp();
        routeWindowInput();
        run(InputSceneScript);
    }
    void TearDown() override
    {
        stopWindowInput();
        UITest::TearDown();
    }

    void perform(std::string_view steps)
    {
        for(const InputStep& step : parseSteps(steps)) {
            if(performPointerStep(step)) {
                continue;
            } else if(step.verb == "key") {
                InputEvent event;
                event.reset(Fw::KeyPressInputEvent);
                event.key = Fw::KeyA;
                event.repeatTicks = std::stoi(step.rest);
                g_ui.inputEvent(event);
            } else if(step.verb == "poll") {
                poll();
            } else if(step.verb == "lua") {
                run(step.rest);
            } else {
                FAIL() << "unknown step " << step.verb;
            }
        }
    }

    void check(const InputCase& c)
    {
        SCOPED_TRACE(c.name);
        run(c.scene);
        perform(c.steps);
        EXPECT_EQ(eval<std::string>("return take()"), c.heard);
        // The next case starts from an empty tree, with the pointer away and no button down.
        perform("move 799 599; release; poll");
        run("g_ui.getRootWidget():destroyChildren() answers = {}");
        poll();
        run("take()");
    }

    std::string pressedId() { return eval<std::string>("local w = g_ui.getPressedWidget() return w and w:getId() or 'nil'"); }
};

constexpr const char* ButtonUnderLabel = "box('button', nil, 10, 10, 100, 40) box('label', nil, 20, 20, 50, 20)";

TEST_F(UIManagerInputTest, PressesReachTheWidgetsUnderThePointer)
{
    const InputCase cases[] = {
        {"a phantom label lets the press through when its handler returns false",
         "box('button', nil, 10, 10, 100, 40) box('label', nil, 20, 20, 50, 20) label:setPhantom(true)", "move 30 30; press",
         "button hover true; label press 30,30; button press 30,30"},
        {"a phantom label that handles the press keeps it",
         "box('button', nil, 10, 10, 100, 40) box('label', nil, 20, 20, 50, 20) label:setPhantom(true) answers['label press'] = true",
         "move 30 30; press", "button hover true; label press 30,30"},
        {"an opaque label stops the press", ButtonUnderLabel, "move 30 30; press", "label hover true; label press 30,30"},
        {"a draggable phantom stops it like an opaque one",
         "box('button', nil, 10, 10, 100, 40) box('label', nil, 20, 20, 50, 20) label:setPhantom(true) label:setDraggable(true)",
         "move 30 30; press", "button hover true; label press 30,30"},
        {"a hidden child is never hit", "box('panel', nil, 0, 0, 200, 200) box('child', panel, 10, 10, 50, 50) child:hide()",
         "move 20 20; press", "panel hover true; panel press 20,20"},
        {"a clipping panel hides what overflows it",
         "box('panel', nil, 0, 0, 100, 100) box('child', panel, 50, 50, 100, 100) panel:setClipping(true)", "move 120 120; press", ""},
        {"a panel that does not clip lets its children overflow",
         "box('panel', nil, 0, 0, 100, 100) box('child', panel, 50, 50, 100, 100)", "move 120 120; press",
         "child hover true; child press 120,120"},
        {"the clipping panel's padding clips too",
         "box('panel', nil, 0, 0, 100, 100) box('child', panel, 0, 0, 100, 100) panel:setClipping(true) panel:setPadding(10)",
         "move 5 5; press", "panel hover true"},
        {"the topmost of two overlapping siblings takes the press",
         "box('a', nil, 10, 10, 100, 100) box('b', nil, 50, 50, 100, 100)", "move 60 60; press", "b hover true; b press 60,60"},
        {"a disabled widget is neither hovered nor pressed", "box('a', nil, 10, 10, 100, 100) a:disable()", "move 20 20; press; release", ""},
    };
    for(const InputCase& c : cases)
        check(c);
}

TEST_F(UIManagerInputTest, ThePressedWidgetIsTheTopmostOpaqueOneUnderThePointer)
{
    struct Case
    {
        const char* scene;
        const char* at;
        const char* pressed;
    };
    const Case cases[] = {
        {"box('button', nil, 10, 10, 100, 40) box('label', nil, 20, 20, 50, 20) label:setPhantom(true)", "30 30", "button"},
        {ButtonUnderLabel, "30 30", "label"},
        {"box('a', nil, 10, 10, 100, 100) a:disable()", "30 30", "nil"},
        {"box('panel', nil, 0, 0, 100, 100) box('child', panel, 50, 50, 100, 100) panel:setClipping(true)", "120 120", "nil"},
        {"box('panel', nil, 0, 0, 100, 100) box('child', panel, 50, 50, 100, 100)", "120 120", "child"},
    };
    for(const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        run(c.scene);
        perform(std::string("move ") + c.at + "; press");
        EXPECT_EQ(pressedId(), c.pressed);
        perform("release");
        EXPECT_EQ(pressedId(), "nil");
        run("g_ui.getRootWidget():destroyChildren()");
        poll();
    }
}

TEST_F(UIManagerInputTest, ClicksFireOnReleaseInsideThePressedWidget)
{
    const InputCase cases[] = {
        {"press and release inside: one click, on release", "box('a', nil, 10, 10, 100, 100)", "move 20 20; press; release",
         "a hover true; a press 20,20; a release; a click"},
        {"the pressed widget hears the release first, and no click outside it",
         "box('a', nil, 10, 10, 100, 100) box('b', nil, 300, 300, 50, 50)", "move 20 20; press; move 310 310; release",
         "a hover true; a press 20,20; a hover false; b hover true; a release; b release"},
        {"a widget handling the release keeps it from the ones below",
         "box('a', nil, 10, 10, 100, 100) box('b', a, 20, 20, 10, 10) answers['b release'] = true",
         "move 25 25; press; release", "b hover true; b press 25,25; a press 25,25; b release; b click"},
    };
    for(const InputCase& c : cases)
        check(c);
}

TEST_F(UIManagerInputTest, DraggingStartsAtFourPixelsAndDropsOnTheWidgetUnderThePointer)
{
    constexpr const char* Drag = "box('a', nil, 10, 10, 50, 50) a:setDraggable(true) answers['a dragEnter'] = true "
                                 "box('b', nil, 200, 10, 50, 50) answers['b drop'] = true";
    const InputCase cases[] = {
        {"three pixels are a click", "box('a', nil, 10, 10, 50, 50) a:setDraggable(true)", "move 20 20; press; move 23 20; release",
         "a hover true; a press 20,20; a release; a click"},
        {"four pixels start the drag from the previous pointer position; the release is routed after an unhandled leave", Drag,
         "move 20 20; press; move 24 20; move 210 20; release",
         "a hover true; a press 20,20; a dragEnter 20,20; a hover false; b hover true; b drop a 210,20; a dragLeave b; a release; b release"},
        {"a leave that handles the release ends it there", Drag + std::string(" answers['a dragLeave'] = true"),
         "move 20 20; press; move 24 20; move 210 20; release",
         "a hover true; a press 20,20; a dragEnter 20,20; a hover false; b hover true; b drop a 210,20; a dragLeave b"},
        {"a drop outside every widget has no target", Drag, "move 20 20; press; move 30 30; move 400 400; release",
         "a hover true; a press 20,20; a dragEnter 20,20; a hover false; a dragLeave nil; a release"},
        {"a drop on the top-left pixel finds its target",
         "box('a', nil, 100, 100, 50, 50) a:setDraggable(true) answers['a dragEnter'] = true "
         "box('b', nil, 0, 0, 50, 50) answers['b drop'] = true",
         "move 110 110; press; move 0 0; release",
         "a hover true; a press 110,110; a dragEnter 110,110; a hover false; b hover true; b drop a 0,0; a dragLeave b; a release; b release"},
        {"a widget refusing the drag is only pressed", "box('a', nil, 10, 10, 50, 50) a:setDraggable(true)",
         "move 20 20; press; move 30 20; move 40 20; release",
         "a hover true; a press 20,20; a dragEnter 20,20; a dragEnter 30,20; a release; a click"},
    };
    for(const InputCase& c : cases)
        check(c);
}

TEST_F(UIManagerInputTest, HoverLeavesBeforeItEntersOverNestedWidgets)
{
    const InputCase cases[] = {
        {"the deepest widget under the pointer is hovered, one at a time",
         "box('outer', nil, 10, 10, 200, 200) box('inner', outer, 20, 20, 50, 50) box('side', nil, 300, 10, 50, 50)",
         "move 15 15; move 30 30; move 15 15; move 310 20; move 600 500",
         "outer hover true; outer hover false; inner hover true; inner hover false; outer hover true; outer hover false; side hover true; "
         "side hover false"},
        {"a destroyed hovered widget hands the hover on at the end of the poll",
         "box('below', nil, 0, 0, 200, 200) box('a', nil, 10, 10, 100, 100)", "move 20 20; lua a:destroy() note('destroyed'); poll",
         "a hover true; destroyed; below hover true"},
        {"widgets appearing under the pointer take the hover at the end of the poll, the topmost one", "box('a', nil, 10, 10, 100, 100)",
         "move 20 20; lua box('c', nil, 0, 0, 50, 50) box('d', nil, 0, 0, 40, 40) note('added'); poll",
         "a hover true; added; a hover false; d hover true"},
        {"hiding the hovered widget moves the hover later", "box('below', nil, 0, 0, 200, 200) box('a', nil, 10, 10, 100, 100)",
         "move 20 20; lua a:hide() note('hidden'); poll", "a hover true; hidden; a hover false; below hover true"},
        {"a widget moved under the pointer is hovered once its geometry settles", "box('a', nil, 300, 300, 50, 50)",
         "move 20 20; lua a:setRect({x = 0, y = 0, width = 50, height = 50}) note('moved'); poll", "moved; a hover true"},
    };
    for(const InputCase& c : cases)
        check(c);
}

TEST_F(UIManagerInputTest, KeysGoDownTheFocusedChainPastTheAutoRepeatGate)
{
    constexpr const char* Chain = "box('p', nil, 0, 0, 10, 10) box('q', p, 0, 0, 5, 5) p:focus() q:focus() answers['q keyPress'] = true ";
    const InputCase cases[] = {
        {"the first press reaches the deepest focused widget", Chain, "key 0", "q keyPress 0"},
        {"a repeat below the delay reaches nobody", Chain, "key 100", ""},
        {"a repeat at the delay is delivered", Chain, "key 500", "q keyPress 500"},
        {"a shorter delay lets earlier repeats through", Chain + std::string("q:setAutoRepeatDelay(50)"), "key 100",
         "q keyPress 100"},
        {"an unhandled press climbs back to the parent", "box('p', nil, 0, 0, 10, 10) box('q', p, 0, 0, 5, 5) p:focus() q:focus()",
         "key 0", "q keyPress 0; p keyPress 0"},
        {"a disabled focused child is passed over", Chain + std::string("q:disable()"), "key 0", "p keyPress 0"},
        {"a hidden focused child is passed over", Chain + std::string("q:hide()"), "key 0", "p keyPress 0"},
        {"a keyboard grab starts the chain at the grabbing widget",
         "box('p', nil, 0, 0, 10, 10) box('q', p, 0, 0, 5, 5) box('g', nil, 0, 0, 5, 5) p:focus() q:focus() g:grabKeyboard()", "key 0",
         "g keyPress 0"},
    };
    for(const InputCase& c : cases)
        check(c);
}

TEST_F(UIManagerInputTest, TheWheelReachesTheWidgetsUnderThePointerDuringAGrab)
{
    check({"wheel under the pointer, press at the grabbing widget",
           "box('a', nil, 10, 10, 100, 100) box('g', nil, 300, 300, 50, 50) g:grabMouse()", "move 20 20; wheel; press; release",
           "a hover true; a wheel 2; g press 20,20; g release"});
}

TEST_F(UIManagerInputTest, GrabsReturnToTheRoot)
{
    EXPECT_FALSE(eval<bool>("return g_ui.isMouseGrabbed() or g_ui.isKeyboardGrabbed()"));
    run("box('a', nil, 0, 0, 10, 10) box('b', nil, 0, 0, 10, 10) a:grabMouse() a:grabKeyboard() b:ungrabMouse() b:ungrabKeyboard()");
    EXPECT_TRUE(eval<bool>("return g_ui.isMouseGrabbed() and g_ui.isKeyboardGrabbed()")) << "b holds no grab to give up";
    run("a:ungrabKeyboard()");
    EXPECT_FALSE(eval<bool>("return g_ui.isKeyboardGrabbed()"));
    run("a:destroy()");
    EXPECT_FALSE(eval<bool>("return g_ui.isMouseGrabbed()")) << "a destroyed grab goes back to the root";
}

TEST_F(UIManagerInputTest, HoverQueriesLookAtTheDirectChildrenById)
{
    run("box('grand', nil, 0, 0, 300, 300) box('parent', grand, 0, 0, 200, 200) box('leaf', parent, 10, 10, 50, 50)");
    EXPECT_FALSE(eval<bool>("return grand:isChildHovered()")) << "nothing hovered";
    perform("move 20 20");
    EXPECT_EQ(eval<std::string>(
                  "return tostring(leaf:isHovered(false)) .. ' ' .. tostring(parent:isHovered(false)) .. ' ' .."
                  " tostring(parent:isHovered(true)) .. ' ' .. tostring(grand:isChildHovered())"),
              "true false true false");
    run("decoy = UIWidget.create() decoy:setId('leaf') grand:addChild(decoy)");
    EXPECT_TRUE(eval<bool>("return grand:isChildHovered()")) << "a direct child bearing the hovered widget's id counts";
}

TEST_F(UIManagerInputTest, TargetListsRunFromTheDeepestWidget)
{
    run("box('a', nil, 0, 0, 100, 100) box('a1', a, 0, 0, 50, 50) box('b', nil, 0, 0, 100, 100) box('b1', b, 0, 0, 50, 50)"
        " b:setPhantom(true) b1:setPhantom(true)");
    const auto ids = [](const UIWidget::UIWidgetList& list) {
        std::string text;
        for(const UIWidgetPtr& widget : list)
            text += (text.empty() ? "" : " ") + widget->getId();
        return text;
    };
    UIWidget::UIWidgetList press;
    EXPECT_TRUE(g_ui.getRootWidget()->collectMouseTargets(Point(10, 10), press, false));
    EXPECT_EQ(ids(press), "b1 b a1 a root") << "phantoms let the press through to the siblings below";
    UIWidget::UIWidgetList move;
    EXPECT_TRUE(g_ui.getRootWidget()->collectMouseMoveTargets(Point(10, 10), Point(1, 1), move));
    EXPECT_EQ(ids(move), "a1 a b1 b root") << "moves reach every sibling, the first one's subtree first";
}

} // namespace

namespace {

// Module auto-reload stays on for the rest of the process, so this runs in a process of its own.
TEST_F(UIManagerInputTest, WidgetsStillHeldAfterDestructionAreReportedWhileModulesReload)
{
    if(!runsAlone()) {
        runInOwnProcess();
        return;
    }
    g_modules.enableAutoReload();
    run("box('kept', nil, 0, 0, 10, 10) box('dropped', nil, 0, 0, 10, 10) keep = kept kept:destroy() dropped:destroy() dropped = nil"
        " kept = nil");
    // The check runs on the dispatcher a second after the destruction, and once more right after.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while(logged("destroyed but still have") == 0 && std::chrono::steady_clock::now() < deadline) {
        g_clock.update();
        poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(logged("Widget 'kept' destroyed but still have 1 reference(s) left"), 1);
    EXPECT_EQ(logged("'dropped' destroyed"), 0);
}

} // namespace
