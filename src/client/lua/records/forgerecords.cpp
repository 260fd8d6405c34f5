/*
 * Converts the forge's prices, items, results and history and the imbuement records into Lua
 * tables. Most overloads are a single pushRecord call, and nested records go through their own
 * overloads, so a class price holds complete tier price tables. The forge data, the imbuement
 * tracker and the imbuing slot are built by hand because they leave out keys, place entries at
 * chosen positions or use positions instead of names. Every overload leaves one table on the
 * stack.
 */
#include "client/lua/records/forgerecords.h"

#include "client/lua/records/recordfields.h"

int push_luavalue(const ForgeTierPrice& price)
{
    return pushRecord("tier", price.tier, "price", price.price);
}

// Tiers form a list of {tier, price} entries. The tier has to be read from the entry, since its
// position in the list need not match it.
int push_luavalue(const ForgeClassPrice& price)
{
    return pushRecord("classId", price.classId, "tiers", price.tiers);
}

int push_luavalue(const ForgeGrade& grade)
{
    return pushRecord("tier", grade.tier, "exaltedCores", grade.exaltedCores);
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
    // Without convergence the two dust keys are absent and read as nil, not 0. The convergence
    // price lists and hasConvergence are set either way, so scripts should test the flag before
    // they calculate with the dust values.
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
    return pushRecord("id", item.id, "tier", item.tier, "count", item.count);
}

int push_luavalue(const ForgeTransfer& transfer)
{
    return pushRecord("donors", transfer.donors, "receivers", transfer.receivers);
}

// convergenceFusion is a list of item lists, one level deeper than fusionItems: with groups of 3
// and 1 items, convergenceFusion[1][3] is the last item of the first group. Both transfer lists
// hold {donors, receivers} tables.
int push_luavalue(const ForgeOpenData& data)
{
    return pushRecord("fusionItems", data.fusionItems,
                      "convergenceFusion", data.convergenceFusion,
                      "transfers", data.transfers,
                      "convergenceTransfers", data.convergenceTransfers,
                      "dustLevel", data.dustLevel);
}

int push_luavalue(const ForgeResult& result)
{
    return pushRecord("actionType", result.actionType,
                      "convergence", result.convergence,
                      "success", result.success,
                      "leftItemId", result.leftItemId,
                      "leftTier", result.leftTier,
                      "rightItemId", result.rightItemId,
                      "rightTier", result.rightTier,
                      "bonus", result.bonus,
                      "coreCount", result.coreCount);
}

int push_luavalue(const ForgeHistoryEntry& entry)
{
    return pushRecord("createdAt", entry.createdAt,
                      "actionType", entry.actionType,
                      "description", entry.description,
                      "bonus", entry.bonus);
}

int push_luavalue(const ImbuementSource& source)
{
    return pushRecord("item", source.item, "description", source.description);
}

int push_luavalue(const Imbuement& imbuement)
{
    return pushRecord("id", imbuement.id,
                      "name", imbuement.name,
                      "description", imbuement.description,
                      "group", imbuement.group,
                      "imageId", imbuement.imageId,
                      "duration", imbuement.duration,
                      "premiumOnly", imbuement.premiumOnly,
                      "sources", imbuement.sources,
                      "cost", imbuement.cost,
                      "successRate", imbuement.successRate,
                      "protectionCost", imbuement.protectionCost);
}

int push_luavalue(const ImbuementTrackerItem& item)
{
    g_lua.createTable(0, 4);
    setRecordField("slot", item.slot);
    setRecordField("totalSlots", item.totalSlots);
    setRecordField("item", item.item);
    // Filled slots at their index + 1; empty ones leave holes.
    g_lua.createTable(static_cast<int>(item.slots.size()), 0);
    // With slots 0 and 2 filled, the entries land at 1 and 3 and position 2 stays nil. ipairs
    // would stop after the first and # is not reliable, so scripts need pairs or a loop up to
    // totalSlots. The "id" field keeps the index counted from 0.
    for(const auto& [index, slot] : item.slots) {
        pushRecord("id", index,
                   "name", slot.name,
                   "iconId", slot.iconId,
                   "duration", slot.duration,
                   "state", slot.state);
        // The index is promoted to int before the addition, so 255 becomes 256 and does not wrap
        // to 0.
        g_lua.rawSeti(index + 1);
    }
    g_lua.setField("slots");
    return 1;
}

// Scripts read these by position, so the order is part of the contract: inserting a value before
// the last would shift those after it.
int push_luavalue(const ImbuementSlot& slot)
{
    g_lua.createTable(3, 0);
    setRecordElement(1, slot.imbuement);
    setRecordElement(2, slot.first);
    setRecordElement(3, slot.second);
    return 1;
}
