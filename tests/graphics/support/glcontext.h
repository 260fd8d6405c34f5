#pragma once

// A test suite base with the graphics device initialised on a hidden OpenGL context.

#include <vector>

#include <gtest/gtest.h>

#include "graphics/support/hiddencontext.h"

#include "foundation/eventdispatcher.h"
#include "graphics/graphics.h"
#include "graphics/painter.h"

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

// A test suite with the graphics device initialised on a hidden context of Width x Height.
class GraphicsTest : public ::testing::Test
{
public:
    static constexpr int Width = 200;
    static constexpr int Height = 100;

    static void SetUpTestSuite()
    {
        static bool dispatcherReady = false;
        if(!dispatcherReady) {
            g_graphicsDispatcher.init();
            dispatcherReady = true;
        }
        s_context = new HiddenContext(Width, Height);
        if(!s_context->isCurrent())
            return;
        g_graphics.resize(Size(Width, Height));
        g_graphics.init();
    }
    static void TearDownTestSuite()
    {
        if(s_context->isCurrent())
            g_graphics.terminate();
        delete s_context;
        s_context = nullptr;
    }

protected:
    void SetUp() override
    {
        // Without a display there is nothing to test on; with one, a missing context is a fault.
        if(!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no OpenGL context: DISPLAY is not set";
        ASSERT_TRUE(s_context->isCurrent()) << "no OpenGL context: " << s_context->failure();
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

    static HiddenContext* s_context;
};

inline HiddenContext* GraphicsTest::s_context = nullptr;

} // namespace gltest
