#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

// "packet.log": a record of every server message that failed to parse, in the user's write
// directory. A broken or hostile server could fail every message, so the file stops growing at
// MaxSize and each record dumps at most MaxDumpedBytes of the message.
namespace PacketLog {

constexpr uintmax_t MaxSize = 1 << 20;
constexpr int MaxDumpedBytes = 4096;

// Empty while there is no write directory.
std::filesystem::path path();
// Appends the record unless the file would grow past MaxSize; false when it was not written.
bool append(const std::string& record);
// The bytes as "{:02X} " each, at most MaxDumpedBytes of them, with a note of those left out.
std::string formatBytes(const uint8_t* bytes, int count);

} // namespace PacketLog
