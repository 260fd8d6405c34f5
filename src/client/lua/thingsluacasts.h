#pragma once

// Scripts receive trade data, lights and positions as tables.
#include "client/things/light.h"
#include "client/things/marketdata.h"
#include "client/things/position.h"

int push_luavalue(const MarketData& market);
int push_luavalue(const NPCData& npc);
int push_luavalue(const Light& light);
int push_luavalue(const Position& position);
