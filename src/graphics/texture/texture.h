#pragma once

#include <atomic>
#include <cstdint>

#include "foundation/dispatch/clock.h"
#include "foundation/stats/stats.h"
#include "graphics/declarations.h"
#include "graphics/geometry.h"

struct AtlasRegion;

// One OpenGL 2D texture. Made from an image on any thread, it keeps the image and uploads it
// when the main thread first needs it (create); made with a size, it exists at once and must
// be made on the main thread.
class Texture
{
public:
    enum Flag : uint16_t {
        HasMipmaps = 0x01,
        Smooth = 0x02,
        UpsideDown = 0x04,
        Repeat = 0x08,
        Compress = 0x10,
        BuildMipmaps = 0x20,
        AtlasCache = 0x40,
    };
    static constexpr int AtlasSlots = 2; // map atlas, foreground atlas

    Texture();
    explicit Texture(const Size& size);
    Texture(const ImagePtr& image, bool buildMipmaps = false, bool compress = false);
    virtual ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Makes the OpenGL object from the kept image (main thread); nothing without an image.
    virtual void create();
    virtual void buildHardwareMipmaps();
    virtual void setSmooth(bool smooth);
    virtual void setRepeat(bool repeat);
    virtual bool isAnimatedTexture() const { return false; }
    virtual void allowAtlasCache();

    void uploadImage(const ImagePtr& image, bool buildMipmaps, bool compress);
    // Gives its atlas places back, so that it is copied in again from the pixels it holds then
    // (main thread); nothing for a texture that no atlas takes.
    void leaveAtlas();
    // Uploads one level of raw pixels at the texture's size (main thread).
    void uploadPixels(const uint8_t* pixels, int level, int bytesPerPixel, bool compress);
    // Refuses (and logs) sizes beyond the card's maximum; the texture then stays blank.
    bool setupSize(const Size& size);
    void setUpsideDown(bool upsideDown);

    // The main thread names the texture (create, an animated frame shown) while recording threads
    // read the name and the hash for their draw states: each is one atomic value.
    uint32_t getId() const { return m_id.load(std::memory_order_relaxed); }
    uint32_t getUniqueId() const { return m_uniqueId; }
    uint64_t hash() const { return m_hash.load(std::memory_order_relaxed); }
    const Size& getSize() const { return m_size; }
    int getWidth() const { return m_size.width(); }
    int getHeight() const { return m_size.height(); }
    uint16_t getMatrixIndex() const { return m_matrixIndex; }
    int64_t getTime() const { return m_time; }
    void setTime(int64_t time) { m_time = time; }
    uint16_t getFlags() const { return m_flags; }
    bool hasFlag(Flag flag) const { return (m_flags & flag) != 0; }
    bool isSmooth() const { return hasFlag(Smooth); }
    bool isRepeat() const { return hasFlag(Repeat); }
    bool hasMipmaps() const { return hasFlag(HasMipmaps); }
    bool canCacheInAtlas() const { return hasFlag(AtlasCache); }
    const ImagePtr& getImage() const { return m_image; }
    // Cache lookups on several threads at once mark the texture used.
    void markUsed() { m_lastUsed.store(g_clock.millis(), std::memory_order_relaxed); }
    int64_t millisSinceUsed() const { return g_clock.millis() - m_lastUsed.load(std::memory_order_relaxed); }

    // Recording threads read the slots while the main thread places and retires regions.
    AtlasRegion* getAtlasRegion(int slot) const { return m_atlasRegions[slot].load(std::memory_order_acquire); }
    void setAtlasRegion(int slot, AtlasRegion* region) { m_atlasRegions[slot].store(region, std::memory_order_release); }

protected:
    void setFlag(Flag flag, bool on) { m_flags = on ? uint16_t(m_flags | flag) : uint16_t(m_flags & ~flag); }
    // Shows another texture's OpenGL name (an animated texture showing a frame); never deleted here.
    void borrowId(uint32_t id);
    void generateName();
    void bind() const;
    void applyFilters() const;
    void applyWrap() const;

private:
    void setName(uint32_t id, bool owned);

    static std::atomic<uint32_t> s_nextUniqueId;

    uint32_t m_uniqueId;
    std::atomic<AtlasRegion*> m_atlasRegions[AtlasSlots]{nullptr, nullptr};
    int64_t m_time{0};
    std::atomic<uint32_t> m_id{0};
    std::atomic<uint64_t> m_hash{0};
    Size m_size;
    std::atomic<int64_t> m_lastUsed;
    uint16_t m_matrixIndex{0};
    ImagePtr m_image;
    uint16_t m_flags{0};
    bool m_ownsId{true};
    [[no_unique_address]] StatsCounted<Stats::Counted::Texture> m_counted;
};
