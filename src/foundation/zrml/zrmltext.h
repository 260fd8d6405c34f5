#pragma once

#include <string_view>

// Small text helpers shared by the ZRML reader and writer; white space is that of the "C" locale.
namespace zrml {

inline bool isSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

inline std::string_view trimmed(std::string_view text)
{
    while(!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while(!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

inline bool isBlank(std::string_view text)
{
    return trimmed(text).empty();
}

inline bool isAddress(std::string_view text)
{
    return text.starts_with("http://") || text.starts_with("https://");
}

} // namespace zrml
