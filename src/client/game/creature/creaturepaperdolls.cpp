#include <algorithm>
#include <vector>

#include "client/game/creature/creature.h"
#include "client/game/detachmarks.h"
#include "foundation/dispatch/eventdispatcher.h"

namespace {

void fireOn(const PaperdollPtr& paperdoll, std::string_view name, const CreaturePtr& creature)
{
    if(g_lua.getLuaState())
        paperdoll->callLuaField(name, creature);
}

// The leaving paperdolls tell their handlers while the creature still lists them, and leave the
// list afterwards, each by identity: a handler may have attached or detached others meanwhile,
// or attached the same one again, which then stays. A handler cannot detach a paperdoll from the
// creature it is leaving already, so none is told twice.
void detachListed(std::vector<PaperdollPtr>& list, const std::vector<PaperdollPtr>& leaving, const CreaturePtr& owner)
{
    {
        const DetachMarks::Scope marks(owner.get(), leaving);
        for(const PaperdollPtr& paperdoll : leaving)
            fireOn(paperdoll, "onDetach", owner);
    }
    for(const PaperdollPtr& paperdoll : leaving) {
        if(const auto at = std::ranges::find(list, paperdoll); at != list.end())
            list.erase(at);
    }
}

} // namespace

bool Creature::isPaperdollLeaving(const PaperdollPtr& paperdoll) const
{
    return DetachMarks::isLeaving(this, paperdoll.get());
}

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
    const auto it = std::ranges::find_if(m_paperdolls, [&](const PaperdollPtr& p) { return p->getId() == id && !isPaperdollLeaving(p); });
    if(it == m_paperdolls.end())
        return false;
    detachListed(m_paperdolls, {*it}, self());
    return true;
}

bool Creature::detachPaperdoll(uint8_t priority)
{
    std::vector<PaperdollPtr> leaving;
    for(const PaperdollPtr& paperdoll : m_paperdolls) {
        if(paperdoll->getPriority() == priority && !isPaperdollLeaving(paperdoll))
            leaving.push_back(paperdoll);
    }
    detachListed(m_paperdolls, leaving, self());
    return !leaving.empty();
}

void Creature::clearPaperdolls()
{
    std::vector<PaperdollPtr> leaving;
    for(const PaperdollPtr& paperdoll : m_paperdolls) {
        if(!isPaperdollLeaving(paperdoll))
            leaving.push_back(paperdoll);
    }
    detachListed(m_paperdolls, leaving, self());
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
