#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "net/inputmessage.h"

// Room for the entries a server count announces, but never more than the unread bytes can hold
// at the smallest entry size: a count alone does not size memory.
template<typename T>
void reserveEntries(std::vector<T>& list, std::size_t count, const InputMessage& msg, int smallestEntrySize)
{
    const std::size_t fits = static_cast<std::size_t>(std::max(msg.getUnreadSize(), 0) / smallestEntrySize);
    list.reserve(std::min(count, fits));
}
