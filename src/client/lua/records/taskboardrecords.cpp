/*
 * Flattens the task board records into string-keyed maps, each with a single value type, so mixed
 * fields have to be converted. The bounty and weekly boards become numbers, with flags as 1 or 0,
 * and shop offers become texts throughout. Each function reads only its argument and returns a new
 * map.
 */
#include "client/lua/records/taskboardrecords.h"

NumberTable toBountyTaskTable(const BountyTaskRecord& task)
{
    // A double holds every 32-bit unsigned value exactly, so no reward or count is rounded.
    return {
        {"taskIndex", task.taskIndex},
        {"raceId", task.raceId},
        {"currentKills", task.currentKills},
        {"totalKills", task.totalKills},
        {"rewardXp", task.rewardXp},
        {"rewardPoints", task.rewardPoints},
        {"rewardReroll", task.rewardReroll},
        {"rarity", task.rarity},
        {"isActive", task.isActive ? 1 : 0},
        {"isCompleted", task.isCompleted ? 1 : 0},
    };
}

TextTable toTaskShopOfferTable(const TaskShopOfferRecord& offer)
{
    // std::to_string promotes the byte fields to int, so an id of 7 becomes "7" and not the
    // character with code 7. The bought flag becomes "1" or "0", both of which count as true in
    // Lua, so scripts must compare the text.
    return {
        {"id", std::to_string(offer.id)},
        {"offerType", std::to_string(offer.offerType)},
        {"title", offer.title},
        {"description", offer.description},
        {"price", std::to_string(offer.price)},
        {"bought", offer.bought ? "1" : "0"},
        {"lookType", std::to_string(offer.lookType)},
        {"lookAddons", std::to_string(offer.lookAddons)},
        {"itemId", std::to_string(offer.itemId)},
        {"maxPurchases", std::to_string(offer.maxPurchases)},
        {"currentPurchases", std::to_string(offer.currentPurchases)},
        {"nextCost", std::to_string(offer.nextCost)},
    };
}

NumberTable toWeeklyTaskBoardTable(const WeeklyTaskBoardRecord& board)
{
    return {
        {"difficulty", board.difficulty},
        {"currentPlayerLevel", board.currentPlayerLevel},
        {"remainingDays", board.remainingDays},
        {"totalTaskSlots", board.totalTaskSlots},
        {"maxExperience", board.maxExperience},
        {"maxDeliveryExperience", board.maxDeliveryExperience},
        {"completedKillTasks", board.completedKillTasks},
        {"completedDeliveryTasks", board.completedDeliveryTasks},
        {"pointsEarned", board.pointsEarned},
        {"soulsealsEarned", board.soulsealsEarned},
        {"extraSlot", board.extraSlot ? 1 : 0},
    };
}
