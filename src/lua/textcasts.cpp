#include "lua/textcasts.h"

#include <array>

#include <fmt/format.h>

namespace stdext {

namespace {

// Exactly N decimal integers separated by single blanks, nothing before or after.
template<std::size_t N>
bool readIntegers(std::string_view text, std::array<int, N>& values)
{
    std::istringstream in{std::string(text)};
    in.imbue(std::locale::classic());
    for(auto& value : values)
        in >> value;
    return !in.fail() && in.peek() == std::char_traits<char>::eof();
}

} // namespace

bool castStringToPoint(std::string_view text, TPoint<int>& point)
{
    std::array<int, 2> v{};
    if(!readIntegers(text, v))
        return false;
    point = {v[0], v[1]};
    return true;
}

bool castStringToSize(std::string_view text, TSize<int>& size)
{
    std::array<int, 2> v{};
    if(!readIntegers(text, v))
        return false;
    size = {v[0], v[1]};
    return true;
}

bool castStringToRect(std::string_view text, TRect<int>& rect)
{
    std::array<int, 4> v{};
    if(!readIntegers(text, v))
        return false;
    rect = TRect<int>(v[0], v[1], v[2], v[3]);
    return true;
}

std::string pointToString(const TPoint<int>& point) { return fmt::format("{} {}", point.x, point.y); }
std::string sizeToString(const TSize<int>& size) { return fmt::format("{} {}", size.width(), size.height()); }
std::string rectToString(const TRect<int>& rect)
{
    return fmt::format("{} {} {} {}", rect.left(), rect.top(), rect.width(), rect.height());
}

} // namespace stdext
