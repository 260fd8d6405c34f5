/*
 * Records primitives as draw objects, each a state plus a coordinate buffer, and joins primitives
 * of equal state into one buffer. A primitive is first placed in the atlas, then hashed by state,
 * then, when the pool has a frame buffer, folded into the frame hash, and last written to the
 * buffer that bufferFor() picks. State setters act on the primitives recorded after them, and
 * their only-once variants end with the next primitive. flush() then moves the per-order lists
 * into one sequence, closing them to later primitives.
 */
#include "graphics/drawpool/drawpool.h"

#include <cmath>

#include "foundation/log/logger.h"
#include "graphics/painter/coordsbuffer.h"
#include "graphics/drawpool/drawhash.h"
#include "graphics/shader/paintershaderprogram.h"
#include "graphics/texture/texture.h"

namespace {

// The recording helpers take the texture by reference, so filled rectangles share this null
// pointer.
const TexturePtr NoTexture;

// src is the method's source, moved where the texture sits in an atlas.
void addGeometry(CoordsBuffer& buffer, const DrawMethod& method, const Rect& src)
{
    switch(method.type) {
        case DrawMethodType::RECT: buffer.addRect(method.dest, src); break;
        case DrawMethodType::TRIANGLE: buffer.addTriangle(method.a, method.b, method.c); break;
        case DrawMethodType::BOUNDING_RECT: buffer.addBoundingRect(method.dest, method.intValue); break;
    }
}

// A rectangle primitive's hash: its place and its source as placed in the atlas. Inline: once
// per recorded rectangle.
[[gnu::always_inline]] inline uint64_t rectObjectHash(uint64_t stateHash, const Rect& dest, const Rect& src)
{
    // An invalid rectangle is left out of the hash, so a filled rectangle is told apart by its
    // state and destination alone.
    if(dest.isValid())
        DrawHash::foldRect(stateHash, dest);
    if(src.isValid())
        DrawHash::foldRect(stateHash, src);
    return stateHash;
}

Matrix3 translation(float x, float y)
{
    return Matrix3(Matrix3::Columns{1, 0, 0, 0, 1, 0, x, y, 1});
}

} // namespace

DrawPool::~DrawPool()
{
    // emptied buffers must find the free list alive
    for(auto& list : m_objects)
        list.clear();
    m_flushedObjects.clear();
    m_readyObjects.clear();
    m_drawingObjects.clear();
}

// inline: once per recorded primitive
inline uint64_t DrawPool::stateHash(const Texture* texture, const Color& color)
{
    // White and a missing texture add nothing, so a plain white primitive has exactly the base
    // hash, which may be 0. Zero is thus a valid state hash and not a mark for "none".
    uint64_t hash = baseStateHash();
    if(color.rgba() != Color::white.rgba())
        DrawHash::combine(hash, color.rgba());
    if(texture)
        DrawHash::combine(hash, texture->hash());
    return hash;
}

[[gnu::always_inline]] inline const Texture* DrawPool::atlasLayer(const Texture* texture, Rect& src) const
{
    if(!texture || !m_atlas)
        return nullptr;
    // Null means the texture is drawn by itself, and src is then untouched. Otherwise src moves
    // into the layer: a source from (0,0) to (31,31) in a region at (64,32) becomes (64,32) to
    // (95,63). The acquire load keeps the reads of the region's place and layer after the check of
    // the flag.
    const AtlasRegion* region = texture->getAtlasRegion(m_atlas->getSlot());
    if(!region || !region->enabled.load(std::memory_order_acquire))
        return nullptr;
    if(src.isValid())
        src.translate(region->x, region->y);
    return region->layerTexture;
}

[[gnu::always_inline]] inline CoordsBuffer* DrawPool::bufferFor(uint64_t stateHash, const Color& color, const TexturePtr& texture,
                                         const Texture* layerTexture)
{
    // The cheapest match comes first: the buffer used last, if both state and draw order are the
    // same. The tail pointer itself must be tested, as a hash of 0 can be real.
    if(m_tailCoords && m_tailHash == stateHash && m_tailOrder == m_drawOrder)
        return m_tailCoords;
    auto& list = m_objects[m_drawOrder];
    // Objects without coordinates never match here, so primitives on either side of one are not
    // joined by this test.
    if(!list.empty() && list.back().coords && list.back().state.hash == stateHash)
        return rememberTail(list.back().coords.get(), stateHash);
    // Grouping may reach back past objects of other states, so it gives up the recorded sequence
    // between states in return for fewer objects.
    if(m_groupByState) {
        if(auto it = m_coordsByStateHash.find(stateHash); it != m_coordsByStateHash.end())
            return it->second;
    }
    return openObject(list, stateHash, color, texture, layerTexture);
}

void DrawPool::add(const Color& color, const TexturePtr& texture, const DrawMethod& method, const CoordsBuffer* coords)
{
    const bool hasCoords = coords && (coords->getVertexCount() > 0 || coords->hasTexCoords());
    // A textured primitive with neither a source nor given geometry draws nothing, yet it still
    // uses up the only-once parameters, as each path through this method does.
    if(texture && !method.src.isValid() && !hasCoords) {
        resetOnlyOnceParameters();
        return;
    }

    Rect src = method.src;
    const Texture* layerTexture = atlasLayer(texture.get(), src);
    // Hashing the layer instead of the texture lets different images on one atlas layer share a
    // state, and so a buffer.
    const uint64_t hash = stateHash(layerTexture ? layerTexture : texture.get(), color);
    // Without a frame buffer no hash is kept and repeats are recorded too; with one, a rectangle
    // or shape equal to the previous primitive is dropped.
    if(!m_frameBuffer || updateObjectHash(method, src, hash, coords)) {
        CoordsBuffer* buffer = bufferFor(hash, color, texture, layerTexture);
        if(coords)
            buffer->append(*coords);
        else
            addGeometry(*buffer, method, src);
    }
    resetOnlyOnceParameters();
}

// The hash and geometry add gives a rectangle method: src invalid for a filled one.
[[gnu::always_inline]] inline void DrawPool::recordRect(const Rect& dest, const Rect& src, const Color& color,
                                                        const TexturePtr& texture, const Texture* layerTexture)
{
    const uint64_t hash = stateHash(layerTexture ? layerTexture : texture.get(), color);
    if(!m_frameBuffer || updateHash(rectObjectHash(hash, dest, src)))
        bufferFor(hash, color, texture, layerTexture)->addRect(dest, src);
}

void DrawPool::addTexturedRect(const Rect& dest, const TexturePtr& texture, const Rect& src, const Color& color)
{
    if(dest.isValid() && src.isValid()) {
        // A copy, because atlasLayer() moves the source and both the hash and the geometry need
        // the moved one.
        Rect placed = src;
        const Texture* layerTexture = atlasLayer(texture.get(), placed);
        recordRect(dest, placed, color, texture, layerTexture);
    }
    resetOnlyOnceParameters();
}

void DrawPool::addFilledRect(const Rect& dest, const Color& color)
{
    if(dest.isValid())
        recordRect(dest, Rect(), color, NoTexture, nullptr);
    resetOnlyOnceParameters();
}

bool DrawPool::isShaderActive() const
{
    const PainterShaderProgram* program = currentState().shaderProgram;
    return program && program->useFramebuffer();
}

CoordsBuffer* DrawPool::openObject(std::vector<DrawObject>& list, uint64_t stateHash, const Color& color,
                                  const TexturePtr& texture, const Texture* layerTexture)
{
    // The state is copied here, so later setters do not reach objects already opened. The hash is
    // stored with it for bufferFor() and appendMerged() to compare.
    DrawObject& object = list.emplace_back(getCoordsBuffer(), currentState());
    object.state.hash = stateHash;
    object.state.color = color;
    if(layerTexture) {
        object.state.textureId = layerTexture->getId();
        object.state.textureMatrixId = layerTexture->getMatrixIndex();
    } else if(texture) {
        // an atlas texture that can never be placed is drawn by its name; others are held
        // so that the replay can create them and offer them to the atlas. The main thread
        // may name the texture meanwhile: the name is read once.
        const uint32_t id = texture->getId();
        if(id != 0 && texture->canCacheInAtlas() && (!m_atlas || !m_atlas->canAdd(*texture))) {
            object.state.textureId = id;
            object.state.textureMatrixId = texture->getMatrixIndex();
        } else {
            // The held reference also keeps the texture alive until the object is gone.
            object.state.texture = texture;
        }
    }
    // The buffer is owned through a shared pointer, so this raw pointer stays good when the list
    // grows and moves its objects. It must be forgotten before the object can be merged away,
    // which flush() sees to.
    CoordsBuffer* buffer = object.coords.get();
    if(m_groupByState)
        m_coordsByStateHash[stateHash] = buffer;
    return rememberTail(buffer, stateHash);
}

uint64_t DrawPool::baseStateHash()
{
    // The cached hash holds only while the state and the layer stay the same; whatever changes
    // either must clear the flag.
    if(m_baseHashValid)
        return m_baseHash;
    const PoolState& state = currentState();
    uint64_t hash = 0;
    // The layer counter goes into the hash so that equal states in different layers are not
    // joined.
    if(m_layerIndex != NoLayer)
        hash = DrawHash::value(m_layerCounter) + 0x9e3779b9ull;

    // Only values that differ from the defaults are folded in, which keeps the common state cheap.
    // The order of the folds is part of the result, because combine() depends on it.
    if(state.blendEquation != PoolState::DefaultBlendEquation)
        DrawHash::combine(hash, DrawHash::value(state.blendEquation));
    if(state.compositionMode != Fw::CompositionNormal)
        DrawHash::combine(hash, DrawHash::value(int32_t(state.compositionMode)));
    if(state.opacity < 1.0f)
        DrawHash::combine(hash, DrawHash::value(state.opacity));
    if(state.clipRect.isValid())
        DrawHash::combine(hash, DrawHash::rect(state.clipRect));
    if(state.shaderProgram)
        DrawHash::combine(hash, state.shaderProgram->getHash());
    if(state.transform.hash() != Matrix3::identity.hash())
        DrawHash::combine(hash, state.transform.hash());
    m_baseHash = hash;
    m_baseHashValid = true;
    return hash;
}

// Returns false only for a repeated primitive without given geometry. Given geometry is recorded
// even when it repeats, though updateHash() then leaves the frame hash as it was.
bool DrawPool::updateObjectHash(const DrawMethod& method, const Rect& src, uint64_t stateHash, const CoordsBuffer* coords)
{
    uint64_t objectHash = stateHash;
    switch(method.type) {
        case DrawMethodType::TRIANGLE:
            // whole corners: a sum of the coordinates would let different triangles collide
            for(const Point* p : {&method.a, &method.b, &method.c})
                DrawHash::combine(objectHash, DrawHash::point(*p));
            break;
        case DrawMethodType::BOUNDING_RECT:
            if(method.intValue != 0)
                DrawHash::combine(objectHash, DrawHash::value(method.intValue));
            // the outline's place and size matter as much as its width
            if(method.dest.isValid())
                DrawHash::combine(objectHash, DrawHash::rect(method.dest));
            break;
        case DrawMethodType::RECT: objectHash = rectObjectHash(objectHash, method.dest, src); break;
    }
    if(coords) {
        // given geometry (a cached text) changes the picture as much as a rectangle does
        const auto& vertices = coords->vertices();
        DrawHash::combine(objectHash, DrawHash::bytes(vertices.data(), vertices.size() * sizeof(float)));
    } else if(objectHash == m_lastObjectHash) {
        return false; // an exact repeat of the previous primitive
    }
    updateHash(objectHash);
    return true;
}

bool DrawPool::updateHash(uint64_t hash)
{
    // Only the directly preceding hash is compared: A, A folds once, while A, B, A folds three
    // times.
    if(hash == m_lastObjectHash)
        return false;
    m_lastObjectHash = hash;
    // The separate load and store are not one atomic step, so only one thread at a time may record
    // into a pool; others can still read the value without a data race.
    uint64_t frameHash = m_frameHash.load(std::memory_order_relaxed);
    DrawHash::combine(frameHash, hash);
    m_frameHash.store(frameHash, std::memory_order_relaxed);
    return true;
}

// A hash of 0 keeps the action out of the frame hash, so a change in what it draws does not show
// there.
void DrawPool::addAction(std::function<void()> action, uint64_t hash)
{
    actionList().emplace_back(std::move(action));
    // Dropping the tail stops the next primitive from taking the shortcut into a buffer opened
    // before the action.
    m_tailCoords = nullptr;
    if(m_frameBuffer && hash != 0 && hash != m_lastObjectHash)
        updateHash(hash);
}

CoordsBufferPtr DrawPool::getCoordsBuffer()
{
    CoordsBuffer* buffer;
    if(!m_freeCoordsBuffers.empty()) {
        buffer = m_freeCoordsBuffers.back().release();
        m_freeCoordsBuffers.pop_back();
    } else {
        buffer = new CoordsBuffer;
    }
    // The deleter recycles instead of freeing: while the pool is enabled, the emptied buffer goes
    // back to the free list, and otherwise it is deleted. It captures the pool, so no buffer may
    // outlive it.
    return CoordsBufferPtr(buffer, [this](CoordsBuffer* b) {
        if(!isEnabled()) {
            delete b;
            return;
        }
        b->clear();
        m_freeCoordsBuffers.emplace_back(b);
    });
}

void DrawPool::setOpacity(float opacity, bool onlyOnce)
{
    // Only the first only-once call saves the old value. With opacity 1.0, only-once calls for 0.5
    // and then 0.3 draw at 0.3 and restore 1.0. A lasting change made in between is undone by the
    // restore as well.
    if(onlyOnce && !(m_onlyOnceFlags & OpacityFlag)) {
        m_savedOpacity = currentState().opacity;
        m_onlyOnceFlags |= OpacityFlag;
    }
    mutableState().opacity = opacity;
}

void DrawPool::setClipRect(const Rect& rect, bool onlyOnce)
{
    // An invalid rectangle means no clipping for the state hash, and it is saved and restored like
    // any other value.
    if(onlyOnce && !(m_onlyOnceFlags & ClipRectFlag)) {
        m_savedClipRect = currentState().clipRect;
        m_onlyOnceFlags |= ClipRectFlag;
    }
    mutableState().clipRect = rect;
}

void DrawPool::setCompositionMode(Fw::CompositionMode mode, bool onlyOnce)
{
    if(onlyOnce && !(m_onlyOnceFlags & CompositionModeFlag)) {
        m_savedCompositionMode = currentState().compositionMode;
        m_onlyOnceFlags |= CompositionModeFlag;
    }
    mutableState().compositionMode = mode;
}

void DrawPool::setShaderProgram(PainterShaderProgram* program, bool onlyOnce, std::function<void()> action)
{
    PoolState& state = mutableState();
    PainterShaderProgram* replaceColor = g_painter ? g_painter->getReplaceColorShader() : nullptr;
    // While the replace-color shader is set, further calls are ignored, even those that pass null.
    // restoreOnlyOnceParameters() writes the state directly and so is not held up by this.
    if(replaceColor && state.shaderProgram == replaceColor)
        return;
    if(onlyOnce && !(m_onlyOnceFlags & ShaderProgramFlag)) {
        m_savedShaderProgram = state.shaderProgram;
        // The action belongs to its program, so the two are saved, replaced and cleared together.
        m_savedShaderAction = state.shaderAction;
        m_onlyOnceFlags |= ShaderProgramFlag;
    }
    if(program) {
        // Any program but the replace-color one restarts the refresh delay.
        if(program != replaceColor)
            m_shaderRefreshDelay = ShaderRefreshDelay;
        state.shaderProgram = program;
        state.shaderAction = std::move(action);
    } else {
        state.shaderProgram = nullptr;
        state.shaderAction = nullptr;
    }
}

// Puts back just the values whose flags are set, then clears the flags so that the next only-once
// call saves afresh.
void DrawPool::restoreOnlyOnceParameters()
{
    PoolState& state = mutableState();
    if(m_onlyOnceFlags & OpacityFlag)
        state.opacity = m_savedOpacity;
    if(m_onlyOnceFlags & BlendEquationFlag)
        state.blendEquation = m_savedBlendEquation;
    if(m_onlyOnceFlags & ClipRectFlag)
        state.clipRect = m_savedClipRect;
    if(m_onlyOnceFlags & CompositionModeFlag)
        state.compositionMode = m_savedCompositionMode;
    if(m_onlyOnceFlags & ShaderProgramFlag) {
        state.shaderProgram = m_savedShaderProgram;
        state.shaderAction = m_savedShaderAction;
    }
    m_onlyOnceFlags = 0;
}

void DrawPool::scale(float factor)
{
    // The factor is compared with the one last given here, not with the matrix. A new factor
    // replaces the whole transform, dropping earlier translations and rotations; an equal one
    // leaves them in place.
    if(factor == m_transformScale)
        return;
    m_transformScale = factor;
    mutableState().transform = Matrix3(Matrix3::Columns{factor, 0, 0, 0, factor, 0, 0, 0, 1});
}

void DrawPool::translate(float x, float y)
{
    PoolState& state = mutableState();
    // Multiplying from the left applies the move after the transform so far: under a scale of 2,
    // translate(10, 0) takes the point (3, 0) to (16, 0), not (26, 0).
    state.transform = translation(x, y) * state.transform;
}

void DrawPool::rotate(float x, float y, float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    const Matrix3 rotation(Matrix3::Columns{c, s, 0, -s, c, 0, 0, 0, 1});
    PoolState& state = mutableState();
    // Read from the right: the pivot moves to the origin, the turn is made, and the pivot moves
    // back, so (x, y) stays put. The angle is in radians: a quarter turn about (16,16) takes
    // (17,16) to (16,17).
    state.transform = translation(x, y) * rotation * translation(-x, -y) * state.transform;
}

void DrawPool::pushTransformMatrix()
{
    // Pushing saves a copy and leaves the current transform in force, so what follows builds on
    // it.
    m_transformStack.push_back(currentState().transform);
}

void DrawPool::popTransformMatrix()
{
    if(m_transformStack.empty()) {
        g_logger.error("Draw pool: a transform was popped without a push");
        return;
    }
    mutableState().transform = m_transformStack.back();
    m_transformStack.pop_back();
}

void DrawPool::flush()
{
    // Both shortcuts point into buffers that the merge below may hand back to the free list, so
    // they are forgotten first.
    m_coordsByStateHash.clear();
    m_tailCoords = nullptr;
    // Lists are taken in draw order, and everything recorded after this call lands behind them,
    // whatever its order.
    for(auto& list : m_objects)
        appendMerged(m_flushedObjects, list);
}

void DrawPool::appendMerged(std::vector<DrawObject>& to, std::vector<DrawObject>& from)
{
    if(from.empty())
        return;
    auto first = from.begin();
    // Only the seam needs a check, as neighbours within a list were compared while recording. For
    // example, states A, B followed by B, C become A, B, C, with the second B's vertices added to
    // the first.
    if(!to.empty() && first->coords && to.back().coords && first->state.hash == to.back().state.hash) {
        to.back().coords->append(*first->coords);
        ++first;
    }
    // An empty target takes over the whole storage without moving single objects.
    if(to.empty() && first == from.begin())
        to.swap(from);
    else
        to.insert(to.end(), std::make_move_iterator(first), std::make_move_iterator(from.end()));
    // Destroys the moved-from objects and the one merged at the seam, whose buffer is released
    // here.
    from.clear();
}
