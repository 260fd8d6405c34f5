// The session life cycle: login, playback, game start, pings, the connection watch, death,
// connection errors, disconnect and the reset of the session state.
#include <cmath>

#include <asio/error.hpp>
#include <fmt/format.h>

#include "client/game/game.h"
#include "client/lua/gameevents.h"
#include "client/map/map.h"
#include "client/protocol/protocolgame.h"
#include "client/things/thingworld.h"
#include "foundation/app/application.h"
#include "foundation/dispatch/clock.h"
#include "foundation/dispatch/eventdispatcher.h"
#include "foundation/log/logger.h"
#include "foundation/text/exception.h"
#include "graphics/app/graphicalapplication.h"
#include "net/gamelink.h"
#include "net/packetplayer.h"
#include "net/packetrecorder.h"
#include "sound/soundmanager.h"

namespace {

constexpr uint16_t SessionEndTargetFps = 60;
constexpr int MusicChannel = 1;

void cancel(ScheduledEventPtr& event)
{
    if(event)
        event->cancel();
    event.reset();
}

} // namespace

void Game::init()
{
    GameLink::setClientVersionSource([] { return g_game.getClientVersion(); });
    GameLink::setWorldNameSource([] { return g_game.getWorldName(); });
    // Items inside a container find it among the open ones; an id that is not open finds none.
    thingWorld().getContainer = [](int containerId) {
        return containerId >= 0 && containerId <= 255 ? g_game.getContainer(static_cast<uint8_t>(containerId)) : nullptr;
    };
    resetGameStates();
}

void Game::terminate()
{
    resetGameStates();
    m_protocolGame.reset();
    GameLink::setClientVersionSource({});
    GameLink::setWorldNameSource({});
    thingWorld().getContainer = nullptr;
}

void Game::checkCanLogin() const
{
    if(m_protocolGame || isOnline())
        throw stdext::exception("Unable to login into a world while already online or logging.");
    if(m_protocolVersion == 0)
        throw stdext::exception("Must set a valid game protocol version before logging.");
}

void Game::loginWorld(const std::string& account, const std::string& password, const std::string& worldName,
                      const std::string& worldHost, int worldPort, const std::string& characterName,
                      const std::string& authenticatorToken, const std::string& sessionKey, const std::string& recordTo)
{
    checkCanLogin();
    if(worldPort < 0 || worldPort > 65535)
        throw stdext::exception("Invalid world port {}", worldPort);
    resetGameStates();
    // The reset takes what is out of range off the map, whose handlers may have logged in.
    checkCanLogin();

    const auto player = std::make_shared<LocalPlayer>();
    m_localPlayer = player;
    if(g_lua.getLuaState())
        player->callLuaField("onCreate");
    player->setName(characterName);
    keepOwnPlayer(player);

    m_protocolGame = std::make_shared<ProtocolGame>();
    if(!recordTo.empty()) {
        // The recorder leaves the login message out: a recording never holds the credentials.
        const auto recorder = std::make_shared<PacketRecorder>(recordTo);
        if(recorder->isOpen()) {
            g_logger.info(fmt::format("Recording the game session to '{}'", recordTo));
            m_protocolGame->setRecorder(recorder);
        }
    }
    m_protocolGame->login(account, password, worldHost, static_cast<uint16_t>(worldPort), characterName,
                          authenticatorToken, sessionKey);
    m_characterName = characterName;
    m_worldName = worldName;
}

void Game::playRecord(const std::string& file)
{
    checkCanLogin();
    const auto player = std::make_shared<PacketPlayer>(file);
    if(!player->readFailure().empty())
        throw stdext::exception("Unable to play record '{}': {}", file, player->readFailure());
    if(player->pendingPackets() == 0)
        throw stdext::exception("Unable to play record '{}': it holds no server messages", file);

    resetGameStates();
    checkCanLogin();
    const auto localPlayer = std::make_shared<LocalPlayer>();
    m_localPlayer = localPlayer;
    localPlayer->setName("Player");
    keepOwnPlayer(localPlayer);
    m_protocolGame = std::make_shared<ProtocolGame>();
    m_characterName = "Player";
    m_worldName = "Record";
    m_protocolGame->playRecord(player);
}

void Game::keepOwnPlayer(const LocalPlayerPtr& player)
{
    // The new player's handlers may have logged in themselves: that login stays, this one ends.
    checkCanLogin();
    m_localPlayer = player;
}

void Game::cancelLogin()
{
    if(m_protocolGame)
        m_protocolGame->sendLogout();
    processDisconnect();
}

void Game::forceLogout()
{
    if(!isOnline())
        return;
    m_protocolGame->sendLogout();
    processDisconnect();
}

void Game::safeLogout()
{
    if(isOnline())
        m_protocolGame->sendLogout();
}

bool Game::isConnectionOk() const
{
    if(!m_protocolGame)
        return false;
    const int64_t elapsed = m_protocolGame->getElapsedMillis();
    // -1 also stands for a protocol with no connection at all, which must not count as ok.
    return elapsed >= 0 ? elapsed < ConnectionFailingMillis : m_protocolGame->isUntimedSession();
}

uint32_t Game::getRecivedPacketsCount() const { return m_protocolGame ? m_protocolGame->getPacketCount() : 0; }

uint32_t Game::getRecivedPacketsSize() const { return m_protocolGame ? m_protocolGame->getByteCount() : 0; }

// The system code of the login message: 11 Windows, 12 Mac, 10 otherwise, so this Linux build sends 10
// unless a script picked another with setCustomOs (0 goes back to the system's).
uint16_t Game::getOs() const
{
    if(m_customOs != 0)
        return m_customOs;
    const std::string os = Application::getOs();
    if(os == "windows")
        return 11;
    if(os == "mac")
        return 12;
    return 10;
}

void Game::processGameStart()
{
    m_online = true;
    g_app.setTargetFps(0);
    if(m_protocolGame)
        sendFightModes();
    if(hasPingCycle())
        schedulePing();
    cancel(m_connectionCheckEvent);
    m_connectionCheckEvent = g_dispatcher.cycleEvent([] { g_game.checkConnection(); }, ConnectionCheckDelay);
    callGameEvent("onGameStart");
}

bool Game::hasPingCycle() const { return getFeature(Krv::GameClientPing) || getFeature(Krv::GameExtendedClientPing); }

void Game::schedulePing()
{
    cancel(m_pingEvent);
    m_pingEvent = g_dispatcher.scheduleEvent([] { g_game.ping(); }, m_pingDelay);
}

void Game::ping()
{
    if(!m_protocolGame || !m_protocolGame->isConnected() || m_pingsSent != m_pingsReceived)
        return;
    // A ping that could not go out awaits no answer: the cycle tries again after its delay.
    if(!m_protocolGame->sendPing()) {
        if(hasPingCycle())
            schedulePing();
        return;
    }
    ++m_pingsSent;
    m_pingStart = g_clock.realMicros();
}

void Game::processPingBack()
{
    const uint32_t session = m_sessionSerial;
    // An answer to no ping is not counted: counts out of step would hold back every later ping.
    if(m_pingsReceived < m_pingsSent && ++m_pingsReceived == m_pingsSent) {
        const int64_t ping = (g_clock.realMicros() - m_pingStart) / 1000;
        if(ping != m_ping) {
            m_ping = ping;
            callGameEvent("onPingBack", ping);
        }
    } else
        g_logger.error("Got an invalid ping from server");
    // A handler of onPingBack may have ended the session: its pings end with it. Without the
    // cycle's features the answer was to a script's ping, which starts no cycle.
    if(m_sessionSerial == session && hasPingCycle())
        schedulePing();
}

void Game::processPing()
{
    const uint32_t session = m_sessionSerial;
    callGameEvent("onPing");
    if(m_protocolGame && m_sessionSerial == session)
        m_protocolGame->sendPingBack();
}

void Game::checkConnection()
{
    const bool good = isConnectionOk();
    if(!good && !m_connectionFailing) {
        m_connectionFailing = true;
        callGameEvent("onConnectionFailing", true);
    } else if(good && m_connectionFailing) {
        m_connectionFailing = false;
        callGameEvent("onConnectionFailing", false);
    }
}

void Game::processLogin() { callGameEvent("onLogin"); }
void Game::processLoginError(const std::string& error) { callGameEvent("onLoginError", error); }
void Game::processLoginAdvice(const std::string& message) { callGameEvent("onLoginAdvice", message); }
void Game::processLoginWait(const std::string& message, int time) { callGameEvent("onLoginWait", message, time); }
void Game::processUpdateNeeded(const std::string& signature) { callGameEvent("onUpdateNeeded", signature); }
void Game::processSessionEnd(int reason) { callGameEvent("onSessionEnd", reason); }
void Game::processEnterGame() { callGameEvent("onEnterGame"); }

void Game::processPendingGame()
{
    const uint32_t session = m_sessionSerial;
    callGameEvent("onPendingGame");
    if(m_protocolGame && m_sessionSerial == session)
        m_protocolGame->sendEnterGame();
}

void Game::processDeath(int deathType, int penalty)
{
    const uint32_t session = m_sessionSerial;
    m_dead = true;
    // The dead walk no further; the walk's end runs its handlers before the death is told, and
    // one that ended the session leaves no death to tell.
    if(const LocalPlayerPtr player = m_localPlayer; player && player->isWalking())
        player->terminateWalk();
    if(m_sessionSerial == session)
        callGameEvent("onDeath", deathType, penalty);
}

void Game::processConnectionError(const std::error_code& error)
{
    if(!m_protocolGame)
        return;
    const ProtocolGamePtr protocol = m_protocolGame;
    // A server that closes the session is no error to report.
    if(error != asio::error::eof)
        callGameEvent("onConnectionError", error.message(), error.value());
    endSessionOf(protocol.get());
}

void Game::endSessionOf(const ProtocolGame* protocol)
{
    // A handler that ended the session already (and maybe logged in again) leaves nothing to end.
    if(m_protocolGame.get() == protocol)
        processDisconnect();
}

void Game::processDisconnect()
{
    if(!isOnline() && !m_protocolGame)
        return;
    // Whatever began in this session and waits on a script sees that it ended.
    ++m_sessionSerial;
    // Keeps the protocol alive to the end of this call, which may come from its own handlers.
    const ProtocolGamePtr protocol = m_protocolGame;
    // The handlers below may log in again: what they start is not the session that ends here.
    const auto startedAnother = [&] { return m_protocolGame && m_protocolGame != protocol; };
    if(isOnline()) {
        if(g_app.getTargetFps() != SessionEndTargetFps)
            g_app.setTargetFps(SessionEndTargetFps);
        m_online = false;
        // The music plays on into the lobby.
        g_sounds.clearSoundEffects(MusicChannel);
        callGameEvent("onGameEnd");
        if(m_connectionFailing) {
            m_connectionFailing = false;
            callGameEvent("onConnectionFailing", false);
        }
        if(!startedAnother())
            resetGameStates();
        // The reset closes the containers, whose handlers may log in too.
        if(!startedAnother()) {
            m_worldName.clear();
            m_characterName.clear();
        }
        // Nothing of the session stays on the map: its creatures, tiles, missiles and texts go
        // (a new login has described nothing yet: its messages come in later).
        g_map.cleanDynamicThings();
    }
    // One that a handler dropped was disconnected then.
    if(protocol && m_protocolGame == protocol) {
        m_protocolGame.reset();
        // Scripts may hold the protocol longer; its recording ends with the session.
        protocol->setRecorder(nullptr);
        protocol->disconnect();
    }
}

void Game::resetGameStates()
{
    m_online = false;
    m_dead = false;
    m_serverBeat = DefaultServerBeat;
    publishThingRules();
    m_ping = -1;
    m_canReportBugs = false;
    m_canUseExivaOptions = false;
    m_fightMode = 2;
    m_chaseMode = 0;
    m_pvpMode = 0;
    m_safeFight = true;
    m_sequence = 0;
    m_followingCreature.reset();
    m_attackingCreature.reset();
    // Its pending walk events would keep the player alive after the session.
    if(m_localPlayer)
        m_localPlayer->cancelWalkEvents();
    m_localPlayer.reset();
    m_pingsSent = 0;
    m_pingsReceived = 0;
    m_unjustifiedPoints = {};
    // Their handlers still see the session's lists; what follows clears them.
    closeContainers();
    cancel(m_pingEvent);
    cancel(m_connectionCheckEvent);
    m_containers.clear();
    m_vips.clear();
    m_warnedOfVipBound = false;
    m_gmActions.clear();
    m_mapTimeSet = false;
    m_mapTime = 0;
    m_mapTimer.restart();
    // A range the server or a script set holds for its session only: the next one's map
    // descriptions are read with the configured area.
    g_map.resetAwareRange();
}

void Game::noteMapTime()
{
    if(m_mapTimeSet)
        return;
    m_mapTime = uint16_t(m_mapTimer.ticksElapsed());
    m_mapTimeSet = true;
}

void Game::setServerBeat(uint16_t beat)
{
    if(beat == 0) {
        g_logger.warning(fmt::format("The server sent a beat of 0 ms; using {} ms", DefaultServerBeat));
        beat = DefaultServerBeat;
    }
    m_serverBeat = beat;
    publishThingRules();
}

void Game::setSpeedLawCoefficients(double k1, double k2, double k3)
{
    if(!std::isfinite(k1) || !std::isfinite(k2) || !std::isfinite(k3)) {
        g_logger.warning("The server sent speed-law coefficients that are not finite; they are ignored");
        return;
    }
    m_speedLawCoefficients = {k1, k2, k3};
}
