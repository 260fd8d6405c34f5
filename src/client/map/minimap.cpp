/*
 * Remembers the map as blocks of small tile records per floor and draws them as textures.
 * updateTile and loadImage write the records and mark a block for redrawing; draw rebuilds the
 * picture of a marked block only when it comes into view. init has to run first, since until then
 * there are no floors and both writers store nothing. Lookups that may create a block take the
 * spin lock, and blockLocked expects it already held.
 */
#include "client/map/minimap.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "client/game/gameconfig.h"
#include "client/things/tile/tile.h"
#include "client/map/minimaptiles.h"
#include "foundation/log/logger.h"
#include "foundation/text/exception.h"
#include "graphics/drawpool/drawpoolmanager.h"
#include "graphics/image/image.h"
#include "graphics/texture/texture.h"

namespace {

const MinimapTile DefaultTile{};

void pauseSpin()
{
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#else
    std::this_thread::yield();
#endif
}

// The 6 x 6 x 6 colour cube of the 8-bit palette.
uint8_t paletteIndex(int r, int g, int b)
{
    // The clamp matters once a colour factor pushes a channel past 255. The colour (51, 0, 204)
    // gives levels 1, 0 and 4, thus index 1 * 36 + 0 * 6 + 4 = 40.
    const auto level = [](int v) { return std::clamp(v, 0, 255) / 51; };
    return static_cast<uint8_t>((level(r) * 6 + level(g)) * 6 + level(b));
}

} // namespace

Minimap::Lock::Lock(std::atomic<bool>& flag) : m_flag(flag)
{
    // exchange returns the old value, so false means this thread now holds the lock. It is not
    // recursive: taking it twice on one thread spins forever.
    while(m_flag.exchange(true, std::memory_order_acquire))
        pauseSpin();
}

void MinimapBlock::updatePicture()
{
    m_image = std::make_shared<Image>(Size(Side, Side));
    bool coloured = false;
    uint8_t* pixel = m_image->getPixelData();
    for(const MinimapTile& tile : m_tiles) {
        const int c = tile.color;
        if(c == 255) {
            pixel[0] = pixel[1] = pixel[2] = 0;
            pixel[3] = 255;
        } else if(c >= 1 && c <= 215) {
            // Undoes paletteIndex: 40 gives 40 / 36 = 1, 40 / 6 % 6 = 0 and 40 % 6 = 4, so the
            // pixel is (51, 0, 204).
            pixel[0] = uint8_t(c / 36 % 6 * 51);
            pixel[1] = uint8_t(c / 6 % 6 * 51);
            pixel[2] = uint8_t(c % 6 * 51);
            pixel[3] = 255;
        } else {
            pixel[0] = pixel[1] = pixel[2] = pixel[3] = 0;
        }
        // Only 255 counts as no colour here; a block holding nothing else drops its texture, and
        // draw then leaves the background showing.
        coloured = coloured || c != 255;
        pixel += 4;
    }
    if(coloured)
        m_texture = std::make_shared<Texture>(m_image, true);
    else
        m_texture.reset();
    m_mustUpdate = false;
}

void Minimap::init()
{
    Lock lock(m_lock);
    // One floor more than the highest z, as z 0 counts too; blocks held before are dropped.
    m_floors.assign(std::size_t(g_gameConfig.getMapMaxZ()) + 1, BlockMap());
}

void Minimap::clean()
{
    Lock lock(m_lock);
    for(BlockMap& floor : m_floors)
        floor.clear();
}

MinimapBlock& Minimap::blockLocked(uint8_t z, uint32_t index)
{
    // The caller holds m_lock and has checked z, since this indexing does not. A missing index is
    // inserted as null and filled below.
    MinimapBlockPtr& block = m_floors[z][index];
    if(!block)
        block = std::make_shared<MinimapBlock>();
    return *block;
}

MinimapBlock& Minimap::getBlock(const Position& pos)
{
    // The lock covers the lookup alone. The block lives on the heap, so the reference survives
    // growth of the map but does not keep the block through clean.
    Lock lock(m_lock);
    return blockLocked(pos.z, blockIndex(pos.x, pos.y));
}

bool Minimap::hasBlock(const Position& pos) const
{
    return pos.z < m_floors.size() && m_floors[pos.z].contains(blockIndex(pos.x, pos.y));
}

// One lookup, without the lock: the block maps change on the processing thread alone, which is
// where this is read (the workers read through getTileInfo).
const MinimapTile& Minimap::getTile(const Position& pos)
{
    if(pos.z >= m_floors.size())
        return DefaultTile;
    const auto it = m_floors[pos.z].find(blockIndex(pos.x, pos.y));
    if(it == m_floors[pos.z].end())
        return DefaultTile;
    if(!it->second) [[unlikely]]
        return getBlock(pos).getTile(pos.x, pos.y);
    return it->second->getTile(pos.x, pos.y);
}

Minimap::TileInfo Minimap::getTileInfo(const Position& pos)
{
    Lock lock(m_lock);
    if(pos.z >= m_floors.size())
        return {};
    const auto it = m_floors[pos.z].find(blockIndex(pos.x, pos.y));
    // An unknown place gives a null block with a default tile; a known one gives a copy of the
    // tile and a share of the block, which then outlives clean.
    if(it == m_floors[pos.z].end() || !it->second)
        return {};
    return {it->second, it->second->getTile(pos.x, pos.y)};
}

void Minimap::updateTile(const Position& pos, const std::shared_ptr<Tile>& tile)
{
    if(pos.z >= m_floors.size())
        return;
    const MinimapTile remembered = minimapTileOf(tile.get());
    MinimapBlock& block = getBlock(pos);
    MinimapTile& stored = block.getTile(pos.x, pos.y);
    // Speed and flags do not show in the picture, so they alone cause no redraw.
    if(stored.color != remembered.color)
        block.setMustUpdate();
    stored = remembered;
    // Makes writeZrmm save the block, even when the tile was null.
    block.markSeen();
}

void Minimap::draw(const Rect& screenRect, const Position& mapCenter, float scale, const Color& color)
{
    DrawPool* pool = g_drawPool.getCurrentPool();
    if(!screenRect.isValid() || !pool)
        return;
    const Rect oldClip = pool->getClipRect();
    pool->setClipRect(screenRect);
    g_drawPool.addFilledRect(screenRect, color);

    const float blockSize = scale * MinimapBlock::Side;
    const bool centerOnMap = mapCenter.x < 65535 && mapCenter.y < 65535 && mapCenter.z < m_floors.size();
    // With blocks wider than one pixel, each step of the walk moves on by at least a pixel, so it
    // ends.
    if(blockSize > 1 && centerOnMap) {
        // Screen coordinates in double: at the largest zooms a block is wider than an int can
        // count, and an int that wrapped would keep the walk from ever passing the rectangle.
        const double s = scale, f = blockSize;
        const int rows = int(std::ceil(screenRect.height() / scale));
        const int topTile = mapCenter.y - (rows - 1) / 2;
        // Centre y 1000 with 100 rows gives top tile 951 and offset 55, so the walk starts at map
        // row 896. For a negative top tile the offset is negative too: -39 starts at 0.
        const int topOffset = topTile % MinimapBlock::Side;
        double screenY = screenRect.top() -
                         std::trunc((screenRect.top() + std::trunc(rows * s) - screenRect.bottom() - 1) * 0.5) -
                         std::trunc(topOffset * s);
        const int cols = int(screenRect.width() / scale);
        const int leftTile = mapCenter.x - (cols - 1) / 2;
        const int leftOffset = leftTile % MinimapBlock::Side;
        const double firstScreenX =
            screenRect.left() - std::trunc((screenRect.left() + std::trunc(cols * s) - screenRect.right() - 1) * 0.5) -
            std::trunc(leftOffset * s);
        // A block whose rectangle has no int coordinates, or no int width, is not drawn (a zoom of
        // 25 steps or more): a block left of the screen may end within it and still be 2^31 wide.
        const auto fits = [f](double at) {
            return f <= std::numeric_limits<int>::max() && at >= std::numeric_limits<int>::min() &&
                   at + f <= std::numeric_limits<int>::max();
        };

        // At f = 70.4 blocks start at 0, 70 and 140: truncating each step keeps them on whole
        // pixels, matching the int(f) width drawn.
        for(int y = topTile - topOffset; screenY < screenRect.bottom();
            y += MinimapBlock::Side, screenY = std::trunc(screenY + f)) {
            double screenX = firstScreenX;
            for(int x = leftTile - leftOffset; screenX < screenRect.right();
                x += MinimapBlock::Side, screenX = std::trunc(screenX + f)) {
                if(x < 0 || y < 0 || x > 65535 || y > 65535 || !fits(screenX) || !fits(screenY))
                    continue;
                const Position blockPos(uint16_t(x), uint16_t(y), mapCenter.z);
                // Asked first because getBlock would create a block for each empty place drawn.
                if(!hasBlock(blockPos))
                    continue;
                MinimapBlock& block = getBlock(blockPos);
                if(block.mustUpdate())
                    block.updatePicture();
                if(block.getTexture())
                    g_drawPool.addTexturedRect(Rect(int(screenX), int(screenY), int(f), int(f)), block.getTexture(),
                                               Rect(0, 0, MinimapBlock::Side, MinimapBlock::Side));
            }
        }
    }
    pool->setClipRect(oldClip);
}

bool Minimap::loadImage(const std::string& fileName, const Position& topLeft, float colorFactor)
{
    if(colorFactor <= 0.01f)
        colorFactor = 1.0f;
    const uint8_t water = paletteIndex(0x33, 0x00, 0xcc);
    try {
        const ImagePtr image = Image::load(fileName);
        if(!image)
            throw stdext::exception("unable to load image '{}'", fileName);
        const Size size = image->getSize();
        const int bpp = image->getBpp();
        for(int y = 0; y < size.height(); ++y) {
            for(int x = 0; x < size.width(); ++x) {
                const uint8_t* p = image->getPixel(x, y);
                const uint8_t alpha = bpp == 4 ? p[3] : 255;
                const uint8_t c = paletteIndex(int(p[0] * colorFactor), int(p[1] * colorFactor), int(p[2] * colorFactor));
                // A skipped pixel leaves the remembered tile as it was. The water test sees the
                // colour after the factor was applied.
                if(c == water || alpha == 0)
                    continue;
                // Pixels past the edge of the map would land in another row's block.
                const int64_t mapX = int64_t(topLeft.x) + x;
                const int64_t mapY = int64_t(topLeft.y) + y;
                if(mapX >= 65535 || mapY >= 65535 || topLeft.z >= m_floors.size())
                    continue;
                Lock lock(m_lock);
                // blockLocked, since getBlock would wait for the lock held here.
                MinimapBlock& block = blockLocked(topLeft.z, blockIndex(uint32_t(mapX), uint32_t(mapY)));
                MinimapTile& tile = block.getTile(int(mapX), int(mapY));
                if(tile.flags & MinimapFlagSeen)
                    continue; // what the player saw wins over the picture
                tile.color = c;
                tile.flags = 0;
                // The block is not marked seen, so writeZrmm leaves out blocks known from pictures
                // alone.
                block.setMustUpdate();
            }
        }
    } catch(const std::exception& e) {
        g_logger.errorFormatted("Failed to load ZRMM minimap: {}", e.what());
        return false;
    }
    return true;
}
