// Player actions of prey, the imbuing window and the forge.
#include "client/game/game.h"
#include "client/protocol/protocolgame.h"

namespace {

// The imbuing window's actions: pick an item, or use a scroll (which names no item).
constexpr uint8_t SelectItem = 1, SelectScroll = 2;
const Position NoPosition{65535, 65535, 255};

} // namespace

void Game::preyAction(uint8_t slot, uint8_t action, uint16_t option)
{
    if(canAct())
        m_protocolGame->sendPreyAction(slot, action, option);
}

// Scripts have always got the portable forge request under this name; the prey window asks through preyAction.
void Game::preyRequest() { openPortableForgeRequest(); }

void Game::openPortableForgeRequest()
{
    if(canAct())
        m_protocolGame->sendOpenPortableForge();
}

void Game::applyImbuement(uint8_t slot, uint32_t imbuementId, FlagByte protection)
{
    if(canAct())
        m_protocolGame->sendApplyImbuement(slot, imbuementId, protection);
}

void Game::clearImbuement(uint8_t slot)
{
    if(canAct())
        m_protocolGame->sendClearImbuement(slot);
}

void Game::closeImbuingWindow()
{
    if(canAct())
        m_protocolGame->sendCloseImbuingWindow();
}

void Game::selectImbuementItem(uint16_t itemId, const Position& position, uint8_t stackPos)
{
    if(canAct())
        m_protocolGame->sendImbuementWindowAction(SelectItem, itemId, position, stackPos);
}

void Game::selectImbuementScroll()
{
    if(canAct())
        m_protocolGame->sendImbuementWindowAction(SelectScroll, 0, NoPosition, 0);
}

void Game::imbuementDurations(FlagByte value)
{
    if(canAct())
        m_protocolGame->sendImbuementDurations(value);
}

void Game::forgeRequest(uint8_t action, FlagByte a, uint16_t b, uint8_t c, uint16_t d, FlagByte e, FlagByte f)
{
    if(canAct())
        m_protocolGame->sendForgeRequest(action, a, b, c, d, e, f);
}

void Game::sendForgeBrowseHistoryRequest(uint16_t page)
{
    if(canAct())
        m_protocolGame->sendForgeBrowseHistoryRequest(page);
}
