#include "client/lua/records/rewardrecords.h"

#include "client/lua/records/recordfields.h"

int push_luavalue(const BlessEntryRecord& entry)
{
    g_lua.createTable(0, 3);
    setRecordField("blessBitwise", entry.blessBit);
    setRecordField("playerBlessCount", entry.playerBlessCount);
    setRecordField("store", entry.storeCount);
    return 1;
}

int push_luavalue(const BlessLogRecord& entry)
{
    g_lua.createTable(0, 3);
    setRecordField("timestamp", entry.timestamp);
    setRecordField("colorMessage", entry.colorMessage);
    setRecordField("historyMessage", entry.message);
    return 1;
}

int push_luavalue(const BlessDialogRecord& dialog)
{
    g_lua.createTable(0, 12);
    setRecordField("totalBless", dialog.totalBless);
    setRecordField("blesses", dialog.blesses);
    setRecordField("premium", dialog.premium);
    setRecordField("promotion", dialog.promotion);
    setRecordField("pvpMinXpLoss", dialog.pvpMinXpLoss);
    setRecordField("pvpMaxXpLoss", dialog.pvpMaxXpLoss);
    setRecordField("pveExpLoss", dialog.pveExpLoss);
    setRecordField("equipPvpLoss", dialog.equipPvpLoss);
    setRecordField("equipPveLoss", dialog.equipPveLoss);
    setRecordField("skull", dialog.skull);
    setRecordField("aol", dialog.aol);
    setRecordField("logs", dialog.logs);
    return 1;
}

int push_luavalue(const DailyRewardItemRecord& item)
{
    g_lua.createTable(0, 3);
    setRecordField("itemId", item.itemId);
    setRecordField("name", item.name);
    setRecordField("weight", item.weight);
    return 1;
}

int push_luavalue(const DailyRewardBundleRecord& item)
{
    g_lua.createTable(0, 4);
    setRecordField("bundleType", item.bundleType);
    setRecordField("itemId", item.itemId);
    setRecordField("name", item.name);
    setRecordField("count", item.count);
    return 1;
}

int push_luavalue(const DailyRewardDayRecord& day)
{
    g_lua.createTable(0, 4);
    setRecordField("redeemMode", day.redeemMode);
    setRecordField("itemsToSelect", day.itemsToSelect);
    setRecordField("selectableItems", day.selectableItems);
    setRecordField("bundleItems", day.bundleItems);
    return 1;
}

int push_luavalue(const DailyRewardBonusRecord& bonus)
{
    g_lua.createTable(0, 2);
    setRecordField("name", bonus.name);
    setRecordField("id", bonus.id);
    return 1;
}

int push_luavalue(const DailyRewardRecord& reward)
{
    g_lua.createTable(0, 5);
    setRecordField("days", reward.days);
    setRecordField("freeRewards", reward.freeRewards);
    setRecordField("premiumRewards", reward.premiumRewards);
    setRecordField("bonuses", reward.bonuses);
    setRecordField("maxUnlockableDragons", reward.maxUnlockableDragons);
    return 1;
}

int push_luavalue(const PartyMemberStatsRecord& member)
{
    g_lua.createTable(0, 6);
    setRecordField("memberID", member.memberId);
    setRecordField("highlight", member.highlight);
    setRecordField("loot", member.loot);
    setRecordField("supply", member.supply);
    setRecordField("damage", member.damage);
    setRecordField("healing", member.healing);
    return 1;
}

int push_luavalue(const PartyMemberNameRecord& member)
{
    g_lua.createTable(0, 2);
    setRecordField("memberID", member.memberId);
    setRecordField("memberName", member.memberName);
    return 1;
}
