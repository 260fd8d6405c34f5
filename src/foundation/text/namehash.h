#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "foundation/text/sametext.h"

namespace stdext {

// A hash of short names (style keys, event handler names) for the tables looked up on every style
// application and event call: a multiplication per word of the text, read as overlapping words,
// where the library's string hash is a call several times as long. Every byte counts.
inline std::size_t nameHash(std::string_view name)
{
    const char* text = name.data();
    const std::size_t size = name.size();
    uint64_t hash = (size + 1) * 0x9E3779B97F4A7C15ull;
    const auto mix = [&hash](uint64_t word) {
        hash = (hash ^ word) * 0xFF51AFD7ED558CCDull;
        hash ^= hash >> 32;
    };
    const auto load = [text]<typename Word>(Word, std::size_t at) {
        Word word;
        std::memcpy(&word, text + at, sizeof(word));
        return uint64_t{word};
    };
    if(size >= 8) {
        for(std::size_t at = 0; at + 8 < size; at += 8)
            mix(load(uint64_t{}, at));
        mix(load(uint64_t{}, size - 8));
    } else if(size >= 4)
        mix(load(uint32_t{}, 0) | load(uint32_t{}, size - 4) << 32);
    else if(size > 0)
        mix(uint64_t{uint8_t(text[0])} | uint64_t{uint8_t(text[size / 2])} << 8 | uint64_t{uint8_t(text[size - 1])} << 16);
    return hash;
}

// The hash and the equality of a table of names that finds std::string keys by view, without
// making a string to look one up.
struct NameHash
{
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const { return nameHash(name); }
};
struct NameEqual
{
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const
    {
        return a.size() == b.size() && sameText(a.data(), b.data(), a.size());
    }
};

} // namespace stdext
