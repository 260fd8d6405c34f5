/*
 * Builds, hands out and releases the textures of a thing type, one slot per animation phase.
 * getTexture answers from the slot or starts a build, on a worker for all phases or at once for
 * the one asked; buildPhase has the image composed and stores the finished data in the slot. Slots
 * are read without a lock, while m_loading admits one builder or releaser at a time. Whoever sets
 * that flag from 0 to 1 must set it back, and a worker takes this duty over with its job.
 */
#include <algorithm>

#include "client/things/spritemanager.h"
#include "client/things/texture/thingtexturecomposer.h"
#include "client/things/thingrules.h"
#include "client/things/thingtype.h"
#include "foundation/dispatch/clock.h"
#include "foundation/dispatch/threadpool.h"
#include "foundation/log/logger.h"
#include "graphics/app/graphicalapplication.h"
#include "graphics/drawpool/drawpoolmanager.h"
#include "graphics/image/image.h"
#include "graphics/texture/texture.h"

namespace {

// Atomic, because draws may read it while another thread switches it.
std::atomic<bool> s_hdTexturesEnabled{true};

// Stands for a texture that is not there: callers test data->texture and need no null test on the
// data.
const TextureDataPtr& emptyTextureData()
{
    static const TextureDataPtr empty = std::make_shared<const TextureData>();
    return empty;
}

} // namespace

void ThingType::setHdTexturesEnabled(bool enabled)
{
    s_hdTexturesEnabled = enabled;
}

bool ThingType::isHdTexturesEnabled()
{
    return s_hdTexturesEnabled;
}

ThingType::BuildRules ThingType::currentBuildRules()
{
    // Copied once per build, so that the phases of one build follow the same rules even if the
    // current ones change while a worker runs.
    const ThingRules& rules = thingRules();
    return {rules.spriteSize, rules.version.usesSpriteSheets()};
}

// Depends on the current pool type, so it has to be asked on the drawing thread, before the work
// is handed over.
bool ThingType::buildsSynchronously(const BuildRules& rules) const
{
    if(!g_threadPool || !g_app.isLoadingAsyncTexture())
        return true;
    // Widgets drawing from sprite sheets want their picture in this frame.
    return rules.useSheets && g_drawPool.getCurrentType() == DrawPoolType::FOREGROUND;
}

TextureDataPtr ThingType::getTexture(int animationPhase)
{
    if(m_null)
        return emptyTextureData();
    // written only when it changes: the line stays clean for the draws of the same millisecond
    if(const int64_t now = g_clock.millis(); m_lastUse.load(std::memory_order_relaxed) != now)
        m_lastUse.store(now, std::memory_order_relaxed);
    // An index out of range is not wrapped here; draw does that before it asks.
    if(animationPhase < 0 || std::size_t(animationPhase) >= m_textureData.size())
        return emptyTextureData();
    // The local pointer keeps the data alive for the caller even if the slot is emptied right
    // afterwards.
    if(TextureDataPtr data = m_textureData[animationPhase].load(); data && data->texture)
        return data;

    uint8_t idle = 0;
    if(!m_loading.compare_exchange_strong(idle, 1, std::memory_order_acquire))
        return emptyTextureData(); // another thread builds this type; drawn in a later frame

    // The worker keeps the type alive; a type nobody shares is built here and now.
    const BuildRules rules = currentBuildRules();
    if(auto self = std::static_pointer_cast<ThingType>(weak_from_this().lock()); self && !buildsSynchronously(rules)) {
        g_threadPool->detach([self, rules] { self->buildAllPhases(rules); });
        return emptyTextureData();
    }
    // Builds just the phase asked for; the others follow when they are asked for in turn.
    buildPhase(animationPhase, rules);
    m_loading.store(0, std::memory_order_release);
    TextureDataPtr data = m_textureData[animationPhase].load();
    // The slot is still empty when the phase was abandoned. The flag is free again, so the next
    // call makes a new attempt.
    return data ? data : emptyTextureData();
}

// Expects m_loading to be 1 already. The flag is cleared on the exception path as well, or this
// type could never be built again.
void ThingType::buildAllPhases(const BuildRules& rules)
{
    try {
        for(std::size_t phase = 0; phase < m_textureData.size(); ++phase)
            buildPhase(int(phase), rules);
    } catch(...) {
        m_loading.store(0, std::memory_order_release);
        throw;
    }
    m_loading.store(0, std::memory_order_release);
}

void ThingType::buildPhase(int phase, const BuildRules& rules)
{
    // Skips phases built earlier, such as one made by a synchronous build before a worker goes
    // through them all.
    if(const TextureDataPtr built = m_textureData[phase].load(); built && built->texture)
        return;
    ThingTextureComposer::Options options;
    options.spriteSize = rules.spriteSize;
    options.useSheets = rules.useSheets;
    options.sprites = [fromSheets = rules.useSheets](uint32_t id, bool& busy) {
        return g_sprites.getSpriteImage(id, busy, fromSheets);
    };
    ThingTextureComposer::Result composed = ThingTextureComposer(std::move(options)).compose(*this, phase);
    if(!composed.image) {
        // every draw tries again: told once per type, not once a frame
        if(!composed.failure.empty() && !m_fetchFailureReported.exchange(true, std::memory_order_relaxed))
            g_logger.error(composed.failure);
        return;
    }

    int8_t unknown = -1;
    // The exchange works just while the value is -1, so the first phase built decides and later
    // ones leave it alone.
    m_opaque.compare_exchange_strong(unknown, composed.image->hasTransparentPixel() ? 0 : 1, std::memory_order_relaxed);

    auto texture = std::make_shared<Texture>(composed.image, true, false);
    texture->allowAtlasCache();
    auto data = std::make_shared<TextureData>();
    data->texture = std::move(texture);
    data->frames = std::move(composed.frames);
    // Stored last, when texture and frames are complete, since a draw may load the slot at any
    // moment.
    m_textureData[phase].store(std::move(data));
}

bool ThingType::releaseUnusedTextures(int64_t maxIdleMillis)
{
    if(m_textureData.empty())
        return false;
    // Phase 0 speaks for the type: while it is not built, nothing is released. A type idle for
    // exactly maxIdleMillis is still kept.
    const TextureDataPtr first = m_textureData.front().load();
    if(!first || !first->texture || g_clock.millis() - m_lastUse.load(std::memory_order_relaxed) <= maxIdleMillis)
        return false;
    // Holding the loading flag keeps a build from publishing into the slots while they are emptied.
    uint8_t idle = 0;
    if(!m_loading.compare_exchange_strong(idle, 1, std::memory_order_acquire))
        return false;
    for(TextureSlot& slot : m_textureData)
        slot.store(nullptr);
    m_loading.store(0, std::memory_order_release);
    return true;
}

int ThingType::getExactSize(int layer, int xPattern, int yPattern, int zPattern, int animationPhase)
{
    if(m_null)
        return 0;
    const TextureDataPtr data = getTexture(animationPhase);
    if(!data->texture || data->frames.empty())
        return 0;
    // Unlike draw, which skips a frame out of range, this takes the last one; the empty test above
    // keeps size() - 1 from wrapping round.
    const std::size_t frame = std::min(getFrameIndex(layer, xPattern, yPattern, zPattern), data->frames.size() - 1);
    const TextureData::FrameRect& rect = data->frames[frame];
    // Measures from the first visible pixel to the cell's far edge and takes the longer side: a
    // cell of 32 with offset (5, 8) gives max(27, 24) = 27.
    return std::max(rect.full.x2 - rect.full.x1 - rect.offset.x + 1, rect.full.y2 - rect.full.y1 - rect.offset.y + 1);
}

int ThingType::getExactHeight()
{
    if(m_null)
        return 0;
    // 0 means not known yet, so a call made before the texture is ready is not cached and measures
    // again later.
    if(const uint8_t cached = m_exactHeight.load(std::memory_order_relaxed); cached != 0)
        return cached;
    const TextureDataPtr data = getTexture(0);
    if(!data->texture || data->frames.empty())
        return 0;
    const TextureData::FrameRect& rect = data->frames.front();
    const auto height = uint8_t(rect.full.y2 - rect.full.y1 - rect.offset.y + 1);
    m_exactHeight.store(height, std::memory_order_relaxed);
    return height;
}

void ThingType::setHdTexture(const TexturePtr& texture, uint8_t columns)
{
    // A null texture brings the type back to its sprites, as draw tests the pointer.
    m_hdTexture = texture;
    m_hdColumns = std::max<uint8_t>(columns, 1);
}
