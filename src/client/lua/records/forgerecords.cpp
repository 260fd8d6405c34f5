#include "client/lua/records/forgerecords.h"

#include "client/lua/records/recordfields.h"

int push_luavalue(const ForgeTierPrice& price)
{
    g_lua.createTable(0, 2);
    setRecordField("tier", price.tier);
    setRecordField("price", price.price);
    return 1;
}

int push_luavalue(const ForgeClassPrice& price)
{
    g_lua.createTable(0, 2);
    setRecordField("classId", price.classId);
    setRecordField("tiers", price.tiers);
    return 1;
}

int push_luavalue(const ForgeGrade& grade)
{
    g_lua.createTable(0, 2);
    setRecordField("tier", grade.tier);
    setRecordField("exaltedCores", grade.exaltedCores);
    return 1;
}

int push_luavalue(const ForgeData& data)
{
    g_lua.createTable(0, 18);
    setRecordField("classPrices", data.classPrices);
    setRecordField("fusionGrades", data.fusionGrades);
    setRecordField("convergenceFusionPrices", data.convergenceFusionPrices);
    setRecordField("convergenceTransferPrices", data.convergenceTransferPrices);
    setRecordField("dustPercent", data.dustPercent);
    setRecordField("dustToSliver", data.dustToSliver);
    setRecordField("sliverToCore", data.sliverToCore);
    setRecordField("dustPercentUpgrade", data.dustPercentUpgrade);
    setRecordField("maxDustLevel", data.maxDustLevel);
    setRecordField("maxDustCap", data.maxDustCap);
    setRecordField("normalDustFusion", data.normalDustFusion);
    if(data.hasConvergence)
        setRecordField("convergenceDustFusion", data.convergenceDustFusion);
    setRecordField("normalDustTransfer", data.normalDustTransfer);
    if(data.hasConvergence)
        setRecordField("convergenceDustTransfer", data.convergenceDustTransfer);
    setRecordField("fusionChanceBase", data.fusionChanceBase);
    setRecordField("fusionChanceImproved", data.fusionChanceImproved);
    setRecordField("fusionReduceTierLoss", data.fusionReduceTierLoss);
    setRecordField("hasConvergence", data.hasConvergence);
    return 1;
}

int push_luavalue(const ForgeItem& item)
{
    g_lua.createTable(0, 3);
    setRecordField("id", item.id);
    setRecordField("tier", item.tier);
    setRecordField("count", item.count);
    return 1;
}

int push_luavalue(const ForgeTransfer& transfer)
{
    g_lua.createTable(0, 2);
    setRecordField("donors", transfer.donors);
    setRecordField("receivers", transfer.receivers);
    return 1;
}

int push_luavalue(const ForgeOpenData& data)
{
    g_lua.createTable(0, 5);
    setRecordField("fusionItems", data.fusionItems);
    setRecordField("convergenceFusion", data.convergenceFusion);
    setRecordField("transfers", data.transfers);
    setRecordField("convergenceTransfers", data.convergenceTransfers);
    setRecordField("dustLevel", data.dustLevel);
    return 1;
}

int push_luavalue(const ForgeResult& result)
{
    g_lua.createTable(0, 9);
    setRecordField("actionType", result.actionType);
    setRecordField("convergence", result.convergence);
    setRecordField("success", result.success);
    setRecordField("leftItemId", result.leftItemId);
    setRecordField("leftTier", result.leftTier);
    setRecordField("rightItemId", result.rightItemId);
    setRecordField("rightTier", result.rightTier);
    setRecordField("bonus", result.bonus);
    setRecordField("coreCount", result.coreCount);
    return 1;
}

int push_luavalue(const ForgeHistoryEntry& entry)
{
    g_lua.createTable(0, 4);
    setRecordField("createdAt", entry.createdAt);
    setRecordField("actionType", entry.actionType);
    setRecordField("description", entry.description);
    setRecordField("bonus", entry.bonus);
    return 1;
}

int push_luavalue(const ImbuementSource& source)
{
    g_lua.createTable(0, 2);
    setRecordField("item", source.item);
    setRecordField("description", source.description);
    return 1;
}

int push_luavalue(const Imbuement& imbuement)
{
    g_lua.createTable(0, 11);
    setRecordField("id", imbuement.id);
    setRecordField("name", imbuement.name);
    setRecordField("description", imbuement.description);
    setRecordField("group", imbuement.group);
    setRecordField("imageId", imbuement.imageId);
    setRecordField("duration", imbuement.duration);
    setRecordField("premiumOnly", imbuement.premiumOnly);
    setRecordField("sources", imbuement.sources);
    setRecordField("cost", imbuement.cost);
    setRecordField("successRate", imbuement.successRate);
    setRecordField("protectionCost", imbuement.protectionCost);
    return 1;
}

int push_luavalue(const ImbuementTrackerItem& item)
{
    g_lua.createTable(0, 4);
    setRecordField("slot", item.slot);
    setRecordField("totalSlots", item.totalSlots);
    setRecordField("item", item.item);
    // Filled slots at their index + 1; empty ones leave holes.
    g_lua.createTable(0, static_cast<int>(item.slots.size()));
    for(const auto& [index, slot] : item.slots) {
        g_lua.createTable(0, 5);
        setRecordField("id", index);
        setRecordField("name", slot.name);
        setRecordField("iconId", slot.iconId);
        setRecordField("duration", slot.duration);
        setRecordField("state", slot.state);
        g_lua.rawSeti(index + 1);
    }
    g_lua.setField("slots");
    return 1;
}

int push_luavalue(const ImbuementSlot& slot)
{
    g_lua.createTable(3, 0);
    setRecordElement(1, slot.imbuement);
    setRecordElement(2, slot.first);
    setRecordElement(3, slot.second);
    return 1;
}
