#pragma once

#include <cstdint>
#include <cstring>

namespace stdext {

// Whether two texts of the same length are equal. Names of 4 to 16 characters (most event, table
// and class names) are compared as two overlapping words each, without a library call: this runs
// for every name looked up on the hot paths of the Lua calls.
inline bool sameText(const char* a, const char* b, std::size_t size)
{
    const auto words = [&](auto word) {
        constexpr std::size_t width = sizeof(word);
        decltype(word) a0, a1, b0, b1;
        std::memcpy(&a0, a, width);
        std::memcpy(&b0, b, width);
        std::memcpy(&a1, a + size - width, width);
        std::memcpy(&b1, b + size - width, width);
        return a0 == b0 && a1 == b1;
    };
    if(size >= 8 && size <= 16)
        return words(uint64_t{});
    if(size >= 4 && size < 8)
        return words(uint32_t{});
    return std::memcmp(a, b, size) == 0;
}

} // namespace stdext
