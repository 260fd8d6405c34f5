/*
 * Declares plain records for bounty tasks, shop offers and the weekly board, with one function
 * each that copies a record into a map. The records own their data and start at zero, false or
 * empty, so a field left unset still appears in the map with that value.
 */
#pragma once

// The task board's records and the keyed tables the scripts receive for them: numbers for the
// bounty and weekly boards, decimal texts for the shop.
#include <cstdint>
#include <map>
#include <string>

using NumberTable = std::map<std::string, double>;
using TextTable = std::map<std::string, std::string>;

struct BountyTaskRecord
{
    uint8_t taskIndex{0};
    uint16_t raceId{0};
    uint16_t currentKills{0};
    uint16_t totalKills{0};
    uint32_t rewardXp{0};
    uint8_t rewardPoints{0};
    uint8_t rewardReroll{0};
    uint8_t rarity{0};
    // Both flags become 1 or 0 in the number table, since it cannot hold a bool.
    bool isActive{false};
    bool isCompleted{false};
};

struct TaskShopOfferRecord
{
    uint8_t id{0};
    uint8_t offerType{0};
    std::string title;
    std::string description;
    uint32_t price{0};
    bool bought{false};
    uint32_t lookType{0};
    uint8_t lookAddons{0};
    uint32_t itemId{0};
    uint16_t maxPurchases{0};
    uint16_t currentPurchases{0};
    uint32_t nextCost{0};
};

struct WeeklyTaskBoardRecord
{
    uint8_t difficulty{0};
    uint16_t currentPlayerLevel{0};
    uint8_t remainingDays{0};
    uint8_t totalTaskSlots{0};
    uint32_t maxExperience{0};
    uint32_t maxDeliveryExperience{0};
    uint8_t completedKillTasks{0};
    uint8_t completedDeliveryTasks{0};
    uint32_t pointsEarned{0};
    uint32_t soulsealsEarned{0};
    bool extraSlot{false};
};

// Each map is returned by value, so changing it later leaves the record as it was.
NumberTable toBountyTaskTable(const BountyTaskRecord& task);
TextTable toTaskShopOfferTable(const TaskShopOfferRecord& offer);
NumberTable toWeeklyTaskBoardTable(const WeeklyTaskBoardRecord& board);
