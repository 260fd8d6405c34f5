#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/protocol/wirecounts.h"
#include "net/inputmessage.h"

namespace store {

// That many strings; a count the message cannot hold is refused before anything is reserved.
inline std::vector<std::string> readStrings(InputMessage& msg, uint32_t count)
{
    std::vector<std::string> strings;
    strings.reserve(wire::checkedCount(msg, count, 2));
    for(uint32_t i = 0; i < count; ++i)
        strings.push_back(msg.getString());
    return strings;
}

} // namespace store
