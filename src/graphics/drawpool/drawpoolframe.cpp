/*
 * Takes a pool through its frame cycle and works out what recording can still reach. resetState
 * starts a recording from the default state, release publishes it unless its hash equals the last
 * one, and takeFrame swaps the published list in for replay on the main thread. Both sides share
 * m_readyObjects under m_readyLock, and m_hasFrame tells that a frame waits. repaint, called also
 * by resize, makes the next frame go out even when nothing in it changed.
 */
#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <limits>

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
                // Layer 0 of this pool exists from the start, so getLayerFrameBuffer returns it
                // without the setSmooth and dropTexture calls it makes on layers it adds itself.
                pool->m_layerFrameBuffers.push_back(std::make_shared<FrameBuffer>());
            }
            break;
        // LIGHT has no frame buffer until resize makes one, and until then release publishes every
        // frame it records.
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
    // A frame still waiting must stay, or takeFrame would swap in an empty list.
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
    // Only state 0 needs resetting, because bindFrameBuffer puts a fresh state in each higher
    // place as it enters it.
    mutableState() = PoolState();
    m_layerCounter = 0;
    m_shaderRefreshDelay = 0;
    m_transformScale = 1.0f;
}

// The shorter of the delays that are not 0 counts: 100 and 50 give 50 ms, 0 and 50 give 50 too.
// With both 0, time alone never brings a refresh.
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
    // 1000 ms back is past the longest delay that create sets, 100, so canRefresh holds at once
    // for a pool with a delay.
    m_refreshStart.store(g_clock.millis() - 1000, std::memory_order_relaxed);
}

void DrawPool::lockReady()
{
    while(m_readyLock.exchange(1, std::memory_order_acquire) != 0) {
        // Waiting threads only read here and try the exchange again once the lock looks free,
        // which keeps them from fighting over its cache line. The lock is not recursive: taking it
        // twice on one thread would spin forever.
        while(m_readyLock.load(std::memory_order_relaxed) != 0)
            _mm_pause();
    }
}

void DrawPool::release()
{
    // It points into a list that is emptied below, so the next recording must not append through
    // it.
    m_tailCoords = nullptr;
    if(m_frameBuffer && m_lastFrameHash == m_frameHash.load(std::memory_order_relaxed) && !canRefresh()) {
        // unchanged: the frame buffer keeps its last picture
        for(auto& list : m_objects)
            list.clear();
        m_flushedObjects.clear();
        // m_refreshStart is left as it was, so the delay keeps running and an unchanged picture is
        // still renewed when it ends.
        return;
    }
    m_refreshStart.store(g_clock.millis(), std::memory_order_relaxed);

    lockReady();
    // An older frame that was never taken is dropped here; replay gets the newest one.
    m_readyObjects.clear();
    m_readyObjects.swap(m_flushedObjects);
    // The flushed objects stay in front, then the lists follow in draw order from 0 to 5, which is
    // the order of replay.
    for(auto& list : m_objects)
        appendMerged(m_readyObjects, list);
    m_hasFrame.store(true, std::memory_order_release);
    unlockReady();
}

bool DrawPool::takeFrame()
{
    // Nothing else clears m_hasFrame, so a frame seen before locking is still there afterwards, at
    // most replaced by a newer one.
    if(!hasFrame())
        return false;
    lockReady();
    m_readyObjects.swap(m_drawingObjects);
    m_hasFrame.store(false, std::memory_order_release);
    unlockReady();
    return true;
}

namespace {

uint64_t packedSize(const Size& size)
{
    // Both sides fit one atomic, so a reader never pairs a new width with an old height. The inner
    // casts stop a negative width from spilling into the height's bits: -1 x -1 becomes all ones,
    // the value m_targetSize starts with.
    return uint64_t(uint32_t(size.width())) | uint64_t(uint32_t(size.height())) << 32;
}

Size unpackedSize(uint64_t packed)
{
    return Size(int32_t(uint32_t(packed)), int32_t(uint32_t(packed >> 32)));
}


} // namespace

void DrawPool::setTargetSize(const Size& size)
{
    if(size.width() >= 0 && size.height() >= 0)
        m_targetSize.store(packedSize(size), std::memory_order_relaxed);
}

std::optional<Rect> DrawPool::getVisibleArea() const
{
    Size target;
    if(m_layerIndex != NoLayer)
        target = m_layerSizes[m_layerIndex];
    else if(m_frameBuffer)
        target = unpackedSize(m_targetSize.load(std::memory_order_relaxed));
    else
        target = g_graphics.getViewportSize();
    if(target.width() < 0 || target.height() < 0)
        return std::nullopt;
    Rect area(0, 0, target.width(), target.height());
    const PoolState& state = currentState();
    if(state.clipRect.isValid())
        area = area.intersection(state.clipRect);
    if(!area.isValid())
        return Rect();
    const Matrix3& m = state.transform;
    if(m.hash() == Matrix3::identity.hash())
        return area;
    if(m.at(0, 2) != 0.0f || m.at(1, 2) != 0.0f || m.at(2, 2) != 1.0f)
        return std::nullopt; // not a plain affine map: nothing is left out
    // target = (a x + c y + e, b x + d y + f), taken back for the area's four corners
    const double a = m.at(0, 0), b = m.at(0, 1), c = m.at(1, 0), d = m.at(1, 1), e = m.at(2, 0), f = m.at(2, 1);
    const double det = a * d - b * c;
    if(!std::isfinite(det) || det == 0.0 || !std::isfinite(e) || !std::isfinite(f))
        return Rect(); // everything collapses onto a line or a point: no pixel is covered
    double minX = HUGE_VAL, minY = HUGE_VAL, maxX = -HUGE_VAL, maxY = -HUGE_VAL;
    // A rotation can make any corner the outermost, so all four are taken back. With a plain scale
    // of 2 and a 100 x 100 target, x = 0 and x = 100 become 0 and 50, and the widened result runs
    // from -1 to 51.
    for(const double x : {double(area.left()), double(area.right()) + 1.0}) {
        for(const double y : {double(area.top()), double(area.bottom()) + 1.0}) {
            const double lx = (d * (x - e) - c * (y - f)) / det;
            const double ly = (a * (y - f) - b * (x - e)) / det;
            minX = std::min(minX, lx), maxX = std::max(maxX, lx);
            minY = std::min(minY, ly), maxY = std::max(maxY, ly);
        }
    }
    const auto limited = [](double v) {
        // A determinant close to 0 gives values beyond int, whose conversion would be undefined,
        // so they are clamped first.
        return int(std::clamp(v, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
    };
    return Rect(Point(limited(std::floor(minX) - 1), limited(std::floor(minY) - 1)),
                Point(limited(std::ceil(maxX) + 1), limited(std::ceil(maxY) + 1)));
}

void DrawPool::resize(const Size& size)
{
    setTargetSize(size);
    if(!m_frameBuffer) {
        m_frameBuffer = std::make_shared<FrameBuffer>();
        m_frameBuffer->setResetStateOnBind(true);
    }
    if(size.width() < 0 || size.height() < 0 || !m_frameBuffer->resize(size))
        return;
    m_frameBuffer->prepare(Rect(), Rect(), Color::alpha, 0);
    // The next recording may hash just like the last one; without this request release could skip
    // it and the resized buffer would not be drawn again.
    repaint();
}
