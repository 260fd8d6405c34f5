/*
 * Keeps the HD textures chosen for thing types and frees sprite textures that have gone unused.
 * m_hdTextures remembers path and columns by category and id, so a choice made before the types
 * are loaded waits there until applyHdTextures passes it on. releaseUnusedTextures walks the type
 * lists in small steps and remembers its place between calls.
 */
#include <algorithm>

#include "client/things/thingtypemanager.h"
#include "foundation/log/logger.h"
#include "graphics/texture/texturemanager.h"

using namespace Krv;

namespace {

constexpr int64_t UnusedTextureMillis = 60000;
constexpr std::size_t TypesPerCleanupStep = 500;

} // namespace

void ThingTypeManager::setHdTexture(uint8_t category, uint16_t clientId, const std::string& path, uint8_t columns)
{
    // The category later indexes m_thingTypes, so a value past the last one is turned away here.
    if(category > ThingCategoryMissile)
        return;
    // Category 1 with id 5 gives 65541; dividing by 65536 returns the 1 and the remainder the 5.
    const uint32_t key = uint32_t(category) * 65536 + clientId;
    HdTexture& hd = m_hdTextures[key];
    hd = {path, columns};
    applyHdTexture(key, hd);
}

void ThingTypeManager::clearHdTextures()
{
    if(m_datLoaded) {
        // The types are reset before the map is cleared, because its keys are what tells which
        // types were given a texture.
        for(const auto& [key, hd] : m_hdTextures) {
            const auto category = uint8_t(key / 65536);
            const auto id = uint16_t(key % 65536);
            if(!isValidDatId(id, ThingCategory(category)))
                continue;
            const ThingTypePtr& type = m_thingTypes[category][id];
            if(type && !type->isNull())
                type->setHdTexture(nullptr, 1);
        }
    }
    m_hdTextures.clear();
}

void ThingTypeManager::applyHdTexture(uint32_t key, const HdTexture& hd)
{
    const auto category = uint8_t(key / 65536);
    const auto id = uint16_t(key % 65536);
    if(!m_datLoaded || id == 0 || !isValidDatId(id, ThingCategory(category)))
        return;
    const ThingTypePtr& type = m_thingTypes[category][id];
    if(!type || type->isNull())
        return;
    // When loading fails the type keeps the texture it had, and the entry stays for a later
    // attempt.
    if(TexturePtr texture = g_textures.getTexture(hd.path, true))
        type->setHdTexture(texture, hd.columns);
    else
        g_logger.warningFormatted("HD texture '{}' could not be loaded", hd.path);
}

void ThingTypeManager::applyHdTextures()
{
    // Has an effect only once m_datLoaded is set; before that applyHdTexture returns at once.
    for(const auto& [key, hd] : m_hdTextures)
        applyHdTexture(key, hd);
}

int ThingTypeManager::releaseUnusedTextures()
{
    const ThingTypeList& list = m_thingTypes[m_cleanupCategory];
    // A list of 1200 types takes three calls, of 500, 500 and 200 entries.
    const std::size_t end = std::min(list.size(), m_cleanupPosition + TypesPerCleanupStep);
    int released = 0;
    for(; m_cleanupPosition < end; ++m_cleanupPosition) {
        if(list[m_cleanupPosition] && list[m_cleanupPosition]->releaseUnusedTextures(UnusedTextureMillis))
            ++released;
    }
    // Tested after the loop, so an empty list, or one now shorter than the stored position, also
    // moves on to the next category.
    if(m_cleanupPosition >= list.size()) {
        m_cleanupPosition = 0;
        m_cleanupCategory = uint8_t((m_cleanupCategory + 1) % ThingLastCategory);
    }
    return released;
}
