#pragma once

#include <string_view>

#include <fmt/format.h>

#include "client/things/position.h"

// Log texts name a position as "x,y,z"; a format spec applies to that text as to a string.
template<>
struct fmt::formatter<Position> : fmt::formatter<std::string_view>
{
    auto format(const Position& pos, fmt::format_context& ctx) const
    {
        return fmt::formatter<std::string_view>::format(fmt::format("{},{},{}", pos.x, pos.y, pos.z), ctx);
    }
};
