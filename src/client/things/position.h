#pragma once

#include <cstddef>
#include <cstdint>

// A map coordinate: x and y on a floor z. Items held in a container or the inventory carry x 65535.
struct Position
{
    static constexpr uint16_t InvalidXY = 65535;
    static constexpr uint8_t InvalidZ = 255;

    uint16_t x{InvalidXY};
    uint16_t y{InvalidXY};
    uint8_t z{InvalidZ};

    constexpr Position() = default;
    constexpr Position(uint16_t x, uint16_t y, uint8_t z) : x(x), y(y), z(z) {}

    constexpr bool isValid() const { return !(x == InvalidXY && y == InvalidXY && z == InvalidZ); }
    constexpr bool operator==(const Position&) const = default;

    // Distinct for x below 16384, y below 8192 and z below 16; larger coordinates wrap in 32 bits
    // and may share a value, which the table resolves by comparing positions.
    struct Hasher
    {
        constexpr std::size_t operator()(const Position& pos) const
        {
            const uint32_t h = ((uint32_t(pos.x) << 13) + pos.y) * 16u + pos.z;
            return static_cast<std::size_t>(static_cast<int64_t>(static_cast<int32_t>(h)));
        }
    };
};
