/*
 * Records drawing into nested layers. A bind steps to a fresh state and records an action that
 * binds the layer's buffer at replay; the matching release steps back and records one that draws
 * that buffer with the outer state. Binds and releases must come in pairs, since m_stateIndex and
 * m_layerIndex move together.
 */
#include "foundation/log/logger.h"
#include "graphics/drawpool/drawhash.h"
#include "graphics/drawpool/drawpool.h"

void DrawPool::bindFrameBuffer(const Size& size, const Color& color)
{
    // one state per open layer: deeper nesting would run past the states
    if(m_refusedLayers > 0 || m_stateIndex + 1 >= MaxStates) {
        g_logger.errorFormatted("Draw pool: layers nest deeper than {} levels", MaxStates - 1);
        ++m_refusedLayers;
        return;
    }
    // From NoLayer, 255, this wraps to 0, the first layer; the decrement in releaseFrameBuffer
    // wraps back the same way.
    ++m_layerIndex;
    ++m_layerCounter;
    m_layerSizes[m_layerIndex] = size;
    // m_stateIndex has not moved yet, so the colour goes to the outer state, the one applied when
    // the layer is drawn.
    if(color.rgba() != Color::white.rgba())
        mutableState().color = color;
    ++m_stateIndex;
    mutableState() = PoolState();

    // The index is captured by value, because m_layerIndex will have moved on by the time of
    // replay.
    addAction([this, size, index = m_layerIndex] {
        PoolState().apply(*this);
        const FrameBufferPtr& layer = getLayerFrameBuffer(index);
        layer->resize(size);
        layer->bind();
    });
}

void DrawPool::releaseFrameBuffer(const Rect& dest, uint8_t flip)
{
    if(m_refusedLayers > 0) {
        --m_refusedLayers;
        return;
    }
    if(m_layerIndex == NoLayer) {
        g_logger.error("Draw pool: a layer was released without being bound");
        return;
    }
    --m_stateIndex;
    m_baseHashValid = false; // the outer state, outside this layer
    addAction([this, dest, flip, index = m_layerIndex, state = currentState()] {
        const FrameBufferPtr& layer = getLayerFrameBuffer(index);
        layer->release();
        state.apply(*this);
        layer->prepare(dest, Rect(), Color::alpha, flip);
        layer->draw();
    });
    if(m_frameBuffer && !dest.isNull())
        updateHash(DrawHash::rect(dest));
    --m_layerIndex;
}

const FrameBufferPtr& DrawPool::getLayerFrameBuffer(uint8_t index)
{
    while(index >= m_layerFrameBuffers.size()) {
        auto layer = std::make_shared<FrameBuffer>();
        layer->setSmooth(false);
        layer->dropTexture();
        m_layerFrameBuffers.push_back(std::move(layer));
    }
    return m_layerFrameBuffers[index];
}
