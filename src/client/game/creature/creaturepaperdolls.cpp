#include <algorithm>

#include "client/game/creature/creature.h"
#include "foundation/dispatch/eventdispatcher.h"

namespace {

void fireOn(const PaperdollPtr& paperdoll, std::string_view name, const CreaturePtr& creature)
{
    if(g_lua.getLuaState())
        paperdoll->callLuaField(name, creature);
}

} // namespace

void Creature::attachPaperdoll(const PaperdollPtr& paperdoll)
{
    if(!paperdoll)
        return;
    paperdoll->setDirection(m_patternDirection);
    // After every paperdoll of a lower or the same priority: equal ones keep their order.
    const auto at = std::upper_bound(m_paperdolls.begin(), m_paperdolls.end(), paperdoll->getPriority(),
                                     [](uint8_t priority, const PaperdollPtr& other) { return priority < other->getPriority(); });
    m_paperdolls.insert(at, paperdoll);
    g_dispatcher.addEvent([self = self(), paperdoll] { fireOn(paperdoll, "onAttach", self); });
}

bool Creature::detachPaperdollById(uint16_t id)
{
    const auto it = std::find_if(m_paperdolls.begin(), m_paperdolls.end(), [id](const PaperdollPtr& p) { return p->getId() == id; });
    if(it == m_paperdolls.end())
        return false;
    const PaperdollPtr paperdoll = *it;
    m_paperdolls.erase(it);
    fireOn(paperdoll, "onDetach", self());
    return true;
}

bool Creature::detachPaperdoll(uint8_t priority)
{
    std::vector<PaperdollPtr> removed;
    std::erase_if(m_paperdolls, [&](const PaperdollPtr& p) {
        if(p->getPriority() != priority)
            return false;
        removed.push_back(p);
        return true;
    });
    for(const PaperdollPtr& paperdoll : removed)
        fireOn(paperdoll, "onDetach", self());
    return !removed.empty();
}

void Creature::clearPaperdolls()
{
    const std::vector<PaperdollPtr> removed = std::move(m_paperdolls);
    m_paperdolls.clear();
    for(const PaperdollPtr& paperdoll : removed)
        fireOn(paperdoll, "onDetach", self());
}

PaperdollPtr Creature::getPaperdollById(uint16_t id) const
{
    const auto it = std::find_if(m_paperdolls.begin(), m_paperdolls.end(), [id](const PaperdollPtr& p) { return p->getId() == id; });
    return it == m_paperdolls.end() ? nullptr : *it;
}

void Creature::turnPaperdolls()
{
    for(const PaperdollPtr& paperdoll : m_paperdolls)
        paperdoll->setDirection(m_patternDirection);
}
