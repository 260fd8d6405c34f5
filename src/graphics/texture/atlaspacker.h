#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <absl/container/flat_hash_map.h>

class Texture;

// A free rectangle of one atlas layer.
struct FreeRegion
{
    int x, y, width, height, layer;

    int area() const { return width * height; }
    bool operator<(const FreeRegion& o) const
    {
        if(layer != o.layer)
            return layer < o.layer;
        if(area() != o.area())
            return area() < o.area();
        if(y != o.y)
            return y < o.y;
        return x < o.x;
    }
    bool operator==(const FreeRegion&) const = default;
};

// The place of one texture in a layer. Recording threads read it without a lock once `enabled`
// is set; regions live as long as the atlas, retired ones included.
struct AtlasRegion
{
    uint32_t textureId{0};
    int16_t x{0}, y{0}; // inside the border for linear textures
    uint8_t layer{0};
    uint16_t width{0}, height{0};
    uint16_t textureMatrixId{0};
    const Texture* layerTexture{nullptr};
    std::atomic<bool> enabled{false};
    uint8_t group{0}; // 0 nearest, 1 linear
    // Numbers every placement in its atlas: a reused region is a new placement, so a removal
    // asked for an earlier one leaves it alone.
    uint32_t placement{0};
};

// The packing of an atlas, free of OpenGL: groups of layers, best-fit placement by area,
// retired regions kept for textures of the same size, the queue of regions still to be drawn.
class AtlasPacker
{
public:
    static constexpr int MaxSize = 32767; // region positions are 16-bit
    static constexpr int Groups = 2;
    static constexpr int LinearBorder = 2;

    // Makes the layer texture of a new layer of a group (null without OpenGL).
    using LayerFactory = std::function<const Texture*(int group)>;

    AtlasPacker(int size, LayerFactory factory);
    AtlasPacker(const AtlasPacker&) = delete;
    AtlasPacker& operator=(const AtlasPacker&) = delete;

    bool canAdd(int width, int height, bool smooth) const;
    // Places or reuses a region and queues it; null when refused.
    AtlasRegion* add(uint32_t textureId, int width, int height, uint16_t matrixId, bool smooth);
    // Retires the region of a texture; false when the atlas does not hold it.
    bool remove(uint32_t textureId);
    // Retires the region of a texture only while it is still the given placement.
    bool removePlacement(uint32_t textureId, uint32_t placement);
    void createLayer(int group);
    // The region the atlas holds for a texture, if any.
    const AtlasRegion* find(uint32_t textureId) const;

    int getSize() const { return m_size; }
    std::size_t cachedCount() const { return m_textures.size(); }
    int layerCount(int group) const { return int(m_groups[group].layers.size()); }
    const Texture* layerTexture(int group, int layer) const { return m_groups[group].layers[layer].texture; }
    std::vector<AtlasRegion*>& pending(int group, int layer) { return m_groups[group].layers[layer].pending; }
    const std::set<FreeRegion>& freeRegions(int group) const { return m_groups[group].freeRegions; }
    std::string getStats() const;

private:
    struct Layer
    {
        const Texture* texture;
        std::vector<AtlasRegion*> pending;
    };
    // The free regions of one area, with the largest width and height they ever had: a bucket
    // whose largest sides are too small is skipped without looking at its regions.
    struct AreaBucket
    {
        std::set<FreeRegion> regions;
        int maxWidth{0}, maxHeight{0};
    };
    struct Group
    {
        std::vector<Layer> layers;
        std::set<FreeRegion> freeRegions;
        std::map<int, AreaBucket> freeByArea;
        std::map<std::pair<int, int>, std::vector<std::unique_ptr<AtlasRegion>>> inactive;
        std::size_t pendingCount() const;
    };

    void addFree(Group& group, const FreeRegion& region);
    bool takeBestFit(Group& group, int width, int height, FreeRegion& found);
    AtlasRegion* queue(std::unique_ptr<AtlasRegion> region);

    int m_size;
    LayerFactory m_factory;
    Group m_groups[Groups];
    uint32_t m_placements{0};
    absl::flat_hash_map<uint32_t, std::unique_ptr<AtlasRegion>> m_textures;
};
