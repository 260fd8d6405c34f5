#pragma once

#include <locale>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

#include "foundation/text/color.h"
#include "foundation/text/exception.h"
#include "graphics/geometry.h"

namespace stdext {

// What the text-to-value conversions throw when a text does not convert.
class cast_exception : public exception
{
public:
    cast_exception() : exception(std::string("failed to cast value")) {}
};

[[noreturn]] inline void throw_cast_exception() { throw cast_exception(); }

// The integer lists that name geometry in text: "x y", "width height", "x y width height".
bool castStringToPoint(std::string_view text, TPoint<int>& point);
bool castStringToSize(std::string_view text, TSize<int>& size);
bool castStringToRect(std::string_view text, TRect<int>& rect);
std::string pointToString(const TPoint<int>& point);
std::string sizeToString(const TSize<int>& size);
std::string rectToString(const TRect<int>& rect);

namespace detail {

template<typename T>
inline constexpr bool is_text_v = std::is_convertible_v<const T&, std::string_view>;

template<typename T>
std::string toText(const T& value)
{
    if constexpr(is_text_v<T>)
        return std::string(std::string_view(value));
    else if constexpr(std::is_same_v<T, TPoint<int>>)
        return pointToString(value);
    else if constexpr(std::is_same_v<T, TSize<int>>)
        return sizeToString(value);
    else if constexpr(std::is_same_v<T, TRect<int>>)
        return rectToString(value);
    else {
        std::ostringstream out;
        out.imbue(std::locale::classic());
        out << std::boolalpha << value;
        return out.str();
    }
}

// Reads the whole text into the value; a trailing character of any kind makes it fail.
template<typename R>
bool fromText(std::string_view text, R& out)
{
    if constexpr(std::is_same_v<R, std::string>) {
        out.assign(text);
        return true;
    } else if constexpr(std::is_same_v<R, TPoint<int>>)
        return castStringToPoint(text, out);
    else if constexpr(std::is_same_v<R, TSize<int>>)
        return castStringToSize(text, out);
    else if constexpr(std::is_same_v<R, TRect<int>>)
        return castStringToRect(text, out);
    else if constexpr(std::is_same_v<R, Color>)
        return out.parse(text) == text.size();
    else {
        std::istringstream in{std::string(text)};
        in.imbue(std::locale::classic());
        in >> std::boolalpha >> out;
        return !in.fail() && in.peek() == std::char_traits<char>::eof();
    }
}

} // namespace detail

// Converts through the text form of the input; true when the whole text was read.
template<typename R, typename T>
bool cast(const T& in, R& out)
{
    if constexpr(std::is_same_v<R, std::string>) {
        out = detail::toText(in);
        return true;
    } else if constexpr(detail::is_text_v<T>)
        return detail::fromText(std::string_view(in), out);
    else
        return detail::fromText(detail::toText(in), out);
}

template<typename R, typename T>
R unsafe_cast(const T& in)
{
    R out{};
    if(!cast(in, out))
        throw_cast_exception();
    return out;
}

template<typename R, typename T>
R safe_cast(const T& in, const R& defaultValue = R())
{
    try {
        return unsafe_cast<R>(in);
    } catch(const cast_exception&) {
        return defaultValue;
    }
}

} // namespace stdext

template<typename T>
std::string valueToString(const T& value)
{
    return stdext::safe_cast<std::string>(value, std::string());
}

template<typename T>
T valueFromString(std::string_view text, const T& defaultValue = T())
{
    return stdext::safe_cast<T>(text, defaultValue);
}
