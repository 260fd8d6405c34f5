// The client and protocol versions and the game features of the session.
#include <cctype>
#include <string_view>

#include "client/game/game.h"
#include "client/game/gameconfig.h"
#include "client/lua/gameevents.h"
#include "client/protocol/messagemodes.h"
#include "client/things/thingrules.h"
#include "foundation/text/exception.h"

namespace {

// The lowest non-zero version accepted; acceptVersionChange() lets 0 through separately.
constexpr uint16_t FirstSupportedVersion = 740;

// False when nothing changes; throws when the change is not allowed. `name` and `title` name the version in
// the messages ("client", "protocol").
bool acceptVersionChange(uint16_t version, uint16_t current, bool online, std::string_view name, std::string_view title)
{
    // This test comes first, so setting the current version again while online does nothing
    // instead of throwing.
    if(version == current)
        return false;
    if(online)
        throw stdext::exception("Unable to change {} version while online", name);
    // 739 throws and 740 passes; the upper bound comes from the game configuration.
    if(version != 0 && (version < FirstSupportedVersion || version > g_gameConfig.getLastSupportedVersion()))
        throw stdext::exception("{} version {} not supported", title, version);
    return true;
}

} // namespace

void Game::setClientVersion(uint16_t version)
{
    if(!acceptVersionChange(version, m_clientVersion, isOnline(), "client", "Client"))
        return;
    // Every feature is dropped with the old client version, so features have to be set after it.
    // setProtocolVersion() leaves them alone.
    m_features.reset();
    m_clientVersion = version;
    // The rules are published before the event, so its handlers already work with the new version.
    publishThingRules();
    callGameEvent("onClientVersionChange", version);
}

void Game::setProtocolVersion(uint16_t version)
{
    if(!acceptVersionChange(version, m_protocolVersion, isOnline(), "protocol", "Protocol"))
        return;
    m_protocolVersion = version;
    publishThingRules();
    // The map of message modes depends on the protocol version and is rebuilt before scripts hear
    // of the change.
    buildMessageModesMap(version);
    callGameEvent("onProtocolVersionChange", version);
}

void Game::setFeature(Krv::GameFeature feature, bool enabled)
{
    m_features.setFeature(feature, enabled);
    publishThingRules();
}

void Game::enableTileThingLuaCallback(bool enable)
{
    m_tileThingLuaCallback = enable;
    publishThingRules();
}

void Game::publishThingRules()
{
    // Things read these copies through thingRules() and not the members of Game, so a method that
    // changes a version, a feature or the Lua callback switch must publish again.
    ThingRules& rules = thingRules();
    rules.version = assetVersion();
    rules.serverBeat = m_serverBeat;
    rules.tileThingLuaCallback = m_tileThingLuaCallback;
}

bool Game::isUsingProtobuf() const { return assetVersion().usesSpriteSheets(); }

std::string Game::formatCreatureName(const std::string& name) const
{
    std::string formatted = name;
    if(!getFeature(Krv::GameFormatCreatureName))
        return formatted;
    for(std::size_t i = 0; i < formatted.size(); ++i) {
        // A letter is raised at the start or after a space, so "cave rat" becomes "Cave Rat"; the
        // other letters stay as they are. The cast to unsigned char is needed because toupper() is
        // undefined for negative values.
        if(i == 0 || formatted[i - 1] == ' ')
            formatted[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(formatted[i])));
    }
    return formatted;
}
