// The client messages of the session itself and of combat.
#include <fmt/format.h>

#include "client/game/game.h"
#include "client/protocol/clientmessage.h"
#include "client/protocol/protocolgame.h"
#include "foundation/log/logger.h"

namespace {

namespace ClientOpcode {
constexpr uint8_t EnterGame = 0x0F;
constexpr uint8_t Logout = 0x14;
constexpr uint8_t Ping = 0x1D;
constexpr uint8_t PingBack = 0x1E;
constexpr uint8_t ExtendedOpcode = 0x32;
constexpr uint8_t ChangeMapAwareRange = 0x33;
constexpr uint8_t ChangeFightModes = 0xA0;
constexpr uint8_t Attack = 0xA1;
constexpr uint8_t Follow = 0xA2;
constexpr uint8_t CancelAttackAndFollow = 0xBE;
} // namespace ClientOpcode

// The extended opcode that carries pings.
constexpr uint8_t ExtendedPing = 2;

using clientmessage::withOpcode;

// Attack and follow: the target, then with the feature the game's attack sequence.
OutputMessagePtr targetMessage(uint8_t opcode, uint32_t creatureId, uint32_t sequence)
{
    auto msg = withOpcode(opcode);
    msg->addU32(creatureId);
    if(g_game.getFeature(Krv::GameAttackSeq))
        msg->addU32(sequence);
    return msg;
}

} // namespace

void ProtocolGame::sendEnterGame() { send(withOpcode(ClientOpcode::EnterGame)); }

void ProtocolGame::sendLogout() { send(withOpcode(ClientOpcode::Logout)); }

bool ProtocolGame::sendPing()
{
    if(g_game.getFeature(Krv::GameExtendedClientPing))
        return sendExtendedOpcode(ExtendedPing, "");
    send(withOpcode(ClientOpcode::Ping));
    return true;
}

void ProtocolGame::sendPingBack() { send(withOpcode(ClientOpcode::PingBack)); }

void ProtocolGame::sendChangeFightModes(uint8_t fightMode, uint8_t chaseMode, bool safeFight, uint8_t pvpMode)
{
    const auto msg = withOpcode(ClientOpcode::ChangeFightModes);
    const bool withoutFightMode = g_game.getFeature(Krv::GameFightModesWithoutFightMode);
    if(!withoutFightMode)
        msg->addU8(fightMode);
    msg->addU8(chaseMode);
    msg->addU8(safeFight ? 1 : 0);
    if(withoutFightMode || g_game.getFeature(Krv::GamePVPMode))
        msg->addU8(pvpMode);
    send(msg);
}

bool ProtocolGame::sendExtendedOpcode(uint8_t opcode, const std::string& buffer)
{
    if(!m_extendedOpcodesEnabled) {
        g_logger.error(fmt::format("Unable to send extended opcode {}, extended opcodes are not enabled", opcode));
        return false;
    }
    const auto msg = withOpcode(ClientOpcode::ExtendedOpcode);
    msg->addU8(opcode);
    msg->addString(buffer);
    send(msg);
    return true;
}

void ProtocolGame::sendChangeMapAwareRange(uint8_t xrange, uint8_t yrange)
{
    if(!g_game.getFeature(Krv::GameChangeMapAwareRange))
        return;
    const auto msg = withOpcode(ClientOpcode::ChangeMapAwareRange);
    msg->addU8(xrange);
    msg->addU8(yrange);
    send(msg);
}

void ProtocolGame::sendAttack(uint32_t creatureId, uint32_t sequence)
{
    send(targetMessage(ClientOpcode::Attack, creatureId, sequence));
}

void ProtocolGame::sendFollow(uint32_t creatureId, uint32_t sequence)
{
    send(targetMessage(ClientOpcode::Follow, creatureId, sequence));
}

void ProtocolGame::sendCancelAttackAndFollow() { send(withOpcode(ClientOpcode::CancelAttackAndFollow)); }
