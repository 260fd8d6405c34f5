#pragma once

// Scripts receive trade data, lights, positions and aware ranges as tables.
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
