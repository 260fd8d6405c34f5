#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/text/color.h"
#include "graphics/painter/coordsbuffer.h"
#include "graphics/declarations.h"
#include "graphics/geometry.h"
#include "graphics/painter/matrix3.h"
#include "graphics/painter/painter.h"

class FrameBuffer;
using FrameBufferPtr = std::shared_ptr<FrameBuffer>;

// An off-screen render target: a framebuffer object with one texture, the quad that fills it
// and the quad that draws it onto the outer target. Main thread only, except doScreenshot.
class FrameBuffer : public std::enable_shared_from_this<FrameBuffer>
{
public:
    FrameBuffer();
    ~FrameBuffer();
    FrameBuffer(const FrameBuffer&) = delete;
    FrameBuffer& operator=(const FrameBuffer&) = delete;

    // False when the size is the current one; otherwise a new, blank texture of that size.
    bool resize(const Size& size);
    void bind();
    void release();
    // Invalid rectangles mean the whole texture; flip 1 mirrors left-right, 2 top-bottom.
    void prepare(const Rect& dest, const Rect& src, const Color& color = Color::alpha, uint8_t flip = 0);
    void draw();
    // Any thread: reads the picture without the margins on the main thread, saves it on a worker.
    void doScreenshot(std::string fileName, uint16_t marginX, uint16_t marginY);

    // The rectangle doScreenshot reads, in window coordinates (origin bottom-left); invalid
    // when the margins leave nothing.
    static Rect screenshotArea(const Size& size, uint16_t marginX, uint16_t marginY);

    const TexturePtr& getTexture() const { return m_texture; }
    Size getSize() const;
    uint32_t getId() const { return m_fbo; }
    const Color& getColor() const { return m_color; }

    void setSmooth(bool smooth) { m_smooth = smooth; }
    void setAlphaWriting(bool enable) { m_alphaWriting = enable; }
    void setDisableBlend(bool disable) { m_disableBlend = disable; }
    void setResetStateOnBind(bool reset) { m_resetStateOnBind = reset; }
    void setClearOnBind(bool clear) { m_clearOnBind = clear; }
    void setCompositionMode(Fw::CompositionMode mode) { m_compositionMode = mode; }
    // Drops the texture, so that the next resize makes one whatever the size.
    void dropTexture() { m_texture.reset(); }

    // The framebuffer last bound through this class; 0 is the screen.
    static uint32_t boundFrameBuffer() { return s_boundFbo; }

private:
    // Binds a name, remembering the target it replaces; restoreBinding goes back to that one.
    void bindName(uint32_t fbo);
    void restoreBinding();

    Color m_color{Color::alpha};
    Size m_savedResolution;
    Matrix3 m_projection;
    Matrix3 m_savedProjection;
    TexturePtr m_texture;
    uint32_t m_fbo{0};
    uint32_t m_previousFbo{0};
    Fw::CompositionMode m_compositionMode{Fw::CompositionNormal};
    bool m_smooth{true};
    bool m_alphaWriting{true};
    bool m_disableBlend{false};
    bool m_resetStateOnBind{false};
    bool m_clearOnBind{true};
    CoordsBuffer m_screenCoords;
    CoordsBuffer m_fillCoords;

    static uint32_t s_boundFbo;
    static int s_bindDepth; // frame buffers bound inside each other right now
};
