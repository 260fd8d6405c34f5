#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <absl/container/flat_hash_map.h>

#include "graphics/texture/atlaspacker.h"
#include "graphics/painter/coordsbuffer.h"
#include "graphics/declarations.h"
#include "graphics/drawpool/drawpooltype.h"

class FrameBuffer;

// Copies small textures into a few large layer textures so that pools batch draws of
// different textures. Recording reads regions; placing, drawing and retiring run on the main thread.
class TextureAtlas
{
public:
    // The size is clamped to "maxAtlasSize", the card's largest texture and 16-bit positions.
    TextureAtlas(DrawPoolType type, int size, bool withLinear);
    ~TextureAtlas();
    TextureAtlas(const TextureAtlas&) = delete;
    TextureAtlas& operator=(const TextureAtlas&) = delete;

    static int clampSize(int size);

    bool canAdd(const Texture& texture) const;
    void addTexture(const TexturePtr& texture);
    // Draws the textures placed since the last flush into their layers.
    void flush();
    // The region knows its own filtering group, so only the name is needed.
    void removeTexture(uint32_t textureId);
    void removePlacement(uint32_t textureId, uint32_t placement);
    // Read by scripts on the processing thread.
    std::string getStats() const;

    DrawPoolType getType() const { return m_type; }
    int getSize() const { return m_packer.getSize(); }
    // Which of a texture's two region slots this atlas uses.
    int getSlot() const { return m_type == DrawPoolType::MAP ? 0 : 1; }
    const AtlasPacker& getPacker() const { return m_packer; }

private:
    const Texture* createLayer(int group);
    void drawQuad(const Rect& dest, const Rect& src);

    DrawPoolType m_type;
    std::vector<std::unique_ptr<FrameBuffer>> m_layers[AtlasPacker::Groups];
    CoordsBuffer m_quad;
    AtlasPacker m_packer;
    // The report is read on the processing thread while the main thread changes the tables.
    mutable std::mutex m_packerMutex;
    // The textures holding a region of this atlas: an atlas that goes before them takes its
    // regions back, so that no texture keeps pointing into freed memory.
    absl::flat_hash_map<uint32_t, std::weak_ptr<Texture>> m_placed;
};

using TextureAtlasPtr = std::shared_ptr<TextureAtlas>;
