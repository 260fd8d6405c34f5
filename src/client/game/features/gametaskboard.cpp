// Player actions of the task board and soulseals. The scripts name their own action codes;
// the server has codes of its own for the same actions.
#include "client/game/game.h"
#include "client/protocol/protocolgame.h"
#include "foundation/log/logger.h"

namespace {

// The server's task board actions.
namespace Board {
// These values go into the message and differ from the scripts' codes: a script's bounty type 0 is
// sent as 3, for claiming the reward. Renumbering them would ask the server for other actions.
constexpr uint8_t BountyRefresh = 0;
constexpr uint8_t WeeklyRefresh = 1;
constexpr uint8_t BountyDifficulty = 2;
constexpr uint8_t BountyClaimReward = 3;
constexpr uint8_t BountyReroll = 4;
constexpr uint8_t BountySelect = 5;
constexpr uint8_t BountyCancel = 6;
constexpr uint8_t TalismanUpgrade = 7;
constexpr uint8_t WeeklyDeliver = 8;
constexpr uint8_t WeeklyDifficulty = 9;
constexpr uint8_t ShopRequest = 10;
constexpr uint8_t ShopPurchase = 11;
constexpr uint8_t PreferredAdd = 12;
constexpr uint8_t PreferredRemove = 13;
constexpr uint8_t PreferredClear = 14;
constexpr uint8_t PreferredSwap = 15;
constexpr uint8_t PreferredMove = 16;
} // namespace Board

constexpr uint8_t TalismanPaths = 4;

// The window counts difficulties from 1 to 4; the server from 0 to 3.
uint16_t toServerDifficulty(uint16_t difficulty)
{
    // Caught first because 0 - 1 would turn into 65535 in the unsigned result. The answer 1 is
    // what a window difficulty of 2 gives.
    if(difficulty == 0) {
        g_logger.warning("ToServerDifficulty received invalid UI difficulty 0");
        return 1;
    }
    // Window values 1, 2 and 3 become 0, 1 and 2; 4 and anything above it become 3.
    return difficulty > 3 ? 3 : difficulty - 1;
}

} // namespace

// Maps the script's type to a board action. Only selecting and setting the difficulty use the
// value; the other actions send 0 in its place. An unknown type is logged and nothing is sent.
void Game::bountyTaskAction(uint8_t type, uint16_t value)
{
    if(!canAct())
        return;
    ProtocolGame& protocol = *m_protocolGame;
    switch(type) {
        case 0: protocol.sendTaskBoardAction(Board::BountyClaimReward, 0, 0); break;
        case 1: protocol.sendTaskBoardAction(Board::BountySelect, value, 0); break;
        case 2: protocol.sendTaskBoardAction(Board::BountyCancel, 0, 0); break;
        case 3: protocol.sendTaskBoardAction(Board::BountyDifficulty, toServerDifficulty(value), 0); break;
        case 4: protocol.sendTaskBoardAction(Board::BountyRefresh, 0, 0); break;
        case 5: protocol.sendTaskBoardAction(Board::BountyReroll, 0, 0); break;
        default: g_logger.warningFormatted("Unknown bounty task action type {}", type); break;
    }
}

void Game::bountyPreferredAction(uint8_t type, uint16_t first, uint16_t second)
{
    if(!canAct())
        return;
    ProtocolGame& protocol = *m_protocolGame;
    // Zero stands for no choice. Adding, removing and clearing need the first value, swapping and
    // moving need both; without them the request is dropped silently.
    const bool hasFirst = first != 0, hasBoth = first != 0 && second != 0;
    switch(type) {
        // Sends the same refresh as type 4 of bountyTaskAction and ignores both values.
        case 0: protocol.sendTaskBoardAction(Board::BountyRefresh, 0, 0); break;
        case 1:
            if(hasFirst)
                protocol.sendTaskBoardAction(Board::PreferredAdd, first, 0);
            break;
        case 2:
            if(hasBoth)
                protocol.sendTaskBoardAction(Board::PreferredSwap, first, second);
            break;
        case 3:
            if(hasBoth)
                protocol.sendTaskBoardAction(Board::PreferredMove, first, second);
            break;
        case 4:
            if(hasFirst)
                protocol.sendTaskBoardAction(Board::PreferredRemove, first, 0);
            break;
        case 5:
            if(hasFirst)
                protocol.sendTaskBoardAction(Board::PreferredClear, first, 0);
            break;
        default: g_logger.warningFormatted("Unknown bounty preferred action type {}", type); break;
    }
}

void Game::bountyTalismanUpgrade(uint8_t pathIndex)
{
    if(!canAct())
        return;
    // Path indexes count from zero, so 0 to 3 pass and 4 is logged and dropped.
    if(pathIndex >= TalismanPaths) {
        g_logger.warningFormatted("BountyTalismanUpgrade: invalid pathIndex {}", pathIndex);
        return;
    }
    m_protocolGame->sendTaskBoardAction(Board::TalismanUpgrade, pathIndex, 0);
}

void Game::weeklyTaskAction(uint8_t type, uint16_t value)
{
    if(!canAct())
        return;
    ProtocolGame& protocol = *m_protocolGame;
    switch(type) {
        // Only the difficulty is converted from the window's counting; the value of a delivery
        // goes out unchanged.
        case 0: protocol.sendTaskBoardAction(Board::WeeklyDifficulty, toServerDifficulty(value), 0); break;
        case 1: protocol.sendTaskBoardAction(Board::WeeklyDeliver, value, 0); break;
        case 2: protocol.sendTaskBoardAction(Board::WeeklyRefresh, 0, 0); break;
        default: g_logger.warningFormatted("Unknown weekly task action type {}", type); break;
    }
}

void Game::taskHuntingShopRequest()
{
    if(canAct())
        m_protocolGame->sendTaskBoardAction(Board::ShopRequest, 0, 0);
}

// The offer is sent as the action's first value and is not checked against the shop's list here.
void Game::taskHuntingShopPurchase(uint8_t offer)
{
    if(canAct())
        m_protocolGame->sendTaskBoardAction(Board::ShopPurchase, offer, 0);
}

// Uses a message of its own instead of a task board action, so it needs no code from the list
// above.
void Game::soulsealFightAction(uint16_t id)
{
    if(canAct())
        m_protocolGame->sendSoulsealFightAction(id);
}
