#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "graphics/drawpool/drawpool.h"
#include "graphics/texture/texture.h"

// Owns the five pools, keeps per thread the pool being recorded, offers the recording calls
// every drawing part uses, and replays the pools on the main thread.
class DrawPoolManager
{
public:
    // Main thread: the atlases from "config.ini", then the pools.
    void init();
    void terminate();
    // Without OpenGL: pools without atlases, whose frame buffers hold no names.
    void initPools();

    // Null for LAST and before init.
    DrawPool* get(DrawPoolType type) const { return uint8_t(type) < PoolCount ? m_pools[uint8_t(type)].get() : nullptr; }
    void select(DrawPoolType type) { s_currentType = type; }
    DrawPoolType getCurrentType() const { return s_currentType; }
    DrawPool* getCurrentPool() const { return get(getCurrentType()); }
    bool isValid() const { return getCurrentType() != DrawPoolType::LAST; }

    void addTexturedRect(const Rect& dest, const TexturePtr& texture, const Rect& src, const Color& color = Color::white);
    void addTexturedRect(const Rect& dest, const TexturePtr& texture, const Color& color = Color::white);
    void addFilledRect(const Rect& dest, const Color& color = Color::white);
    void addFilledTriangle(const Point& a, const Point& b, const Point& c, const Color& color = Color::white);
    void addBoundingRect(const Rect& dest, const Color& color = Color::white, uint16_t innerLineWidth = 1);
    void addTexturedCoordsBuffer(const TexturePtr& texture, const CoordsBufferPtr& coords,
                                 const Color& color = Color::white);
    bool isShaderActive() const;

    // "map=<report> | fg=<report>", "disabled" for a pool without an atlas.
    std::string getStats() const;
    // Main thread: the texture's region leaves every atlas that holds it.
    void removeTextureFromAtlas(uint32_t textureId);
    // Main thread: as above, but only the placements given by atlas slot (0 for none) leave; a
    // region the texture was given again since stays.
    void removeAtlasPlacements(uint32_t textureId, const std::array<uint32_t, Texture::AtlasSlots>& placements);

    // Records one frame of a pool on the calling thread; dest, src and color place the pool's
    // frame buffer on the screen.
    void preDraw(DrawPoolType type, const std::function<void()>& f, const std::function<void()>& g = nullptr,
                 const Rect& dest = Rect(), const Rect& src = Rect(), const Color& color = Color::alpha);
    // Main thread: replays every pool.
    void draw();
    void drawPool(DrawPoolType type);

    const Size& getViewportSize() const { return m_viewportSize; }

private:
    static constexpr int PoolCount = 5;

    // The calling thread's pool; null, with one logged error, when it records outside a frame.
    DrawPool* recordingPool() const;
    // The recording pool, or null where there is none or the shape is not drawable.
    DrawPool* poolToDraw(bool drawable) const;

    // The calling thread's pool, read inline: a recorded thing asks it several times. Defined
    // once in the engine library, which is loaded with the program (initial-exec).
    static constinit thread_local DrawPoolType s_currentType __attribute__((tls_model("initial-exec")));

    std::array<std::unique_ptr<DrawPool>, PoolCount> m_pools;
    Size m_viewportSize;
    Matrix3 m_projection;
};

extern DrawPoolManager g_drawPool;
