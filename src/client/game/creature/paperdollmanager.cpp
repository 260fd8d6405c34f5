/*
 * Keeps one template per id and ties it to its creature type lazily. Registering stores just the
 * thing id, so it does not consult the type table; getById looks the type up and stores it in the
 * template. Copies cloned after that carry the type with them.
 */
#include "client/game/creature/paperdollmanager.h"

#include <fmt/printf.h>

#include "client/things/thingtypemanager.h"
#include "foundation/log/logger.h"

PaperdollPtr PaperdollManager::registerPaperdoll(uint16_t id, uint16_t thingId)
{
    auto [it, added] = m_paperdolls.try_emplace(id);
    if(!added) {
        g_logger.error(fmt::sprintf("PaperdollManager::register(%d, %d): has already been registered.", id, thingId));
        return nullptr;
    }
    it->second = std::make_shared<Paperdoll>(id, thingId);
    return it->second;
}

PaperdollPtr PaperdollManager::getById(uint16_t id)
{
    const auto it = m_paperdolls.find(id);
    if(it == m_paperdolls.end()) {
        g_logger.error(fmt::sprintf("PaperdollManager::getById(%d): not found.", id));
        return nullptr;
    }
    const PaperdollPtr& paperdoll = it->second;
    // A thing id of 0 skips the lookup: the template comes back without a type if none was set,
    // and Paperdoll::draw then draws nothing. A failed bounds check stores nothing, so the next
    // call tries again.
    if(paperdoll->getThingId() != 0 && !paperdoll->getThingType()) {
        if(paperdoll->getThingId() >= g_things.getThingTypes(Krv::ThingCategoryCreature).size()) {
            g_logger.error(fmt::sprintf("PaperdollManager::getById(%d): invalid thing with id %d.", id, paperdoll->getThingId()));
            return nullptr;
        }
        paperdoll->setThingType(g_things.getThingType(paperdoll->getThingId(), Krv::ThingCategoryCreature));
    }
    return paperdoll;
}
