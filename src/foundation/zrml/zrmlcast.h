#pragma once

#include <charconv>
#include <concepts>
#include <string>
#include <string_view>
#include <typeinfo>

#include "foundation/text/color.h"
#include "graphics/geometry.h"

// Conversions between a ZRML value text and the types that nodes read and write.
namespace zrml {

// The text conversion: a value enclosed in double quotes loses them and has its escapes (\\, \",
// \t, \n, \') replaced in one pass from left to right, so that an escaped backslash never starts
// another escape and every text has a quoted form; any other text comes back unchanged.
std::string unquote(std::string_view value);

// Each returns false when the text has no valid form of the target; the target is then undefined.
bool castValue(std::string_view text, std::string& out);
bool castValue(std::string_view text, bool& out);
bool castValue(std::string_view text, float& out);
bool castValue(std::string_view text, double& out);
bool castValue(std::string_view text, Point& out);
bool castValue(std::string_view text, PointF& out);
bool castValue(std::string_view text, Size& out);
bool castValue(std::string_view text, Rect& out);
bool castValue(std::string_view text, Color& out);

// Decimal digits with an optional leading minus; the empty text and a lone minus are 0. A number
// outside the target's range fails.
bool isIntegerText(std::string_view text);
template<std::integral T>
    requires(!std::same_as<T, bool>)
bool castValue(std::string_view text, T& out)
{
    if(!isIntegerText(text))
        return false;
    if(text.empty() || text == "-") {
        out = 0;
        return true;
    }
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

std::string toText(std::string_view value);
// Keeps literals away from the pointer-to-bool conversion.
inline std::string toText(const char* value) { return value; }
std::string toText(bool value);
std::string toText(float value);
std::string toText(double value);
std::string toText(const Point& value);
std::string toText(const Size& value);
std::string toText(const Rect& value);
std::string toText(const Color& value);
template<std::integral T>
    requires(!std::same_as<T, bool>)
std::string toText(T value)
{
    return std::to_string(value);
}

// The readable name of a type for cast messages.
std::string demangledName(const std::type_info& type);
template<typename T>
std::string typeName()
{
    if constexpr(std::same_as<T, std::string>)
        return "std::string";
    else
        return demangledName(typeid(T));
}

} // namespace zrml
