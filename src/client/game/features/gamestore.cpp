// Player actions of the store, coin transfers and the market.
#include "client/game/game.h"
#include "client/lua/gameevents.h"
#include "client/protocol/clientmessage.h"
#include "client/protocol/protocolgame.h"

// The check comes before the protocol is touched, here and in the other store and market actions;
// when it fails, the request is dropped and not queued for later.
void Game::openStore(uint8_t serviceType, const std::string& category)
{
    if(canAct())
        m_protocolGame->sendOpenStore(serviceType, category);
}

// Kind, names and value are passed on as given, without being compared with the offer of that id.
void Game::buyStoreOffer(uint32_t offerId, uint8_t productKind, const std::string& name, uint8_t value,
                         const std::string& secondName)
{
    if(canAct())
        m_protocolGame->sendBuyStoreOffer(offerId, productKind, name, value, secondName);
}

void Game::requestStoreOffers(const std::string& first, const std::string& second, uint8_t a, uint8_t b)
{
    if(canAct())
        m_protocolGame->sendRequestStoreOffers(first, second, a, b);
}

void Game::sendRequestStoreHome()
{
    if(canAct())
        m_protocolGame->sendRequestStoreHome();
}

void Game::sendRequestStoreOfferById(uint32_t offerId, uint8_t a, uint8_t b)
{
    if(canAct())
        m_protocolGame->sendRequestStoreOfferById(offerId, a, b);
}

void Game::sendRequestStorePremiumBoost()
{
    if(canAct())
        m_protocolGame->sendRequestStorePremiumBoost();
}

void Game::sendRequestStoreSearch(const std::string& text, uint8_t a, uint8_t b)
{
    if(canAct())
        m_protocolGame->sendRequestStoreSearch(text, a, b);
}

void Game::sendRequestUsefulThings(uint8_t value)
{
    if(canAct())
        m_protocolGame->sendRequestUsefulThings(value);
}

void Game::transferCoins(const std::string& recipient, uint32_t amount)
{
    if(!canAct())
        return;
    // The transfer carries at most what a 16-bit amount holds.
    if(!clientmessage::fitsField("transferCoins", amount, UINT16_MAX))
        return;
    m_protocolGame->sendTransferCoins(recipient, amount);
}

void Game::openTransactionHistory(uint8_t entriesPerPage)
{
    if(canAct())
        m_protocolGame->sendOpenTransactionHistory(entriesPerPage);
}

// The page size is 32 bits wide here but 8 bits in openTransactionHistory, so a size above 255 can
// be asked for only through this method.
void Game::requestTransactionHistory(uint32_t page, uint32_t entriesPerPage)
{
    if(canAct())
        m_protocolGame->sendRequestTransactionHistory(page, entriesPerPage);
}

void Game::browseMarket(uint8_t browseKind, uint16_t browseValue, uint8_t tier)
{
    if(canAct())
        m_protocolGame->sendMarketBrowse(browseKind, browseValue, tier);
}

// The amount and the 64-bit price are not checked here against what the player owns.
void Game::createMarketOffer(uint8_t kind, uint16_t itemId, uint8_t tier, uint32_t amount, uint64_t price,
                             uint8_t finalFlag)
{
    if(canAct())
        m_protocolGame->sendMarketCreateOffer(kind, itemId, tier, amount, price, finalFlag);
}

// An offer is named by its timestamp and counter together, so both must come from the same offer;
// acceptMarketOffer names it the same way.
void Game::cancelMarketOffer(uint32_t timestamp, uint16_t counter)
{
    if(canAct())
        m_protocolGame->sendMarketCancelOffer(timestamp, counter);
}

void Game::acceptMarketOffer(uint32_t timestamp, uint16_t counter, uint32_t amount)
{
    if(canAct())
        m_protocolGame->sendMarketAcceptOffer(timestamp, counter, amount);
}

void Game::leaveMarket()
{
    if(!canAct())
        return;
    m_protocolGame->sendMarketLeave();
    // Raised only after the leave message has been handed to the protocol, so scripts do not hear
    // of a leave that canAct turned down.
    callGameEvent("onMarketLeave");
}
