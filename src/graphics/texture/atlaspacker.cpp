/*
 * Assigns rectangles in square atlas layers to textures, keeping nearest and linear ones in
 * separate groups. add first reuses a retired region of exactly the same size, else cuts the
 * smallest free area that fits, and opens a new layer when none does. Each placement waits in its
 * layer's pending list until the atlas has drawn it, and remove moves it to the inactive list.
 * There is no locking here, so callers must serialise access.
 */
#include "graphics/texture/atlaspacker.h"

#include <algorithm>

#include <fmt/format.h>

AtlasPacker::AtlasPacker(int size, LayerFactory factory)
    : m_size(std::clamp(size, 0, MaxSize)), m_factory(std::move(factory))
{
}

bool AtlasPacker::canAdd(int width, int height, bool smooth) const
{
    const int pad = smooth ? 2 * LinearBorder : 0;
    // Widened to 64 bits so that neither the padding nor the product below can overflow.
    const int64_t w = int64_t(width) + pad, h = int64_t(height) + pad;
    // The minimum of 8 applies to the padded size: a smooth 4 x 4 texture counts as 8 x 8 and
    // passes, a nearest one is refused.
    if(w <= 0 || h <= 0 || w > m_size || h > m_size || w < 8 || h < 8)
        return false;
    // One texture may take at most 35% of a layer. At size 1024 the limit is 367001 pixels, so 600
    // x 600 (360000) passes and 640 x 600 (384000) is refused.
    const auto limit = int64_t(float(m_size) * float(m_size) * 0.35f);
    return w * h <= limit;
}

void AtlasPacker::createLayer(int group)
{
    Group& g = m_groups[group];
    g.layers.push_back({m_factory ? m_factory(group) : nullptr, {}});
    // The whole layer starts as one free rectangle, tagged with the index the layer has just
    // received.
    addFree(g, {0, 0, m_size, m_size, int(g.layers.size()) - 1});
}

// Enters the region in both indexes, which must hold the same regions: takeBestFit searches
// freeByArea and erases from both.
void AtlasPacker::addFree(Group& group, const FreeRegion& region)
{
    group.freeRegions.insert(region);
    AreaBucket& bucket = group.freeByArea[region.area()];
    bucket.regions.insert(region);
    bucket.maxWidth = std::max(bucket.maxWidth, region.width);
    bucket.maxHeight = std::max(bucket.maxHeight, region.height);
}

bool AtlasPacker::takeBestFit(Group& group, int width, int height, FreeRegion& found)
{
    // Areas are visited in ascending order from the smallest that could hold the request, so the
    // first fit wastes the least area.
    for(auto it = group.freeByArea.lower_bound(width * height); it != group.freeByArea.end(); ++it) {
        if(it->second.maxWidth < width || it->second.maxHeight < height)
            continue;
        auto& regions = it->second.regions;
        const auto fit = std::find_if(regions.begin(), regions.end(), [&](const FreeRegion& r) {
            return r.width >= width && r.height >= height;
        });
        // The two maxima may come from different regions, or from one already taken. For 15 x 15,
        // a bucket holding 10 x 40 and 40 x 10 passes the check above, yet neither region fits.
        if(fit == regions.end())
            continue;
        found = *fit;
        regions.erase(fit);
        if(regions.empty())
            group.freeByArea.erase(it);
        group.freeRegions.erase(found);
        return true;
    }
    return false;
}

AtlasRegion* AtlasPacker::queue(std::unique_ptr<AtlasRegion> region)
{
    AtlasRegion* raw = region.get();
    // Numbering starts at 1, which leaves 0 for "no placement", as Texture::leaveAtlas passes for
    // an empty slot.
    raw->placement = ++m_placements;
    m_groups[region->group].layers[region->layer].pending.push_back(raw);
    m_textures[region->textureId] = std::move(region);
    return raw;
}

AtlasRegion* AtlasPacker::add(uint32_t textureId, int width, int height, uint16_t matrixId, bool smooth)
{
    if(!canAdd(width, height, smooth))
        return nullptr;
    // A name still held belongs to a texture that was dropped or refiltered without being
    // removed: retire that entry rather than lose track of one of the two regions.
    remove(textureId);

    const int g = smooth ? 1 : 0;
    Group& group = m_groups[g];
    // Keyed by the size without border. Position, layer and group stay as they were, so only the
    // texture's own fields are set again.
    auto reusable = group.inactive.find({width, height});
    if(reusable != group.inactive.end() && !reusable->second.empty()) {
        std::unique_ptr<AtlasRegion> region = std::move(reusable->second.back());
        reusable->second.pop_back();
        region->textureId = textureId;
        region->textureMatrixId = matrixId;
        // the old pixels stay until the flush draws the new ones
        region->enabled.store(false, std::memory_order_relaxed);
        return queue(std::move(region));
    }

    const int pad = g == 1 ? LinearBorder : 0;
    const int needW = width + 2 * pad, needH = height + 2 * pad;
    FreeRegion f{};
    while(!takeBestFit(group, needW, needH, f))
        createLayer(g); // canAdd guarantees the texture fits an empty layer
    // The cut leaves up to three free rectangles. Taking 100 x 50 from an empty 1024 layer leaves
    // 924 x 50 on the right, 100 x 974 below and 924 x 974 in the corner.
    if(f.width - needW > 0)
        addFree(group, {f.x + needW, f.y, f.width - needW, needH, f.layer});
    if(f.height - needH > 0)
        addFree(group, {f.x, f.y + needH, needW, f.height - needH, f.layer});
    if(f.width - needW > 0 && f.height - needH > 0)
        addFree(group, {f.x + needW, f.y + needH, f.width - needW, f.height - needH, f.layer});

    auto region = std::make_unique<AtlasRegion>();
    region->textureId = textureId;
    // The stored position skips the border: a linear 10 x 10 texture cut at (0, 0) uses 14 x 14
    // and is recorded at (2, 2).
    region->x = int16_t(f.x + pad);
    region->y = int16_t(f.y + pad);
    region->layer = uint8_t(f.layer);
    region->width = uint16_t(width);
    region->height = uint16_t(height);
    region->textureMatrixId = matrixId;
    region->layerTexture = group.layers[f.layer].texture;
    region->group = uint8_t(g);
    return queue(std::move(region));
}

bool AtlasPacker::remove(uint32_t textureId)
{
    auto it = m_textures.find(textureId);
    if(it == m_textures.end())
        return false;
    // Ownership is taken before the map entry goes, as erasing it would otherwise destroy a region
    // that recording threads may still read.
    std::unique_ptr<AtlasRegion> region = std::move(it->second);
    m_textures.erase(it);
    region->enabled.exchange(false);
    Group& group = m_groups[region->group];
    // a region retired before its flush must not be drawn and enabled by it
    auto& pending = group.layers[region->layer].pending;
    pending.erase(std::remove(pending.begin(), pending.end(), region.get()), pending.end());
    // The space does not return to the free rectangles; it serves later textures of this size in
    // the same group.
    group.inactive[{region->width, region->height}].push_back(std::move(region));
    return true;
}

bool AtlasPacker::removePlacement(uint32_t textureId, uint32_t placement)
{
    const auto it = m_textures.find(textureId);
    // If placement 3 was retired and the texture placed again as 4, a late request for 3 matches
    // nothing and returns false.
    return it != m_textures.end() && it->second->placement == placement && remove(textureId);
}

std::size_t AtlasPacker::Group::pendingCount() const
{
    std::size_t count = 0;
    for(const Layer& layer : layers)
        count += layer.pending.size();
    return count;
}

std::string AtlasPacker::getStats() const
{
    std::string stats = fmt::format("size={}x{} cached={}", m_size, m_size, m_textures.size());
    static constexpr const char* names[Groups] = {"nearest", "linear"};
    for(int g = 0; g < Groups; ++g) {
        const Group& group = m_groups[g];
        // The inactive figure counts distinct sizes, not regions: three retired 32 x 32 regions
        // add one.
        stats += fmt::format(" | {}:layers={} textures={} free={} inactive={}", names[g], group.layers.size(),
                             group.pendingCount(), group.freeRegions.size(), group.inactive.size());
    }
    return stats;
}

const AtlasRegion* AtlasPacker::find(uint32_t textureId) const
{
    const auto found = m_textures.find(textureId);
    return found == m_textures.end() ? nullptr : found->second.get();
}
