// Server events of the player's state: combat modes, game-master actions, helpers, hints,
// inspections, open PvP situations, unjustified points and the marks on the player's map.
#include "client/game/game.h"
#include "client/lua/gameevents.h"
#include "client/lua/gameluacasts.h"
#include "client/lua/thingsluacasts.h"
#include "client/protocol/protocolgame.h"

namespace {

constexpr Krv::GameFeature UnjustifiedPointsFeature = static_cast<Krv::GameFeature>(68);

} // namespace

// The gate of nearly all player actions: callers rely on it to use m_protocolGame and
// m_localPlayer without checks of their own. The pointer is tested before it is asked for its
// connection. After a death this stays false until resetGameStates() clears m_dead.
bool Game::canAct() const
{
    return m_online && m_localPlayer && !m_dead && m_protocolGame && m_protocolGame->isConnected();
}

void Game::processPlayerModes(uint8_t fightMode, uint8_t chaseMode, bool safeFight, uint8_t pvpMode)
{
    // All four modes are stored before the first event, so a handler of one already sees the
    // others' new values. Unlike the setters, this sends nothing back and raises the events even
    // for modes that did not change.
    m_fightMode = fightMode;
    m_chaseMode = chaseMode;
    m_safeFight = safeFight;
    m_pvpMode = pvpMode;
    // A handler that ends the session leaves the rest of the changes unannounced.
    const uint32_t session = m_sessionSerial;
    callGameEvent("onFightModeChange", fightMode);
    if(m_sessionSerial != session)
        return;
    callGameEvent("onChaseModeChange", chaseMode);
    if(m_sessionSerial != session)
        return;
    callGameEvent("onSafeFightChange", safeFight);
    if(m_sessionSerial != session)
        return;
    callGameEvent("onPVPModeChange", pvpMode);
}

void Game::processGMActions(const std::vector<uint8_t>& actions)
{
    // Replaces the whole list, and does so before the event, so handlers that ask the game see the
    // new actions.
    m_gmActions = actions;
    callGameEvent("onGMActions", actions);
}

void Game::processPlayerHelpers(uint16_t helpers) { callGameEvent("onPlayerHelpersUpdate", helpers); }

void Game::processTutorialHint(uint8_t hintId) { callGameEvent("onTutorialHint", hintId); }

void Game::processAddAutomapFlag(const Position& pos, uint8_t icon, const std::string& description)
{
    callGameEvent("onAddAutomapFlag", pos, icon, description);
}

void Game::processRemoveAutomapFlag(const Position& pos, uint8_t icon, const std::string& description)
{
    callGameEvent("onRemoveAutomapFlag", pos, icon, description);
}

void Game::processInspectionState(uint32_t playerId, uint8_t state) { callGameEvent("onInspectionState", playerId, state); }

void Game::setOpenPvpSituations(uint8_t count)
{
    if(!canAct() || count == m_openPvpSituations)
        return;
    m_openPvpSituations = count;
    callGameEvent("onOpenPvpSituationsChange", count);
}

void Game::setUnjustifiedPoints(const UnjustifiedPoints& points)
{
    // resetGameStates() puts the points back to their default value, so a first report equal to
    // that default raises no event.
    if(!canAct() || !getFeature(UnjustifiedPointsFeature) || points == m_unjustifiedPoints)
        return;
    m_unjustifiedPoints = points;
    callGameEvent("onUnjustifiedPointsChange", points);
}
