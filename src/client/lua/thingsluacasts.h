#pragma once

// Scripts receive trade data, lights, positions and aware ranges as tables.
#include "client/map/map.h"
#include "client/things/light.h"
#include "client/things/marketdata.h"
#include "client/things/position.h"

int push_luavalue(const MarketData& market);
int push_luavalue(const NPCData& npc);
int push_luavalue(const Light& light);
// nil for the invalid position, else a table {x, y, z}.
int push_luavalue(const Position& pos);
// A table only; a missing field reads 0. Coordinates out of their ranges are refused rather
// than wrapped onto another spot of the map.
bool luavalue_cast(int index, Position& pos);
int push_luavalue(const AwareRange& range);
bool luavalue_cast(int index, AwareRange& range);
