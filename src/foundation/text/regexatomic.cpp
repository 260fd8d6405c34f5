#include "foundation/text/regexatomic.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>

namespace stdext {

namespace {

bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

bool startsWith(std::string_view text, std::size_t at, std::string_view prefix)
{
    return text.substr(at, prefix.size()) == prefix;
}

// The end of a counted repeat ({n}, {n,}, {n,m}, {,m}) that starts at `at`, or `at` itself when
// the brace is a plain character there.
std::size_t countedRepeatEnd(std::string_view pattern, std::size_t at)
{
    std::size_t i = at + 1;
    bool digits = false;
    while(i < pattern.size() && isDigit(pattern[i])) {
        ++i;
        digits = true;
    }
    if(i < pattern.size() && pattern[i] == ',') {
        ++i;
        while(i < pattern.size() && isDigit(pattern[i])) {
            ++i;
            digits = true;
        }
    }
    return digits && i < pattern.size() && pattern[i] == '}' ? i + 1 : at;
}

// The end of a POSIX name ([:alpha:], [:^digit:]) in a class at `at`, or the next position when
// there is none: a "[:" with other characters in its name is no name, or an invalid pattern.
std::size_t posixNameEnd(std::string_view pattern, std::size_t at)
{
    if(!startsWith(pattern, at, "[:"))
        return at + 1;
    std::size_t i = at + 2;
    if(i < pattern.size() && pattern[i] == '^')
        ++i;
    while(i < pattern.size() && std::isalpha(static_cast<unsigned char>(pattern[i])))
        ++i;
    return startsWith(pattern, i, ":]") ? i + 2 : at + 1;
}

// The end of a character class whose "[" is at `at`: "]" first (after an optional "^") is a
// member, as are POSIX names ([:alpha:]) and escaped characters.
std::size_t classEnd(std::string_view pattern, std::size_t at)
{
    std::size_t i = at + 1;
    if(i < pattern.size() && pattern[i] == '^')
        ++i;
    if(i < pattern.size() && pattern[i] == ']')
        ++i;
    while(i < pattern.size() && pattern[i] != ']') {
        if(pattern[i] == '\\')
            i += 2;
        else
            i = posixNameEnd(pattern, i);
    }
    return i + 1;
}

// Whether an inline option setting turns on extended mode, where spaces and "#" comments may
// stand between a repeat and its "+". Read loosely: a pattern wrongly taken as extended is only
// checked more strictly.
bool mayBeExtended(std::string_view pattern)
{
    for(std::size_t at = pattern.find("(?"); at != std::string_view::npos; at = pattern.find("(?", at + 2)) {
        std::size_t i = at + 2;
        while(i < pattern.size() && (std::isalpha(static_cast<unsigned char>(pattern[i])) || pattern[i] == '^')) {
            if(pattern[i] == 'x')
                return true;
            ++i;
        }
    }
    return false;
}

// The first position from `at` on that is not layout of extended mode.
std::size_t skipLayout(std::string_view pattern, std::size_t at, bool extended)
{
    while(extended && at < pattern.size()) {
        if(std::isspace(static_cast<unsigned char>(pattern[at])))
            ++at;
        else if(pattern[at] == '#')
            at = std::min(pattern.find('\n', at), pattern.size() - 1) + 1;
        else
            break;
    }
    return at;
}

constexpr std::array<std::string_view, 4> AtomicGroupOpeners = {"(?>", "(*atomic:", "(*atomic_script_run:", "(*asr:"};

} // namespace

bool writesAtomicMatching(std::string_view pattern)
{
    const bool extended = mayBeExtended(pattern);
    std::size_t i = 0;
    while(i < pattern.size()) {
        const char c = pattern[i];
        std::size_t repeatEnd = i;
        if(c == '\\' && startsWith(pattern, i, "\\Q")) {
            const std::size_t end = pattern.find("\\E", i + 2);
            i = end == std::string_view::npos ? pattern.size() : end + 2;
            continue;
        }
        if(c == '\\') {
            i += 2;
            continue;
        }
        if(c == '[') {
            i = classEnd(pattern, i);
            continue;
        }
        if(startsWith(pattern, i, "(?#")) {
            const std::size_t end = pattern.find(')', i);
            i = end == std::string_view::npos ? pattern.size() : end + 1;
            continue;
        }
        for(const std::string_view opener : AtomicGroupOpeners)
            if(startsWith(pattern, i, opener))
                return true;
        if(c == '*' || c == '+' || c == '?')
            repeatEnd = i + 1;
        else if(c == '{')
            repeatEnd = countedRepeatEnd(pattern, i);
        if(repeatEnd == i) {
            ++i;
            continue;
        }
        // A "(?" or "(*" is a group opener, not a repeat of the "(".
        if(c != '{' && i > 0 && pattern[i - 1] == '(') {
            ++i;
            continue;
        }
        const std::size_t next = skipLayout(pattern, repeatEnd, extended);
        if(next < pattern.size() && pattern[next] == '+')
            return true;
        // A lazy "?" (x*?) ends the repeat; what follows is a new item.
        i = next < pattern.size() && pattern[next] == '?' ? next + 1 : next;
    }
    return false;
}

} // namespace stdext
