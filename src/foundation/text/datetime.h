#pragma once

#include <cstdint>
#include <string>

namespace stdext {

// The current local time formatted with strftime; at most 127 characters.
std::string date_time_format(const char* format);

// Seconds since the Unix epoch.
int64_t time();

} // namespace stdext
