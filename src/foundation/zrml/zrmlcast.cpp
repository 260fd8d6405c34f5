/*
 * Turns ZRML value texts into typed values and back. The castValue overloads return false for a
 * text that is not wholly a value of their type; numbers go through a hand-written int reader, a
 * stream or from_chars, depending on the target. The toText overloads write the parts of a
 * compound value in the order in which castValue reads them. Numbers are read and written
 * independently of the process locale.
 */
#include "foundation/zrml/zrmlcast.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <locale>
#include <memory>
#include <sstream>
#include <type_traits>

#include <fmt/format.h>

namespace zrml {

namespace {

std::istringstream classicStream(std::string_view text)
{
    std::istringstream in{std::string(text)};
    // A new stream takes the global locale, which could change the decimal point or allow digit
    // grouping.
    in.imbue(std::locale::classic());
    return in;
}

bool isClassicSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Reads an int at the position as a classic-locale stream does, without making one: blanks
// skipped, an optional sign, decimal digits. Out of range gives the nearest limit, no digits
// give 0, and both fail; nothing but blanks left fails and leaves the value as it was.
bool readInt(std::string_view text, std::size_t& pos, int& value)
{
    while(pos < text.size() && isClassicSpace(text[pos]))
        ++pos;
    if(pos == text.size())
        return false;
    const bool negative = text[pos] == '-';
    if(negative || text[pos] == '+')
        ++pos;
    const std::size_t digitsStart = pos;
    // This is 2147483648 for a 32-bit int: one past the largest value, and exactly the magnitude
    // of the smallest.
    constexpr uint64_t limit = uint64_t(std::numeric_limits<int>::max()) + 1;
    uint64_t magnitude = 0;
    // Capping at limit + 1 keeps a long run of digits from overflowing while still marking it as
    // out of range.
    for(; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos)
        magnitude = std::min(magnitude * 10 + uint64_t(text[pos] - '0'), limit + 1);
    if(pos == digitsStart) {
        value = 0;
        return false;
    }
    if(negative) {
        // The smallest int has no positive counterpart, so it is set directly. "-2147483648"
        // succeeds; "-2147483649" gives the same value but fails.
        value = magnitude >= limit ? std::numeric_limits<int>::min() : -int(magnitude);
        return magnitude <= limit;
    }
    value = magnitude >= limit ? std::numeric_limits<int>::max() : int(magnitude);
    return magnitude < limit;
}

// Formatted input of numbers; the text must hold exactly the numbers, nothing after them.
template<typename... Numbers>
bool readNumbers(std::string_view text, Numbers&... values)
{
    if constexpr((std::is_same_v<Numbers, int> && ...)) {
        std::size_t pos = 0;
        // Each read goes on where the last one stopped, and the first failure ends the chain. "10
        // 20" stops at 2 and then at 5, the size; a blank after the 20 would make it fail.
        return (readInt(text, pos, values) && ...) && pos == text.size();
    } else {
        auto in = classicStream(text);
        if(!(in >> ... >> values))
            return false;
        // The same rule as for ints: anything left after the last number, even a blank, is a
        // failure.
        return in.get() == std::char_traits<char>::eof();
    }
}

// Checks the shape before from_chars sees the text, which would also take exponents, "inf" and
// "nan". A point needs something on both sides, so ".5" and "5." are refused. An empty text
// passes, and castFloat reads it as 0.
bool isFloatText(std::string_view text)
{
    bool point = false;
    for(std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if(c == '-') {
            if(i != 0)
                return false;
        } else if(c == '.') {
            if(point || i == 0 || i + 1 == text.size())
                return false;
            point = true;
        } else if(c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

template<typename F>
bool castFloat(std::string_view text, F& out)
{
    if(!isFloatText(text))
        return false;
    if(text.empty()) {
        out = 0;
        return true;
    }
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    // A value out of range sets the error, and a lone "-", which passes the shape check, fails
    // here too.
    return error == std::errc() && end == text.data() + text.size();
}

// Fixed notation only: the float conversion refuses exponents.
template<typename F>
std::string floatText(F value)
{
    // The longest fixed form of a double, over 300 characters, fits. The text is the shortest that
    // reads back as the same value: 1.5 gives "1.5".
    char buffer[512];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed);
    return error == std::errc() ? std::string(buffer, end) : std::string();
}

} // namespace

std::string unquote(std::string_view value)
{
    // Text without quotes at both ends is returned as it is, backslashes included.
    if(value.empty() || value.front() != '"' || value.back() != '"')
        return std::string(value);
    // A lone quote mark is both the first and the last character, and gives an empty text.
    const std::string_view inner = value.size() >= 2 ? value.substr(1, value.size() - 2) : std::string_view();
    std::string result;
    result.reserve(inner.size());
    for(std::size_t i = 0; i < inner.size(); ++i) {
        const char c = inner[i];
        // A backslash at the very end has nothing to escape and is kept.
        if(c != '\\' || i + 1 == inner.size()) {
            result += c;
            continue;
        }
        switch(inner[i + 1]) {
            case '\\': result += '\\'; break;
            case '"': result += '"'; break;
            case 't': result += '\t'; break;
            case 'n': result += '\n'; break;
            case '\'': result += '\''; break;
            // The continue belongs to the loop and passes over the extra step below, so the
            // character after the backslash is read next in its own right.
            default: result += c; continue; // not an escape: the backslash stays
        }
        // Steps over the escaped character. Without this, an escaped backslash followed by 'n'
        // would turn into a backslash and a line feed.
        ++i;
    }
    return result;
}

bool castValue(std::string_view text, std::string& out)
{
    out = unquote(text);
    return true;
}

bool castValue(std::string_view text, bool& out)
{
    // Only these exact spellings count; "True" or "1" fails and leaves the target unchanged.
    if(text == "true")
        out = true;
    else if(text == "false")
        out = false;
    else
        return false;
    return true;
}

bool castValue(std::string_view text, float& out) { return castFloat(text, out); }
bool castValue(std::string_view text, double& out) { return castFloat(text, out); }

// The point's member types choose between the int reader and the stream. After a failure, the
// first coordinate may already have changed.
bool castValue(std::string_view text, Point& out) { return readNumbers(text, out.x, out.y); }

bool castValue(std::string_view text, PointF& out) { return readNumbers(text, out.x, out.y); }

bool castValue(std::string_view text, Size& out)
{
    out = Size();
    return readNumbers(text, out.wd, out.ht);
}

bool castValue(std::string_view text, Rect& out)
{
    // Reading into locals first means the target changes only when all four numbers were good.
    int x = 0, y = 0, width = 0, height = 0;
    if(!readNumbers(text, x, y, width, height))
        return false;
    out = Rect(x, y, width, height);
    return true;
}

bool castValue(std::string_view text, Color& out)
{
    out = Color();
    try {
        // A result other than the text's length counts as failure, as does an exception; the
        // target was already reset by then.
        return out.parse(text) == text.size();
    } catch(const std::exception&) {
        return false;
    }
}

// Looks at the characters only, not the range: "-12" passes, "+12" and " 12" do not. An empty text
// and a lone "-" pass as well.
bool isIntegerText(std::string_view text)
{
    for(std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if(!((c >= '0' && c <= '9') || (c == '-' && i == 0)))
            return false;
    }
    return true;
}

// Adds no quotes or escapes.
std::string toText(std::string_view value) { return std::string(value); }
std::string toText(bool value) { return value ? "true" : "false"; }
std::string toText(float value) { return floatText(value); }
std::string toText(double value) { return floatText(value); }
std::string toText(const Point& value) { return fmt::format("{} {}", value.x, value.y); }
std::string toText(const Size& value) { return fmt::format("{} {}", value.wd, value.ht); }
// Writes the position and then the size, not the opposite corner: a rectangle at 1, 2 that is 30
// wide and 40 high gives "1 2 30 40".
std::string toText(const Rect& value)
{
    return fmt::format("{} {} {} {}", value.x(), value.y(), value.width(), value.height());
}
std::string toText(const Color& value) { return value.toString(); }

std::string demangledName(const std::type_info& type)
{
    int status = 0;
    // The demangler allocates its result with malloc, so it must be released with free. If it
    // fails, the raw type name is returned.
    const std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

} // namespace zrml
