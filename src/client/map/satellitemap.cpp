/*
 * Finds chunk files by their names, indexes them by floor and level of detail, and draws those
 * that reach into a rectangle. scan turns a directory listing into m_scanned, loadFloors moves the
 * wanted floors from there into a chunk map and its index, and drawFloor walks the index and loads
 * a picture when it first comes into view. Satellite and minimap chunks have separate maps but
 * share the loading and drawing code. Map and index are filled and cleared together, so each
 * indexed key has its entry. Until chunks have been indexed, drawing does nothing.
 */
#include "client/map/satellitemap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <limits>

#include "client/game/gameconfig.h"
#include "client/map/satellitechunk.h"
#include "foundation/log/logger.h"
#include "foundation/resources/resourcemanager.h"
#include "graphics/drawpool/drawpoolmanager.h"
#include "graphics/image/image.h"
#include "graphics/texture/texture.h"

namespace {

constexpr int Levels[] = {16, 32, 64};
constexpr int ChunkSide = 512;
constexpr int TilesPerUnit = 32;
constexpr int MaxFloor = 15;
const Color SeaColor(0.15294118f, 0.29803923f, 0.64705884f);

// Levels stay below 100, so floor and level cannot run into each other: floor 7 at level 32 gives
// 732.
uint32_t indexKey(int z, int lod) { return uint32_t(z * 100 + lod); }

bool isLevel(int lod) { return lod == 16 || lod == 32 || lod == 64; }

} // namespace

int SatelliteMap::loadDirectory(const std::string& dir)
{
    // Also forgets the last directory, so naming the same one again lists its files anew and drops
    // the loaded textures. loadFloors alone would reuse the earlier listing.
    clear();
    return loadFloors(dir, 0, MaxFloor);
}

void SatelliteMap::clear()
{
    m_satelliteChunks.clear();
    m_satelliteIndex.clear();
    m_minimapChunks.clear();
    m_minimapIndex.clear();
    m_scanned.clear();
    m_lastDirectory.clear();
}

void SatelliteMap::scan(const std::string& dir)
{
    // The listing is kept per directory: files added later are not seen until clear() or a scan of
    // another directory.
    if(dir == m_lastDirectory)
        return;
    m_scanned.clear();
    m_lastDirectory = dir;
    for(const std::string& name : g_resources.listDirectoryFiles(dir)) {
        if(name.size() < 9 || name.find(".bmp.lzma") == std::string::npos)
            continue;
        char kind[16] = {};
        ScannedChunk chunk;
        ChunkKey& k = chunk.key;
        // "satellite-32-1000-1001-7-" gives level 32, x 1000, y 1001 and floor 7. The width of 15
        // leaves room for the terminator in the 16-byte buffer, and a result other than 5 means
        // that a field did not parse.
        if(std::sscanf(name.c_str(), "%15[a-z]-%d-%d-%d-%d-", kind, &k.lod, &k.x, &k.y, &k.z) != 5)
            continue;
        const std::string word = kind;
        if((word != "satellite" && word != "minimap") || !isLevel(k.lod) || k.z < 0 || k.z > MaxFloor)
            continue;
        chunk.path = dir + "/" + name;
        chunk.isSatellite = word == "satellite";
        m_scanned.push_back(std::move(chunk));
    }
    g_logger.debug(fmt::format("SatelliteMap: scanned {} chunk files from '{}'", m_scanned.size(), dir));
}

int SatelliteMap::loadFloors(const std::string& dir, int firstFloor, int lastFloor)
{
    // Must come before scan, which overwrites m_lastDirectory. For the same directory the chunks
    // stay, so floors can be added range by range without losing loaded textures.
    if(dir != m_lastDirectory) {
        m_satelliteChunks.clear();
        m_satelliteIndex.clear();
        m_minimapChunks.clear();
        m_minimapIndex.clear();
    }
    scan(dir);
    int count = 0;
    for(const ScannedChunk& chunk : m_scanned) {
        if(chunk.key.z < firstFloor || chunk.key.z > lastFloor)
            continue;
        ChunkMap& chunks = chunk.isSatellite ? m_satelliteChunks : m_minimapChunks;
        ChunkIndex& index = chunk.isSatellite ? m_satelliteIndex : m_minimapIndex;
        // A key already present, from an earlier call or a second file with the same numbers,
        // keeps its first entry and texture. Skipping it here also keeps it from being indexed,
        // and so drawn, twice.
        if(!chunks.try_emplace(chunk.key, ChunkEntry{chunk.path, nullptr, false}).second)
            continue;
        index[indexKey(chunk.key.z, chunk.key.lod)].push_back(chunk.key);
        ++count;
    }
    if(count > 0)
        g_logger.debug(fmt::format("SatelliteMap: indexed {} chunks (floors {}-{}) from '{}'", count, firstFloor,
                                   lastFloor, dir));
    return count;
}

bool SatelliteMap::hasLevels(const ChunkIndex& index, int z)
{
    // No chunk lies outside the floors a scan takes (and such a floor would overflow its key).
    if(z < 0 || z > MaxFloor)
        return false;
    // Finding the key is enough: loadFloors creates a list only when it appends to it, so no
    // indexed list is empty.
    for(const int lod : Levels)
        if(index.contains(indexKey(z, lod)))
            return true;
    return false;
}

// One satellite chunk on any floor from z down to the sea floor is enough, matching the floors
// that draw walks through. With a sea floor of 7, z = 5 asks floors 5, 6 and 7, and z = 8 is
// refused at once.
bool SatelliteMap::hasChunksForView(int z) const
{
    const int seaFloor = g_gameConfig.getMapSeaFloor();
    if(z > seaFloor)
        return false;
    for(int floor = std::max(z, 0); floor <= seaFloor; ++floor)
        if(hasChunksForFloor(floor))
            return true;
    return false;
}

// Scale 4 is 0.25 tiles per pixel and gives 32 then 16; scale 1 gives 64 then 32; scale 0.5 gives
// 64 alone. The finer level is drawn over the coarser one, which still shows where a finer chunk
// is missing.
std::vector<int> SatelliteMap::levelsFor(float scale)
{
    const float tilesPerPixel = 1.0f / scale;
    if(tilesPerPixel <= 0.5f)
        return {32, 16};
    if(tilesPerPixel <= 1.0f)
        return {64, 32};
    return {64};
}

// Each failure ends in a null texture, which drawFloor remembers. The exception from reading is
// caught here so that an unreadable file does not break off the drawing.
TexturePtr SatelliteMap::loadChunk(const std::string& path)
{
    std::string file;
    try {
        file = g_resources.readFileContents(path);
    } catch(const std::exception& e) {
        g_logger.warning(fmt::format("SatelliteMap: cannot read '{}': {}", path, e.what()));
        return nullptr;
    }
    const std::string bmp = satellitechunk::decodeLzma(file);
    if(bmp.empty())
        return nullptr;
    const ImagePtr image = satellitechunk::decodeBmp(bmp);
    if(!image)
        return nullptr;
    // drawFloor takes a fixed 512x512 source rectangle from each texture, so a picture of another
    // size would not match it.
    if(image->getWidth() != ChunkSide || image->getHeight() != ChunkSide) {
        g_logger.error(fmt::format("SatelliteMap: chunk '{}' has unexpected size {}x{} (expected 512x512), skipping",
                                   path, image->getWidth(), image->getHeight()));
        return nullptr;
    }
    return std::make_shared<Texture>(image, false, false);
}

void SatelliteMap::drawFloor(ChunkMap& chunks, const ChunkIndex& index, int z, int lod, const Rect& rect,
                             const Position& centre, float scale, const char* failure)
{
    const auto keys = index.find(indexKey(z, lod));
    if(keys == index.end())
        return;
    const int cx = (rect.left() + rect.right()) / 2, cy = (rect.top() + rect.bottom()) / 2;
    // A chunk spans lod * 16 tiles: level 32 covers 512 tiles, or 1024 pixels at scale 2. Rounding
    // the size up while origins are rounded down lets neighbours overlap by a pixel rather than
    // leave a gap.
    const float size = std::ceil(float(lod * 16) * scale);
    // Chunk origins come from file names and the scale from the widget's zoom: either can put a
    // chunk where no int reaches, and such a chunk is not drawn.
    // The size too: a chunk starting far left of the rectangle may end within it.
    const auto fits = [size](float at) {
        return size < float(std::numeric_limits<int>::max()) && at >= float(std::numeric_limits<int>::min()) &&
               at + size < float(std::numeric_limits<int>::max());
    };
    for(const ChunkKey& key : keys->second) {
        // Chunk x counts units of 32 tiles: x 1000 starts at tile 32000, so with the centre at
        // 32100, scale 2 and cx 400 the left edge is 200. The product is taken in 64 bits because
        // x comes from a file name and could overflow an int.
        const float left = std::floor(float(int64_t(key.x) * TilesPerUnit - centre.x) * scale + float(cx));
        const float top = std::floor(float(int64_t(key.y) * TilesPerUnit - centre.y) * scale + float(cy));
        if(!fits(left) || !fits(top))
            continue;
        const Rect dest{int(left), int(top), int(size), int(size)};
        if(!dest.intersects(rect))
            continue;
        ChunkEntry& entry = chunks[key];
        // A failed load is marked, so a broken file is read and reported once rather than on every
        // frame.
        if(!entry.texture && !entry.failed) {
            entry.texture = loadChunk(entry.path);
            if(!entry.texture) {
                entry.failed = true;
                g_logger.warning(fmt::format(fmt::runtime(failure), entry.path));
            }
        }
        if(entry.texture)
            g_drawPool.addTexturedRect(dest, entry.texture, Rect(0, 0, ChunkSide, ChunkSide), Color::white);
    }
}

template<typename DrawFloors>
void SatelliteMap::drawClipped(const ChunkMap& chunks, const Rect& rect, const Position& centre, const Color& color,
                               DrawFloors&& drawFloors)
{
    DrawPool* pool = g_drawPool.getCurrentPool();
    if(!rect.isValid() || chunks.empty() || !pool)
        return;
    // The old clip is put back at the end, so whatever is drawn into the pool afterwards is not
    // confined to rect.
    const Rect oldClip = pool->getClipRect();
    pool->setClipRect(rect);
    const Color& base = centre.z == g_gameConfig.getMapSeaFloor() ? SeaColor : Color::black;
    // Fills the whole rectangle first, so places without a chunk show the sea colour or black.
    // Only the alpha of the caller's colour is used; the chunks themselves are drawn in plain
    // white.
    g_drawPool.addFilledRect(rect, Color(base.rF(), base.gF(), base.bF(), color.aF()));
    drawFloors(*pool);
    pool->setClipRect(oldClip);
}

void SatelliteMap::draw(const Rect& rect, const Position& centre, float scale, const Color& color,
                        float floorSeparatorOpacity)
{
    drawClipped(m_satelliteChunks, rect, centre, color, [&](DrawPool& pool) {
        const int seaFloor = g_gameConfig.getMapSeaFloor();
        // Runs from the deepest floor up to the camera's, so nearer floors cover those beneath.
        // With the camera below the sea floor the loop has no turns and only the background
        // appears.
        for(int z = seaFloor; z >= int(centre.z); --z) {
            const bool below = z != centre.z;
            if(below && floorSeparatorOpacity <= 0.0f)
                continue;
            const bool faded = below && floorSeparatorOpacity < 1.0f;
            if(faded)
                pool.setOpacity(floorSeparatorOpacity);
            for(const int lod : levelsFor(scale))
                drawFloor(m_satelliteChunks, m_satelliteIndex, z, lod, rect, centre, scale,
                          "SatelliteMap: failed to load chunk '{}'");
            // Opacity is pool state: without the reset, the camera floor would be drawn faded as
            // well.
            if(faded)
                pool.setOpacity(1.0f);
        }
    });
}

// Draws the centre's floor alone, so unlike draw it also shows pictures for floors below the sea
// floor.
void SatelliteMap::drawMinimap(const Rect& rect, const Position& centre, float scale, const Color& color)
{
    drawClipped(m_minimapChunks, rect, centre, color, [&](DrawPool&) {
        for(const int lod : levelsFor(scale))
            drawFloor(m_minimapChunks, m_minimapIndex, centre.z, lod, rect, centre, scale,
                      "SatelliteMap: failed to load minimap chunk '{}'");
    });
}
