// Player actions of the bestiary, charms, the bosstiary, highscores, blessings, daily rewards and
// house auctions.
#include "client/game/game.h"
#include "client/protocol/protocolgame.h"

// As in the other actions here, a request made while canAct is false is dropped without a log line
// or a result for the caller.
void Game::requestBestiary()
{
    if(canAct())
        m_protocolGame->sendRequestBestiary();
}

// The category, the search flag and the race ids are all handed on, whichever of them the search
// uses; no choice is made here.
void Game::requestBestiaryOverview(const std::string& category, FlagByte search, const std::vector<uint16_t>& raceIds)
{
    if(canAct())
        m_protocolGame->sendRequestBestiaryOverview(category, search, raceIds);
}

void Game::requestBestiarySearch(uint16_t raceId)
{
    if(canAct())
        m_protocolGame->sendRequestBestiarySearch(raceId);
}

void Game::BuyCharmRune(uint8_t a, uint8_t b, uint16_t c)
{
    if(canAct())
        m_protocolGame->sendBuyCharmRune(a, b, c);
}

void Game::sendStatusTrackerBestiary(uint16_t raceId, FlagByte status)
{
    if(canAct())
        m_protocolGame->sendStatusTrackerBestiary(raceId, status);
}

void Game::requestBosstiaryInfo()
{
    if(canAct())
        m_protocolGame->sendRequestBosstiaryInfo();
}

void Game::requestBossSlootInfo()
{
    if(canAct())
        m_protocolGame->sendRequestBossSlootInfo();
}

void Game::requestBossSlotAction(uint8_t slot, uint32_t bossId)
{
    if(canAct())
        m_protocolGame->sendRequestBossSlotAction(slot, bossId);
}

// Neighbouring parameters share types and are passed by position, so their order has to match
// sendHighscoreInfo exactly.
void Game::requestHighscore(uint8_t a, uint8_t b, uint32_t c, const std::string& d, uint8_t e, uint8_t f, uint16_t g,
                            uint8_t h)
{
    if(canAct())
        m_protocolGame->sendHighscoreInfo(a, b, c, d, e, f, g, h);
}

void Game::requestBless()
{
    if(canAct())
        m_protocolGame->sendRequestBless();
}

void Game::sendOpenRewardWall()
{
    if(canAct())
        m_protocolGame->sendOpenRewardWall();
}

void Game::requestOpenRewardHistory()
{
    if(canAct())
        m_protocolGame->sendOpenRewardHistory();
}

// The map holds each 16-bit key once and in ascending order, so choosing the same key again
// replaces its count instead of adding a second entry.
void Game::requestGetRewardDaily(uint8_t value, const std::map<uint16_t, uint8_t>& items)
{
    if(canAct())
        m_protocolGame->sendGetRewardDaily(value, items);
}

// One method serves the different auction actions, so the numbers and the text are forwarded
// unchecked and their meaning rests on the action.
void Game::sendCyclopediaHouseAuction(uint8_t action, uint32_t first, uint32_t second, uint64_t value,
                                      const std::string& text)
{
    if(canAct())
        m_protocolGame->sendCyclopediaHouseAuction(action, first, second, value, text);
}
