#pragma once

#include <cstdint>

// A one-byte field of a client message that scripts often give as a flag. It goes out as the
// value given: a number as it is, true and false as 1 and 0.
struct FlagByte
{
    constexpr FlagByte(uint8_t byte = 0) : value(byte) {}
    constexpr operator uint8_t() const { return value; }

    uint8_t value;
};
