#pragma once

#include "client/game/flagbyte.h"

// A number keeps its low byte; any other value counts by its truth (nil and false 0, else 1).
bool luavalue_cast(int index, FlagByte& out);
