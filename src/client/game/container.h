#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "client/game/item.h"
#include "client/things/position.h"
#include "lua/luaobject.h"

class Container;
using ContainerPtr = std::shared_ptr<Container>;

// The client's copy of one open container window: the page of items the server shows, with the
// size of the whole container. Slots from the server are absolute; events give page slots.
// Processing thread only.
class Container : public LuaObject
{
public:
    Container(uint8_t id, uint8_t capacity, std::string name, ItemPtr containerItem, bool hasParent, bool unlocked,
              bool hasPages, uint16_t size, uint16_t firstIndex);

    // Slots outside the page held are logged and ignored; on a paged container adds and removes
    // beyond the page only change the size.
    void onAddItem(const ItemPtr& item, int slot);
    void onRemoveItem(int slot, const ItemPtr& lastItem);
    void onUpdateItem(int slot, const ItemPtr& item);
    // For the game: the items of a new page, appended in order; then updateItemsPositions.
    void appendItem(const ItemPtr& item) { m_items.push_back(item); }
    void updateItemsPositions();
    void setClosed(bool closed) { m_closed = closed; }

    // The item at a page slot, or null.
    ItemPtr getItem(int slot) const;
    std::vector<ItemPtr> getItems() const { return {m_items.begin(), m_items.end()}; }
    int getItemsCount() const { return int(m_items.size()); }
    Position getSlotPosition(int slot) const;
    const std::string& getName() const { return m_name; }
    uint8_t getId() const { return m_id; }
    uint8_t getCapacity() const { return m_capacity; }
    const ItemPtr& getContainerItem() const { return m_containerItem; }
    bool hasParent() const { return m_hasParent; }
    bool isClosed() const { return m_closed; }
    bool isUnlocked() const { return m_unlocked; }
    bool hasPages() const { return m_hasPages; }
    uint16_t getSize() const { return m_size; }
    uint16_t getFirstIndex() const { return m_firstIndex; }

private:
    // Whether the item was counted (held, or on a later page).
    bool addItem(const ItemPtr& item, int slot);
    void changeSize(int delta);

    uint8_t m_id;
    uint8_t m_capacity;
    ItemPtr m_containerItem;
    std::string m_name;
    bool m_hasParent;
    bool m_closed{false};
    bool m_unlocked;
    bool m_hasPages;
    uint16_t m_size;
    uint16_t m_firstIndex;
    std::deque<ItemPtr> m_items;
};
