/*
 * Turns the offset between two positions into an angle, then names the direction by testing
 * 45-degree sectors.
 */
#include "client/game/positionangles.h"

#include <cmath>

// Single precision throughout, as the game computes it: sector edges fall where its own do.
float getAngleFromPos(const Position& from, const Position& to)
{
    const int dx = int(to.x) - int(from.x);
    const int dy = int(from.y) - int(to.y);
    if(dx == 0 && dy == 0)
        return -1.0f;
    float angle = std::atan2(float(dy), float(dx));
    if(angle < 0)
        angle += 6.2831854820251465f;
    return angle;
}

Krv::Direction getDirectionFromPos(const Position& from, const Position& to)
{
    const float degrees = getAngleFromPos(from, to) * 180.0f / std::acos(-1.0f);
    // East straddles the wrap at 0 degrees, so it alone needs two ranges.
    if((degrees >= 337.5f && degrees < 360.0f) || (degrees >= 0.0f && degrees < 22.5f))
        return Krv::East;
    static constexpr Krv::Direction byOctant[]{Krv::NorthEast, Krv::North,     Krv::NorthWest, Krv::West,
                                               Krv::SouthWest, Krv::South,     Krv::SouthEast};
    // From (100, 100) to (101, 99) dx and dy are both 1: 45 degrees lies in 22.5 to 67.5, so i = 0
    // gives NorthEast.
    for(int i = 0; i < 7; ++i)
        if(degrees >= 22.5f + 45.0f * float(i) && degrees < 67.5f + 45.0f * float(i))
            return byOctant[i];
    // Equal positions end here: -1 radian is about -57.3 degrees, below every sector.
    return Krv::InvalidDirection;
}
