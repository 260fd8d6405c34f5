// The login message. So far only its clear head: the operating system and the protocol version.
// The block with the XTEA key and the credentials, encrypted for the server, is still to come;
// until then no credential goes on the wire.
#include <string.h>

#include "client/game/game.h"
#include "client/protocol/protocolgame.h"
#include "net/outputmessage.h"

namespace {

constexpr uint8_t LoginOpcode = 0x0A;

void wipe(std::string& secret)
{
    explicit_bzero(secret.data(), secret.size());
    secret.clear();
    secret.shrink_to_fit();
}

} // namespace

void ProtocolGame::sendLoginPacket(uint32_t /*challengeTimestamp*/, uint8_t /*challengeRandom*/)
{
    const auto msg = OutputMessage::create();
    msg->addU8(LoginOpcode);
    msg->addU16(g_game.getOs());
    msg->addU16(g_game.getProtocolVersion());
    // The credentials are needed for this one message only.
    wipeCredentials();
    send(msg);
}

void ProtocolGame::wipeCredentials()
{
    wipe(m_accountName);
    wipe(m_accountPassword);
    wipe(m_authenticatorToken);
    wipe(m_sessionKey);
}
