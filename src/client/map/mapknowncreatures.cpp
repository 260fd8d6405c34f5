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
    creature->markKnownByMap();
    const CreaturePtr replaced = std::exchange(m_knownCreatures[id], creature);
    if(replaced != creature)
        m_creatureAges.renew(id);
    if(m_knownCreatures.size() > MaxKnownCreatures)
        forgetOldestLooseCreature(id);
    if(replaced && replaced != creature && !replaced->getTile())
        letGoOfForgotten(replaced);
}

void Map::forgetOldestLooseCreature(uint32_t sparedId)
{
    // Those on a tile leave the list until they leave their tile; the spared one, the local player
    // and the creatures attacked or followed are passed over, and they are four at most: an add
    // costs a bounded amount of work, not a look at every known creature.
    auto& loose = m_creatureAges.looseOldestFirst();
    for(auto entry = loose.begin(); entry != loose.end();) {
        const uint32_t id = entry->second;
        const auto known = m_knownCreatures.find(id);
        if(known == m_knownCreatures.end() || known->second->getTile()) {
            entry = loose.erase(entry);
            continue;
        }
        const CreaturePtr& creature = known->second;
        if(id == sparedId || creature == g_game.getLocalPlayer() || creature == g_game.getAttackingCreature() ||
           creature == g_game.getFollowingCreature()) {
            ++entry;
            continue;
        }
        if(!m_warnedOfCreatureBound) {
            m_warnedOfCreatureBound = true;
            g_logger.warning(fmt::format("The server introduced more than {} creatures; the ones known longest that "
                                         "stand nowhere are forgotten",
                                         MaxKnownCreatures));
        }
        const CreaturePtr forgotten = std::move(known->second);
        m_knownCreatures.erase(known);
        m_creatureAges.erase(id);
        letGoOfForgotten(forgotten);
        return;
    }
}

void Map::noteCreatureLeftTile(const Creature& creature)
{
    const auto known = m_knownCreatures.find(creature.getId());
    if(known != m_knownCreatures.end() && known->second.get() == &creature)
        m_creatureAges.markLoose(creature.getId());
}

// A creature the map no longer knows and that stands nowhere is drawn nowhere: its widgets, which
// the attached-widget table would keep alive with it until the session ends, go now. Their
// handlers may run scripts; the tables agree already.
void Map::letGoOfForgotten(const CreaturePtr& creature)
{
    creature->setWidgetInformation(nullptr);
    creature->clearAttachedWidgets();
}

void Map::letGoIfNoLongerKnown(const CreaturePtr& creature)
{
    if(creature->wasKnownByMap() && !creature->isLocalPlayer() && getCreatureById(creature->getId()) != creature &&
       !creature->getTile())
        letGoOfForgotten(creature);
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
    if(!removed->getTile())
        letGoOfForgotten(removed);
}
