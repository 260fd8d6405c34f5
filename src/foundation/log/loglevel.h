/*
 * Severity levels in ascending order, so that filters can compare them.
 */
#pragma once

#include <cstdint>

namespace Fw {

enum LogLevel : uint8_t
{
    LogTrace = 0,
    LogDebug,
    LogInfo,
    LogWarning,
    LogError,
    LogFatal
};

} // namespace Fw
