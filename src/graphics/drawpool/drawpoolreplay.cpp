/*
 * Records one pool's frame in preDraw and replays all pools in a fixed order in draw, later ones
 * over earlier ones. A pool with a frame buffer is drawn into it only when a new frame waits, and
 * the buffer's picture then goes to the screen on every draw. A pool without one replays its
 * objects straight onto the screen each time.
 */
#include "foundation/dispatch/clock.h"
#include "graphics/drawpool/drawpoolmanager.h"
#include "graphics/painter/glheaders.h"
#include "graphics/painter/graphics.h"

void DrawPoolManager::preDraw(DrawPoolType type, const std::function<void()>& f, const std::function<void()>& g,
                              const Rect& dest, const Rect& src, const Color& color)
{
    DrawPool* pool = get(type);
    if(!pool)
        return;
    select(type);
    pool->resetState();
    if(f)
        f();
    if(g)
        g();
    // Recorded as an action because it must run at replay. When release drops an unchanged frame,
    // this is dropped with it and the earlier placement stays.
    if(const FrameBufferPtr& frameBuffer = pool->getFrameBuffer())
        pool->addAction([frameBuffer, dest, src, color] { frameBuffer->prepare(dest, src, color, 0); });
    pool->release();
    // No pool is selected after this, so a preDraw called from within f would leave the rest of
    // the outer recording without one.
    select(DrawPoolType::LAST);
}

void DrawPoolManager::draw()
{
    const Size viewport = g_graphics.getViewportSize();
    if(viewport != m_viewportSize) {
        m_viewportSize = viewport;
        m_projection = Painter::orthoProjection(viewport);
        g_painter->setResolution(viewport, m_projection);
    }
    for(auto type : {DrawPoolType::MAP, DrawPoolType::CREATURE_INFORMATION, DrawPoolType::LIGHT,
                     DrawPoolType::FOREGROUND_MAP, DrawPoolType::FOREGROUND})
        drawPool(type);
}

void DrawPoolManager::drawPool(DrawPoolType type)
{
    DrawPool* pool = get(type);
    if(!pool || !pool->isEnabled())
        return;
    const FrameBufferPtr& frameBuffer = pool->getFrameBuffer();
    if(frameBuffer && !frameBuffer->getTexture()) {
        // nothing can be drawn into it before its first resize: the frame is only taken
        pool->takeFrame();
        return;
    }
    if(pool->hasFrame() || !frameBuffer) {
        if(frameBuffer)
            frameBuffer->bind();
        // Without a new frame the last list stays in place, and a pool without a frame buffer
        // draws it again.
        pool->takeFrame();
        for(const DrawObject& object : pool->getDrawingObjects()) {
            if(object.action) {
                object.action();
            } else if(object.coords) {
                object.state.apply(*pool);
                g_painter->drawCoords(*object.coords, GL_TRIANGLES);
            }
        }
        if(frameBuffer)
            frameBuffer->release();
        if(const TextureAtlasPtr& atlas = pool->getAtlas())
            atlas->flush();
    }
    if(frameBuffer) {
        // The replayed objects leave their own state in the painter, which must not affect drawing
        // the buffer.
        g_painter->resetState();
        if(pool->getOnBeforeDraw())
            pool->getOnBeforeDraw()();
        frameBuffer->draw();
        if(pool->getOnAfterDraw())
            pool->getOnAfterDraw()();
    }
}
