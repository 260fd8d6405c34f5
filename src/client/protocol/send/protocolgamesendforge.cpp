// The client messages of the imbuing window and the forge.
#include "client/game/game.h"
#include "client/protocol/clientmessage.h"
#include "client/protocol/protocolgame.h"

namespace {

namespace ClientOpcode {
constexpr uint8_t ImbuementDurations = 0x60;
constexpr uint8_t ImbuementWindowAction = 0xB2;
// The forge actions share this opcode and are told apart by the action byte that sendForgeRequest
// writes first.
constexpr uint8_t ForgeRequest = 0xBF;
constexpr uint8_t ForgeBrowseHistory = 0xC0;
constexpr uint8_t ApplyImbuement = 0xD5;
constexpr uint8_t ClearImbuement = 0xD6;
constexpr uint8_t CloseImbuingWindow = 0xD7;
constexpr uint8_t OpenPortableForge = 0xED;
} // namespace ClientOpcode

// The window action that picks an item to imbue.
constexpr uint8_t SelectItem = 1;
// From this version imbuing has no protection charm.
constexpr uint16_t NoProtectionVersion = 1510;
// The forge actions that combine two items carry their details: fusion and transfer.
constexpr uint8_t LastDetailedForgeAction = 1;

using clientmessage::addThingReference;
using clientmessage::withOpcode;

} // namespace

void ProtocolGame::sendImbuementDurations(uint8_t value)
{
    const auto msg = withOpcode(ClientOpcode::ImbuementDurations);
    msg->addU8(value);
    send(msg);
}

// The item id, position and stack position matter for kind 1 alone; with another kind they are
// ignored and the message ends after the kind byte.
void ProtocolGame::sendImbuementWindowAction(uint8_t kind, uint16_t itemId, const Position& position, uint8_t stackPos)
{
    const auto msg = withOpcode(ClientOpcode::ImbuementWindowAction);
    msg->addU8(kind);
    if(kind == SelectItem)
        addThingReference(*msg, position, itemId, stackPos);
    send(msg);
}

void ProtocolGame::sendApplyImbuement(uint8_t slot, uint32_t imbuementId, uint8_t protection)
{
    const auto msg = withOpcode(ClientOpcode::ApplyImbuement);
    msg->addU8(slot);
    msg->addU32(imbuementId);
    // The fields after the opcode take 6 bytes at version 1509 and 5 at 1510, where the protection
    // argument is ignored. Nothing in the message says which form it has, so this test must agree
    // with the version the receiver expects.
    if(g_game.getClientVersion() < NoProtectionVersion)
        msg->addU8(protection);
    send(msg);
}

void ProtocolGame::sendClearImbuement(uint8_t slot)
{
    const auto msg = withOpcode(ClientOpcode::ClearImbuement);
    msg->addU8(slot);
    send(msg);
}

void ProtocolGame::sendCloseImbuingWindow() { send(withOpcode(ClientOpcode::CloseImbuingWindow)); }

void ProtocolGame::sendForgeRequest(uint8_t action, uint8_t a, uint16_t b, uint8_t c, uint16_t d, uint8_t e, uint8_t f)
{
    const auto msg = withOpcode(ClientOpcode::ForgeRequest);
    msg->addU8(action);
    // Actions 0 and 1 add the six details, 8 bytes after the action byte. From action 2 on the
    // message ends at the action and the other arguments are ignored, so callers may pass anything
    // for them.
    if(action <= LastDetailedForgeAction) {
        msg->addU8(a);
        msg->addU16(b);
        msg->addU8(c);
        msg->addU16(d);
        msg->addU8(e);
        msg->addU8(f);
    }
    send(msg);
}

void ProtocolGame::sendForgeBrowseHistoryRequest(uint16_t page)
{
    const auto msg = withOpcode(ClientOpcode::ForgeBrowseHistory);
    msg->addU8(static_cast<uint8_t>(page));
    send(msg);
}

void ProtocolGame::sendOpenPortableForge() { send(withOpcode(ClientOpcode::OpenPortableForge)); }
