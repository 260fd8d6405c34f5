#pragma once

// Scripts receive the game's records as tables keyed by field name.
#include "client/game/unjustifiedpoints.h"

int push_luavalue(const UnjustifiedPoints& points);
