/*
 * Starts the full application on its own X11 window and checks how its loops pace themselves and
 * stop, what a screenshot contains, and how the HUD scale sizes the root widget. The loop tests
 * keep the test thread inside g_app.run() while a second thread ends the run by a close message,
 * SIGTERM or a throwing event. The screenshot and scale tests never enter the loops, so they draw
 * and poll by hand. Tests return early when started() is false.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "foundation/dispatch/eventdispatcher.h"
#include "foundation/resources/resourcemanager.h"
#include "foundation/dispatch/threadnumber.h"
#include "foundation/dispatch/threadpool.h"
#include "graphics/painter/glheaders.h"
#include "graphics/app/graphicalapplication.h"
#include "graphics/painter/graphics.h"
#include "graphics/image/image.h"
#include "lua/luainterface.h"
#include "platform/x11window.h"
#include "graphics/support/applicationfixture.h"
#include "graphics/support/resourcedir.h"
#include "ui/uimanager.h"
#include "ui/uiwidget.h"

namespace {

class GraphicalApplicationTest : public ApplicationFixture
{
protected:
    void SetUp() override
    {
        startApplication(nullptr);
    }

    // Runs the loops until they stop; the stopper runs on its own thread meanwhile.
    static void runUntil(const std::function<void()>& stopper)
    {
        std::thread thread(stopper);
        // Blocks until the loops stop, so a stopper has to request a stop on every path, or the
        // test hangs here.
        g_app.run();
        thread.join();
    }
};

// The evaluation leaves its value on the Lua stack and popInteger takes it off again, so calls
// stay balanced.
long evaluate(const std::string& expression)
{
    g_lua.evaluateExpression(expression);
    return g_lua.popInteger();
}

TEST_F(GraphicalApplicationTest, LoopsRunPacedUntilTheWindowIsClosed)
{
    if(!started())
        return;
    // The counters are Lua globals so that evaluate() can still read them after the run.
    g_lua.loadBuffer(R"(
        g_app = g_app or {}
        runs, fpsCalls, lastFps = 0, 0, 0
        function g_app.onRun() runs = runs + 1 end
        function g_app.onFps(fps) fpsCalls = fpsCalls + 1; lastFps = fps end
    )", "test");
    g_lua.protectedCall();
    // Read before the loops start and captured by value: the stopper needs only this handle and
    // never touches g_window.
    const Window native = static_cast<X11Window&>(g_window).getNativeWindow();
    const auto started = std::chrono::steady_clock::now();
    runUntil([native] {
        // A separate connection, because Xlib does not let threads share a Display without
        // XInitThreads.
        Display* other = XOpenDisplay(nullptr);
        if(!other) {
            ADD_FAILURE() << "no second X connection";
            std::raise(SIGTERM);
            return;
        }
        // While the loops run, a resize reaches the graphics through the processing thread.
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        XResizeWindow(other, native, 700, 500);
        // Waits until the server has handled the resize, so the second sleep starts after it.
        XSync(other, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(1300));
        XEvent event{};
        // The message a window manager sends for its close button: the protocol atom goes in
        // data.l[0], with format 32.
        event.xclient.type = ClientMessage;
        event.xclient.window = native;
        event.xclient.message_type = XInternAtom(other, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(other, "WM_DELETE_WINDOW", False));
        XSendEvent(other, native, False, NoEventMask, &event);
        // Closing the connection also flushes the event, which XSendEvent only buffers.
        XCloseDisplay(other);
    });
    // The two sleeps add up to 1000 + 1300 = 2300 ms; a shorter run would have stopped before the
    // close message.
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(2300));
    EXPECT_FALSE(g_app.isRunning());
    EXPECT_FALSE(g_app.isStopping());
    EXPECT_EQ(g_graphics.getViewportSize(), Size(700, 500));
    // Paced to the default 60 (waking a millisecond early gives about 64); the processing loop
    // follows the limited main loop at 500. Loose bounds: other tests share the machine.
    EXPECT_GT(g_app.getFps(), 20);
    EXPECT_LE(g_app.getFps(), 70);
    EXPECT_EQ(g_app.getProcessingTargetFps(), GraphicalApplication::LimitedProcessingFps);
    EXPECT_GT(g_app.getProcessingFps(), 70);
    EXPECT_EQ(g_luaThreadNumber.load(), -1);

    EXPECT_EQ(evaluate("runs"), 1);
    // The first frame closes the second begun when the counter was made, then one a second.
    EXPECT_GE(evaluate("fpsCalls"), 2);
    // The first frame and two full seconds in 2.3 s make about 3 calls; the bounds allow one
    // either way.
    EXPECT_LE(evaluate("fpsCalls"), 4);
    EXPECT_GT(evaluate("lastFps"), 20);
}

TEST_F(GraphicalApplicationTest, TerminationSignalStopsTheLoops)
{
    if(!started())
        return;
    runUntil([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // Unhandled, SIGTERM would end the whole test process, so getting past the run shows that
        // the application handles it.
        std::raise(SIGTERM);
    });
    EXPECT_FALSE(g_app.isRunning());
}

TEST_F(GraphicalApplicationTest, ProcessingFailureStopsTheApplication)
{
    if(!started())
        return;
    runUntil([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // The throw happens when the dispatcher runs the event. Escaping a thread function it
        // would call std::terminate, so it has to be caught on the way.
        g_dispatcher.addEvent([] { throw std::runtime_error("broken event"); });
    });
    EXPECT_FALSE(g_app.isRunning());
}

TEST_F(GraphicalApplicationTest, ScreenshotIsTheViewportUprightAndOpaque)
{
    if(!started())
        return;
    const Size viewport = g_graphics.getViewportSize();
    ASSERT_EQ(viewport, Size(600, 480));
    // Top half red, bottom half blue, both half transparent.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 1, 0.5f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    // GL counts rows from the bottom: y from 240 to 479 is the upper half of the 480 rows.
    glScissor(0, viewport.height() / 2, viewport.width(), viewport.height() / 2);
    glClearColor(1, 0, 0, 0.5f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);

    g_app.doScreenshot("");
    // The file is read next, so the pool's work has to be finished first.
    g_threadPool->wait();

    const ImagePtr image = Image::loadPNG(g_resources.readFileContents("/screenshot.png"));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getSize(), viewport);
    ASSERT_EQ(image->getBpp(), 4);
    // Image rows count from the top, so row 10 is red and row 470 blue; an unflipped shot would
    // swap them.
    const uint8_t* top = image->getPixel(10, 10);
    const uint8_t* bottom = image->getPixel(10, viewport.height() - 10);
    EXPECT_EQ((std::vector<int>{top[0], top[1], top[2], top[3]}), (std::vector<int>{255, 0, 0, 255}));
    EXPECT_EQ((std::vector<int>{bottom[0], bottom[1], bottom[2], bottom[3]}), (std::vector<int>{0, 0, 255, 255}));
}

TEST_F(GraphicalApplicationTest, HudScaleSizesTheInterfaceAndRefusesScalesThatAreNoSize)
{
    if(!started())
        return;
    const Size viewport = g_graphics.getViewportSize();
    // a small card keeps the bounded case's frame buffer small
    const int cardLimit = g_graphics.getMaxTextureSize();
    const int limit = 1024;
    // With a limit below the viewport, the case of scale one would be bounded as well.
    ASSERT_GT(limit, std::max(viewport.width(), viewport.height()));
    g_graphics.setMaxTextureSize(limit);
    struct Case {
        const char* name;
        float scale;
        bool refused;
        Size root;
    };
    // At scale 2 a 600 x 480 viewport gives a root of 300 x 240. At 1e-9 the width would be 6e11,
    // beyond an int, so both sides stop at 1024.
    const Case cases[] = {
        {"half", 2.0f, false, Size(viewport.width() / 2, viewport.height() / 2)},
        {"zero", 0.0f, true, viewport},
        {"negative", -1.0f, true, viewport},
        {"not a number", std::nanf(""), true, viewport},
        {"infinite", INFINITY, true, viewport},
        {"tiny: bounded by the largest texture", 1e-9f, false, Size(limit, limit)},
        {"one", 1.0f, false, viewport},
    };
    for(const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A refused scale must leave the previous one in force, so each case starts from a known
        // 1.
        g_app.setHUDScale(1.0f);
        const int before = countLogged("Invalid HUD scale");
        g_app.setHUDScale(c.scale);
        // No main loop runs here, so the queued resize of the root widget needs this poll.
        g_graphicsDispatcher.poll();
        EXPECT_EQ(countLogged("Invalid HUD scale"), before + (c.refused ? 1 : 0));
        EXPECT_EQ(g_app.getHUDScale(), c.refused ? 1.0f : c.scale);
        EXPECT_EQ(g_ui.getRootWidget()->getSize(), c.root);
    }
    g_app.setHUDScale(1.0f);
    g_graphicsDispatcher.poll();
    // g_graphics is global, so its limit is put back; the loop uses only EXPECT, so a failed case
    // still gets here.
    g_graphics.setMaxTextureSize(cardLimit);
}

} // namespace
