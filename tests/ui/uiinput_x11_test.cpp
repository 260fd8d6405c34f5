#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/dispatch/threadpool.h"
#include "foundation/resources/resourcemanager.h"
#include "graphics/drawpool/drawpoolmanager.h"
#include "graphics/image/image.h"
#include "lua/luainterface.h"
#include "support/luaeval.h"
#include "ui/support/inputscene.h"
#include "ui/support/x11uitest.h"
#include "ui/uimanager.h"
#include "ui/uiwidget.h"

namespace {

// Pointer and key sequences through the X server, heard by the widgets' script handlers.
class UIInputX11Test : public UIX11Test
{
protected:
    void SetUp() override
    {
        UIX11Test::SetUp();
        if(!started())
            return;
        run(InputSceneScript);
    }

    void perform(std::string_view steps)
    {
        const std::string windowId = std::to_string(window().getNativeWindow());
        for(const InputStep& step : parseSteps(steps)) {
            if(step.verb == "move") {
                Point to;
                ASSERT_EQ(std::sscanf(step.rest.c_str(), "%d %d", &to.x, &to.y), 2) << step.rest;
                xdotool({"mousemove", "--window", windowId, std::to_string(to.x), std::to_string(to.y)});
                ASSERT_TRUE(pumpUntil([to] { return g_window.getMousePosition() == to; })) << step.rest;
            } else if(step.verb == "press" || step.verb == "release") {
                const bool press = step.verb == "press";
                xdotool({press ? "mousedown" : "mouseup", "1"});
                ASSERT_TRUE(pumpUntil([press] { return g_window.isMouseButtonPressed(Fw::MouseLeftButton) == press; }));
            } else if(step.verb == "wheel" || step.verb == "key") {
                const int before = evalLua<int>("return #notes");
                if(step.verb == "wheel")
                    xdotool({"click", "5"});
                else
                    xdotool({"key", step.rest});
                ASSERT_TRUE(pumpUntil([before] { return evalLua<int>("return #notes") > before; }));
            } else if(step.verb == "poll") {
                g_app.poll();
            } else if(step.verb == "lua") {
                run(step.rest);
            } else {
                FAIL() << "unknown step " << step.verb;
            }
        }
    }
};

TEST_F(UIInputX11Test, PointerInputInTheServerReachesTheRightHandlers)
{
    if(!started())
        return;
    const InputCase cases[] = {
        {"a phantom label over a button lets the press through when its handler returns false",
         "box('button', nil, 10, 10, 100, 40) box('label', nil, 20, 20, 50, 20) label:setPhantom(true)", "move 30 30; press; release",
         "button hover true; label press 30,30; button press 30,30; button release; label release; button click"},
        {"hidden children are never hit", "box('panel', nil, 0, 0, 200, 200) box('child', panel, 10, 10, 50, 50) child:hide()",
         "move 20 20; press; release", "panel hover true; panel press 20,20; panel release; panel click"},
        {"a clipped area is not hit",
         "box('panel', nil, 0, 0, 100, 100) box('child', panel, 50, 50, 100, 100) panel:setClipping(true)",
         "move 60 60; move 120 120; press; release", "child hover true; child hover false"},
        {"a drag from one widget drops on another",
         "box('a', nil, 10, 10, 50, 50) a:setDraggable(true) answers['a dragEnter'] = true "
         "box('b', nil, 200, 10, 50, 50) answers['b drop'] = true answers['a dragLeave'] = true",
         "move 20 20; press; move 24 20; move 210 20; release",
         "a hover true; a press 20,20; a dragEnter 20,20; a hover false; b hover true; b drop a 210,20; a dragLeave b"},
        {"hover enters and leaves in order over nested widgets",
         "box('outer', nil, 10, 10, 200, 200) box('inner', outer, 20, 20, 50, 50) box('side', nil, 300, 10, 50, 50)",
         "move 15 15; move 30 30; move 15 15; move 310 20; move 500 400",
         "outer hover true; outer hover false; inner hover true; inner hover false; outer hover true; outer hover false; "
         "side hover true; side hover false"},
        {"the wheel reaches the widget under the pointer during a grab",
         "box('a', nil, 10, 10, 100, 100) box('g', nil, 300, 300, 50, 50) g:grabMouse()", "move 20 20; wheel",
         "a hover true; a wheel 2"},
        {"a key reaches the deepest focused widget first and climbs back unhandled",
         "box('p', nil, 0, 0, 10, 10) box('q', p, 0, 0, 5, 5) box('r', p, 0, 0, 5, 5) p:focus() q:focus()", "key a",
         "q keyPress 0; p keyPress 0"},
    };
    for(const InputCase& c : cases) {
        SCOPED_TRACE(c.name);
        run(c.scene);
        perform(c.steps);
        EXPECT_EQ(evalLua<std::string>("return take()"), c.heard);
        perform("move 590 470; lua g_ui.getRootWidget():destroyChildren() answers = {}; poll; lua take()");
    }
}

TEST_F(UIInputX11Test, TheTreeIsDrawnIntoTheForegroundPool)
{
    if(!started())
        return;
    run("local w = UIWidget.create() g_ui.getRootWidget():addChild(w) w:setRect({x = 10, y = 10, width = 100, height = 100})"
        " g_ui.setDebugBoxesDrawing(true)");
    DrawPool* foreground = g_drawPool.get(DrawPoolType::FOREGROUND);
    ASSERT_NE(foreground, nullptr);
    ASSERT_TRUE(pumpUntil([foreground] {
        g_app.recordPass();
        return foreground->hasFrame();
    }));
    g_drawPool.draw();
    g_app.doScreenshot("screen.png");
    g_threadPool->wait();
    const ImagePtr screen = Image::loadPNG(g_resources.readFileContents("/screen.png"));
    ASSERT_NE(screen, nullptr);
    const auto green = [&](int x, int y) {
        const uint8_t* p = screen->getPixel(x, y);
        return p[0] == 0 && p[1] == 255 && p[2] == 0;
    };
    EXPECT_TRUE(green(10, 10) && green(109, 60) && green(60, 109)) << "the child's debug box";
    EXPECT_FALSE(green(60, 60) || green(120, 120));
}

} // namespace
