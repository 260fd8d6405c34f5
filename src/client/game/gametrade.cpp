// Player actions of trades with players and NPCs and of the stash.
#include "client/game/game.h"
#include "client/protocol/protocolgame.h"

void Game::requestTrade(const ItemPtr& item, const CreaturePtr& creature)
{
    // The null checks come before getId() is called on the creature; a request without an item or
    // a creature is dropped without a message.
    if(canAct() && item && creature)
        m_protocolGame->sendRequestTrade(item, creature->getId());
}

void Game::inspectTrade(bool counterOffer, uint8_t index)
{
    if(canAct())
        m_protocolGame->sendInspectTrade(counterOffer, index);
}

void Game::acceptTrade()
{
    if(canAct())
        m_protocolGame->sendAcceptTrade();
}

void Game::rejectTrade()
{
    if(canAct())
        m_protocolGame->sendRejectTrade();
}

void Game::inspectNpcTrade(const ItemPtr& item)
{
    // The narrowing casts lose nothing: Item::setId() stores no id above 0xFFFF, and the count is
    // a 16-bit field.
    if(canAct() && item)
        m_protocolGame->sendInspectNpcTrade(static_cast<uint16_t>(item->getId()),
                                            item->isStackable() ? static_cast<uint16_t>(item->getCount()) : 1);
}

void Game::buyItem(const ItemPtr& item, uint32_t amount, bool ignoreCapacity, bool buyWithBackpack)
{
    // The byte sent next to the id is the item's own count or fluid subtype; how many to buy is
    // carried by amount alone.
    if(canAct() && item)
        m_protocolGame->sendBuyItem(static_cast<uint16_t>(item->getId()), static_cast<uint8_t>(item->getCountOrSubType()),
                                    amount, ignoreCapacity, buyWithBackpack);
}

void Game::sellItem(const ItemPtr& item, uint32_t amount, bool ignoreEquipped)
{
    // Unlike buyItem(), this sends getSubType(), so the count of a stackable does not enter; the
    // quantity to sell is in amount.
    if(canAct() && item)
        m_protocolGame->sendSellItem(static_cast<uint16_t>(item->getId()), static_cast<uint8_t>(item->getSubType()), amount,
                                     ignoreEquipped);
}

void Game::closeNpcTrade()
{
    if(canAct())
        m_protocolGame->sendCloseNpcTrade();
}

void Game::stashStowItem(const Position& position, uint16_t itemId, uint32_t count, uint8_t stackPos, uint8_t action)
{
    // Position, id and count are passed on unchecked; the session test is the one condition here.
    if(canAct())
        m_protocolGame->sendStashAction(position, itemId, count, stackPos, action);
}

void Game::stashWithdraw(uint16_t itemId, uint32_t count, uint8_t stackPos)
{
    if(canAct())
        m_protocolGame->sendStashWithdraw(itemId, count, stackPos);
}
