#include "ui/widgets/textcharacters.h"

#include <algorithm>

#include <utf8.h>

namespace textchars {

std::size_t lengthAt(std::string_view text, std::size_t pos)
{
    const auto lead = static_cast<unsigned char>(text[pos]);
    const std::size_t length = (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 1;
    if(length == 1 || pos + length > text.size())
        return 1;
    // Overlong forms, surrogates and continuation bytes out of place are no sequence.
    const std::string_view candidate = text.substr(pos, length);
    return utf8::is_valid(candidate.begin(), candidate.end()) ? length : 1;
}

std::size_t next(std::string_view text, std::size_t pos)
{
    return pos >= text.size() ? text.size() : pos + lengthAt(text, pos);
}

std::size_t previous(std::string_view text, std::size_t pos)
{
    if(pos == 0)
        return 0;
    pos = std::min(pos, text.size());
    for(std::size_t length = 2; length <= 4 && length <= pos; ++length)
        if(lengthAt(text, pos - length) == length)
            return pos - length;
    return pos - 1;
}

std::size_t startOf(std::string_view text, std::size_t pos)
{
    if(pos >= text.size())
        return pos;
    for(std::size_t back = 1; back <= 3 && back <= pos; ++back)
        if(lengthAt(text, pos - back) > back)
            return pos - back;
    return pos;
}

} // namespace textchars
