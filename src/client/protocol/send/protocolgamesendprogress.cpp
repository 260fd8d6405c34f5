// The client messages of highscores, house auctions, blessings, the task board, soulseals and
// offline training.
#include <algorithm>

#include "client/game/game.h"
#include "client/protocol/clientmessage.h"
#include "client/protocol/protocolgame.h"
#include "foundation/log/logger.h"

namespace {

namespace ClientOpcode {
constexpr uint8_t TaskBoardAction = 0x5F;
constexpr uint8_t StartOfflineTraining = 0x74;
constexpr uint8_t CyclopediaHouseAuction = 0xAD;
constexpr uint8_t HighscoreInfo = 0xB1;
constexpr uint8_t SoulsealFightAction = 0xBA;
constexpr uint8_t RequestBless = 0xCF;
} // namespace ClientOpcode

// House auction actions: 0 names a town, 1 bids, 2 and 3 move or transfer, 4 to 7 name a house.
enum HouseAuctionAction : uint8_t
{
    // These values go out as the action byte and are also the case labels in
    // sendCyclopediaHouseAuction, so renumbering one changes the message itself.
    BrowseTown = 0,
    Bid = 1,
    MoveOut = 2,
    Transfer = 3,
    // Serves as an upper bound: actions 4 to 7 have no case of their own and share the default
    // branch.
    LastHouseOnly = 7
};

constexpr uint8_t LastOfflineTrainingChoice = 6;
constexpr uint8_t LastTaskBoardAction = 16;

using clientmessage::withOpcode;

// Values above 255 are sent as 255, where a bare cast would wrap 300 to 44. The template argument
// is spelled out because std::min needs both operands of one type and 255 is an int.
void addClampedU8(OutputMessage& msg, uint16_t value) { msg.addU8(static_cast<uint8_t>(std::min<uint16_t>(value, 255))); }

} // namespace

void ProtocolGame::sendHighscoreInfo(uint8_t a, uint8_t b, uint32_t c, const std::string& d, uint8_t e, uint8_t f,
                                     uint16_t g, uint8_t h)
{
    const auto msg = withOpcode(ClientOpcode::HighscoreInfo);
    msg->addU8(a);
    msg->addU8(b);
    msg->addU32(c);
    msg->addString(d);
    msg->addU8(e);
    msg->addU8(f);
    msg->addU16(g);
    msg->addU8(h);
    send(msg);
}

// What the shared parameters mean depends on the action, and those an action does not use are
// ignored.
void ProtocolGame::sendCyclopediaHouseAuction(uint8_t action, uint32_t first, uint32_t second, uint64_t value,
                                              const std::string& text)
{
    const auto msg = withOpcode(ClientOpcode::CyclopediaHouseAuction);
    msg->addU8(action);
    switch(action) {
        case BrowseTown: msg->addString(text); break;
        case Bid:
            msg->addU32(first);
            msg->addU64(value);
            break;
        case MoveOut:
            msg->addU32(first);
            msg->addU32(second);
            break;
        // Transfer uses all four parameters, with the text ahead of the 64-bit value; a bid has
        // its value straight after the first number.
        case Transfer:
            msg->addU32(first);
            msg->addU32(second);
            msg->addString(text);
            msg->addU64(value);
            break;
        default:
            // Actions 4 to 7 send the first number. A higher one, such as 8, still goes out, as
            // the action byte alone.
            if(action <= LastHouseOnly)
                msg->addU32(first);
            break;
    }
    send(msg);
}

void ProtocolGame::sendRequestBless() { send(withOpcode(ClientOpcode::RequestBless)); }

void ProtocolGame::sendTaskBoardAction(uint8_t action, uint16_t first, uint16_t second)
{
    // Checked before the message is made: an action of 17 or more is logged and nothing is sent.
    if(action > LastTaskBoardAction) {
        g_logger.errorFormatted("Unknown task board action option {}", action);
        return;
    }
    const auto msg = withOpcode(ClientOpcode::TaskBoardAction);
    msg->addU8(action);
    switch(action) {
        case 2: case 5: case 7: case 8: case 9: addClampedU8(*msg, first); break;
        case 11:
            addClampedU8(*msg, first);
            addClampedU8(*msg, second);
            break;
        case 12: case 13: case 14: msg->addU16(first); break;
        case 15: case 16:
            msg->addU16(first);
            msg->addU16(second);
            break;
        // Actions 0, 1, 3, 4, 6 and 10 end up here and are sent without parameters.
        default: break;
    }
    send(msg);
}

void ProtocolGame::sendSoulsealFightAction(uint16_t id)
{
    // An id of 0 sends nothing and leaves no log line.
    if(id == 0)
        return;
    const auto msg = withOpcode(ClientOpcode::SoulsealFightAction);
    msg->addU16(id);
    send(msg);
}

void ProtocolGame::sendStartOfflineTraining(uint8_t choice)
{
    // Choices 0 to 6 pass; a higher one is dropped without a log line.
    if(choice > LastOfflineTrainingChoice)
        return;
    const auto msg = withOpcode(ClientOpcode::StartOfflineTraining);
    msg->addU8(choice);
    send(msg);
}
