/*
 * Pushes character inspection, item detail, item summary, recent death and kill, and appearance
 * records, then reads the tables back through Lua expressions. The helpers build records with or
 * without lists and with or without an item, since the two cases differ: an empty list still
 * yields an empty table, whereas a null item yields no key. The first test fixes the key sets and
 * nested contents, the second the types and widths of single values.
 */
#include "client/lua/records/characterinforecords.h"
#include "client/lua/records/recordstest.h"

namespace {

using CharacterInfoRecordsTest = RecordsTest;

// Takes the item by value and moves it into the record; a null pointer is allowed and is how the
// missing item key is tested.
InspectionItemRecord inspected(ItemPtr item)
{
    InspectionItemRecord record;
    record.slot = 1;
    record.name = "a sword";
    record.item = std::move(item);
    // Imbuements are plain numbers and become {1=7}, while each description becomes a table with
    // key and value.
    record.imbuements = {7};
    record.descriptions = {{"Weight", "35.00 oz"}};
    return record;
}

// Without lists, the inventory and the player descriptions stay empty, but the id and name are
// still set.
CharacterInspectionRecord inspection(bool withLists)
{
    CharacterInspectionRecord record;
    record.creatureId = 3000000000u;
    record.playerName = "Knight";
    if(withLists) {
        record.inventoryItems = {inspected(markedItem())};
        record.playerDescriptions = {{"Level", "8"}};
    }
    return record;
}

// Leaves the descriptions and imbuements empty on purpose: their keys must be listed even so.
ItemDetailRecord detail(ItemPtr item)
{
    ItemDetailRecord record;
    record.inspectionType = 1;
    record.creatureId = 7;
    record.name = "gold coin";
    record.item = std::move(item);
    return record;
}

// The second timestamp, 3000000000, does not fit a signed 32-bit integer, so it would show up as a
// negative number if narrowed.
std::vector<RecentDeathRecord> deaths() { return {{100, "a dragon"}, {3000000000u, "a rat"}}; }
std::vector<RecentKillRecord> kills() { return {{100, "a rat", 2}}; }

} // namespace

TEST_F(CharacterInfoRecordsTest, EveryTableHasExactlyItsKeys)
{
    CharacterItemSummaryRecord summary;
    // The order is item id, tier, amount. Only the depot is filled; the other four places must
    // still appear as empty tables.
    summary.depot = {{3031, 1, 4000000000u}};
    // Where a row shows several lists, they are wrapped in one table, so the outer numbers 1, 2
    // and 3 follow the order in the expression and are not keys of the record. The colours use the
    // values 1 to 8 once each, so any two swapped fields change the text: the head is 1 and the
    // mount's head is 5.
    check({
        {"inspection", pushing(inspection(true)), "keys(pushed)",
         "creatureId inspectionType inventoryItems outfit playerDescriptions playerName"},
        {"inspected item", pushing(inspection(true)), "keys(pushed.inventoryItems[1])",
         "descriptions imbuements item name slot"},
        {"its lists", pushing(inspection(true)),
         "show({pushed.inventoryItems[1].imbuements, pushed.inventoryItems[1].descriptions, "
         "pushed.playerDescriptions})",
         "{1={1=7}, 2={1={key=Weight, value=35.00 oz}}, 3={1={key=Level, value=8}}}"},
        {"the inspection's outfit", pushing(inspection(true)), "keys(pushed.outfit)", PlainOutfitKeys},
        {"an inspection without lists", pushing(inspection(false)),
         "show({pushed.inventoryItems, pushed.playerDescriptions})", "{1={}, 2={}}"},
        {"an inspected item without imbuements", pushing(InspectionItemRecord{}),
         "show({pushed.imbuements, pushed.descriptions})", "{1={}, 2={}}"},
        {"item detail", pushing(detail(markedItem())), "keys(pushed)",
         "creatureId descriptions imbuements inspectionType item name"},
        {"item summary", pushing(summary), "show(pushed)",
         "{depot={1={amount=4000000000, itemId=3031, tier=1}}, inbox={}, inventory={}, stash={}, store={}}"},
        {"an empty item summary", pushing(CharacterItemSummaryRecord{}), "show(pushed)",
         "{depot={}, inbox={}, inventory={}, stash={}, store={}}"},
        {"recent deaths", pushing(deaths()), "show(pushed)",
         "{1={cause=a dragon, timestamp=100}, 2={cause=a rat, timestamp=3000000000}}"},
        {"no recent deaths", pushing(std::vector<RecentDeathRecord>{}), "show(pushed)", "{}"},
        {"recent kills", pushing(kills()), "show(pushed)", "{1={description=a rat, status=2, timestamp=100}}"},
        {"no recent kills", pushing(std::vector<RecentKillRecord>{}), "show(pushed)", "{}"},
        {"appearance colours", pushing(AppearanceColorsRecord{1, 2, 3, 4, 5, 6, 7, 8}), "show(pushed)",
         "{lookBody=2, lookFeet=4, lookHead=1, lookLegs=3, lookMountBody=6, lookMountFeet=8, lookMountHead=5, "
         "lookMountLegs=7}"},
        {"owned outfit", pushing(OutfitEntryRecord{128, "Citizen", 3, 1, 1}), "show(pushed)",
         "{addons=3, isCurrent=1, lookType=128, name=Citizen, type=1}"},
        {"owned mount", pushing(MountEntryRecord{368, "Widow Queen", 2, 0}), "show(pushed)",
         "{isCurrent=0, mountId=368, name=Widow Queen, type=2}"},
        {"owned familiar", pushing(FamiliarEntryRecord{992, "Skullfrost", 1, 1}), "show(pushed)",
         "{isCurrent=1, lookType=992, name=Skullfrost, type=1}"},
    });
}

TEST_F(CharacterInfoRecordsTest, ValuesKeepTheirKindAndWholeNumber)
{
    // The item arrives as userdata for the engine's object, and its marker of 7 shows that it is
    // the one made by markedItem. A null item leaves the key out, so a script reads nil there.
    // isCurrent is a number and keeps its full unsigned range, 4000000000 here, so a script has to
    // compare it instead of testing it as a flag.
    check({
        {"a creature id beyond 31 bits", pushing(inspection(false)), "pushed.creatureId", "3000000000"},
        {"the inspected item is the engine's", pushing(inspection(true)),
         "type(pushed.inventoryItems[1].item) .. ' ' .. pushed.inventoryItems[1].item.marker", "userdata 7"},
        {"the detail's item", pushing(detail(markedItem())), "pushed.item.marker", "7"},
        {"no item leaves the key unset", pushing(detail(nullptr)), "keys(pushed)",
         "creatureId descriptions imbuements inspectionType name"},
        {"an inspected item without an item", pushing(inspected(nullptr)), "keys(pushed)",
         "descriptions imbuements name slot"},
        {"is-current is a number", pushing(MountEntryRecord{1, "", 0, 4000000000u}),
         "type(pushed.isCurrent) .. ' ' .. pushed.isCurrent", "number 4000000000"},
    });
}
