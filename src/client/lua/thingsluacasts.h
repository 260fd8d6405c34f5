#pragma once

// Scripts receive trade data, lights, positions, aware ranges, outfits and icons as tables.
#include "client/game/creature.h"
#include "client/game/outfit.h"
#include "client/map/map.h"
#include "client/things/light.h"
#include "client/things/marketdata.h"
#include "client/things/position.h"

int push_luavalue(const MarketData& market);
int push_luavalue(const NPCData& npc);
int push_luavalue(const Light& light);
// A table {intensity, color}, each 0..255.
bool luavalue_cast(int index, Light& light);
int push_luavalue(const Position& pos);
// A table {x, y, z}; nil is the invalid position. Coordinates out of their ranges are refused.
bool luavalue_cast(int index, Position& pos);
int push_luavalue(const AwareRange& range);
bool luavalue_cast(int index, AwareRange& range);
// Fields a table does not have read as 0; the version's features choose which fields count.
int push_luavalue(const Outfit& outfit);
bool luavalue_cast(int index, Outfit& outfit);
int push_luavalue(const CreatureIcon& icon);
