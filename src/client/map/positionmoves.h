#pragma once

#include <optional>

#include "client/things/position.h"

// Floors are seen in perspective: a position one floor up lies one step down and right of the
// one it covers. Each move fails when it would leave the coordinate range.
namespace positionmoves {

inline std::optional<Position> coveredUp(const Position& p)
{
    if(p.z == 0 || p.x >= 65535 || p.y >= 65535)
        return std::nullopt;
    return Position(uint16_t(p.x + 1), uint16_t(p.y + 1), uint8_t(p.z - 1));
}

inline std::optional<Position> coveredDown(const Position& p, uint8_t maxZ)
{
    if(p.z >= maxZ || p.x == 0 || p.y == 0)
        return std::nullopt;
    return Position(uint16_t(p.x - 1), uint16_t(p.y - 1), uint8_t(p.z + 1));
}

// The position seen at the same screen place on floor z, or the position itself when that
// leaves the map.
inline Position projectedTo(const Position& p, uint8_t z, uint8_t maxZ)
{
    const int shift = int(p.z) - int(z);
    const int x = p.x + shift, y = p.y + shift;
    if(x < 0 || y < 0 || x >= 65535 || y >= 65535 || z > maxZ)
        return p;
    return Position(uint16_t(x), uint16_t(y), z);
}

} // namespace positionmoves
