#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <system_error>

#include "client/game/gamefeatures.h"
#include "client/game/localplayer.h"
#include "client/things/assetversion.h"
#include "foundation/dispatch/scheduledevent.h"

class ProtocolGame;
using ProtocolGamePtr = std::shared_ptr<ProtocolGame>;

// The session with one game world (`g_game`): login and logout, record playback, the game start,
// pings and the connection watch, and the client and protocol versions with the game features.
// Its events are calls of the functions scripts store in the global table g_game. Everything
// runs on the processing thread.
class Game
{
public:
    // A connection without data for this long counts as failing.
    static constexpr int64_t ConnectionFailingMillis = 5000;
    static constexpr int32_t ConnectionCheckDelay = 1000;

    void init();
    void terminate();

    // The session.
    void loginWorld(const std::string& account, const std::string& password, const std::string& worldName,
                    const std::string& worldHost, int worldPort, const std::string& characterName,
                    const std::string& authenticatorToken, const std::string& sessionKey, const std::string& recordTo);
    void playRecord(const std::string& file);
    void cancelLogin();
    void forceLogout();
    void safeLogout();

    bool isOnline() const { return m_online; }
    bool isLogging() const { return !m_online && m_protocolGame; }
    bool isDead() const { return m_dead; }
    bool isConnectionOk() const;

    void ping();
    int64_t getPing() const { return m_ping; }
    void setPingDelay(uint16_t delay) { m_pingDelay = delay; }
    uint16_t getPingDelay() const { return m_pingDelay; }
    uint16_t getServerBeat() const { return m_serverBeat; }
    const std::string& getCharacterName() const { return m_characterName; }
    const std::string& getWorldName() const { return m_worldName; }
    const LocalPlayerPtr& getLocalPlayer() const { return m_localPlayer; }
    const ProtocolGamePtr& getProtocolGame() const { return m_protocolGame; }
    uint32_t getRecivedPacketsCount() const;
    uint32_t getRecivedPacketsSize() const;
    uint16_t getOs() const;
    void setCustomOs(uint16_t os) { m_customOs = os; }
    bool canReportBugs() const { return m_canReportBugs; }
    void setCanReportBugs(bool enable) { m_canReportBugs = enable; }
    bool canExivaOptions() const { return m_canUseExivaOptions; }
    void enableTileThingLuaCallback(bool enable);
    bool isTileThingLuaCallbackEnabled() const { return m_tileThingLuaCallback; }
    uint8_t getWalkMaxSteps() const { return m_walkMaxSteps; }
    void setWalkMaxSteps(uint8_t steps) { m_walkMaxSteps = steps; }
    uint8_t getFightMode() const { return m_fightMode; }
    uint8_t getChaseMode() const { return m_chaseMode; }
    uint8_t getPVPMode() const { return m_pvpMode; }
    bool isSafeFight() const { return m_safeFight; }

    // Versions and features.
    void setClientVersion(uint16_t version);
    uint16_t getClientVersion() const { return m_clientVersion; }
    void setProtocolVersion(uint16_t version);
    uint16_t getProtocolVersion() const { return m_protocolVersion; }
    bool getFeature(Krv::GameFeature feature) const { return m_features.getFeature(feature); }
    void setFeature(Krv::GameFeature feature, bool enabled);
    void enableFeature(Krv::GameFeature feature) { setFeature(feature, true); }
    void disableFeature(Krv::GameFeature feature) { setFeature(feature, false); }
    bool isUsingProtobuf() const;
    // What the asset loaders read: a copy of the versions and features at the time of the call.
    AssetVersion assetVersion() const { return {m_clientVersion, m_protocolVersion, m_features}; }
    std::string formatCreatureName(const std::string& name) const;

    // Server events (called by the game protocol).
    void processLogin();
    void processLoginError(const std::string& error);
    void processLoginAdvice(const std::string& message);
    void processLoginWait(const std::string& message, int time);
    void processUpdateNeeded(const std::string& signature);
    void processSessionEnd(int reason);
    void processPendingGame();
    void processEnterGame();
    void processGameStart();
    void processPing();
    void processPingBack();
    void processDeath(int deathType, int penalty);
    void processConnectionError(const std::error_code& error);
    void processDisconnect();

private:
    // Hands what things and tiles read of the session to them (see thingRules()).
    void publishThingRules();
    void checkCanLogin() const;
    void resetGameStates();
    void schedulePing();
    void checkConnection();

    LocalPlayerPtr m_localPlayer;
    ProtocolGamePtr m_protocolGame;
    uint8_t m_fightMode{2};
    uint8_t m_chaseMode{0};
    uint8_t m_pvpMode{0};
    uint16_t m_customOs{0};
    ScheduledEventPtr m_pingEvent;
    ScheduledEventPtr m_connectionCheckEvent;
    bool m_tileThingLuaCallback{false};
    bool m_online{false};
    bool m_dead{false};
    bool m_connectionFailing{false};
    bool m_safeFight{true};
    bool m_canReportBugs{false};
    bool m_canUseExivaOptions{false};
    uint8_t m_walkMaxSteps{1};
    uint16_t m_serverBeat{50};
    uint16_t m_pingDelay{1000};
    uint16_t m_protocolVersion{0};
    uint16_t m_clientVersion{0};
    uint32_t m_pingsSent{0};
    uint32_t m_pingsReceived{0};
    std::string m_characterName;
    std::string m_worldName;
    GameFeatures m_features;
    int64_t m_pingStart{0};
    int64_t m_ping{-1};
};

extern Game g_game;
