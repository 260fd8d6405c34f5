#pragma once

#include "client/things/position.h"
#include "client/things/thingenums.h"

// The angle from one position to another in radians, counter-clockwise from east with north up
// (y grows southward), in [0, 2 pi); -1 when both have the same x and y (z is ignored).
float getAngleFromPos(const Position& from, const Position& to);

// That angle as one of eight directions, by 45-degree sectors centred on the axes; the same x
// and y (the angle -1) give InvalidDirection.
Krv::Direction getDirectionFromPos(const Position& from, const Position& to);
