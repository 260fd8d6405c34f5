#pragma once

// Scripts receive trade data, lights, positions, aware ranges, outfits and icons as tables.
#include "client/game/creature/creature.h"
#include "client/lua/records/outfitrecords.h"
#include "client/map/map.h"
#include "client/things/light.h"
#include "client/things/marketdata.h"
#include "client/things/position.h"

int push_luavalue(const MarketData& market);
int push_luavalue(const NPCData& npc);
int push_luavalue(const Light& light);
// A table {intensity, color}, each 0..255.
bool luavalue_cast(int index, Light& light);
// nil for the invalid position, else a table {x, y, z}.
int push_luavalue(const Position& pos);
// A table only; a missing field reads 0. Coordinates out of their ranges are refused rather
// than wrapped onto another spot of the map.
bool luavalue_cast(int index, Position& pos);
int push_luavalue(const AwareRange& range);
bool luavalue_cast(int index, AwareRange& range);
// {icon, category, count}.
int push_luavalue(const CreatureIcon& icon);
