#pragma once

// A character's inspection, an inspected item, the item summary, recent deaths and kills and the
// owned appearances for scripts. Lists of these records become sequences of their tables.
#include "client/game/cyclopedia/cyclopediarecords.h"

int push_luavalue(const DescriptionPairRecord& pair);
int push_luavalue(const InspectionItemRecord& item);
int push_luavalue(const CharacterInspectionRecord& inspection);
int push_luavalue(const ItemDetailRecord& detail);
int push_luavalue(const ItemSummaryEntryRecord& entry);
int push_luavalue(const CharacterItemSummaryRecord& summary);
int push_luavalue(const RecentDeathRecord& death);
int push_luavalue(const RecentKillRecord& kill);
int push_luavalue(const AppearanceColorsRecord& colors);
int push_luavalue(const OutfitEntryRecord& outfit);
int push_luavalue(const MountEntryRecord& mount);
int push_luavalue(const FamiliarEntryRecord& familiar);
