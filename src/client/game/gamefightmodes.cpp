/*
 * Each setter stores a new combat mode, sends all four modes to the server in one message and then
 * raises the event of the mode that changed. The change test stands last in each condition because
 * it also stores the value: a call refused by an earlier test leaves the mode as it was.
 */
#include "client/game/game.h"
#include "client/lua/gameevents.h"
#include "client/protocol/protocolgame.h"

namespace {

// Stores the value; false when it was the stored one already.
template<typename T>
bool changed(T& stored, T value)
{
    if(stored == value)
        return false;
    stored = value;
    return true;
}

} // namespace

// Has no guard of its own: the caller makes sure that m_protocolGame is set, as the setters do
// through canAct().
void Game::sendFightModes()
{
    m_protocolGame->sendChangeFightModes(m_fightMode, m_chaseMode, m_safeFight, m_pvpMode);
}

void Game::setChaseMode(uint8_t mode)
{
    if(canAct() && changed(m_chaseMode, mode)) {
        sendFightModes();
        callGameEvent("onChaseModeChange", mode);
    }
}

void Game::setFightMode(uint8_t mode)
{
    if(canAct() && changed(m_fightMode, mode)) {
        sendFightModes();
        callGameEvent("onFightModeChange", mode);
    }
}

// Only servers that know PvP modes take one.
void Game::setPVPMode(uint8_t mode)
{
    if(canAct() && getFeature(Krv::GamePVPMode) && changed(m_pvpMode, mode)) {
        sendFightModes();
        callGameEvent("onPVPModeChange", mode);
    }
}

void Game::setSafeFight(bool on)
{
    if(canAct() && changed(m_safeFight, on)) {
        sendFightModes();
        callGameEvent("onSafeFightChange", on);
    }
}
