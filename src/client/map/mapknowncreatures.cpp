// The creatures the server has introduced, by id, with a bound on how many are kept.
#include <utility>

#include <fmt/format.h>

#include "client/game/creature/creature.h"
#include "client/game/game.h"
#include "client/map/map.h"
#include "foundation/log/logger.h"

void Map::addCreature(const CreaturePtr& creature)
{
    if(!creature)
        return;
    const uint32_t id = creature->getId();
    // A creature's end may run scripts (its information widget is destroyed): the one replaced
    // ends once the tables agree again.
    const CreaturePtr replaced = std::exchange(m_knownCreatures[id], creature);
    if(replaced != creature)
        m_creatureAges.renew(id);
    if(m_knownCreatures.size() > MaxKnownCreatures)
        forgetOldestLooseCreature(id);
}

void Map::forgetOldestLooseCreature(uint32_t sparedId)
{
    for(const uint32_t id : m_creatureAges.oldestFirst()) {
        const auto known = m_knownCreatures.find(id);
        const CreaturePtr& creature = known->second;
        if(id == sparedId || creature->getTile() || creature == g_game.getLocalPlayer() ||
           creature == g_game.getAttackingCreature() || creature == g_game.getFollowingCreature())
            continue;
        if(!m_warnedOfCreatureBound) {
            m_warnedOfCreatureBound = true;
            g_logger.warning(fmt::format("The server introduced more than {} creatures; the ones known longest that "
                                         "stand nowhere are forgotten",
                                         MaxKnownCreatures));
        }
        const CreaturePtr forgotten = std::move(known->second);
        m_knownCreatures.erase(known);
        m_creatureAges.erase(id);
        return;
    }
}

CreaturePtr Map::getCreatureById(uint32_t id) const
{
    const auto it = m_knownCreatures.find(id);
    return it == m_knownCreatures.end() ? nullptr : it->second;
}

void Map::removeCreatureById(uint32_t id)
{
    const auto known = m_knownCreatures.find(id);
    if(id == 0 || known == m_knownCreatures.end())
        return;
    const CreaturePtr removed = std::move(known->second);
    m_knownCreatures.erase(known);
    m_creatureAges.erase(id);
}
