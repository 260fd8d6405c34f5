#pragma once

// A test suite base with the graphics device initialised on the program's window (never shown),
// drawing into an off-screen target. Under the test command DISPLAY names a private Xvfb server
// with Mesa's software rasteriser.

#include <cstdlib>
#include <unistd.h>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/support/offscreentarget.h"
#include "platform/platformwindow.h"
#include <GL/glx.h>
#include <X11/Xlib.h>

#include "foundation/dispatch/eventdispatcher.h"
#include "graphics/image/image.h"
#include "graphics/painter/graphics.h"
#include "graphics/painter/painter.h"

namespace gltest {

struct Rgba
{
    int r, g, b, a;
    bool operator==(const Rgba&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Rgba& c)
{
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

// A test suite with the graphics device initialised, drawing into a Width x Height target.
class GraphicsTest : public ::testing::Test
{
public:
    static constexpr int Width = 200;
    static constexpr int Height = 100;

    static void SetUpTestSuite()
    {
        if(!std::getenv("DISPLAY") || !openWindowOnce())
            return;
        s_target = std::make_unique<OffscreenTarget>(Width, Height);
        g_graphics.resize(Size(Width, Height));
        g_graphics.init();
    }
    static void TearDownTestSuite()
    {
        if(!s_target)
            return;
        g_graphics.terminate();
        s_target.reset();
    }

private:
    // The window, and with it the OpenGL context, stays open between suites (other suites of the
    // program may close it; it is then opened again). A busy X server refuses connections for a
    // moment (EAGAIN) when clients come and go quickly, and the window's own connection then fails
    // fatally; a connection held open while the window connects shows the server accepting.
    static bool openWindowOnce()
    {
        static bool dispatcherReady = false;
        if(!dispatcherReady) {
            g_graphicsDispatcher.init();
            dispatcherReady = true;
        }
        if(glXGetCurrentContext())
            return true;
        Display* probe = nullptr;
        for(int attempt = 0; attempt < 50 && !probe; ++attempt) {
            if(!(probe = XOpenDisplay(nullptr)))
                usleep(20000);
        }
        if(!probe)
            return false;
        g_window.init();
        XCloseDisplay(probe);
        // The window, its context and the software rasteriser's threads end at the program's
        // exit, before a sanitizer build's leak check runs.
        static const bool closedAtExit = std::atexit([] { g_window.terminate(); }) == 0;
        (void)closedAtExit;
        return true;
    }

protected:
    void SetUp() override
    {
        // Without a display there is nothing to test on; with one, a missing context is a fault.
        if(!s_target) {
            const char* display = std::getenv("DISPLAY");
            if(!display)
                GTEST_SKIP() << "no OpenGL context: DISPLAY is not set (the test command starts Xvfb)";
            FAIL() << "no OpenGL context on DISPLAY " << display;
        }
        // Application tests run in processes of their own, so nothing here shuts the dispatchers down.
        ASSERT_FALSE(g_graphicsDispatcher.isShutdown()) << "an application in this process shut the dispatchers down";
        ASSERT_TRUE(s_target->isComplete()) << "the off-screen target is incomplete";
        g_painter->resetState();
        g_painter->setResolution(Size(Width, Height));
        g_painter->setCompositionMode(Fw::CompositionNormal);
        g_painter->setAlphaWriting(true);
        g_painter->clear(Color(0, 0, 0, 255));
        g_painter->setAlphaWriting(false);
    }

    // The pixel at (x, y), counted from the top-left like the painter's coordinates.
    static Rgba pixel(int x, int y)
    {
        unsigned char p[4] = {};
        glFinish();
        glReadPixels(x, Height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return {p[0], p[1], p[2], p[3]};
    }

    // The whole target, top row first, as golden pictures store it.
    static Image screen()
    {
        Image image(Size(Width, Height));
        glFinish();
        glReadPixels(0, 0, Width, Height, GL_RGBA, GL_UNSIGNED_BYTE, image.getPixelData());
        image.flipVertically();
        return image;
    }

    // Counts of pixels matching a colour inside and outside a rectangle.
    static std::pair<int, int> countColor(const Rect& rect, const Rgba& color)
    {
        std::vector<unsigned char> all(std::size_t(Width) * Height * 4);
        glFinish();
        glReadPixels(0, 0, Width, Height, GL_RGBA, GL_UNSIGNED_BYTE, all.data());
        int inside = 0, outside = 0;
        for(int y = 0; y < Height; ++y) {
            for(int x = 0; x < Width; ++x) {
                const unsigned char* p = all.data() + (std::size_t(Height - 1 - y) * Width + x) * 4;
                if(Rgba{p[0], p[1], p[2], p[3]} == color)
                    ++(rect.contains(Point(x, y)) ? inside : outside);
            }
        }
        return {inside, outside};
    }

    static inline std::unique_ptr<OffscreenTarget> s_target;
};

} // namespace gltest
