/*
 * Runs scripts against the program's own X11 window and compares their answers with what the C++
 * side and the X server hold. Shows, hides, resizes and key events take effect through native
 * events, so the tests pump the clock, the graphics dispatcher and the window until the new state
 * appears. Keys are sent and the title is read through Xlib directly, past the bindings. The last
 * test covers a poll asked for on another thread, which has to wait for the graphics dispatcher.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "foundation/dispatch/clock.h"
#include "graphicsluatest.h"
#include "lua/bindings/windowbindings.h"
#include "lua/luainterface.h"
#include "platform/x11window.h"
#include "support/luaeval.h"

#include <X11/keysym.h>

namespace {

// Scripts drive the program's own window on the test's X server.
class WindowBindingsTest : public GraphicsLuaTest<registerWindowLuaFunctions>
{
protected:
    void TearDown() override
    {
        // The hide is pumped through before the base class tears down; when Lua did not become
        // ready, neither is tried.
        if(luaReady()) {
            g_window.hide(); // the next suites draw off screen
            pumpUntil([] { return !g_window.isVisible(); });
        }
        GraphicsLuaTest::TearDown();
    }

    // The cast is unchecked: it holds as long as g_window is an X11Window, and gives the tests its
    // native display and window.
    static X11Window& window() { return static_cast<X11Window&>(g_window); }

    // The main thread's share of a loop pass, until the condition holds.
    static bool pumpUntil(const std::function<bool()>& done)
    {
        // The steady clock keeps the five seconds right even when the system time is changed.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while(std::chrono::steady_clock::now() < deadline) {
            g_clock.update();
            g_graphicsDispatcher.poll();
            g_window.poll();
            // The condition is tested after the pass, so one pass runs even when it holds from the
            // start.
            if(done())
                return true;
            // The pause leaves the X server time to answer and keeps the loop from spinning.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    // A key event sent to the window alone: no focus needed.
    static void sendKey(KeySym keysym, bool press)
    {
        Display* display = window().getDisplay();
        // Zeroed first, so that the fields not set below, such as the modifier state, are 0.
        XEvent event{};
        event.xkey.type = press ? KeyPress : KeyRelease;
        event.xkey.display = display;
        event.xkey.window = window().getNativeWindow();
        event.xkey.root = DefaultRootWindow(display);
        event.xkey.time = CurrentTime;
        // Key events carry keycodes, which depend on the server's keyboard mapping, so the code is
        // looked up from the keysym.
        event.xkey.keycode = XKeysymToKeycode(display, keysym);
        event.xkey.same_screen = True;
        XSendEvent(display, window().getNativeWindow(), True, press ? KeyPressMask : KeyReleaseMask, &event);
        // XSendEvent just fills Xlib's output buffer; without the flush the event could stay there
        // while the test waits for it.
        XFlush(display);
    }

    static std::string nativeTitle()
    {
        char* name = nullptr;
        // A window without a title leaves the name null, which reads as an empty title here.
        if(!XFetchName(window().getDisplay(), window().getNativeWindow(), &name) || !name)
            return {};
        // Xlib owns the memory of the name, so it is copied before XFree releases it.
        std::string title(name);
        XFree(name);
        return title;
    }
};

} // namespace

TEST_F(WindowBindingsTest, EveryFunctionIsThere)
{
    // The script returns the number of names, a space and the names that are not functions. "40 "
    // thus means that none is missing; without move it would be "40 move ".
    EXPECT_EQ(evalLua<std::string>(R"(
        local names = { 'move', 'resize', 'show', 'hide', 'poll', 'maximize', 'restoreMouseCursor',
            'setSystemCursor', 'showMouse', 'hideMouse', 'setTitle', 'setMouseCursor', 'setMinimumSize',
            'setFullscreen', 'setVerticalSync', 'setIcon', 'setClipboardText', 'getDisplaySize',
            'getClipboardText', 'getPlatformType', 'getDisplayWidth', 'getDisplayHeight',
            'getUnmaximizedSize', 'getSize', 'getWidth', 'getHeight', 'getUnmaximizedPos', 'getPosition',
            'getX', 'getY', 'getMousePosition', 'getKeyboardModifiers', 'isKeyPressed',
            'isMouseButtonPressed', 'isVisible', 'isFullscreen', 'isMaximized', 'hasFocus',
            'getDisplayDensity', 'setKeyDelay' }
        local missing = ''
        for _, name in ipairs(names) do
            if type(g_window[name]) ~= 'function' then missing = missing .. name .. ' ' end
        end
        return #names .. ' ' .. missing)"),
              "40 ");
}

TEST_F(WindowBindingsTest, QueriesAnswerWhatTheWindowKeeps)
{
    // Nothing is pumped between these reads and the scripts, so both sides answer from the same
    // state.
    const Size size = g_window.getSize();
    const Size display = g_window.getDisplaySize();
    const Point position = g_window.getPosition();
    const struct
    {
        const char* script;
        int expected;
    } cases[] = {
        {"return g_window.getSize().width", size.width()},
        {"return g_window.getSize().height", size.height()},
        {"return g_window.getWidth()", size.width()},
        {"return g_window.getHeight()", size.height()},
        {"return g_window.getDisplaySize().width", display.width()},
        {"return g_window.getDisplayWidth()", display.width()},
        {"return g_window.getDisplayHeight()", display.height()},
        {"return g_window.getPosition().x", position.x},
        {"return g_window.getX()", position.x},
        {"return g_window.getY()", position.y},
        {"return g_window.getUnmaximizedSize().width", g_window.getUnmaximizedSize().width()},
        {"return g_window.getUnmaximizedPos().y", g_window.getUnmaximizedPos().y},
        {"return g_window.getMousePosition().x", g_window.getMousePosition().x},
        {"return g_window.getKeyboardModifiers()", 0},
    };
    for(const auto& c : cases)
        EXPECT_EQ(evalLua<int>(c.script), c.expected) << c.script;
    // Zeros on both sides would pass the comparisons above, so the display width is also checked
    // to be a real one.
    EXPECT_GT(display.width(), 0);
    EXPECT_EQ(evalLua<std::string>("return g_window.getPlatformType()"), "X11-GLX");
    EXPECT_FLOAT_EQ(evalLua<float>("return g_window.getDisplayDensity()"), 1.0f);
    EXPECT_FALSE(evalLua<bool>("return g_window.isFullscreen() or g_window.isMaximized()"));
    EXPECT_FALSE(evalLua<bool>("return g_window.isMouseButtonPressed(0)"));
}

TEST_F(WindowBindingsTest, TitleVisibilityAndSizeFollowTheScript)
{
    evalLua<bool>("g_window.setTitle('Korvo from a script') return true");
    // The title is asked from the X server and not from g_window, so this shows that it left the
    // program.
    EXPECT_EQ(nativeTitle(), "Korvo from a script");

    EXPECT_FALSE(evalLua<bool>("return g_window.isVisible()"));
    evalLua<bool>("g_window.show() return true");
    ASSERT_TRUE(pumpUntil([] { return g_window.isVisible(); }));
    EXPECT_TRUE(evalLua<bool>("return g_window.isVisible()"));

    // The minimum lies below 640 x 500, so it does not stand in the way of the resize.
    evalLua<bool>("g_window.setMinimumSize({width = 100, height = 80}) g_window.resize({width = 640, height = 500}) return true");
    ASSERT_TRUE(pumpUntil([] { return g_window.getSize() == Size(640, 500); })) << g_window.getSize().width();
    // One number carries both sides: 640 * 1000 + 500 = 640500.
    EXPECT_EQ(evalLua<int>("return g_window.getWidth() * 1000 + g_window.getHeight()"), 640500);
    // The minimum ends up equal to the new size, so the window must still be able to reach exactly
    // 600 x 480.
    evalLua<bool>("g_window.resize({width = 600, height = 480}) g_window.setMinimumSize({width = 600, height = 480}) return true");
    ASSERT_TRUE(pumpUntil([] { return g_window.getSize() == Size(600, 480); }));

    evalLua<bool>("g_window.hide() return true");
    ASSERT_TRUE(pumpUntil([] { return !g_window.isVisible(); }));
    EXPECT_FALSE(evalLua<bool>("return g_window.isVisible()"));
}

TEST_F(WindowBindingsTest, KeyStatesFollowTheNativeKeys)
{
    evalLua<bool>("g_window.show() return true");
    ASSERT_TRUE(pumpUntil([] { return g_window.isVisible(); }));
    // The key goes into the script as the number of the C++ enumerator, so both sides ask for the
    // same key.
    const std::string pressedA = "return g_window.isKeyPressed(" + std::to_string(Fw::KeyA) + ")";
    EXPECT_FALSE(evalLua<bool>(pressedA));
    sendKey(XK_a, true);
    ASSERT_TRUE(pumpUntil([] { return g_window.isKeyPressed(Fw::KeyA); }));
    EXPECT_TRUE(evalLua<bool>(pressedA));
    sendKey(XK_a, false);
    ASSERT_TRUE(pumpUntil([] { return !g_window.isKeyPressed(Fw::KeyA); }));
    EXPECT_FALSE(evalLua<bool>(pressedA));

    // keys beyond the key table are never pressed and take no delay
    EXPECT_FALSE(evalLua<bool>("return g_window.isKeyPressed(200)"));
    // The script reaches its return only if neither call raises an error, for the key beyond the
    // table or for 65.
    EXPECT_TRUE(evalLua<bool>("g_window.setKeyDelay(200, 5) g_window.setKeyDelay(65, 40) return true"));
}

TEST_F(WindowBindingsTest, ClipboardFromAScript)
{
    // No pass is pumped between the two calls, so the text has to be readable at once.
    EXPECT_EQ(evalLua<std::string>("g_window.setClipboardText('copied') return g_window.getClipboardText()"), "copied");
}

// Scripts run on the processing thread; the native events are read on the main thread only.
TEST_F(WindowBindingsTest, APollAskedOffTheMainThreadRunsAtTheNextGraphicsPoll)
{
    sendKey(XK_z, true);
    // False keeps the queued events; True would throw away the key just sent.
    XSync(window().getDisplay(), False); // the event now waits in the window's queue
    // The join makes sure that the script has ended, so a key still up below means that the poll
    // was put off, not that the thread was late.
    std::thread([] { EXPECT_TRUE(evalLua<bool>("g_window.poll() return true")); }).join();
    EXPECT_FALSE(g_window.isKeyPressed(Fw::KeyZ));
    g_graphicsDispatcher.poll();
    EXPECT_TRUE(g_window.isKeyPressed(Fw::KeyZ));
    EXPECT_TRUE(evalLua<bool>("g_window.poll() return true")); // at once on the main thread
    // g_window outlives the test, so the key is released again and not left pressed for later
    // tests.
    sendKey(XK_z, false);
    ASSERT_TRUE(pumpUntil([] { return !g_window.isKeyPressed(Fw::KeyZ); }));
}
