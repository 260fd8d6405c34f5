#include <immintrin.h>

#include "foundation/dispatch/clock.h"
#include "graphics/drawpool/drawpool.h"
#include "graphics/painter/graphics.h"

std::unique_ptr<DrawPool> DrawPool::create(DrawPoolType type)
{
    std::unique_ptr<DrawPool> pool(new DrawPool);
    switch(type) {
        case DrawPoolType::CREATURE_INFORMATION:
        case DrawPoolType::FOREGROUND_MAP:
            pool->m_groupByState = true;
            pool->m_refreshDelay = 2;
            break;
        case DrawPoolType::MAP:
        case DrawPoolType::FOREGROUND:
            pool->m_frameBuffer = std::make_shared<FrameBuffer>();
            pool->m_frameBuffer->setResetStateOnBind(true);
            if(type == DrawPoolType::MAP) {
                pool->m_frameBuffer->setAlphaWriting(false);
                pool->m_frameBuffer->setDisableBlend(true);
            } else {
                pool->m_refreshDelay = 100;
                pool->m_layerFrameBuffers.push_back(std::make_shared<FrameBuffer>());
            }
            break;
        default: break;
    }
    pool->m_refreshStart.store(g_clock.millis(), std::memory_order_relaxed);
    pool->m_type = type;
    return pool;
}

void DrawPool::resetState()
{
    m_coordsByStateHash.clear();
    // The replay took the last published frame and left the one it drew before: its buffers are
    // recorded into again now, still warm, rather than after this frame (a third set of buffers).
    lockReady();
    if(!hasFrame())
        m_readyObjects.clear();
    unlockReady();
    // After a repaint no recorded frame can equal the last one, so it is published even in a
    // pool without a refresh delay (the map).
    m_lastFrameHash = m_frameHash.load(std::memory_order_relaxed);
    m_frameHash.store(0, std::memory_order_relaxed);
    m_lastObjectHash = 0;
    // a frame that ended inside layers or pushes starts clean
    m_stateIndex = 0;
    m_layerIndex = NoLayer;
    m_refusedLayers = 0;
    m_transformStack.clear();
    m_onlyOnceFlags = 0;
    mutableState() = PoolState();
    m_layerCounter = 0;
    m_shaderRefreshDelay = 0;
    m_transformScale = 1.0f;
}

bool DrawPool::canRefresh() const
{
    uint16_t delay = m_refreshDelay;
    if(m_shaderRefreshDelay != 0 && (m_refreshDelay == 0 || m_shaderRefreshDelay < m_refreshDelay))
        delay = m_shaderRefreshDelay;
    if(delay == 0)
        return false;
    return g_clock.millis() - m_refreshStart.load(std::memory_order_relaxed) >= delay;
}

void DrawPool::repaint()
{
    m_frameHash.store(ForcedRepaintHash, std::memory_order_relaxed);
    m_refreshStart.store(g_clock.millis() - 1000, std::memory_order_relaxed);
}

void DrawPool::lockReady()
{
    while(m_readyLock.exchange(1, std::memory_order_acquire) != 0) {
        while(m_readyLock.load(std::memory_order_relaxed) != 0)
            _mm_pause();
    }
}

void DrawPool::release()
{
    m_tailCoords = nullptr;
    if(m_frameBuffer && m_lastFrameHash == m_frameHash.load(std::memory_order_relaxed) && !canRefresh()) {
        // unchanged: the frame buffer keeps its last picture
        for(auto& list : m_objects)
            list.clear();
        m_flushedObjects.clear();
        return;
    }
    m_refreshStart.store(g_clock.millis(), std::memory_order_relaxed);

    lockReady();
    m_readyObjects.clear();
    m_readyObjects.swap(m_flushedObjects);
    for(auto& list : m_objects)
        appendMerged(m_readyObjects, list);
    m_hasFrame.store(true, std::memory_order_release);
    unlockReady();
}

bool DrawPool::takeFrame()
{
    if(!hasFrame())
        return false;
    lockReady();
    m_readyObjects.swap(m_drawingObjects);
    m_hasFrame.store(false, std::memory_order_release);
    unlockReady();
    return true;
}

void DrawPool::resize(const Size& size)
{
    if(!m_frameBuffer) {
        m_frameBuffer = std::make_shared<FrameBuffer>();
        m_frameBuffer->setResetStateOnBind(true);
    }
    if(size.width() < 0 || size.height() < 0 || !m_frameBuffer->resize(size))
        return;
    m_frameBuffer->prepare(Rect(), Rect(), Color::alpha, 0);
    repaint();
}
