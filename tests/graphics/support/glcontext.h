#pragma once

// A hidden GLX context drawing into a framebuffer object, for tests that need OpenGL. Under the test
// command DISPLAY names a private Xvfb server with Mesa's software rasteriser.

#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/glheaders.h"
#include <GL/glx.h>

#include "foundation/eventdispatcher.h"
#include "graphics/graphics.h"
#include "graphics/painter.h"

namespace gltest {

class HiddenContext
{
public:
    HiddenContext(int width, int height) : m_width(width), m_height(height)
    {
        if(!std::getenv("DISPLAY") || !(m_display = XOpenDisplay(nullptr)))
            return;
        int attributes[] = {GLX_RGBA, GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8, GLX_ALPHA_SIZE, 8, None};
        XVisualInfo* visual = glXChooseVisual(m_display, DefaultScreen(m_display), attributes);
        if(!visual)
            return;
        XSetWindowAttributes windowAttributes{};
        windowAttributes.colormap = XCreateColormap(m_display, RootWindow(m_display, visual->screen), visual->visual, AllocNone);
        m_colormap = windowAttributes.colormap;
        // never mapped: drawing goes to a framebuffer object, which no window can cover
        m_window = XCreateWindow(m_display, RootWindow(m_display, visual->screen), 0, 0, width, height, 0, visual->depth,
                                 InputOutput, visual->visual, CWColormap, &windowAttributes);
        m_context = glXCreateContext(m_display, visual, nullptr, True);
        XFree(visual);
        if(!m_context || !glXMakeCurrent(m_display, m_window, m_context))
            return;
        glewExperimental = GL_TRUE;
        if(glewInit() != GLEW_OK || !glGenFramebuffers)
            return;
        glGenFramebuffers(1, &m_framebuffer);
        glGenRenderbuffers(1, &m_renderbuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, m_renderbuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_renderbuffer);
        m_current = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    ~HiddenContext()
    {
        if(!m_display)
            return;
        if(m_framebuffer) {
            glDeleteFramebuffers(1, &m_framebuffer);
            glDeleteRenderbuffers(1, &m_renderbuffer);
        }
        glXMakeCurrent(m_display, None, nullptr);
        if(m_context)
            glXDestroyContext(m_display, m_context);
        if(m_window)
            XDestroyWindow(m_display, m_window);
        if(m_colormap)
            XFreeColormap(m_display, m_colormap);
        XCloseDisplay(m_display);
    }
    HiddenContext(const HiddenContext&) = delete;
    HiddenContext& operator=(const HiddenContext&) = delete;

    bool isCurrent() const { return m_current; }
    int width() const { return m_width; }
    int height() const { return m_height; }

private:
    Display* m_display{nullptr};
    GLXContext m_context{nullptr};
    Window m_window{0};
    Colormap m_colormap{0};
    GLuint m_framebuffer{0};
    GLuint m_renderbuffer{0};
    bool m_current{false};
    int m_width, m_height;
};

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
        if(!s_context->isCurrent())
            GTEST_SKIP() << "no OpenGL context (DISPLAY unset or no GLX)";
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
