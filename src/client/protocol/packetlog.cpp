/*
 * Renders raw bytes as hex text and appends records to a size-capped file, whose location append()
 * asks path() for on each call, giving up before any disk access if it is empty.
 */
#include "client/protocol/packetlog.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "foundation/log/logger.h"
#include "foundation/resources/resourcemanager.h"

namespace PacketLog {

std::filesystem::path path()
{
    const std::string& writeDir = g_resources.getWriteDir();
    if(writeDir.empty())
        return {};
    return std::filesystem::path(writeDir) / "packet.log";
}

bool append(const std::string& record)
{
    const auto file = path();
    if(file.empty())
        return false;
    std::error_code error;
    // A file that doesn't exist yet is no error: exists() clears the code and the size counts as
    // 0.
    const uintmax_t size = std::filesystem::exists(file, error) ? std::filesystem::file_size(file, error) : 0;
    // Landing exactly on the limit is allowed: at 1,048,000 bytes, a 576-byte record is written, a
    // 577-byte one refused.
    if(error || size + record.size() > MaxSize) {
        static bool warned = false;
        if(!std::exchange(warned, true))
            g_logger.warning(fmt::format("'{}' is full; further parse errors are only logged", file.string()));
        return false;
    }
    std::ofstream out(file, std::ios::app | std::ios::binary);
    if(!out)
        return false;
    out << record;
    return static_cast<bool>(out);
}

std::string formatBytes(const uint8_t* bytes, int count)
{
    const int shown = std::min(count, MaxDumpedBytes);
    std::string text;
    // Three characters per byte, plus room for the closing note; 5000 bytes end in "... (904
    // more)".
    text.reserve(static_cast<std::size_t>(shown) * 3 + 32);
    for(int i = 0; i < shown; ++i)
        fmt::format_to(std::back_inserter(text), "{:02X} ", bytes[i]);
    if(shown < count)
        fmt::format_to(std::back_inserter(text), "... ({} more)", count - shown);
    return text;
}

} // namespace PacketLog
