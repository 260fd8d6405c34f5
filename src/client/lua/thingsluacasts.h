#pragma once

// Scripts receive trade data and lights as tables.
#include "client/things/light.h"
#include "client/things/marketdata.h"

int push_luavalue(const MarketData& market);
int push_luavalue(const NPCData& npc);
int push_luavalue(const Light& light);
