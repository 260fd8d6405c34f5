/*
 * Opens an X display, makes a GLX context current on an unmapped window and leaves a framebuffer
 * object bound, so later drawing lands in its renderbuffer. Construction does not throw when a
 * step fails: it records a reason, and the caller checks isCurrent() before issuing GL calls. The
 * handles collected on the way are the shared state, and the destructor releases whichever of them
 * were set.
 */
#pragma once

// A hidden GLX context drawing into a framebuffer object of a fixed size, for tests and
// benchmarks that need OpenGL. Under the test command DISPLAY names a private Xvfb server with
// Mesa's software rasteriser.

#include <cstdlib>

#include "graphics/glheaders.h"
#include <GL/glx.h>

namespace gltest {

class HiddenContext
{
public:
    HiddenContext(int width, int height) : m_width(width), m_height(height)
    {
        // open() returns at the first step that fails and leaves the handles made so far in the
        // members, so the destructor can clean up a half-built object too.
        m_failure = open();
        m_current = m_failure == nullptr;
    }

    ~HiddenContext()
    {
        if(!m_display)
            return;
        if(m_framebuffer) {
            // Both names are generated together, so one test covers the two. They must go while
            // the context is still current, before the release below.
            glDeleteFramebuffers(1, &m_framebuffer);
            glDeleteRenderbuffers(1, &m_renderbuffer);
        }
        // A context that is still current is not destroyed at once by glXDestroyContext, so it is
        // detached first. The display closes last because the calls before it need the connection.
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
    const char* failure() const { return m_failure; }
    int width() const { return m_width; }
    int height() const { return m_height; }

private:
    // Null when the context is ready, else the reason it is not.
    const char* open()
    {
        const int width = m_width, height = m_height;
        if(!std::getenv("DISPLAY"))
            return "DISPLAY is not set";
        if(!(m_display = XOpenDisplay(nullptr)))
            return "cannot open the display";
        // GLX_RGBA stands alone, the sizes are name and value pairs giving minimums, and None ends
        // the list.
        int attributes[] = {GLX_RGBA, GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8, GLX_ALPHA_SIZE, 8, None};
        XVisualInfo* visual = glXChooseVisual(m_display, DefaultScreen(m_display), attributes);
        if(!visual)
            return "no RGBA visual";
        XSetWindowAttributes windowAttributes{};
        // A window whose visual differs from its parent's cannot inherit the parent's colormap, so
        // it gets one made for this visual.
        windowAttributes.colormap = XCreateColormap(m_display, RootWindow(m_display, visual->screen), visual->visual, AllocNone);
        m_colormap = windowAttributes.colormap;
        // never mapped: drawing goes to a framebuffer object, which no window can cover
        m_window = XCreateWindow(m_display, RootWindow(m_display, visual->screen), 0, 0, width, height, 0, visual->depth,
                                 InputOutput, visual->visual, CWColormap, &windowAttributes);
        m_context = glXCreateContext(m_display, visual, nullptr, True);
        XFree(visual);
        if(!m_context || !glXMakeCurrent(m_display, m_window, m_context))
            return "cannot make a GLX context current";
        // Must be set before glewInit(), which in turn needs the context made current above.
        glewExperimental = GL_TRUE;
        if(glewInit() != GLEW_OK || !glGenFramebuffers)
            return "GLEW cannot load framebuffer objects";
        glGenFramebuffers(1, &m_framebuffer);
        glGenRenderbuffers(1, &m_renderbuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, m_renderbuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_renderbuffer);
        return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE ? nullptr : "incomplete framebuffer";
    }

    const char* m_failure{nullptr};
    Display* m_display{nullptr};
    GLXContext m_context{nullptr};
    Window m_window{0};
    Colormap m_colormap{0};
    GLuint m_framebuffer{0};
    GLuint m_renderbuffer{0};
    bool m_current{false};
    int m_width, m_height;
};

} // namespace gltest
