#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/text/exception.h"
#include "net/inputmessage.h"

namespace wire {

// A list the server sizes with a count. The count is checked against the unread bytes (each
// entry takes at least `minEntrySize`) before any room is made, so a count no message can hold
// ends the message instead of reserving memory for it.
template<typename T, typename ReadEntry>
std::vector<T> readList(InputMessage& msg, uint32_t count, std::size_t minEntrySize, ReadEntry&& readEntry)
{
    const auto unread = static_cast<std::size_t>(std::max(msg.getUnreadSize(), 0));
    if(static_cast<std::size_t>(count) * minEntrySize > unread)
        throw stdext::exception("count {} runs past the message end", count);
    std::vector<T> list;
    list.reserve(count);
    for(uint32_t i = 0; i < count; ++i)
        list.push_back(readEntry());
    return list;
}

// The strings of a list led by a 16-bit count.
inline std::vector<std::string> readStrings(InputMessage& msg)
{
    constexpr std::size_t StringLengthSize = 2;
    return readList<std::string>(msg, msg.getU16(), StringLengthSize, [&msg] { return msg.getString(); });
}

} // namespace wire
