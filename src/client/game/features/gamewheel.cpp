// Player actions of the skill wheel, weapon proficiency and offline training.
#include "client/game/game.h"
#include "client/protocol/protocolgame.h"

// Passes each request straight to the protocol object, with arguments unchecked and no state kept
// in Game. The canAct() test comes first because m_protocolGame can be null outside a session; a
// dropped request returns nothing to tell the caller.
void Game::openWheel(uint32_t playerId)
{
    if(canAct())
        m_protocolGame->sendOpenWheel(playerId);
}

// The four trailing values share one type, so swapping two still compiles; keep their order in
// both calls.
void Game::sendApplyWheelPoints(const std::vector<uint16_t>& points, uint16_t green, uint16_t red, uint16_t acqua,
                                uint16_t purple)
{
    if(canAct())
        m_protocolGame->sendApplyWheelPoints(points, green, red, acqua, purple);
}

void Game::gemAction(uint8_t action, uint16_t param, uint8_t pos)
{
    if(canAct())
        m_protocolGame->sendWheelGemAction(action, param, pos);
}

void Game::sendWeaponProficiencyAction(uint8_t action, uint16_t value)
{
    if(canAct())
        m_protocolGame->sendWeaponProficiencyAction(action, value);
}

// Both lists may be empty or differ in length; neither is compared here.
void Game::sendWeaponProficiencyApply(uint16_t value, const std::vector<uint8_t>& first, const std::vector<uint8_t>& second)
{
    if(canAct())
        m_protocolGame->sendWeaponProficiencyApply(value, first, second);
}

void Game::sendStartOfflineTraining(uint8_t choice)
{
    if(canAct())
        m_protocolGame->sendStartOfflineTraining(choice);
}
