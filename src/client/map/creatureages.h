#pragma once

#include <cstdint>
#include <list>
#include <unordered_map>

// Creature ids in the order they became known, for choosing which to forget first.
class CreatureAges
{
public:
    // Makes the id the youngest.
    void renew(uint32_t id)
    {
        erase(id);
        m_places[id] = m_order.insert(m_order.end(), id);
    }
    void erase(uint32_t id)
    {
        if(const auto place = m_places.find(id); place != m_places.end()) {
            m_order.erase(place->second);
            m_places.erase(place);
        }
    }
    void clear()
    {
        m_order.clear();
        m_places.clear();
    }
    // The ids, the oldest first.
    const std::list<uint32_t>& oldestFirst() const { return m_order; }

private:
    std::list<uint32_t> m_order;
    std::unordered_map<uint32_t, std::list<uint32_t>::iterator> m_places;
};
