#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "client/protocol/wirecounts.h"
#include "net/inputmessage.h"

namespace wire {

// A list the server sizes with a count. The count is checked against the unread bytes (each
// entry takes at least `minEntrySize`) before any room is made, so a count no message can hold
// ends the message instead of reserving memory for it.
template<typename T, typename ReadEntry>
std::vector<T> readList(InputMessage& msg, uint32_t count, std::size_t minEntrySize, ReadEntry&& readEntry)
{
    std::vector<T> list;
    list.reserve(checkedCount(msg, count, static_cast<uint32_t>(minEntrySize)));
    for(uint32_t i = 0; i < count; ++i)
        list.push_back(readEntry());
    return list;
}

// The same, of the type the reader gives.
template<typename ReadEntry>
auto readEntries(InputMessage& msg, uint32_t count, std::size_t minEntrySize, ReadEntry&& readEntry)
{
    return readList<decltype(readEntry())>(msg, count, minEntrySize, readEntry);
}

// That many strings.
inline std::vector<std::string> readStrings(InputMessage& msg, uint32_t count)
{
    constexpr std::size_t StringLengthSize = 2;
    return readList<std::string>(msg, count, StringLengthSize, [&msg] { return msg.getString(); });
}

// The strings of a list led by a 16-bit count.
inline std::vector<std::string> readStrings(InputMessage& msg) { return readStrings(msg, msg.getU16()); }

} // namespace wire
