// The client messages of prey, the bestiary, charms and the bosstiary.
#include "client/game/game.h"
#include "client/protocol/clientmessage.h"
#include "client/protocol/protocolgame.h"

namespace {

namespace ClientOpcode {
// The opcode tells the receiver which message it is reading, and the fields after it carry no
// names, so changing a value here or the order or width of a field below makes the receiver read
// something else.
constexpr uint8_t StatusTrackerBestiary = 0x2A;
constexpr uint8_t RequestBosstiaryInfo = 0xAE;
constexpr uint8_t RequestBossSlootInfo = 0xAF;
constexpr uint8_t RequestBossSlotAction = 0xB0;
constexpr uint8_t RequestBestiary = 0xE1;
constexpr uint8_t RequestBestiaryOverview = 0xE2;
constexpr uint8_t RequestBestiarySearch = 0xE3;
constexpr uint8_t BuyCharmRune = 0xE4;
constexpr uint8_t PreyAction = 0xEB;
} // namespace ClientOpcode

// Prey actions: 2 and 5 choose an option byte, 4 a 16-bit one.
constexpr uint8_t PreyByteOption = 2, PreyWideOption = 4, PreySecondByteOption = 5;

using clientmessage::withOpcode;

} // namespace

// Slot and action go out whatever the action is, while the option's width depends on it: action 4
// with option 300 adds two bytes, action 2 with option 7 adds one, and action 1 adds none.
void ProtocolGame::sendPreyAction(uint8_t slot, uint8_t action, uint16_t option)
{
    const auto msg = withOpcode(ClientOpcode::PreyAction);
    msg->addU8(slot);
    msg->addU8(action);
    // The cast keeps the low byte of the option, so callers must pass at most 255 with these two
    // actions.
    if(action == PreyByteOption || action == PreySecondByteOption)
        msg->addU8(static_cast<uint8_t>(option));
    else if(action == PreyWideOption)
        msg->addU16(option);
    send(msg);
}

void ProtocolGame::sendRequestBestiary() { send(withOpcode(ClientOpcode::RequestBestiary)); }

void ProtocolGame::sendRequestBestiaryOverview(const std::string& category, uint8_t search, const std::vector<uint16_t>& raceIds)
{
    const auto msg = withOpcode(ClientOpcode::RequestBestiaryOverview);
    msg->addU8(search);
    // The search byte picks the form of the rest. A 1 with ids 5 and 9 sends the count 2, then 5
    // and 9, and ignores the category; a 0 sends the category string and ignores the ids. With a
    // non-zero search an empty id list still sends its count of 0.
    if(search != 0) {
        // A list too long for its count cannot fit the message either.
        msg->addU16(static_cast<uint16_t>(raceIds.size()));
        for(const uint16_t raceId : raceIds)
            msg->addU16(raceId);
    } else {
        msg->addString(category);
    }
    send(msg);
}

void ProtocolGame::sendRequestBestiarySearch(uint16_t raceId)
{
    const auto msg = withOpcode(ClientOpcode::RequestBestiarySearch);
    msg->addU16(raceId);
    send(msg);
}

void ProtocolGame::sendBuyCharmRune(uint8_t a, uint8_t b, uint16_t c)
{
    const auto msg = withOpcode(ClientOpcode::BuyCharmRune);
    msg->addU8(a);
    msg->addU8(b);
    msg->addU16(c);
    send(msg);
}

void ProtocolGame::sendStatusTrackerBestiary(uint16_t raceId, uint8_t status)
{
    const auto msg = withOpcode(ClientOpcode::StatusTrackerBestiary);
    msg->addU16(raceId);
    msg->addU8(status);
    send(msg);
}

void ProtocolGame::sendRequestBosstiaryInfo() { send(withOpcode(ClientOpcode::RequestBosstiaryInfo)); }

void ProtocolGame::sendRequestBossSlootInfo() { send(withOpcode(ClientOpcode::RequestBossSlootInfo)); }

void ProtocolGame::sendRequestBossSlotAction(uint8_t slot, uint32_t bossId)
{
    const auto msg = withOpcode(ClientOpcode::RequestBossSlotAction);
    msg->addU8(slot);
    msg->addU32(bossId);
    send(msg);
}
