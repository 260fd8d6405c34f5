/*
 * Adds the step in int and narrows to 16 bits only after the range check.
 */
#include "client/protocol/mapstep.h"

#include <limits>

#include "client/things/positionformat.h"
#include "foundation/text/exception.h"

Position stepWithinMap(const Position& from, int dx, int dy, std::string_view message)
{
    constexpr int last = std::numeric_limits<uint16_t>::max();
    const int x = from.x + dx, y = from.y + dy;
    // From x 65535 a dx of 1 gives 65536 and throws.
    if(x < 0 || y < 0 || x > last || y > last)
        throw stdext::exception("{}: a step of {},{} from {} leaves the map", message, dx, dy, from);
    return {uint16_t(x), uint16_t(y), from.z};
}
