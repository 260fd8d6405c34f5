#pragma once

// A framebuffer object of a fixed size bound as the drawing target, so that tests and benchmarks
// read back exactly what they drew: no window can cover it and no window manager resizes it.
// Needs a current OpenGL context (the program's window gives one).

#include "graphics/painter/glheaders.h"

namespace gltest {

class OffscreenTarget
{
public:
    OffscreenTarget(int width, int height)
    {
        if(!glGenFramebuffers)
            return;
        glGenFramebuffers(1, &m_framebuffer);
        glGenRenderbuffers(1, &m_renderbuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, m_renderbuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_renderbuffer);
        m_complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    ~OffscreenTarget()
    {
        if(!m_framebuffer)
            return;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &m_framebuffer);
        glDeleteRenderbuffers(1, &m_renderbuffer);
    }
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    bool isComplete() const { return m_complete; }

private:
    GLuint m_framebuffer{0};
    GLuint m_renderbuffer{0};
    bool m_complete{false};
};

} // namespace gltest
