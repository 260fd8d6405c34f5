/*
 * Converts texts between encodings with the utf8 library. UTF-8 is the middle form: the direct
 * Latin-1 and UTF-16 conversions chain two of the other functions, and so take over how those
 * treat bad input.
 */
#include "foundation/text/unicode.h"

#include <iterator>

#include <utf8.h>

namespace stdext {

std::u16string utf8_to_utf16(std::string_view text)
{
    std::u16string result;
    try {
        utf8::utf8to16(text.begin(), text.end(), std::back_inserter(result));
    } catch(const utf8::exception&) {
        // Drops whatever was converted before the bad sequence.
        return {};
    }
    return result;
}

std::string utf16_to_utf8(std::u16string_view text)
{
    std::string result;
    utf8::utf16to8(text.begin(), text.end(), std::back_inserter(result));
    return result;
}

std::string latin1_to_utf8(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    // The cast keeps a byte such as 0xE9 at code point 233; a negative char would give no valid
    // code point.
    for(const char c : text)
        utf8::append(static_cast<unsigned char>(c), std::back_inserter(result));
    return result;
}

bool is_utf8(std::string_view text)
{
    // Most texts are plain ASCII, which needs no decoding.
    for(const char c : text)
        if(static_cast<unsigned char>(c) >= 0x80)
            return utf8::is_valid(text.begin(), text.end());
    return true;
}

std::string as_utf8(std::string_view text) { return is_utf8(text) ? std::string(text) : latin1_to_utf8(text); }

std::string utf8_to_latin1(std::string_view text)
{
    std::string result;
    auto it = text.begin();
    while(it != text.end()) {
        const uint32_t codePoint = utf8::next(it, text.end());
        const bool allowedControl = codePoint == '\t' || codePoint == '\n' || codePoint == '\r';
        // Code points 128 to 159 fit in a byte but are control characters, so they are dropped
        // too.
        const bool control = codePoint < 32 || (codePoint >= 128 && codePoint <= 159);
        if(codePoint < 256 && (!control || allowedControl))
            result += static_cast<char>(codePoint);
    }
    return result;
}

std::u16string latin1_to_utf16(std::string_view text)
{
    // The middle text is valid UTF-8 by construction, so only an empty input gives an empty
    // result.
    return utf8_to_utf16(latin1_to_utf8(text));
}

std::string utf16_to_latin1(std::u16string_view text)
{
    return utf8_to_latin1(utf16_to_utf8(text));
}

} // namespace stdext
