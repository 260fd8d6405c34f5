/*
 * Turns the character window's records into Lua tables, each through a single pushRecord call that
 * takes keys and values in alternation and yields the result count the overload returns. A value
 * that is itself a record is converted by that record's own overload, so changing a key in a small
 * record also changes it inside the larger tables that hold it. No state is kept between calls.
 */
#include "client/lua/records/characterinforecords.h"

#include "client/lua/records/outfitrecords.h"
#include "client/lua/records/recordfields.h"

// The label is stored as a value under "key" and does not become the table's key itself, so in a
// list of pairs two equal labels can stand side by side.
int push_luavalue(const DescriptionPairRecord& pair)
{
    return pushRecord("key", pair.key, "value", pair.value);
}

int push_luavalue(const InspectionItemRecord& item)
{
    return pushRecord("slot", item.slot,
                      "name", item.name,
                      "item", item.item,
                      "imbuements", item.imbuements,
                      "descriptions", item.descriptions);
}

// The outfit's table comes from the Outfit overload, so which keys it has depends on the enabled
// game features.
int push_luavalue(const CharacterInspectionRecord& inspection)
{
    return pushRecord("inspectionType", inspection.inspectionType,
                      "creatureId", inspection.creatureId,
                      "inventoryItems", inspection.inventoryItems,
                      "playerName", inspection.playerName,
                      "outfit", inspection.outfit,
                      "playerDescriptions", inspection.playerDescriptions);
}

// Shares inspectionType and creatureId with a character's inspection, but the item's fields lie
// directly in this table and there is no slot key.
int push_luavalue(const ItemDetailRecord& detail)
{
    return pushRecord("inspectionType", detail.inspectionType,
                      "creatureId", detail.creatureId,
                      "name", detail.name,
                      "item", detail.item,
                      "imbuements", detail.imbuements,
                      "descriptions", detail.descriptions);
}

int push_luavalue(const ItemSummaryEntryRecord& entry)
{
    return pushRecord("itemId", entry.itemId, "tier", entry.tier, "amount", entry.amount);
}

// Each storage place keeps its own key and nothing is added up across them: an item held in both
// depot and inbox has to be summed by the script.
int push_luavalue(const CharacterItemSummaryRecord& summary)
{
    return pushRecord("inventory", summary.inventory,
                      "store", summary.store,
                      "stash", summary.stash,
                      "depot", summary.depot,
                      "inbox", summary.inbox);
}

int push_luavalue(const RecentDeathRecord& death)
{
    return pushRecord("timestamp", death.timestamp, "cause", death.cause);
}

int push_luavalue(const RecentKillRecord& kill)
{
    return pushRecord("timestamp", kill.timestamp, "description", kill.description, "status", kill.status);
}

// One flat table of eight keys, where the mount's four colours differ from the outfit's only by
// the "lookMount" prefix.
int push_luavalue(const AppearanceColorsRecord& colors)
{
    return pushRecord("lookHead", colors.lookHead,
                      "lookBody", colors.lookBody,
                      "lookLegs", colors.lookLegs,
                      "lookFeet", colors.lookFeet,
                      "lookMountHead", colors.lookMountHead,
                      "lookMountBody", colors.lookMountBody,
                      "lookMountLegs", colors.lookMountLegs,
                      "lookMountFeet", colors.lookMountFeet);
}

int push_luavalue(const OutfitEntryRecord& outfit)
{
    return pushRecord("lookType", outfit.lookType,
                      "name", outfit.name,
                      "addons", outfit.addons,
                      "type", outfit.type,
                      "isCurrent", outfit.isCurrent);
}

// Mounts are identified by "mountId", whereas outfits and familiars use "lookType", so code that
// handles all three lists must pick the right key.
int push_luavalue(const MountEntryRecord& mount)
{
    return pushRecord("mountId", mount.mountId, "name", mount.name, "type", mount.type, "isCurrent", mount.isCurrent);
}

int push_luavalue(const FamiliarEntryRecord& familiar)
{
    return pushRecord("lookType", familiar.lookType,
                      "name", familiar.name,
                      "type", familiar.type,
                      "isCurrent", familiar.isCurrent);
}
