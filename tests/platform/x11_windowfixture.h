/*
 * Runs one X server for a whole test suite and gives each test an initialised, visible and focused
 * window on it. The window's callbacks append to lists in the fixture, but they run only as the
 * loop is pumped, so tests alternate between causing something and calling pumpUntil. Helpers
 * inject input through xdotool or through events sent directly to the window, and search the
 * recorded lists. Since the window is a global object, each test starts it in SetUp and terminates
 * it in TearDown.
 */
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "foundation/dispatch/clock.h"
#include "foundation/dispatch/eventdispatcher.h"
#include "platform/x11window.h"
#include "support/process.h"
#include "support/x11testdisplay.h"

#include <X11/keysym.h>

// The window on a private X server, shown and focused, with every callback recorded.
struct Recorded
{
    // SetUp fills this struct by position, so the order of the fields must match the braces there.
    uint8_t type;
    uint8_t key;
    std::string text;
    int modifiers;
    uint8_t mouseButton;
    uint8_t wheelDirection;
    Point mousePosition;
    int32_t repeatTicks;
};

class X11WindowTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_display = new X11TestDisplay;
        // Has to come before the window's init in SetUp, which needs the display to connect to.
        s_display->use();
        g_dispatcher.init();
        g_graphicsDispatcher.init();
    }
    static void TearDownTestSuite()
    {
        delete s_display;
        s_display = nullptr;
    }

    void SetUp() override
    {
        // An empty name means that no server is running. The skip leaves SetUp before the window
        // is initialised, and TearDown makes the same check so that it does not terminate a window
        // that was not started.
        if(s_display->name().empty())
            GTEST_SKIP() << "no Xvfb";
        window().init();
        // The callbacks hold this fixture object, which is new for each test, so they are set
        // again every time.
        window().setInputEventCallback([this](const InputEvent& e) {
            events.push_back({e.type, e.key, e.text, e.modifiers, e.mouseButton, e.wheelDirection, e.mousePosition,
                              e.repeatTicks});
        });
        window().setCloseCallback([this] { ++closes; });
        window().setResizeCallback([this](const Size& size) { resizes.push_back(size); });
        window().show();
        // X refuses focus to a window that is not viewable, so showing has to finish first.
        ASSERT_TRUE(pumpUntil([] { return g_window.isVisible(); }));
        XSetInputFocus(display(), native(), RevertToParent, CurrentTime);
        ASSERT_TRUE(pumpUntil([] { return g_window.hasFocus(); }));
        // Drops input recorded while the window was shown and focused. Sizes reported in that time
        // stay in resizes.
        events.clear();
    }

    void TearDown() override
    {
        if(!s_display->name().empty())
            window().terminate();
    }

    static X11Window& window() { return static_cast<X11Window&>(g_window); }
    static Display* display() { return window().getDisplay(); }
    static Window native() { return window().getNativeWindow(); }

    // Reads a property of the window whole; 32-bit items come back as longs, as Xlib hands them.
    template<typename Item>
    static void readProperty(const char* name, Atom type, long longLength, std::vector<Item>& items)
    {
        Atom actualType = None;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;
        // The length is counted in 32-bit units, so 64 allows up to 256 bytes of text. A failed
        // assertion leaves just this function, which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(XGetWindowProperty(display(), native(), XInternAtom(display(), name, False), 0, longLength, False, type,
                                     &actualType, &format, &count, &remaining, &data),
                  Success);
        // Xlib reports success for a property that does not exist, but gives no data.
        ASSERT_NE(data, nullptr);
        const auto* first = reinterpret_cast<const Item*>(data);
        // The count is in items, so Item must match the property's format: char for 8 bits, a
        // long-sized type for 32.
        items.assign(first, first + count);
        XFree(data);
    }

    // Runs the main thread's share of a loop pass until the condition holds.
    static bool pumpUntil(const std::function<bool()>& done, int timeoutMillis = 5000)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMillis);
        while(std::chrono::steady_clock::now() < deadline) {
            g_clock.update();
            g_graphicsDispatcher.poll();
            window().poll();
            g_dispatcher.poll();
            // Tested after a full pass, so even a condition that already holds lets one pass run.
            if(done())
                return true;
            // Gives the X server, helper processes and worker threads time to act between passes.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    static void xdotool(const std::vector<std::string>& args)
    {
        const ProcessResult result = runProcess("/usr/bin/xdotool", args);
        ASSERT_EQ(result.exitCode, 0) << result.err;
    }

    // A key event sent to the window alone, with the modifier state given.
    static void sendKey(KeySym keysym, unsigned int state, bool press)
    {
        XEvent event{};
        event.xkey.type = press ? KeyPress : KeyRelease;
        event.xkey.display = display();
        event.xkey.window = native();
        event.xkey.root = DefaultRootWindow(display());
        event.xkey.time = CurrentTime;
        event.xkey.state = state;
        // Depends on the current keyboard mapping: a keysym that no key carries gives keycode 0.
        event.xkey.keycode = XKeysymToKeycode(display(), keysym);
        event.xkey.same_screen = True;
        XSendEvent(display(), native(), True, press ? KeyPressMask : KeyReleaseMask, &event);
        // Sending waits for no reply, so the event could otherwise stay in the output buffer.
        XFlush(display());
    }

    bool sawKey(uint8_t type, uint8_t key) const
    {
        for(const Recorded& e : events) {
            if(e.type == type && e.key == key)
                return true;
        }
        return false;
    }
    // Returns the oldest match, or null. The pointer leads into events, so it is good only until
    // that list is cleared or grows.
    const Recorded* find(uint8_t type) const
    {
        for(const Recorded& e : events) {
            if(e.type == type)
                return &e;
        }
        return nullptr;
    }
    std::string typed() const
    {
        std::string text;
        for(const Recorded& e : events) {
            if(e.type == Fw::KeyTextInputEvent)
                text += e.text;
        }
        return text;
    }

    static inline X11TestDisplay* s_display = nullptr;
    std::vector<Recorded> events;
    int closes = 0;
    std::vector<Size> resizes;
};
