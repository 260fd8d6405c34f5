/*
 * Turns the blessing, daily reward and party analyzer records into Lua tables. Each overload hands
 * its keys and members to pushRecord, leaves one table on the stack and returns 1. Vectors of
 * records are passed as plain values, so pushing a blessing dialog or a daily reward also pushes
 * its entries through the overloads here. The key texts are what scripts read, and some differ
 * from the member names.
 */
#include "client/lua/records/rewardrecords.h"

#include "client/lua/records/recordfields.h"

int push_luavalue(const BlessEntryRecord& entry)
{
    // The member storeCount goes out as "store" and blessBit as "blessBitwise", so renaming a
    // member leaves scripts untouched while renaming a key breaks them.
    return pushRecord("blessBitwise", entry.blessBit,
                      "playerBlessCount", entry.playerBlessCount,
                      "store", entry.storeCount);
}

int push_luavalue(const BlessLogRecord& entry)
{
    return pushRecord("timestamp", entry.timestamp,
                      "colorMessage", entry.colorMessage,
                      "historyMessage", entry.message);
}

int push_luavalue(const BlessDialogRecord& dialog)
{
    // premium, promotion, skull and aol are bytes, not bools: a 0 reaches Lua as a number, which
    // counts as true there, so scripts have to compare with 0.
    return pushRecord("totalBless", dialog.totalBless,
                      "blesses", dialog.blesses,
                      "premium", dialog.premium,
                      "promotion", dialog.promotion,
                      "pvpMinXpLoss", dialog.pvpMinXpLoss,
                      "pvpMaxXpLoss", dialog.pvpMaxXpLoss,
                      "pveExpLoss", dialog.pveExpLoss,
                      "equipPvpLoss", dialog.equipPvpLoss,
                      "equipPveLoss", dialog.equipPveLoss,
                      "skull", dialog.skull,
                      "aol", dialog.aol,
                      "logs", dialog.logs);
}

int push_luavalue(const DailyRewardItemRecord& item)
{
    return pushRecord("itemId", item.itemId, "name", item.name, "weight", item.weight);
}

int push_luavalue(const DailyRewardBundleRecord& item)
{
    return pushRecord("bundleType", item.bundleType, "itemId", item.itemId, "name", item.name, "count", item.count);
}

int push_luavalue(const DailyRewardDayRecord& day)
{
    return pushRecord("redeemMode", day.redeemMode,
                      "itemsToSelect", day.itemsToSelect,
                      "selectableItems", day.selectableItems,
                      "bundleItems", day.bundleItems);
}

int push_luavalue(const DailyRewardBonusRecord& bonus) { return pushRecord("name", bonus.name, "id", bonus.id); }

int push_luavalue(const DailyRewardRecord& reward)
{
    // Free and premium days share one record type, so both lists give scripts the same table
    // shape.
    return pushRecord("days", reward.days,
                      "freeRewards", reward.freeRewards,
                      "premiumRewards", reward.premiumRewards,
                      "bonuses", reward.bonuses,
                      "maxUnlockableDragons", reward.maxUnlockableDragons);
}

int push_luavalue(const PartyMemberStatsRecord& member)
{
    return pushRecord("memberID", member.memberId,
                      "highlight", member.highlight,
                      "loot", member.loot,
                      "supply", member.supply,
                      "damage", member.damage,
                      "healing", member.healing);
}

int push_luavalue(const PartyMemberNameRecord& member)
{
    // The key is spelled as in the stats table, so a script can match a name to its stats by
    // memberID.
    return pushRecord("memberID", member.memberId, "memberName", member.memberName);
}
