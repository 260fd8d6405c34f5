#pragma once

#include <cstdint>

// The draw pools, each recorded on the processing thread and replayed on the main thread.
enum class DrawPoolType : uint8_t
{
    MAP = 0,
    CREATURE_INFORMATION = 1,
    LIGHT = 2,
    FOREGROUND_MAP = 3,
    FOREGROUND = 4,
    LAST = 5, // no pool
};
