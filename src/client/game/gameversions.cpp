// The client and protocol versions and the game features of the session.
#include <cctype>

#include "client/game/game.h"
#include "client/game/gameconfig.h"
#include "client/lua/gameevents.h"
#include "client/protocol/messagemodes.h"
#include "foundation/text/exception.h"

namespace {

constexpr uint16_t FirstSupportedVersion = 740;
constexpr Krv::GameFeature GameFormatCreatureName = static_cast<Krv::GameFeature>(22);

bool isSupported(uint16_t version)
{
    return version == 0 || (version >= FirstSupportedVersion && version <= g_gameConfig.getLastSupportedVersion());
}

} // namespace

void Game::setClientVersion(uint16_t version)
{
    if(version == m_clientVersion)
        return;
    if(isOnline())
        throw stdext::exception("Unable to change client version while online");
    if(!isSupported(version))
        throw stdext::exception("Client version {} not supported", version);
    m_features.reset();
    m_clientVersion = version;
    callGameEvent("onClientVersionChange", version);
}

void Game::setProtocolVersion(uint16_t version)
{
    if(version == m_protocolVersion)
        return;
    if(isOnline())
        throw stdext::exception("Unable to change protocol version while online");
    if(!isSupported(version))
        throw stdext::exception("Protocol version {} not supported", version);
    m_protocolVersion = version;
    buildMessageModesMap(version);
    callGameEvent("onProtocolVersionChange", version);
}

bool Game::isUsingProtobuf() const { return assetVersion().usesSpriteSheets(); }

std::string Game::formatCreatureName(const std::string& name) const
{
    std::string formatted = name;
    if(!getFeature(GameFormatCreatureName))
        return formatted;
    for(std::size_t i = 0; i < formatted.size(); ++i) {
        if(i == 0 || formatted[i - 1] == ' ')
            formatted[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(formatted[i])));
    }
    return formatted;
}
