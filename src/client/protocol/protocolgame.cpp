#include "client/protocol/protocolgame.h"

#include <fmt/format.h>

#include "client/game/game.h"
#include "foundation/log/logger.h"
#include "net/inputmessage.h"

namespace {

// From this client version the first message starts with a byte of its own.
constexpr uint16_t FirstMessageByteVersion = 1405;

} // namespace

ProtocolGame::~ProtocolGame() { wipeCredentials(); }

void ProtocolGame::login(const std::string& accountName, const std::string& accountPassword, std::string_view host,
                         uint16_t port, const std::string& characterName, const std::string& authenticatorToken,
                         const std::string& sessionKey)
{
    m_accountName = accountName;
    m_accountPassword = accountPassword;
    m_authenticatorToken = authenticatorToken;
    m_sessionKey = sessionKey;
    m_characterName = characterName;
    connect(std::string(host), port);
}

void ProtocolGame::onConnect()
{
    m_firstReceive = true;
    const auto keepAlive = shared_from_this();
    Protocol::onConnect();
    // A refused world name or a script's handler may have ended the session: no login follows.
    if(isDisconnected()) {
        wipeCredentials();
        return;
    }
    m_localPlayer = g_game.getLocalPlayer();
    if(g_game.getFeature(Krv::GameProtocolChecksum))
        enableChecksum();
    if(!g_game.getFeature(Krv::GameChallengeOnLogin))
        sendLoginPacket(0, 0);
    recv();
}

void ProtocolGame::onRecv(const InputMessagePtr& message)
{
    // A message may end the session, and with it the game's reference to this protocol.
    const auto keepAlive = shared_from_this();
    ++m_packetCount;
    m_byteCount += message->getMessageSize();
    if(m_firstReceive) {
        m_firstReceive = false;
        if(!acceptFirstMessage(*message)) {
            g_logger.error("invalid message size");
            // A session that can no longer tell where messages begin is over.
            onError(std::make_error_code(std::errc::bad_message));
            return;
        }
    }
    parseMessage(message);
    recv();
}

bool ProtocolGame::acceptFirstMessage(InputMessage& message)
{
    if(g_game.getClientVersion() >= FirstMessageByteVersion) {
        if(message.getUnreadSize() < 1)
            return false;
        message.getU8();
    } else if(g_game.getFeature(Krv::GameMessageSizeCheck)) {
        if(message.getUnreadSize() < 2)
            return false;
        const int size = message.getU16();
        return size == message.getUnreadSize();
    }
    return true;
}

void ProtocolGame::onError(const std::error_code& error)
{
    const auto keepAlive = shared_from_this();
    g_game.processConnectionError(error);
    disconnect();
}
