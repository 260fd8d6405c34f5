/*
 * Formats the current local time through a fixed stack buffer and gives the clock as whole
 * seconds.
 */
#include "foundation/text/datetime.h"

#include <ctime>

#include "foundation/text/stringutils.h"

namespace stdext {

std::string date_time_format(const char* format)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[128];
    const std::size_t length = std::strftime(buffer, sizeof(buffer), format, &local);
    // Zero means either too long for the buffer or an empty result, so an empty format raises too.
    if(length == 0)
        throw string_error("Failed to format date-time string");
    return std::string(buffer, length);
}

int64_t time()
{
    return static_cast<int64_t>(std::time(nullptr));
}

} // namespace stdext
