#pragma once

#include <string_view>

#include "client/things/position.h"

// The position some tiles away on the same floor, for a server's message that moves there. The
// map's coordinates end at 0 and 65535: a step past either end throws (the message is malformed)
// instead of wrapping to the far side of the map.
Position stepWithinMap(const Position& from, int dx, int dy, std::string_view message);
