/*
 * Reads a frame buffer's pixels back from OpenGL and saves them as a PNG. doScreenshot only queues
 * the work: an event on the graphics dispatcher reads the pixels, then a thread pool task does the
 * image work and writes the file. The two share nothing but a vector of pixels, so the second
 * makes no OpenGL calls.
 */
#include <memory>
#include <vector>

#include "foundation/dispatch/eventdispatcher.h"
#include "foundation/text/exception.h"
#include "foundation/log/logger.h"
#include "foundation/dispatch/threadpool.h"
#include "graphics/painter/framebuffer.h"
#include "graphics/painter/glheaders.h"
#include "graphics/image/image.h"
#include "graphics/texture/texture.h"

Rect FrameBuffer::screenshotArea(const Size& size, uint16_t marginX, uint16_t marginY)
{
    // A 480 x 352 picture with margins 96 and 64 gives 384 x 288 at left 32, bottom 42 (42.67 cut
    // to a whole number).
    const int w = size.width() - marginX, h = size.height() - marginY;
    if(w <= 0 || h <= 0)
        return {};
    // a third of the horizontal margin on the left, two thirds of the vertical one at the bottom
    return Rect(marginX / 3, int(marginY / 1.5), w, h);
}

void FrameBuffer::doScreenshot(std::string fileName, uint16_t marginX, uint16_t marginY)
{
    if(fileName.empty())
        return;
    // Holding self keeps the frame buffer alive until the event runs; its size and m_fbo are read
    // then, not at the call.
    g_graphicsDispatcher.addEvent([self = shared_from_this(), fileName = std::move(fileName), marginX, marginY] {
        const Rect area = screenshotArea(self->getSize(), marginX, marginY);
        if(!area.isValid() || self->m_fbo == 0) {
            g_logger.errorFormatted("Can't do map screenshot: margins {} x {} leave nothing of a {} x {} picture",
                                    marginX, marginY, self->getSize().width(), self->getSize().height());
            return;
        }
        const Size size = area.size();
        // The cast comes first so that the byte count is worked out in size_t, not int.
        auto pixels = std::make_shared<std::vector<uint8_t>>(std::size_t(size.width()) * size.height() * 4, 0);
        self->bindName(self->m_fbo);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(area.left(), area.top(), size.width(), size.height(), GL_RGBA, GL_UNSIGNED_BYTE, pixels->data());
        self->restoreBinding();
        if(!g_threadPool)
            return;
        g_threadPool->detach([size, pixels, fileName] {
            try {
                Image image(size, 4, pixels->data());
                image.flipVertically(); // rows were read bottom up
                // Blending leaves varying alpha in the buffer; the saved picture is made opaque.
                image.setAlpha(255);
                image.savePNG(fileName);
            } catch(const stdext::exception& e) {
                g_logger.errorFormatted("Can't do map screenshot: {}", e.what());
            }
        });
    });
}
