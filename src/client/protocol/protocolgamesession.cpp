// The server messages that run the session: challenge, login results, entering the game, pings,
// death, the feature list and the extended-opcode channel.
#include "client/game/game.h"
#include "client/protocol/protocolgame.h"
#include "lua/luainterface.h"
#include "net/inputmessage.h"

namespace {

// The three version limits are inclusive: the extra byte is expected from the named version on.
constexpr uint16_t LoginErrorTrailerVersion = 1523;
constexpr uint16_t ChallengeTrailerVersion = 1405;
constexpr uint16_t DeathTrailerVersion = 1281;
constexpr uint8_t ExtendedOpcodesOn = 0;
constexpr uint8_t ExtendedPingBack = 2;

} // namespace

void ProtocolGame::parsePendingGame(const InputMessagePtr&) { g_game.processPendingGame(); }

void ProtocolGame::parseEnterGame(const InputMessagePtr&)
{
    // A handler that ends the login (or starts another) leaves no game to start.
    const uint32_t session = g_game.getSessionSerial();
    g_game.processEnterGame();
    // Has to stay between the two calls, so that startGameOnce is reached only for the session
    // that entered the game.
    stopIfSessionEnded(session);
    startGameOnce();
}

void ProtocolGame::parseUpdateNeeded(const InputMessagePtr& msg) { g_game.processUpdateNeeded(msg->getString()); }

void ProtocolGame::parseLoginError(const InputMessagePtr& msg)
{
    const std::string error = msg->getString();
    // The trailing byte is read only if something is left, so a message from a newer version that
    // ends after the text is accepted too. Its value is not used.
    if(g_game.getClientVersion() >= LoginErrorTrailerVersion && msg->getUnreadSize() > 0)
        msg->getU8();
    g_game.processLoginError(error);
}

void ProtocolGame::parseLoginAdvice(const InputMessagePtr& msg) { g_game.processLoginAdvice(msg->getString()); }

void ProtocolGame::parseLoginWait(const InputMessagePtr& msg)
{
    // Both values are read into locals first because C++ leaves the order of evaluating arguments
    // open. Reading them inside the call could take the byte before the string.
    const std::string message = msg->getString();
    const uint8_t time = msg->getU8();
    g_game.processLoginWait(message, time);
}

void ProtocolGame::parseSessionEnd(const InputMessagePtr& msg) { g_game.processSessionEnd(msg->getU8()); }

void ProtocolGame::parseBugReportFlag(const InputMessagePtr& msg) { g_game.setCanReportBugs(msg->getU8() != 0); }

void ProtocolGame::parseMultiOfflineTrainingDialog(const InputMessagePtr&)
{
    // Without a local player there is nothing to open the dialog on, and the message is ignored.
    if(m_localPlayer)
        m_localPlayer->openMultiOfflineTrainingDialog();
}

void ProtocolGame::parsePing(const InputMessagePtr&) { g_game.processPing(); }

void ProtocolGame::parsePingBack(const InputMessagePtr&) { g_game.processPingBack(); }

// The timestamp and the random byte are handed on to the login packet, so the login is sent only
// once the challenge has arrived.
void ProtocolGame::parseChallenge(const InputMessagePtr& msg)
{
    const uint32_t timestamp = msg->getU32();
    const uint8_t random = msg->getU8();
    // The extra byte is read to move past it, and its value is dropped.
    if(g_game.getClientVersion() >= ChallengeTrailerVersion)
        msg->getU8();
    sendLoginPacket(timestamp, random);
}

void ProtocolGame::parseDeath(const InputMessagePtr& msg)
{
    // These defaults stand when the matching feature is off and the server sends no such byte.
    int deathType = 0;
    int penalty = 100;
    if(g_game.getFeature(Krv::GameDeathType))
        deathType = msg->getU8();
    // The penalty byte is present only for death type 0. With type 1 nothing is read and the
    // penalty stays 100. If GameDeathType is off the type is 0, so this feature alone decides.
    if(g_game.getFeature(Krv::GamePenalityOnDeath) && deathType == 0)
        penalty = msg->getU8();
    if(g_game.getClientVersion() >= DeathTrailerVersion)
        msg->getU8();
    g_game.processDeath(deathType, penalty);
}

// Opcode and text are both read before the choice is made, so the message is fully consumed even
// when the text is not used. Opcode 0 switches the channel on, 2 counts as a ping answer, and any
// other goes to the Lua field onExtendedOpcode if there is a Lua state.
void ProtocolGame::parseExtendedOpcode(const InputMessagePtr& msg)
{
    const uint8_t opcode = msg->getU8();
    const std::string buffer = msg->getString();
    if(opcode == ExtendedOpcodesOn)
        m_extendedOpcodesEnabled = true;
    else if(opcode == ExtendedPingBack)
        g_game.processPingBack();
    else if(g_lua.getLuaState())
        callLuaField("onExtendedOpcode", opcode, buffer);
}

// The list is a two-byte count followed by pairs of feature number and state. Features that are
// not listed keep their setting, and if one is listed twice the later entry wins.
void ProtocolGame::parseFeatures(const InputMessagePtr& msg)
{
    const uint16_t count = msg->getU16();
    for(uint16_t i = 0; i < count; ++i) {
        const uint8_t feature = msg->getU8();
        // Any value other than 0 switches the feature on, so an entry can also switch one off.
        const bool enabled = msg->getU8() != 0;
        g_game.setFeature(static_cast<Krv::GameFeature>(feature), enabled);
    }
}
