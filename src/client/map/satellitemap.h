#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <absl/container/flat_hash_map.h>

#include "client/things/position.h"
#include "foundation/text/color.h"
#include "graphics/declarations.h"
#include "graphics/geometry.h"

// Pre-rendered pictures of the world: chunk files of a directory ("satellite-<lod>-<x>-<y>-<z>-
// ...bmp.lzma" and "minimap-..."), indexed by floor and level of detail, each picture loaded the
// first time it is drawn. Processing thread only.
class SatelliteMap
{
public:
    struct ChunkKey
    {
        int lod{0}, x{0}, y{0}, z{0};
        bool operator==(const ChunkKey&) const = default;
        template<typename H>
        friend H AbslHashValue(H h, const ChunkKey& k)
        {
            return H::combine(std::move(h), k.lod, k.x, k.y, k.z);
        }
    };

    int loadDirectory(const std::string& dir);
    // The number of chunks newly indexed on floors first..last.
    int loadFloors(const std::string& dir, int firstFloor, int lastFloor);
    void clear();
    bool hasChunksForFloor(int z) const { return hasLevels(m_satelliteIndex, z); }
    bool hasChunksForView(int z) const;
    bool hasMinimapChunksForFloor(int z) const { return hasLevels(m_minimapIndex, z); }

    // The chunks around centre at scale (pixels per tile) into rect; the floors below the
    // camera floor show through with floorSeparatorOpacity.
    void draw(const Rect& rect, const Position& centre, float scale, const Color& color, float floorSeparatorOpacity);
    void drawMinimap(const Rect& rect, const Position& centre, float scale, const Color& color);

    // The levels of detail tried at a scale, coarsest first.
    static std::vector<int> levelsFor(float scale);

private:
    struct ChunkEntry
    {
        std::string path;
        TexturePtr texture;
        bool failed{false};
    };
    struct ScannedChunk
    {
        ChunkKey key;
        std::string path;
        bool isSatellite{false};
    };
    using ChunkMap = absl::flat_hash_map<ChunkKey, ChunkEntry>;
    using ChunkIndex = absl::flat_hash_map<uint32_t, std::vector<ChunkKey>>;

    static bool hasLevels(const ChunkIndex& index, int z);
    void scan(const std::string& dir);
    // Draws the floor's chunks of the level that reach into rect, loading each once.
    void drawFloor(ChunkMap& chunks, const ChunkIndex& index, int z, int lod, const Rect& rect,
                   const Position& centre, float scale, const char* failure);
    static TexturePtr loadChunk(const std::string& path);
    // Clips to rect over the background of the centre's floor; nothing without chunks.
    template<typename DrawFloors>
    void drawClipped(const ChunkMap& chunks, const Rect& rect, const Position& centre, const Color& color,
                     DrawFloors&& drawFloors);

    ChunkMap m_satelliteChunks;
    ChunkIndex m_satelliteIndex;
    ChunkMap m_minimapChunks;
    ChunkIndex m_minimapIndex;
    std::vector<ScannedChunk> m_scanned;
    std::string m_lastDirectory;
};

extern SatelliteMap g_satelliteMap;
