/*
 * Gives ASCII-only text helpers built on small character tests, so results do not depend on the
 * process locale. Trimming, case changes and replacing work in place on the caller's string, while
 * the others return new values. Bad hexadecimal input and a source path without a slash raise
 * string_error; rounding a decimal text takes whatever it is given. No state is kept between
 * calls.
 */
#include "foundation/text/stringutils.h"

#include <limits>

namespace stdext {

namespace {

// White space of the "C" locale, independent of whatever locale the process runs in.
bool isSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

char upperAscii(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Answers -1 for anything but a hexadecimal digit, so callers test for a negative result. Both
// cases count: 'F' is lowered to 'f' and gives 15.
int hexDigitValue(char c)
{
    if(c >= '0' && c <= '9')
        return c - '0';
    c = lowerAscii(c);
    if(c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

std::vector<std::string> split(std::string_view text, std::string_view separators)
{
    std::vector<std::string> pieces;
    // Without separators the whole text is one piece, even an empty one; with separators an empty
    // text gives no pieces.
    if(separators.empty()) {
        pieces.emplace_back(text);
        return pieces;
    }
    std::size_t start = text.find_first_not_of(separators);
    while(start != std::string_view::npos) {
        const std::size_t end = text.find_first_of(separators, start);
        // For "a,,b" split at ",", the pieces start at 0 and 3: the search after the first piece
        // skips both commas. A last piece without a separator after it runs to the end of the
        // text.
        pieces.emplace_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        start = end == std::string_view::npos ? end : text.find_first_not_of(separators, end);
    }
    return pieces;
}

std::string join(const std::vector<std::string>& texts, std::string_view separator)
{
    std::string result;
    for(std::size_t i = 0; i < texts.size(); ++i) {
        if(i > 0)
            result += separator;
        result += texts[i];
    }
    return result;
}

void trim(std::string& text)
{
    // The end is cut first, so a text of nothing but blanks has end 0 and the second loop stops at
    // once.
    std::size_t end = text.size();
    while(end > 0 && isSpace(text[end - 1]))
        --end;
    std::size_t start = 0;
    while(start < end && isSpace(text[start]))
        ++start;
    text = text.substr(start, end - start);
}

void erase_whitespace(std::string& text)
{
    std::erase_if(text, isSpace);
}

void tolower(std::string& text)
{
    for(char& c : text)
        c = lowerAscii(c);
}

void toupper(std::string& text)
{
    for(char& c : text)
        c = upperAscii(c);
}

void ucwords(std::string& text)
{
    bool wordStart = true;
    for(char& c : text) {
        if(wordStart)
            c = upperAscii(c);
        wordStart = isSpace(c);
    }
}

void replace_all(std::string& text, std::string_view search, std::string_view replacement)
{
    // An empty search text is found at every position, so the loop below would never finish.
    if(search.empty())
        return;
    std::size_t pos = text.find(search);
    while(pos != std::string::npos) {
        text.replace(pos, search.size(), replacement);
        // Going on behind the inserted text keeps a replacement that holds the search text, such
        // as "a" by "aa", from looping.
        pos = text.find(search, pos + replacement.size());
    }
}

bool has_control_chars(std::string_view text)
{
    for(const char c : text) {
        // Where char is signed, UTF-8 bytes from 0x80 up are negative and would pass as below 0x20
        // without the cast.
        const auto byte = static_cast<unsigned char>(c);
        if(byte < 0x20 || byte == 0x7f)
            return true;
    }
    return false;
}

uint32_t hex_to_int(std::string_view text)
{
    if(text.empty() || hexDigitValue(text.front()) < 0)
        throw string_error("Invalid hexadecimal input");
    uint32_t value = 0;
    for(const char c : text) {
        const int digit = hexDigitValue(c);
        if(digit < 0)
            break;
        // "1Fz" gives 1 * 16 + 15 = 31 and stops at 'z'. Unsigned arithmetic wraps, so of a longer
        // run only the last eight digits count.
        value = value * 16 + static_cast<uint32_t>(digit);
    }
    return value;
}

int64_t string_to_rounded_int(std::string_view text)
{
    // one below the largest value, so that rounding up still fits
    constexpr int64_t SaturatedRoundedInt = std::numeric_limits<int64_t>::max() - 1;
    int64_t value = 0;
    bool negative = false;
    bool sawDigit = false;
    bool inFraction = false;
    bool roundingDecided = false;
    for(const char c : text) {
        const bool digit = c >= '0' && c <= '9';
        if(c == '-' && !sawDigit)
            negative = true;
        else if(c == '.')
            inFraction = true;
        else if(digit && !inFraction) {
            // saturates instead of overflowing on a long run of digits
            value = value < SaturatedRoundedInt / 10 ? value * 10 + (c - '0') : SaturatedRoundedInt;
            sawDigit = true;
        } else if(digit && !roundingDecided) {
            // Rounding works on the magnitude and the sign comes last: "-2.5" goes from 2 to 3 and
            // returns -3. Later fraction digits are ignored, so "1.49" is 1.
            if(c >= '5')
                ++value;
            roundingDecided = true;
            sawDigit = true;
        }
    }
    return negative ? -value : value;
}

std::string resolve_path(std::string_view path, std::string_view sourcePath)
{
    if(path.starts_with('/'))
        return std::string(path);
    const std::size_t slash = sourcePath.rfind('/');
    if(slash == std::string_view::npos)
        throw string_error("Invalid source path '{}' for file '{}'", sourcePath, path);
    // The slash stays with the directory: "c" from "/a/b" gives "/a/c". Parts such as ".." are not
    // resolved.
    return std::string(sourcePath.substr(0, slash + 1)).append(path);
}

} // namespace stdext
