#pragma once

// A character's statistics pages for scripts: one table per page, keys as the modules spell them.
#include "client/game/cyclopedia/cyclopediarecords.h"

int push_luavalue(const CharacterGeneralStatsRecord& stats);
int push_luavalue(const CharacterCombatStatsRecord& stats);
int push_luavalue(const CharacterOffenceStatsRecord& stats);
int push_luavalue(const CharacterDefenceStatsRecord& stats);
int push_luavalue(const CharacterMiscStatsRecord& stats);
