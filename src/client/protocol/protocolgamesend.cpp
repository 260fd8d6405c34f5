// The client messages of the session itself.
#include <fmt/format.h>

#include "client/game/game.h"
#include "client/protocol/protocolgame.h"
#include "foundation/log/logger.h"
#include "net/outputmessage.h"

namespace {

namespace ClientOpcode {
constexpr uint8_t EnterGame = 0x0F;
constexpr uint8_t Logout = 0x14;
constexpr uint8_t Ping = 0x1D;
constexpr uint8_t PingBack = 0x1E;
constexpr uint8_t ExtendedOpcode = 0x32;
constexpr uint8_t ChangeFightModes = 0xA0;
} // namespace ClientOpcode

// The extended opcode that carries pings.
constexpr uint8_t ExtendedPing = 2;

OutputMessagePtr messageWith(uint8_t opcode)
{
    auto msg = OutputMessage::create();
    msg->addU8(opcode);
    return msg;
}

} // namespace

void ProtocolGame::sendEnterGame() { send(messageWith(ClientOpcode::EnterGame)); }

void ProtocolGame::sendLogout() { send(messageWith(ClientOpcode::Logout)); }

bool ProtocolGame::sendPing()
{
    if(g_game.getFeature(Krv::GameExtendedClientPing))
        return sendExtendedOpcode(ExtendedPing, "");
    send(messageWith(ClientOpcode::Ping));
    return true;
}

void ProtocolGame::sendPingBack() { send(messageWith(ClientOpcode::PingBack)); }

void ProtocolGame::sendChangeFightModes(uint8_t fightMode, uint8_t chaseMode, bool safeFight, uint8_t pvpMode)
{
    const auto msg = messageWith(ClientOpcode::ChangeFightModes);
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
    const auto msg = messageWith(ClientOpcode::ExtendedOpcode);
    msg->addU8(opcode);
    msg->addString(buffer);
    send(msg);
    return true;
}
