// The client messages of the destiny wheel, its gems and weapon proficiency.
#include <algorithm>
#include <string_view>

#include "client/game/game.h"
#include "client/protocol/clientmessage.h"
#include "client/protocol/packetlog.h"
#include "client/protocol/protocolgame.h"
#include "foundation/log/logger.h"

namespace {

namespace ClientOpcode {
constexpr uint8_t OpenWheel = 0x61;
constexpr uint8_t ApplyWheelPoints = 0x62;
constexpr uint8_t WeaponProficiency = 0xB3;
constexpr uint8_t WheelGemAction = 0xE7;
} // namespace ClientOpcode

// The number of point values in an apply message, whatever the length of the list the caller
// passes.
constexpr std::size_t WheelSlots = 36;
// Marks an empty gem place in the arguments. It is not sent as an id: addGem turns it into a flag
// byte of 0.
constexpr uint16_t NoGem = 0xFFFF;
// Gem actions 0, 2 and 3 name a 16-bit parameter, the others a byte; 4 also a position.
constexpr uint8_t GemActionWithPosition = 4;
// Proficiency actions 0 and 2 carry a value; 3 applies perks.
constexpr uint8_t ProficiencyApply = 3;
// The pairs are counted in a single byte, so 255 is the most one message can state.
constexpr std::size_t MaxProficiencyPairs = 255;

using clientmessage::withOpcode;

bool gemActionHasWideParam(uint8_t action) { return action == 0 || action == 2 || action == 3; }
bool proficiencyActionHasValue(uint8_t action) { return action == 0 || action == 2; }

// Writes a flag byte and, when there is a gem, its 16-bit id. Id 0 counts as a gem and is sent as
// 1 followed by 0, while 0xFFFF is sent as the single byte 0.
void addGem(OutputMessage& msg, uint16_t gemId, std::string_view colour)
{
    const bool hasGem = gemId != NoGem;
    msg.addU8(hasGem ? 1 : 0);
    if(hasGem)
        msg.addU16(gemId);
    g_logger.debugFormatted("[Gem {} C++] hasGem={} gemId={}", colour, hasGem, gemId);
}

} // namespace

void ProtocolGame::sendOpenWheel(uint32_t playerId)
{
    const auto msg = withOpcode(ClientOpcode::OpenWheel);
    msg->addU32(playerId);
    send(msg);
}

void ProtocolGame::sendApplyWheelPoints(const std::vector<uint16_t>& points, uint16_t green, uint16_t red,
                                        uint16_t acqua, uint16_t purple)
{
    g_logger.debug("[Wheel C++ Send] sendApplyWheelPoints iniciado");
    const auto msg = withOpcode(ClientOpcode::ApplyWheelPoints);
    for(std::size_t slot = 0; slot < WheelSlots; ++slot) {
        // The message holds 36 values in slot order, 72 bytes in all. A list of 30 is filled up
        // with six zeros, and of a list of 40 the last four are left out.
        const uint16_t value = slot < points.size() ? points[slot] : 0;
        msg->addU16(value);
        g_logger.debugFormatted("  [Slot {:02d}] pontos={}", slot, value);
    }
    // The gems are told apart by their order alone; the colour text passed along is used for the
    // log line.
    addGem(*msg, green, "Green");
    addGem(*msg, red, "Red");
    addGem(*msg, acqua, "Acqua");
    addGem(*msg, purple, "Purple");
    msg->addU8(0);
    // The slot number logged here is the length of the caller's list, which may differ from the 36
    // values sent.
    g_logger.debugFormatted("[Wheel C++ Send] Enviando apply: {} slots, gems(G={} R={} A={} P={})", points.size(), green,
                            red, acqua, purple);
    g_logger.debug("[Wheel C++ Send] Enviando pacote de ApplyWheelPoints...");
    // The dump costs a string per byte: only built where debug lines are written.
    if(g_logger.writesLevel(Fw::LogDebug)) {
        // The string must outlive the byte pointer taken from it below. It is read before send, so
        // the dump shows the message as it was built here.
        const std::string body = msg->getBuffer();
        const auto* bytes = reinterpret_cast<const uint8_t*>(body.data());
        g_logger.debugFormatted("[WheelDebugHex] Pacote completo ({} bytes): {}", body.size(),
                                PacketLog::formatBytes(bytes, static_cast<int>(body.size())));
    }
    send(msg);
    g_logger.debug("[Wheel C++ Send] Pacote enviado com sucesso.");
}

void ProtocolGame::sendWheelGemAction(uint8_t action, uint16_t param, uint8_t pos)
{
    const auto msg = withOpcode(ClientOpcode::WheelGemAction);
    msg->addU8(action);
    // Outside actions 0, 2 and 3 the cast keeps the low byte, so the parameter must be at most
    // 255. Action 4 with parameter 7 and position 2 sends 4, 7, 2.
    if(gemActionHasWideParam(action))
        msg->addU16(param);
    else
        msg->addU8(static_cast<uint8_t>(param));
    if(action == GemActionWithPosition)
        msg->addU8(pos);
    send(msg);
    g_logger.debugFormatted("[Client Gem Action] sendWheelGemAction enviado com sucesso -> actionType={} param={} pos={}",
                            action, param, pos);
}

void ProtocolGame::sendWeaponProficiencyAction(uint8_t action, uint16_t value)
{
    const auto msg = withOpcode(ClientOpcode::WeaponProficiency);
    msg->addU8(action);
    // An action other than 0 and 2 goes out without the value. Action 3 belongs to
    // sendWeaponProficiencyApply, which adds the pairs.
    if(proficiencyActionHasValue(action))
        msg->addU16(value);
    send(msg);
}

// Sends the two lists interleaved as pairs, matched by index. With 3 entries in the first and 5 in
// the second the count is 3 and six bytes follow; the two unmatched entries are dropped.
void ProtocolGame::sendWeaponProficiencyApply(uint16_t value, const std::vector<uint8_t>& first,
                                              const std::vector<uint8_t>& second)
{
    const auto msg = withOpcode(ClientOpcode::WeaponProficiency);
    msg->addU8(ProficiencyApply);
    msg->addU16(value);
    // The count byte must match the pairs that follow it.
    const std::size_t pairs = std::min({first.size(), second.size(), MaxProficiencyPairs});
    msg->addU8(static_cast<uint8_t>(pairs));
    for(std::size_t i = 0; i < pairs; ++i) {
        msg->addU8(first[i]);
        msg->addU8(second[i]);
    }
    send(msg);
}
