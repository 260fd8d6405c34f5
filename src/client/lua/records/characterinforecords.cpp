#include "client/lua/records/characterinforecords.h"

#include "client/lua/records/outfitrecords.h"
#include "client/lua/records/recordfields.h"

int push_luavalue(const DescriptionPairRecord& pair)
{
    g_lua.createTable(0, 2);
    setRecordField("key", pair.key);
    setRecordField("value", pair.value);
    return 1;
}

int push_luavalue(const InspectionItemRecord& item)
{
    g_lua.createTable(0, 5);
    setRecordField("slot", item.slot);
    setRecordField("name", item.name);
    setRecordField("item", item.item);
    setRecordField("imbuements", item.imbuements);
    setRecordField("descriptions", item.descriptions);
    return 1;
}

int push_luavalue(const CharacterInspectionRecord& inspection)
{
    g_lua.createTable(0, 6);
    setRecordField("inspectionType", inspection.inspectionType);
    setRecordField("creatureId", recordInteger(inspection.creatureId));
    setRecordField("inventoryItems", inspection.inventoryItems);
    setRecordField("playerName", inspection.playerName);
    setRecordField("outfit", inspection.outfit);
    setRecordField("playerDescriptions", inspection.playerDescriptions);
    return 1;
}

int push_luavalue(const ItemDetailRecord& detail)
{
    g_lua.createTable(0, 6);
    setRecordField("inspectionType", detail.inspectionType);
    setRecordField("creatureId", recordInteger(detail.creatureId));
    setRecordField("name", detail.name);
    setRecordField("item", detail.item);
    setRecordField("imbuements", detail.imbuements);
    setRecordField("descriptions", detail.descriptions);
    return 1;
}

int push_luavalue(const ItemSummaryEntryRecord& entry)
{
    g_lua.createTable(0, 3);
    setRecordField("itemId", entry.itemId);
    setRecordField("tier", entry.tier);
    setRecordField("amount", recordInteger(entry.amount));
    return 1;
}

int push_luavalue(const CharacterItemSummaryRecord& summary)
{
    g_lua.createTable(0, 5);
    setRecordField("inventory", summary.inventory);
    setRecordField("store", summary.store);
    setRecordField("stash", summary.stash);
    setRecordField("depot", summary.depot);
    setRecordField("inbox", summary.inbox);
    return 1;
}

int push_luavalue(const RecentDeathRecord& death)
{
    g_lua.createTable(0, 2);
    setRecordField("timestamp", recordInteger(death.timestamp));
    setRecordField("cause", death.cause);
    return 1;
}

int push_luavalue(const RecentKillRecord& kill)
{
    g_lua.createTable(0, 3);
    setRecordField("timestamp", recordInteger(kill.timestamp));
    setRecordField("description", kill.description);
    setRecordField("status", kill.status);
    return 1;
}

int push_luavalue(const AppearanceColorsRecord& colors)
{
    g_lua.createTable(0, 8);
    setRecordField("lookHead", colors.lookHead);
    setRecordField("lookBody", colors.lookBody);
    setRecordField("lookLegs", colors.lookLegs);
    setRecordField("lookFeet", colors.lookFeet);
    setRecordField("lookMountHead", colors.lookMountHead);
    setRecordField("lookMountBody", colors.lookMountBody);
    setRecordField("lookMountLegs", colors.lookMountLegs);
    setRecordField("lookMountFeet", colors.lookMountFeet);
    return 1;
}

int push_luavalue(const OutfitEntryRecord& outfit)
{
    g_lua.createTable(0, 5);
    setRecordField("lookType", outfit.lookType);
    setRecordField("name", outfit.name);
    setRecordField("addons", outfit.addons);
    setRecordField("type", outfit.type);
    setRecordField("isCurrent", recordInteger(outfit.isCurrent));
    return 1;
}

int push_luavalue(const MountEntryRecord& mount)
{
    g_lua.createTable(0, 4);
    setRecordField("mountId", mount.mountId);
    setRecordField("name", mount.name);
    setRecordField("type", mount.type);
    setRecordField("isCurrent", recordInteger(mount.isCurrent));
    return 1;
}

int push_luavalue(const FamiliarEntryRecord& familiar)
{
    g_lua.createTable(0, 4);
    setRecordField("lookType", familiar.lookType);
    setRecordField("name", familiar.name);
    setRecordField("type", familiar.type);
    setRecordField("isCurrent", recordInteger(familiar.isCurrent));
    return 1;
}
