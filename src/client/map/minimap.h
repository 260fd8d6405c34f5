#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "client/things/position.h"
#include "foundation/text/color.h"
#include "graphics/declarations.h"
#include "graphics/geometry.h"

class Tile;

enum MinimapTileFlags : uint8_t
{
    MinimapFlagSeen = 1,
    MinimapFlagNotPathable = 2,
    MinimapFlagNotWalkable = 4,
};

// What the minimap remembers of one tile; three bytes, also their order in the file.
struct MinimapTile
{
    uint8_t flags{0};
    uint8_t color{255}; // an 8-bit palette index; 255 when the tile has no colour
    uint8_t speed{10};  // ground speed / 10, rounded up

    bool operator==(const MinimapTile&) const = default;
};
static_assert(sizeof(MinimapTile) == 3, "the tiles are copied to and from the file as stored");

// 64 x 64 remembered tiles of one floor and the picture drawn from them.
class MinimapBlock
{
public:
    static constexpr int Side = 64;
    static constexpr int TileCount = Side * Side;
    static constexpr int ByteCount = TileCount * int(sizeof(MinimapTile));

    MinimapTile& getTile(int x, int y) { return m_tiles[std::size_t(y % Side) * Side + x % Side]; }
    const MinimapTile& getTile(int x, int y) const { return m_tiles[std::size_t(y % Side) * Side + x % Side]; }
    uint8_t* data() { return reinterpret_cast<uint8_t*>(m_tiles.data()); }
    const uint8_t* data() const { return reinterpret_cast<const uint8_t*>(m_tiles.data()); }

    // Rebuilds the picture when a colour changed since the last one.
    void updatePicture();
    // A texture exists only while some tile has a colour.
    const TexturePtr& getTexture() const { return m_texture; }
    const ImagePtr& getImage() const { return m_image; }

    bool mustUpdate() const { return m_mustUpdate; }
    void setMustUpdate() { m_mustUpdate = true; }
    bool wasSeen() const { return m_wasSeen; }
    void markSeen() { m_wasSeen = true; }

private:
    TexturePtr m_texture;
    ImagePtr m_image;
    std::array<MinimapTile, TileCount> m_tiles{};
    bool m_mustUpdate{true};
    bool m_wasSeen{false};
};

using MinimapBlockPtr = std::shared_ptr<MinimapBlock>;

// The remembered tiles of every floor in blocks of 64 x 64, filled from the map as tiles change
// and stored in the ZRMM file. Written on the processing thread; path searches on the worker
// pool read it through getTileInfo, so the block maps are guarded by a spin lock.
class Minimap
{
public:
    static constexpr uint32_t MaxBlockColumns = 1024;

    void init();
    void terminate() { clean(); }
    void clean();

    MinimapBlock& getBlock(const Position& pos);
    bool hasBlock(const Position& pos) const;
    const MinimapTile& getTile(const Position& pos);
    struct TileInfo
    {
        MinimapBlockPtr block;
        MinimapTile tile;
    };
    TileInfo getTileInfo(const Position& pos);
    void updateTile(const Position& pos, const std::shared_ptr<Tile>& tile);
    void draw(const Rect& screenRect, const Position& mapCenter, float scale, const Color& color);

    bool loadImage(const std::string& fileName, const Position& topLeft, float colorFactor);
    bool loadZrmm(const std::string& fileName);
    void saveZrmm(const std::string& fileName);

    // The blocks of a floor, for the file writer and tests; read without the lock on the
    // processing thread.
    std::size_t blockCount(uint8_t z) const { return z < m_floors.size() ? m_floors[z].size() : 0; }

    static uint32_t blockIndex(uint32_t x, uint32_t y) { return (y / MinimapBlock::Side) * MaxBlockColumns + x / MinimapBlock::Side; }

private:
    // Held while the block maps are read or changed from more than one thread.
    class Lock
    {
    public:
        explicit Lock(std::atomic<bool>& flag);
        ~Lock() { m_flag.store(false, std::memory_order_release); }
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        std::atomic<bool>& m_flag;
    };
    using BlockMap = std::unordered_map<uint32_t, MinimapBlockPtr>;

    MinimapBlock& blockLocked(uint8_t z, uint32_t index);
    void readZrmm(const std::string& fileName);
    std::string writeZrmm() const;

    std::vector<BlockMap> m_floors;
    std::atomic<bool> m_lock{false};
};

extern Minimap g_minimap;
