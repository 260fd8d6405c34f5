#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <absl/container/flat_hash_map.h>

#include "graphics/drawpool/drawpooltype.h"
#include "graphics/painter/framebuffer.h"
#include "graphics/drawpool/poolstate.h"
#include "graphics/texture/textureatlas.h"

using DrawOrder = uint8_t;

// One of the five pools: recorded on one thread into short lists of draw objects (one per run
// of equal state), handed to the main thread under a spin lock, and replayed there.
class alignas(64) DrawPool
{
public:
    static constexpr int MaxStates = 10;
    static constexpr int OrderLists = 6;
    static constexpr uint8_t NoLayer = 255;
    static constexpr uint64_t ForcedRepaintHash = 1;
    static constexpr uint16_t ShaderRefreshDelay = 50;

    enum OnlyOnceFlag : uint32_t {
        OpacityFlag = 1,
        ClipRectFlag = 2,
        ShaderProgramFlag = 4,
        CompositionModeFlag = 8,
        BlendEquationFlag = 0x10,
    };

    // Set up for its type; frame buffers are made only when there is a graphics device.
    static std::unique_ptr<DrawPool> create(DrawPoolType type);
    ~DrawPool();
    DrawPool(const DrawPool&) = delete;
    DrawPool& operator=(const DrawPool&) = delete;

    // Recording (the pool's recording thread).
    void add(const Color& color, const TexturePtr& texture, const DrawMethod& method,
             const CoordsBuffer* coords = nullptr);
    // add's commonest primitive, a rectangle of a texture's src (a filled one without a texture),
    // without a method to build; an invalid dest or src draws nothing.
    void addTexturedRect(const Rect& dest, const TexturePtr& texture, const Rect& src, const Color& color);
    // add's filled rectangle, as addTexturedRect without a texture.
    void addFilledRect(const Rect& dest, const Color& color);
    void addAction(std::function<void()> action, uint64_t hash = 0);
    void setOpacity(float opacity, bool onlyOnce = false);
    void setClipRect(const Rect& rect, bool onlyOnce = false);
    void setCompositionMode(Fw::CompositionMode mode, bool onlyOnce = false);
    void setShaderProgram(PainterShaderProgram* program, bool onlyOnce = false, std::function<void()> action = nullptr);
    void resetOnlyOnceParameters()
    {
        if(m_onlyOnceFlags != 0)
            restoreOnlyOnceParameters();
    }
    void scale(float factor);
    void translate(float x, float y);
    void rotate(float x, float y, float angle);
    void pushTransformMatrix();
    void popTransformMatrix();
    void setDrawOrder(DrawOrder order) { m_drawOrder = order < OrderLists ? order : OrderLists - 1; }
    DrawOrder getDrawOrder() const { return m_drawOrder; }
    float getScaleFactor() const { return m_scaleFactor; }
    void setScaleFactor(float factor) { m_scaleFactor = factor; }
    // Layers: what is recorded until the matching release goes into a frame buffer of that size.
    void bindFrameBuffer(const Size& size, const Color& color = Color::white);
    void releaseFrameBuffer(const Rect& dest, uint8_t flip = 0);
    void flush();
    bool updateHash(uint64_t hash);

    float getOpacity() const { return currentState().opacity; }
    const Rect& getClipRect() const { return currentState().clipRect; }
    const PoolState& currentState() const { return m_states[m_stateIndex]; }
    // The rectangle of recording coordinates (before the current transform) whose drawing can
    // reach a pixel now: the clip rectangle within the current target (an open layer, the
    // pool's frame buffer, or the screen for a pool drawn onto it), taken back through the
    // transform and widened by a pixel against rounding. Invalid when nothing can be reached;
    // nullopt while the target's size is not known.
    std::optional<Rect> getVisibleArea() const;
    // The current shader draws through a frame buffer of its own.
    bool isShaderActive() const;

    // The frame cycle.
    void resetState();
    void release();
    bool canRefresh() const;
    bool canRepaint() const { return isEnabled() && !hasFrame() && canRefresh(); }
    // Any thread: the next frame of a frame-buffer pool is published whatever its hash.
    void repaint();
    void resize(const Size& size);
    // The size of the pool's frame buffer, told on any thread as soon as it is decided, so that
    // recording can leave out what lies beyond it before the buffer itself is resized.
    void setTargetSize(const Size& size);
    bool hasFrame() const { return m_hasFrame.load(std::memory_order_acquire); }
    // Main thread: swaps the published frame in for replay; false when none was waiting.
    bool takeFrame();
    const std::vector<DrawObject>& getDrawingObjects() const { return m_drawingObjects; }
    uint64_t getFrameHash() const { return m_frameHash.load(std::memory_order_relaxed); }

    DrawPoolType getType() const { return m_type; }
    // The game switches a pool (the light pass) from its own thread while the pool's recording
    // thread and the replay read the switch.
    bool isEnabled() const { return m_enabled.load(std::memory_order_relaxed); }
    void setEnable(bool enabled) { m_enabled.store(enabled, std::memory_order_relaxed); }
    bool isGroupedByState() const { return m_groupByState; }
    uint16_t getRefreshDelay() const { return m_refreshDelay; }
    const FrameBufferPtr& getFrameBuffer() const { return m_frameBuffer; }
    const TextureAtlasPtr& getAtlas() const { return m_atlas; }
    void setAtlas(TextureAtlasPtr atlas) { m_atlas = std::move(atlas); }
    void setOnBeforeDraw(std::function<void()> f) { m_onBeforeDraw = std::move(f); }
    void setOnAfterDraw(std::function<void()> f) { m_onAfterDraw = std::move(f); }
    const std::function<void()>& getOnBeforeDraw() const { return m_onBeforeDraw; }
    const std::function<void()>& getOnAfterDraw() const { return m_onAfterDraw; }
    const FrameBufferPtr& getLayerFrameBuffer(uint8_t index);

private:
    DrawPool() = default;

    // Every change of the current state goes through here, so the cached part of its hash is redone.
    PoolState& mutableState()
    {
        m_baseHashValid = false;
        return m_states[m_stateIndex];
    }
    // The hash of the current state without its colour and texture, kept until the state changes.
    uint64_t baseStateHash();
    // The current state's hash for a primitive of that texture and colour, as its object keeps it.
    uint64_t stateHash(const Texture* texture, const Color& color);
    // The layer of the pool's atlas that holds the texture, src moved to its place there; null
    // while the texture is not placed.
    const Texture* atlasLayer(const Texture* texture, Rect& src) const;
    // The buffer of the object that takes a primitive of this state: the last one of the current
    // draw order when its state is alike (or, grouping by state, any alike), else a new one.
    CoordsBuffer* bufferFor(uint64_t stateHash, const Color& color, const TexturePtr& texture, const Texture* layerTexture);
    // A rectangle primitive, src placed in the atlas (or invalid): hashed, then recorded unless it
    // repeats the previous primitive.
    void recordRect(const Rect& dest, const Rect& src, const Color& color, const TexturePtr& texture,
                    const Texture* layerTexture);
    // Frame-buffer pools: folds the primitive (its source as placed in the atlas) into the frame's
    // hash; false for an exact repeat of the previous one, which is then not drawn again.
    bool updateObjectHash(const DrawMethod& method, const Rect& src, uint64_t stateHash, const CoordsBuffer* coords);
    void restoreOnlyOnceParameters();
    // A new draw object of the current state at the end of the list; returns its buffer.
    CoordsBuffer* openObject(std::vector<DrawObject>& list, uint64_t stateHash, const Color& color,
                             const TexturePtr& texture, const Texture* layerTexture);
    CoordsBufferPtr getCoordsBuffer();
    CoordsBuffer* rememberTail(CoordsBuffer* buffer, uint64_t stateHash)
    {
        m_tailOrder = m_drawOrder;
        m_tailHash = stateHash;
        m_tailCoords = buffer;
        return buffer;
    }
    std::vector<DrawObject>& actionList() { return m_objects[m_type == DrawPoolType::MAP ? 3 : 0]; }
    // Appends a list to another, joining the seam objects when their states hash alike.
    static void appendMerged(std::vector<DrawObject>& to, std::vector<DrawObject>& from);
    void lockReady();
    void unlockReady() { m_readyLock.store(0, std::memory_order_release); }

    std::atomic<bool> m_enabled{true};
    bool m_groupByState{false};
    uint8_t m_layerIndex{NoLayer};
    uint8_t m_refusedLayers{0}; // layer binds refused for depth, whose releases are ignored too
    uint16_t m_refreshDelay{0};
    uint16_t m_shaderRefreshDelay{0};
    uint32_t m_onlyOnceFlags{0};
    uint64_t m_layerCounter{0};

    float m_savedOpacity{1.0f};
    uint32_t m_savedBlendEquation{PoolState::DefaultBlendEquation};
    Fw::CompositionMode m_savedCompositionMode{Fw::CompositionNormal};
    Rect m_savedClipRect;
    PainterShaderProgram* m_savedShaderProgram{nullptr};
    std::function<void()> m_savedShaderAction;

    std::array<PoolState, MaxStates> m_states;
    uint8_t m_stateIndex{0};
    DrawPoolType m_type{DrawPoolType::LAST};
    DrawOrder m_drawOrder{0};

    // Written by repaint from any thread, so relaxed atomics: a lost request costs one delay.
    std::atomic<int64_t> m_refreshStart{0};
    uint64_t m_lastFrameHash{0};
    std::atomic<uint64_t> m_frameHash{0};
    uint64_t m_lastObjectHash{0};
    uint64_t m_baseHash{0};
    bool m_baseHashValid{false};
    // The buffer of the last object of list m_tailOrder, of state m_tailHash, read before the
    // list itself; null once that list's end may have changed.
    DrawOrder m_tailOrder{0};
    uint64_t m_tailHash{0};
    CoordsBuffer* m_tailCoords{nullptr};

    std::vector<Matrix3> m_transformStack;
    std::array<Size, MaxStates> m_layerSizes; // by layer index, while the layer is open
    // width and height of the frame buffer, -1 x -1 until told; set by the thread that resizes it
    std::atomic<uint64_t> m_targetSize{0xffffffffffffffffull};
    std::vector<FrameBufferPtr> m_layerFrameBuffers;
    // Before the object lists: emptied buffers come back here while the lists are destroyed.
    std::vector<std::unique_ptr<CoordsBuffer>> m_freeCoordsBuffers;
    std::array<std::vector<DrawObject>, OrderLists> m_objects;
    std::vector<DrawObject> m_flushedObjects;
    std::vector<DrawObject> m_readyObjects;
    std::vector<DrawObject> m_drawingObjects;
    absl::flat_hash_map<uint64_t, CoordsBuffer*> m_coordsByStateHash;

    float m_scaleFactor{1.0f};
    float m_transformScale{1.0f};
    FrameBufferPtr m_frameBuffer;
    std::function<void()> m_onBeforeDraw;
    std::function<void()> m_onAfterDraw;
    TextureAtlasPtr m_atlas;

    std::atomic<bool> m_hasFrame{false};
    // last, on a cache line of its own: the class is padded to a whole line after it
    alignas(64) std::atomic<uint8_t> m_readyLock{0};
};
