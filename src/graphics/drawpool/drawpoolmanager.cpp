/*
 * Sets up the pools and hands each drawing call to the pool that the calling thread is recording.
 * The add calls find it from s_currentType, through recordingPool or poolToDraw; where none is
 * selected they draw nothing, and the first such call logs an error. Texture removals go the other
 * way, to the atlas of each pool that has one.
 */
#include "graphics/drawpool/drawpoolmanager.h"

#include <atomic>

#include "foundation/zrml/configmanager.h"
#include "foundation/log/logger.h"
#include "graphics/painter/graphics.h"
#include "graphics/shader/paintershaderprogram.h"
#include "graphics/texture/animatedtexture.h"
#include "graphics/texture/texture.h"

// the model again here: a definition without it makes this file look the variable up by call
constinit thread_local DrawPoolType DrawPoolManager::s_currentType __attribute__((tls_model("initial-exec"))) =
    DrawPoolType::LAST;

namespace {

// Once a run: a drawing part called every frame outside a frame would flood the log.
[[gnu::cold, gnu::noinline]] void reportDrawingOutsideFrame()
{
    static std::atomic<bool> reported{false};
    // The exchange lets exactly one thread see false, even when several draw outside a frame at
    // the same moment.
    if(!reported.exchange(true))
        g_logger.error("Drawing outside a draw pool frame is ignored");
}

// 0 asks for the card's largest texture; the atlas clamps every size further.
int atlasSize(int configured)
{
    return configured > 0 ? configured : g_graphics.getMaxTextureSize();
}

} // namespace

void DrawPoolManager::init()
{
    const PublicConfig& config = g_configs.getPublicConfig();
    const int mapSize = atlasSize(config.mapAtlasSize);
    const int foregroundSize = atlasSize(config.foregroundAtlasSize);
    TextureAtlasPtr mapAtlas, foregroundAtlas;
    // With no usable size the pointer stays null; the pool then works without an atlas and
    // getStats reports it as disabled.
    if(mapSize > 0)
        mapAtlas = std::make_shared<TextureAtlas>(DrawPoolType::MAP, mapSize, false);
    if(foregroundSize > 0)
        foregroundAtlas = std::make_shared<TextureAtlas>(DrawPoolType::CREATURE_INFORMATION, foregroundSize, true);

    // The pools must exist before the atlases are set, since get returns null until then.
    initPools();
    // An animated image shows its next frame in the next recording of the pool that shows it.
    AnimatedTexture::setRepaintRequest([this](bool onMap) {
        // The pool is looked up at each request, not captured, so a request that finds it gone
        // does nothing.
        if(DrawPool* pool = get(onMap ? DrawPoolType::MAP : DrawPoolType::FOREGROUND))
            pool->repaint();
    });
    get(DrawPoolType::MAP)->setAtlas(mapAtlas);
    // These three pools share one atlas, while LIGHT gets none.
    for(auto type : {DrawPoolType::CREATURE_INFORMATION, DrawPoolType::FOREGROUND_MAP, DrawPoolType::FOREGROUND})
        get(type)->setAtlas(foregroundAtlas);
}

void DrawPoolManager::initPools()
{
    for(uint8_t type = 0; type < PoolCount; ++type)
        m_pools[type] = DrawPool::create(DrawPoolType(type));
}

// Each pool leaves its place before it goes: the textures it drops call back into the manager.
void DrawPoolManager::terminate()
{
    // The callback holds this manager, so it is withdrawn before the pools go.
    AnimatedTexture::setRepaintRequest(nullptr);
    for(auto& pool : m_pools)
        pool.reset();
    // draw compares the viewport with this size, so after another init it sets the resolution and
    // projection afresh.
    m_viewportSize = Size();
}

DrawPool* DrawPoolManager::recordingPool() const
{
    DrawPool* pool = getCurrentPool();
    if(!pool) [[unlikely]]
        reportDrawingOutsideFrame();
    return pool;
}

DrawPool* DrawPoolManager::poolToDraw(bool drawable) const
{
    DrawPool* pool = recordingPool();
    if(pool && !drawable) {
        // a shape that draws nothing still uses up the settings meant for it alone
        pool->resetOnlyOnceParameters();
        return nullptr;
    }
    return pool;
}

void DrawPoolManager::addTexturedRect(const Rect& dest, const TexturePtr& texture, const Rect& src, const Color& color)
{
    if(DrawPool* pool = recordingPool())
        pool->addTexturedRect(dest, texture, src, color);
}

void DrawPoolManager::addTexturedRect(const Rect& dest, const TexturePtr& texture, const Color& color)
{
    const Rect src = texture ? Rect(0, 0, texture->getWidth(), texture->getHeight()) : Rect();
    addTexturedRect(dest, texture, src, color);
}

void DrawPoolManager::addFilledRect(const Rect& dest, const Color& color)
{
    if(DrawPool* pool = recordingPool())
        pool->addFilledRect(dest, color);
}

void DrawPoolManager::addFilledTriangle(const Point& a, const Point& b, const Point& c, const Color& color)
{
    // Only coinciding corners are turned away. Three different points on one line, such as (0,0),
    // (1,1) and (2,2), are still recorded.
    DrawPool* pool = poolToDraw(a != b && a != c && b != c);
    if(!pool)
        return;
    DrawMethod method;
    method.type = DrawMethodType::TRIANGLE;
    method.a = a;
    method.b = b;
    method.c = c;
    pool->add(color, nullptr, method);
}

void DrawPoolManager::addBoundingRect(const Rect& dest, const Color& color, uint16_t innerLineWidth)
{
    DrawPool* pool = poolToDraw(dest.isValid() && innerLineWidth != 0);
    if(!pool)
        return;
    DrawMethod method;
    method.type = DrawMethodType::BOUNDING_RECT;
    method.dest = dest;
    method.intValue = innerLineWidth;
    pool->add(color, nullptr, method);
}

void DrawPoolManager::addTexturedCoordsBuffer(const TexturePtr& texture, const CoordsBufferPtr& coords, const Color& color)
{
    // A null coords reaches add as nullptr, the same as giving no buffer.
    if(DrawPool* pool = recordingPool())
        pool->add(color, texture, DrawMethod(), coords.get());
}

bool DrawPoolManager::isShaderActive() const
{
    const DrawPool* pool = getCurrentPool();
    return pool && pool->isShaderActive();
}

std::string DrawPoolManager::getStats() const
{
    const auto report = [this](DrawPoolType type) -> std::string {
        const DrawPool* pool = get(type);
        return pool && pool->getAtlas() ? pool->getAtlas()->getStats() : "disabled";
    };
    // The foreground report also covers CREATURE_INFORMATION and FOREGROUND_MAP, which use the
    // same atlas.
    return "map=" + report(DrawPoolType::MAP) + " | fg=" + report(DrawPoolType::FOREGROUND);
}

void DrawPoolManager::removeTextureFromAtlas(uint32_t textureId)
{
    // The shared foreground atlas is reached once for each of its three pools, so removeTexture
    // has to accept an id that it has already dropped.
    for(const auto& pool : m_pools)
        if(pool && pool->getAtlas())
            pool->getAtlas()->removeTexture(textureId);
}

void DrawPoolManager::removeAtlasPlacements(uint32_t textureId, const std::array<uint32_t, Texture::AtlasSlots>& placements)
{
    // The atlas's slot picks its entry: with 0 for slot 0 and 7 for slot 1, an atlas in slot 0 is
    // left alone and one in slot 1 is asked to drop placement 7 only.
    for(const auto& pool : m_pools)
        if(pool && pool->getAtlas() && placements[pool->getAtlas()->getSlot()] != 0)
            pool->getAtlas()->removePlacement(textureId, placements[pool->getAtlas()->getSlot()]);
}
