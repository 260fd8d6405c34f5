#pragma once

#include <cstdint>
#include <set>
#include <unordered_map>
#include <utility>

// Creature ids in the order they became known, and of them the ones that may stand nowhere, for
// choosing which to forget first without looking at every known creature.
class CreatureAges
{
public:
    // (age, id): a lower age became known earlier.
    using Entry = std::pair<uint64_t, uint32_t>;

    // Makes the id the youngest; a creature that has just become known stands nowhere yet.
    void renew(uint32_t id)
    {
        erase(id);
        const uint64_t age = m_nextAge++;
        m_ages[id] = age;
        m_loose.emplace(age, id);
    }
    void erase(uint32_t id)
    {
        if(const auto found = m_ages.find(id); found != m_ages.end()) {
            m_loose.erase({found->second, id});
            m_ages.erase(found);
        }
    }
    // The creature left a tile: it may stand nowhere now.
    void markLoose(uint32_t id)
    {
        if(const auto found = m_ages.find(id); found != m_ages.end())
            m_loose.emplace(found->second, id);
    }
    void clear()
    {
        m_ages.clear();
        m_loose.clear();
    }
    // The ids that may stand nowhere, the longest known first. One found on a tile is taken out
    // (markLoose puts it back when it leaves the tile), so each entry is looked at about once.
    std::set<Entry>& looseOldestFirst() { return m_loose; }

private:
    std::unordered_map<uint32_t, uint64_t> m_ages;
    std::set<Entry> m_loose;
    uint64_t m_nextAge{0};
};
