/*
 * Keeps effect templates by id and hands out clones of them. Both register calls fill a fresh
 * effect, store it and return that same stored object, so a caller that goes on configuring it
 * changes what later clones get. getById checks a template's thing against the loaded things on
 * each lookup.
 */
#include "client/game/attachedeffectmanager.h"

#include "client/things/thingtypemanager.h"
#include "foundation/log/logger.h"
#include "foundation/resources/resourcemanager.h"

bool AttachedEffectManager::isTaken(uint16_t id, const std::string& name, const char* function) const
{
    if(!m_effects.contains(id))
        return false;
    g_logger.error(fmt::format("AttachedEffectManager::{}({}, {}): has already been registered.", function, id, name));
    return true;
}

AttachedEffectPtr AttachedEffectManager::registerByThing(uint16_t id, const std::string& name, uint16_t thingId,
                                                         Krv::ThingCategory category)
{
    if(isTaken(id, name, "registerByThing"))
        return nullptr;
    auto effect = std::make_shared<AttachedEffect>();
    effect->setId(id);
    effect->setName(name);
    effect->setThing(thingId, category);
    m_effects.emplace(id, effect);
    return effect;
}

AttachedEffectPtr AttachedEffectManager::registerByImage(uint16_t id, const std::string& name, const std::string& path,
                                                         bool smooth)
{
    if(isTaken(id, name, "registerByImage"))
        return nullptr;
    // The resolved file name is what gets checked and stored, while the error names the path as
    // the script gave it.
    const std::string file = ResourceManager::guessFilePath(g_resources.resolvePath(path), "png");
    if(!g_resources.fileExists(file)) {
        g_logger.error(fmt::format("AttachedEffectManager::registerByImage({}, {}): Texture({}) not found.", id, name, path));
        return nullptr;
    }
    auto effect = std::make_shared<AttachedEffect>();
    effect->setId(id);
    effect->setName(name);
    effect->setImage(file, smooth);
    m_effects.emplace(id, effect);
    return effect;
}

AttachedEffectPtr AttachedEffectManager::getById(uint16_t id)
{
    const auto it = m_effects.find(id);
    if(it == m_effects.end()) {
        g_logger.error(fmt::format("AttachedEffectManager::getById({}): not found.", id));
        return nullptr;
    }
    const AttachedEffectPtr& effect = it->second;
    const uint16_t thingId = effect->getThingId();
    // Thing id 0 means the template has no thing, as with an image, so the check is skipped. The
    // category goes along because an id can be valid in one category and not in another.
    if(thingId != 0 && !g_things.isValidDatId(thingId, effect->getThingCategory())) {
        g_logger.error(fmt::format("AttachedEffectManager::getById({}): invalid thing with id {}.", id, thingId));
        return nullptr;
    }
    return effect->clone();
}
