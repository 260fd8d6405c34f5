#include "client/game/container.h"

#include <algorithm>

#include "foundation/log/logger.h"
#include "lua/luainterface.h"

namespace {

constexpr uint16_t ContainedX = 65535;
constexpr uint16_t ContainerBit = 0x40;

} // namespace

Container::Container(uint8_t id, uint8_t capacity, std::string name, ItemPtr containerItem, bool hasParent,
                     bool unlocked, bool hasPages, uint16_t size, uint16_t firstIndex)
    : m_id(id), m_capacity(capacity), m_containerItem(std::move(containerItem)), m_name(std::move(name)),
      m_hasParent(hasParent), m_unlocked(unlocked), m_hasPages(hasPages), m_size(size), m_firstIndex(firstIndex)
{}

ItemPtr Container::getItem(int slot) const
{
    return slot >= 0 && slot < int(m_items.size()) ? m_items[slot] : nullptr;
}

Position Container::getSlotPosition(int slot) const
{
    return Position(ContainedX, uint16_t(m_id | ContainerBit), uint8_t(slot));
}

void Container::updateItemsPositions()
{
    for(std::size_t slot = 0; slot < m_items.size(); ++slot) {
        if(m_items[slot])
            m_items[slot]->setPosition(getSlotPosition(int(slot)));
    }
}

void Container::changeSize(int delta)
{
    m_size = uint16_t(std::clamp(int(m_size) + delta, 0, 0xFFFF));
}

void Container::onAddItem(const ItemPtr& item, int slot)
{
    addItem(item, slot);
}

bool Container::addItem(const ItemPtr& item, int slot)
{
    slot -= m_firstIndex;
    if(m_hasPages && slot >= m_capacity) {
        // On a later page: only the size changes.
        changeSize(1);
        callLuaField("onSizeChange", int(m_size));
        return true;
    }
    const int held = int(m_items.size());
    // Without capacity no page is ever full; counting one as full would drift the size.
    const bool full = held > 0 && held == m_capacity;
    // A full page makes room by dropping its last item, so the slot must lie inside the page.
    if(!item || slot < 0 || slot > held || (full && slot >= held)) {
        g_logger.logFunc(Fw::LogError, "slot not found", "Container::onAddItem");
        return false;
    }
    if(full) {
        onRemoveItem(m_firstIndex + held - 1, nullptr);
        // Its handlers may have closed the window (or ended the session): a closed one changes no more.
        if(m_closed)
            return false;
        changeSize(1);
    }
    slot = std::min(slot, int(m_items.size()));
    m_items.insert(m_items.begin() + slot, item);
    changeSize(1);
    updateItemsPositions();
    callLuaField("onSizeChange", int(m_size));
    if(!m_closed)
        callLuaField("onAddItem", slot, item);
    return true;
}

void Container::onRemoveItem(int slot, const ItemPtr& lastItem)
{
    slot -= m_firstIndex;
    const int held = int(m_items.size());
    if(m_hasPages && slot >= held) {
        changeSize(-1);
        callLuaField("onSizeChange", int(m_size));
        return;
    }
    if(slot < 0 || slot >= held) {
        g_logger.logFunc(Fw::LogError, "slot not found", __PRETTY_FUNCTION__);
        return;
    }
    const ItemPtr removed = m_items[slot];
    m_items.erase(m_items.begin() + slot);
    // The first item of the next page moves up into this one; its add fires its own events.
    if(lastItem && addItem(lastItem, m_firstIndex + m_capacity - 1))
        changeSize(-1);
    if(m_closed)
        return;
    changeSize(-1);
    updateItemsPositions();
    callLuaField("onSizeChange", int(m_size));
    if(!m_closed)
        callLuaField("onRemoveItem", slot, removed);
}

void Container::onUpdateItem(int slot, const ItemPtr& item)
{
    slot -= m_firstIndex;
    if(!item || slot < 0 || slot >= int(m_items.size())) {
        g_logger.logFunc(Fw::LogError, "slot not found", __PRETTY_FUNCTION__);
        return;
    }
    const ItemPtr old = std::exchange(m_items[slot], item);
    item->setPosition(getSlotPosition(slot));
    callLuaField("onUpdateItem", slot, item, old);
}
