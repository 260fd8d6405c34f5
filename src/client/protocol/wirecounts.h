#pragma once

#include <algorithm>
#include <cstdint>

#include "foundation/text/exception.h"
#include "net/inputmessage.h"

// A count from the server that sizes a list or a skip is checked against what is left of the
// message before anything is reserved or skipped: a count that cannot fit is a malformed message.
namespace wire {

inline uint32_t unreadBytes(const InputMessage& msg) { return static_cast<uint32_t>(std::max(msg.getUnreadSize(), 0)); }

// The count itself, when that many entries of at least minEntrySize bytes each fit.
inline uint32_t checkedCount(const InputMessage& msg, uint32_t count, uint32_t minEntrySize)
{
    if(static_cast<uint64_t>(count) * minEntrySize > unreadBytes(msg))
        throw stdext::exception("count {} runs past the message end", count);
    return count;
}

inline void skip(InputMessage& msg, uint32_t count)
{
    msg.skipBytes(static_cast<int>(checkedCount(msg, count, 1)));
}

} // namespace wire
