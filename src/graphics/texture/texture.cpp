#include "graphics/texture/texture.h"

#include <array>

#include "foundation/log/logger.h"
#include "graphics/drawpool/drawpoolmanager.h"
#include "graphics/painter/glheaders.h"
#include "graphics/painter/graphics.h"
#include "graphics/image/image.h"
#include "graphics/painter/painter.h"
#include "graphics/texture/atlaspacker.h"
#include "graphics/texture/texturemanager.h"

std::atomic<uint32_t> Texture::s_nextUniqueId{0xFFFF};

namespace {

uint64_t identityHash(uint32_t value)
{
    const uint64_t h = uint64_t(value) * 0xFF51AFD7ED558CCDull;
    return h ^ (h >> 33);
}

GLenum pixelFormat(int bytesPerPixel)
{
    switch(bytesPerPixel) {
        case 1: return GL_LUMINANCE;
        case 2: return GL_LUMINANCE_ALPHA;
        case 3: return GL_RGB;
        case 4: return GL_RGBA;
        default: return 0;
    }
}

GLint internalFormat(int bytesPerPixel, bool compress)
{
    if(compress)
        return GL_COMPRESSED_RGBA;
    switch(bytesPerPixel) {
        case 2: return GL_LUMINANCE8_ALPHA8; // keeps the alpha of grey-alpha images
        case 3: return GL_RGB;
        case 4: return GL_RGBA;
        default: return GL_R8;
    }
}

} // namespace

Texture::Texture() : m_uniqueId(s_nextUniqueId.fetch_add(1)), m_hash(identityHash(m_uniqueId)), m_lastUsed(g_clock.millis()) {}

Texture::Texture(const Size& size) : Texture()
{
    if(!setupSize(size))
        return;
    generateName();
    bind();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size.width(), size.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    applyWrap();
    applyFilters();
}

Texture::Texture(const ImagePtr& image, bool buildMipmaps, bool compress) : Texture()
{
    setFlag(BuildMipmaps, buildMipmaps);
    setFlag(Compress, compress);
    m_image = image;
    if(image)
        setupSize(image->getSize());
}

Texture::~Texture()
{
    if(const uint32_t id = getId(); id != 0 && m_ownsId)
        g_graphics.releaseLater([id] {
            // the name may be reused at once, so its atlas region goes first
            g_drawPool.removeTextureFromAtlas(id);
            glDeleteTextures(1, &id);
        });
}

void Texture::generateName()
{
    if(const GLuint old = getId(); old != 0 && m_ownsId)
        glDeleteTextures(1, &old);
    GLuint id = 0;
    glGenTextures(1, &id);
    setName(id, true);
}

void Texture::borrowId(uint32_t id)
{
    if(id != getId())
        setName(id, false);
}

void Texture::setName(uint32_t id, bool owned)
{
    m_ownsId = owned;
    m_id.store(id, std::memory_order_relaxed);
    m_hash.store(identityHash(id ? id : m_uniqueId), std::memory_order_relaxed);
}

void Texture::create()
{
    if(!m_image)
        return;
    // An object without storage would sample as opaque black; a refused size leaves none, so
    // the painter skips the texture and it draws as nothing.
    if(!setupSize(m_image->getSize())) {
        m_image.reset();
        return;
    }
    generateName();
    uploadImage(m_image, hasFlag(BuildMipmaps), hasFlag(Compress));
    m_image.reset();
}

void Texture::bind() const
{
    glBindTexture(GL_TEXTURE_2D, getId());
    // the painter's record of the bound texture no longer holds
    if(g_painter)
        g_painter->forgetBoundTexture();
}

bool Texture::setupSize(const Size& size)
{
    if(size == m_size)
        return true;
    const int maxSize = g_graphics.getMaxTextureSize();
    if(maxSize >= 0 && std::max(size.width(), size.height()) > maxSize) {
        g_logger.errorFormatted("Loading texture with size {}x{} failed, the maximum size allowed by the graphics card is "
                                "{}x{}, to prevent crashes the texture will be displayed as a blank texture",
                                size.width(), size.height(), maxSize, maxSize);
        return false;
    }
    m_size = size;
    m_matrixIndex = g_textures.getMatrixIndex(size, hasFlag(UpsideDown));
    return true;
}

void Texture::uploadImage(const ImagePtr& image, bool buildMipmaps, bool compress)
{
    if(!image || !setupSize(image->getSize()))
        return;
    bind();
    uploadPixels(image->getPixelData(), 0, image->getBpp(), compress);
    if(buildMipmaps) {
        int level = 0;
        while(image->nextMipmap()) {
            glTexImage2D(GL_TEXTURE_2D, ++level, internalFormat(image->getBpp(), compress), image->getWidth(),
                         image->getHeight(), 0, pixelFormat(image->getBpp()), GL_UNSIGNED_BYTE, image->getPixelData());
        }
        // the whole chain down to 1 x 1 is there, so the mipmapped filters may use it
        setFlag(HasMipmaps, level > 0);
    }
    applyWrap();
    applyFilters();
}

void Texture::uploadPixels(const uint8_t* pixels, int level, int bytesPerPixel, bool compress)
{
    bind();
    glTexImage2D(GL_TEXTURE_2D, level, internalFormat(bytesPerPixel, compress), m_size.width(), m_size.height(), 0,
                 pixelFormat(bytesPerPixel), GL_UNSIGNED_BYTE, pixels);
}

void Texture::buildHardwareMipmaps()
{
    if(hasMipmaps() || !glGenerateMipmap)
        return;
    setFlag(HasMipmaps, true);
    bind();
    applyFilters();
    glGenerateMipmap(GL_TEXTURE_2D);
}

void Texture::setSmooth(bool smooth)
{
    if(smooth == isSmooth())
        return;
    setFlag(Smooth, smooth);
    if(getId() == 0)
        return;
    // placed again in an atlas layer of the new smoothness
    leaveAtlas();
    bind();
    applyFilters();
}

void Texture::leaveAtlas()
{
    if(!canCacheInAtlas() || getId() == 0)
        return;
    // Placed again, from the pixels it holds then, when next drawn. A removal that waits in the
    // queue may find the texture placed again by then: it retires only the placements cleared here.
    std::array<uint32_t, AtlasSlots> placements{};
    for(int slot = 0; slot < AtlasSlots; ++slot)
        if(const AtlasRegion* region = m_atlasRegions[slot].exchange(nullptr))
            placements[slot] = region->placement;
    g_graphics.releaseLater([id = getId(), placements] { g_drawPool.removeAtlasPlacements(id, placements); });
    // It is still drawn by its own name until placed again, and always where no atlas takes
    // it (too small or too large for one, a shader's extra texture).
}

void Texture::setRepeat(bool repeat)
{
    if(repeat == isRepeat())
        return;
    setFlag(Repeat, repeat);
    if(getId() == 0)
        return;
    bind();
    applyWrap();
}

void Texture::allowAtlasCache()
{
    const bool smooth = isSmooth();
    if(smooth)
        setSmooth(false);
    setFlag(AtlasCache, true);
    setSmooth(smooth);
}

void Texture::setUpsideDown(bool upsideDown)
{
    if(upsideDown == hasFlag(UpsideDown))
        return;
    setFlag(UpsideDown, upsideDown);
    if(m_size.isValid())
        m_matrixIndex = g_textures.getMatrixIndex(m_size, upsideDown);
}

void Texture::applyFilters() const
{
    const bool smooth = isSmooth();
    const bool mipmaps = hasMipmaps();
    const GLint minFilter = smooth ? (mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR)
                                   : (mipmaps ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
}

void Texture::applyWrap() const
{
    const GLint wrap = isRepeat() ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}
