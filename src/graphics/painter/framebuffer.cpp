/*
 * Renders into a texture and later draws that texture onto another target. The usual order is
 * resize, prepare, bind, drawing by others, release, then draw. Bindings nest: every object
 * remembers the framebuffer it replaced, while the static name and depth are shared by all of
 * them, so releases must run in the reverse order of binds.
 */
#include "graphics/painter/framebuffer.h"

#include <utility>

#include "foundation/log/logger.h"
#include "graphics/painter/glheaders.h"
#include "graphics/painter/graphics.h"
#include "graphics/texture/texture.h"

uint32_t FrameBuffer::s_boundFbo = 0;
int FrameBuffer::s_bindDepth = 0;

FrameBuffer::FrameBuffer()
{
    // without a device (recording tests, a failed start) there is no name to get
    if(g_graphics.isInitialized()) {
        GLuint fbo = 0;
        glGenFramebuffers(1, &fbo);
        m_fbo = fbo;
    }
    if(m_fbo == 0)
        g_logger.warning("Unable to create framebuffer object");
}

FrameBuffer::~FrameBuffer()
{
    // The deletion may run after this object is gone, so the lambda holds a copy of the name and
    // not this.
    if(m_fbo != 0)
        g_graphics.releaseLater([fbo = GLuint(m_fbo)] { glDeleteFramebuffers(1, &fbo); });
}

Size FrameBuffer::getSize() const
{
    return m_texture ? m_texture->getSize() : Size();
}

void FrameBuffer::bindName(uint32_t fbo)
{
    // The outermost target may be any framebuffer another owner bound (a test's off-screen
    // surface, for one): ask once, then nested targets restore each other.
    if(s_bindDepth == 0) {
        GLint current = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &current);
        s_boundFbo = uint32_t(current);
    }
    ++s_bindDepth;
    // With 3 bound over the screen and 5 over 3, releasing 5 goes back to 3 and releasing 3 goes
    // back to 0. Binding the same object twice without a release would overwrite this single saved
    // name.
    m_previousFbo = s_boundFbo;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    s_boundFbo = fbo;
}

bool FrameBuffer::resize(const Size& size)
{
    if(m_texture && m_texture->getSize() == size)
        return false;
    m_texture = std::make_shared<Texture>(size);
    m_texture->setSmooth(m_smooth);
    m_texture->setUpsideDown(true);
    m_projection = Painter::orthoProjection(size);

    m_fillCoords.clear();
    m_fillCoords.addRect(Rect(0, 0, size.width(), size.height()));

    if(m_fbo == 0)
        return true;
    // Attaching works on the bound framebuffer, so this one is bound briefly and the former target
    // restored.
    bindName(m_fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_texture->getId(), 0);
    if(glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        g_logger.warning("Unable to setup framebuffer object");
    restoreBinding();
    return true;
}

void FrameBuffer::bind()
{
    bindName(m_fbo);
    // The reset comes before the saving, so release returns to the resolution and projection that
    // hold after it.
    if(m_resetStateOnBind)
        g_painter->resetState();
    m_savedResolution = g_painter->getResolution();
    m_savedProjection = g_painter->getProjectionMatrix();
    g_painter->setResolution(getSize(), m_projection);
    g_painter->setAlphaWriting(m_alphaWriting);
    if(!m_clearOnBind)
        return;
    if(m_color.rgba() == Color::alpha.rgba()) {
        g_painter->clear(Color::alpha);
        return;
    }
    g_painter->setTexture(uint32_t(0), 0);
    g_painter->setColor(m_color);
    // The six vertices of a quad also work as a strip: the third and fourth are the same corner,
    // so the two middle triangles have no area and the outer two fill the rectangle.
    g_painter->drawCoords(m_fillCoords, GL_TRIANGLE_STRIP);
}

void FrameBuffer::restoreBinding()
{
    glBindFramebuffer(GL_FRAMEBUFFER, m_previousFbo);
    s_boundFbo = m_previousFbo;
    if(s_bindDepth > 0)
        --s_bindDepth;
}

void FrameBuffer::release()
{
    restoreBinding();
    g_painter->setResolution(m_savedResolution, m_savedProjection);
}

void FrameBuffer::prepare(const Rect& dest, const Rect& src, const Color& color, uint8_t flip)
{
    const Rect whole(0, 0, getSize().width(), getSize().height());
    const Rect d = dest.isValid() ? dest : whole;
    const Rect s = src.isValid() ? src : whole;
    // bind clears with this colour, so prepare has to come first for it to count in the same
    // round.
    m_color = color;

    float left = float(s.left()), top = float(s.top());
    float right = float(s.right() + 1), bottom = float(s.bottom() + 1);
    if(flip == 1)
        std::swap(left, right);
    else if(flip == 2)
        std::swap(top, bottom);

    m_screenCoords.clear();
    m_screenCoords.addMappedQuad(float(d.left()), float(d.top()), float(d.right() + 1), float(d.bottom() + 1), left, top,
                                 right, bottom);
}

void FrameBuffer::draw()
{
    if(m_disableBlend)
        glDisable(GL_BLEND);
    g_painter->setCompositionMode(m_compositionMode);
    g_painter->setTexture(m_texture.get());
    g_painter->drawCoords(m_screenCoords, GL_TRIANGLE_STRIP);
    g_painter->setCompositionMode(Fw::CompositionNormal);
    if(m_disableBlend)
        glEnable(GL_BLEND);
}
