// The open container windows and the inventory slots, as the server opens, fills and closes them.
#include "client/game/game.h"
#include "lua/luainterface.h"

namespace {

// Items in the inventory sit at x 65535, y the slot.
constexpr uint16_t InventoryX = 65535;

} // namespace

void Game::processOpenContainer(uint8_t containerId, const ItemPtr& containerItem, const std::string& name,
                                uint8_t capacity, bool hasParent, const std::vector<ItemPtr>& items, bool unlocked,
                                bool hasPages, uint16_t containerSize, uint16_t firstIndex)
{
    const auto container = std::make_shared<Container>(containerId, capacity, name, containerItem, hasParent, unlocked,
                                                        hasPages, containerSize, firstIndex);
    ContainerPtr& entry = m_containers[containerId];
    const ContainerPtr previous = std::move(entry);
    entry = container;
    for(const ItemPtr& item : items)
        container->appendItem(item);
    container->updateItemsPositions();
    // Scripts see the new window before the one it replaces closes.
    if(g_lua.getLuaState())
        container->callLuaField("onOpen", previous);
    if(previous) {
        previous->setClosed(true);
        if(g_lua.getLuaState())
            previous->callLuaField("onClose");
    }
}

void Game::processCloseContainer(uint8_t containerId)
{
    const auto it = m_containers.find(containerId);
    if(it == m_containers.end())
        return;
    const ContainerPtr container = std::move(it->second);
    m_containers.erase(it);
    container->setClosed(true);
    if(g_lua.getLuaState())
        container->callLuaField("onClose");
}

void Game::closeContainers()
{
    // Each handler still sees every container listed, the session's reset empties the list
    // afterwards. A handler may start a new session meanwhile, whose reset closes the rest: a
    // container closed already is not told again.
    std::vector<ContainerPtr> open;
    open.reserve(m_containers.size());
    for(const auto& [id, container] : m_containers)
        open.push_back(container);
    for(const ContainerPtr& container : open) {
        if(container->isClosed())
            continue;
        container->setClosed(true);
        if(g_lua.getLuaState())
            container->callLuaField("onClose");
    }
}

void Game::processContainerAddItem(uint8_t containerId, const ItemPtr& item, uint16_t slot)
{
    if(const ContainerPtr container = getContainer(containerId))
        container->onAddItem(item, slot);
}

void Game::processContainerUpdateItem(uint8_t containerId, uint16_t slot, const ItemPtr& item)
{
    if(const ContainerPtr container = getContainer(containerId))
        container->onUpdateItem(slot, item);
}

void Game::processContainerRemoveItem(uint8_t containerId, uint16_t slot, const ItemPtr& lastItem)
{
    if(const ContainerPtr container = getContainer(containerId))
        container->onRemoveItem(slot, lastItem);
}

ContainerPtr Game::getContainer(uint8_t containerId) const
{
    const auto it = m_containers.find(containerId);
    return it == m_containers.end() ? nullptr : it->second;
}

void Game::processInventoryChange(uint8_t slot, const ItemPtr& item)
{
    if(item)
        item->setPosition(Position(InventoryX, slot, 0));
    if(m_localPlayer)
        m_localPlayer->setInventoryItem(slot, item);
}
