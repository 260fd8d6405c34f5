/*
 * Copies textures into shared framebuffer layers at the places an AtlasPacker assigns. addTexture
 * reserves a region and stores it in the texture's slot, but the region becomes usable only when
 * flush has drawn the pixels and set its enabled flag. m_packerMutex guards the packer and
 * m_placed across adding, removing and flushing. flush issues OpenGL calls and so needs the thread
 * that owns the context.
 */
#include "graphics/texture/textureatlas.h"

#include <algorithm>

#include "foundation/zrml/configmanager.h"
#include "graphics/painter/framebuffer.h"
#include "graphics/painter/glheaders.h"
#include "graphics/painter/graphics.h"
#include "graphics/painter/painter.h"
#include "graphics/texture/texture.h"

// The smallest of the request, the configured maximum, the packer's 16-bit limit and the card's
// maximum, if known, wins. A result of 0 makes an atlas that refuses every texture.
int TextureAtlas::clampSize(int size)
{
    size = std::min({size, int(g_configs.getPublicConfig().maxAtlasSize), AtlasPacker::MaxSize});
    if(g_graphics.getMaxTextureSize() > 0)
        size = std::min(size, g_graphics.getMaxTextureSize());
    return std::max(size, 0);
}

TextureAtlas::TextureAtlas(DrawPoolType type, int size, bool withLinear)
    : m_type(type), m_packer(clampSize(size), [this](int group) { return createLayer(group); })
{
    m_packer.createLayer(0);
    // Without this the linear group starts empty, and the first smooth texture added creates its
    // layer.
    if(withLinear)
        m_packer.createLayer(1);
}

TextureAtlas::~TextureAtlas()
{
    for(const auto& [id, placed] : m_placed) {
        const TexturePtr texture = placed.lock();
        // The regions die with the packer, so a texture still pointing at one must let go. The
        // comparison leaves a slot alone when it holds some other region.
        if(texture && texture->getAtlasRegion(getSlot()) == m_packer.find(id))
            texture->setAtlasRegion(getSlot(), nullptr);
    }
}

const Texture* TextureAtlas::createLayer(int group)
{
    auto layer = std::make_unique<FrameBuffer>();
    layer->setResetStateOnBind(true);
    layer->setClearOnBind(false);
    layer->setSmooth(group == 1);
    layer->resize(Size(getSize(), getSize()));
    const Texture* texture = layer->getTexture().get();
    // Appended in the order the packer numbers its layers, so m_layers[g][l] in flush is the layer
    // the packer calls l.
    m_layers[group].push_back(std::move(layer));
    return texture;
}

bool TextureAtlas::canAdd(const Texture& texture) const
{
    return m_packer.canAdd(texture.getWidth(), texture.getHeight(), texture.isSmooth());
}

void TextureAtlas::addTexture(const TexturePtr& texture)
{
    if(!texture || !canAdd(*texture))
        return;
    const std::lock_guard lock(m_packerMutex);
    AtlasRegion* region = m_packer.add(texture->getId(), texture->getWidth(), texture->getHeight(),
                                       texture->getMatrixIndex(), texture->isSmooth());
    // Readers can see the region from here on, before its pixels exist, so they must check enabled
    // first.
    texture->setAtlasRegion(getSlot(), region);
    if(region)
        m_placed[texture->getId()] = texture;
}

void TextureAtlas::removeTexture(uint32_t textureId)
{
    const std::lock_guard lock(m_packerMutex);
    // The texture's slot is not touched; the packer disables the region and keeps it alive among
    // the retired ones.
    m_packer.remove(textureId);
    m_placed.erase(textureId);
}

void TextureAtlas::removePlacement(uint32_t textureId, uint32_t placement)
{
    const std::lock_guard lock(m_packerMutex);
    m_packer.removePlacement(textureId, placement);
    // A newer placement survives the call above, and its entry must stay so that the destructor
    // can still clear the texture's slot.
    if(!m_packer.find(textureId))
        m_placed.erase(textureId);
}

std::string TextureAtlas::getStats() const
{
    const std::lock_guard lock(m_packerMutex);
    return m_packer.getStats();
}

void TextureAtlas::drawQuad(const Rect& dest, const Rect& src)
{
    m_quad.clear();
    m_quad.addRect(dest, src);
    g_painter->drawCoords(m_quad, GL_TRIANGLE_STRIP);
}

void TextureAtlas::flush()
{
    constexpr int border = AtlasPacker::LinearBorder;
    // Held for the whole pass, so no add or remove can change a pending list while it is being
    // walked.
    const std::lock_guard lock(m_packerMutex);
    for(int g = 0; g < AtlasPacker::Groups; ++g) {
        for(int l = 0; l < m_packer.layerCount(g); ++l) {
            auto& pending = m_packer.pending(g, l);
            if(pending.empty())
                continue;
            FrameBuffer& layer = *m_layers[g][l];
            layer.bind();
            glDisable(GL_BLEND); // copy the pixels, alpha included, unchanged
            for(AtlasRegion* region : pending) {
                const int x = region->x, y = region->y, w = region->width, h = region->height;
                const Rect inner(x, y, w, h);
                // For a 10 x 10 region at (2, 2) this is 14 x 14 at (0, 0), drawn from a source
                // rectangle that starts at (-2, -2).
                const Rect bordered(x - border, y - border, w + 2 * border, h + 2 * border);
                g_painter->clearRect(Color::alpha, g == 1 ? bordered : inner);
                g_painter->setTexture(region->textureId, region->textureMatrixId);
                // the texture is clamped at its edges, so this smears its rim into the border
                if(g == 1)
                    drawQuad(bordered, Rect(-border, -border, w + 2 * border, h + 2 * border));
                drawQuad(inner, Rect(0, 0, w, h));
                // Set after the draws are issued; the release order lets a thread that reads the
                // flag with acquire see the region's fields as well.
                region->enabled.store(true, std::memory_order_release);
            }
            g_painter->setClipRect(Rect());
            glEnable(GL_BLEND);
            // Drops only the raw pointers, as the packer still owns the regions.
            pending.clear();
            layer.release();
        }
    }
}
