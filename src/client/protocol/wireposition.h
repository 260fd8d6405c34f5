#pragma once

#include "client/things/position.h"
#include "net/inputmessage.h"

// A position on the wire: 16-bit x, 16-bit y, 8-bit floor.
inline Position readPosition(InputMessage& msg)
{
    const uint16_t x = msg.getU16();
    const uint16_t y = msg.getU16();
    return {x, y, msg.getU8()};
}
