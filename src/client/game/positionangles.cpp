#include "client/game/positionangles.h"

#include <cmath>

double getAngleFromPos(const Position& from, const Position& to)
{
    if(from.x == to.x && from.y == to.y)
        return -1;
    double angle = std::atan2(double(from.y) - double(to.y), double(to.x) - double(from.x));
    if(angle < 0)
        angle += static_cast<float>(2 * M_PI);
    return angle;
}

Krv::Direction getDirectionFromPos(const Position& from, const Position& to)
{
    const double degrees = getAngleFromPos(from, to) * 180 / static_cast<float>(std::acos(-1.0));
    if(degrees >= 337.5 || degrees < 22.5)
        return Krv::East;
    if(degrees < 67.5)
        return Krv::NorthEast;
    if(degrees < 112.5)
        return Krv::North;
    if(degrees < 157.5)
        return Krv::NorthWest;
    if(degrees < 202.5)
        return Krv::West;
    if(degrees < 247.5)
        return Krv::SouthWest;
    if(degrees < 292.5)
        return Krv::South;
    if(degrees < 337.5)
        return Krv::SouthEast;
    return Krv::InvalidDirection;
}
