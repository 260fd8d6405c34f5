// The login message: the clear head naming the client, then the block with the session's XTEA
// key and the credentials, encrypted with the server's RSA public key. The credentials live in
// the protocol from login until this message has been built, and are never logged or recorded.
#include <charconv>
#include <stdexcept>
#include <string.h>

#include <fmt/format.h>

#include "client/game/game.h"
#include "client/protocol/protocolgame.h"
#include "client/things/thingtypemanager.h"
#include "foundation/crypt/crypt.h"
#include "foundation/log/logger.h"
#include "lua/luainterface.h"
#include "net/outputmessage.h"

namespace {

constexpr uint8_t LoginOpcode = 0x0A;
// From this client version the head names the client version in text.
constexpr uint16_t VersionTextVersion = 1281;
// From this client version the assets hash takes the content revision's place.
constexpr uint16_t AssetsHashVersion = 1334;

void wipe(std::string& secret)
{
    explicit_bzero(secret.data(), secret.size());
    secret.clear();
    secret.shrink_to_fit();
}

// The account as the number older servers expect. A name that is no 32-bit decimal number goes
// out as account 0, which no server grants.
uint32_t accountNumber(const std::string& name)
{
    uint32_t number = 0;
    const char* end = name.data() + name.size();
    const auto [stop, error] = std::from_chars(name.data(), end, number);
    if(error != std::errc() || stop != end) {
        g_logger.warning("The account name is not an account number; the login names account 0");
        return 0;
    }
    return number;
}

void addHead(OutputMessage& msg)
{
    const uint16_t clientVersion = g_game.getClientVersion();
    msg.addU8(LoginOpcode);
    msg.addU16(g_game.getOs());
    msg.addU16(g_game.getProtocolVersion());
    if(g_game.getFeature(Krv::GameClientVersion))
        msg.addU32(clientVersion);
    if(clientVersion >= VersionTextVersion)
        msg.addString(fmt::format("{}|dmwide1", clientVersion));
    if(clientVersion >= AssetsHashVersion)
        msg.addString(g_things.getAssetsHash());
    else if(g_game.getFeature(Krv::GameContentRevision))
        msg.addU16(g_things.getContentRevision());
    if(g_game.getFeature(Krv::GameLoginZeroByte))
        msg.addU8(0);
}

} // namespace

std::string ProtocolGame::loginExtendedData()
{
    // A client without scripts (a tool, a test harness) adds nothing.
    if(!g_lua.getLuaState())
        return {};
    try {
        return callLuaField<std::string>("getLoginExtendedData");
    } catch(const std::exception& failure) {
        g_logger.error(fmt::format("getLoginExtendedData: {}", failure.what()));
        return {};
    }
}

void ProtocolGame::sendLoginPacket(uint32_t challengeTimestamp, uint8_t challengeRandom)
{
    // A refusal below may end the session, and with it the game's reference to this protocol.
    const auto keepAlive = shared_from_this();
    // A recording plays the server's side alone: a login would go nowhere, so none is built (and
    // nothing is said about credentials that no one receives).
    if(isPlayingRecord()) {
        wipeCredentials();
        return;
    }
    std::string refusal;
    try {
        refusal = buildAndSendLogin(challengeTimestamp, challengeRandom);
    } catch(const std::exception& failure) {
        refusal = failure.what();
    }
    // The credentials are needed for this one message only.
    wipeCredentials();
    if(refusal.empty())
        return;
    const std::string text = fmt::format("Unable to log into the game world: {}", refusal);
    g_logger.error(text);
    g_game.processLoginError(text);
    g_game.endSessionOf(this);
}

std::string ProtocolGame::buildAndSendLogin(uint32_t challengeTimestamp, uint8_t challengeRandom)
{
    const bool encrypted = g_game.getFeature(Krv::GameLoginPacketEncryption);
    const int rsaSize = g_crypt.rsaGetSize();
    if(encrypted && rsaSize == 0)
        return "no RSA public key is set";

    const auto msg = OutputMessage::create();
    addHead(*msg);
    const int blockStart = msg->getMessageSize();
    if(encrypted) {
        msg->addU8(0);
        generateXteaKey();
        for(const uint32_t word : getXteaKey())
            msg->addU32(word);
    }
    msg->addU8(0);
    if(g_game.getFeature(Krv::GameSessionKey)) {
        msg->addString(m_sessionKey);
        msg->addString(m_characterName);
    } else {
        if(g_game.getFeature(Krv::GameAccountNames))
            msg->addString(m_accountName);
        else
            msg->addU32(accountNumber(m_accountName));
        msg->addString(m_characterName);
        msg->addString(m_accountPassword);
        if(g_game.getFeature(Krv::GameAuthenticator))
            msg->addString(m_authenticatorToken);
    }
    if(g_game.getFeature(Krv::GameChallengeOnLogin)) {
        msg->addU32(challengeTimestamp);
        msg->addU8(challengeRandom);
    }
    if(const std::string extended = loginExtendedData(); !extended.empty())
        msg->addString(extended);

    const int blockSize = msg->getMessageSize() - blockStart;
    // Encrypting only the block's tail would send its start, the key and the credentials, in clear.
    if(encrypted && blockSize > rsaSize)
        return fmt::format("the credentials need {} bytes, more than the {} the RSA key holds", blockSize, rsaSize);
    msg->addPaddingBytes(rsaSize - blockSize);
    if(encrypted)
        msg->encryptRsa();
    else
        g_logger.warning("The game server takes the login without encryption: the password travels unprotected");

    if(g_game.getFeature(Krv::GameProtocolChecksum))
        enableChecksum();
    // Marked rather than counted: a script may send messages before the login.
    msg->markCredentials();
    send(msg);
    if(encrypted)
        enableXteaEncryption();
    if(g_game.getFeature(Krv::GameSequencedPackets))
        enabledSequencedPackets();
    return {};
}

void ProtocolGame::wipeCredentials()
{
    wipe(m_accountName);
    wipe(m_accountPassword);
    wipe(m_authenticatorToken);
    wipe(m_sessionKey);
}
