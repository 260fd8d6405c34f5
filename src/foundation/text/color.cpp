#include "foundation/text/color.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <istream>
#include <optional>
#include <ostream>
#include <sstream>
#include <vector>

#include <fmt/format.h>

#include "foundation/text/colornumbers.h"
#include "foundation/text/csscolors.h"
#include "foundation/text/stringutils.h"

const Color Color::alpha(0, 0, 0, 0);
const Color Color::black(0, 0, 0);
const Color Color::white(255, 255, 255);
const Color Color::red(255, 0, 0);
const Color Color::darkRed(128, 0, 0);
const Color Color::green(0, 255, 0);
const Color Color::darkGreen(0, 128, 0);
const Color Color::blue(0, 0, 255);
const Color Color::darkBlue(0, 0, 128);
const Color Color::pink(255, 0, 255);
const Color Color::darkPink(128, 0, 128);
const Color Color::yellow(255, 255, 0);
const Color Color::darkYellow(128, 128, 0);
const Color Color::teal(0, 255, 255);
const Color Color::darkTeal(0, 128, 128);
const Color Color::gray(160, 160, 160);
const Color Color::darkGray(128, 128, 128);
const Color Color::lightGray(192, 192, 192);
const Color Color::orange(255, 140, 0);

namespace {

uint32_t packChannel(float value, int shift)
{
    return (static_cast<uint32_t>(static_cast<int>(value * 255.0f)) & 0xffu) << shift;
}

// The framework's own names, matched exactly before the CSS names; kept as channel bytes so
// that this table does not depend on the order in which static colours are built.
struct FrameworkColor
{
    std::string_view name;
    uint8_t r, g, b, a;
};

constexpr std::array<FrameworkColor, 19> frameworkColors{{
    {"alpha", 0, 0, 0, 0},          {"black", 0, 0, 0, 255},          {"white", 255, 255, 255, 255},
    {"red", 255, 0, 0, 255},        {"darkRed", 128, 0, 0, 255},      {"green", 0, 255, 0, 255},
    {"darkGreen", 0, 128, 0, 255},  {"blue", 0, 0, 255, 255},         {"darkBlue", 0, 0, 128, 255},
    {"pink", 255, 0, 255, 255},     {"darkPink", 128, 0, 128, 255},   {"yellow", 255, 255, 0, 255},
    {"darkYellow", 128, 128, 0, 255}, {"teal", 0, 255, 255, 255},     {"darkTeal", 0, 128, 128, 255},
    {"gray", 160, 160, 160, 255},   {"darkGray", 128, 128, 128, 255}, {"lightGray", 192, 192, 192, 255},
    {"orange", 255, 140, 0, 255},
}};

bool isSpace(int c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// A word up to the next white space, without skipping any first.
std::string readWord(std::istream& in)
{
    std::string word;
    for(int c = in.peek(); c != std::char_traits<char>::eof() && !isSpace(c); c = in.peek())
        word += static_cast<char>(in.get());
    return word;
}

void rewind(std::istream& in, std::streampos position)
{
    in.clear();
    in.seekg(position);
}

int clampByte(long value)
{
    return static_cast<int>(std::clamp(value, 0L, 255L));
}

int percentByte(std::string_view piece)
{
    return clampByte(std::lround(stdext::leading_real(piece) * 255.0 / 100.0));
}

int channelByte(std::string_view piece)
{
    if(piece.ends_with('%'))
        return percentByte(piece);
    return clampByte(stdext::leading_int(piece));
}

int alphaByte(std::string_view piece)
{
    if(piece.ends_with('%'))
        return percentByte(piece);
    if(piece.find_first_of(".eE") != std::string_view::npos)
        return clampByte(std::lround(std::clamp(stdext::leading_real(piece), 0.0, 1.0) * 255.0));
    return clampByte(stdext::leading_int(piece));
}

// The comma-separated arguments of "name(...)", or nothing when the form is malformed or has a
// different number of arguments.
std::optional<std::vector<std::string>> functionArguments(const std::string& text, std::size_t expected)
{
    const std::size_t open = text.find('(');
    const std::size_t close = text.rfind(')');
    if(open == std::string::npos || close == std::string::npos || close <= open + 1)
        return std::nullopt;
    std::vector<std::string> pieces;
    for(std::size_t start = open + 1;;) {
        const std::size_t comma = std::min(text.find(',', start), close);
        pieces.push_back(text.substr(start, comma - start));
        if(comma == close)
            break;
        start = comma + 1;
    }
    if(pieces.size() != expected)
        return std::nullopt;
    return pieces;
}

double saturationOrLightness(std::string_view piece)
{
    double value = stdext::leading_real(piece);
    if(piece.ends_with('%'))
        value /= 100.0;
    return std::clamp(value, 0.0, 1.0);
}

double hueToChannel(double p, double q, double t)
{
    if(t < 0)
        t += 1;
    if(t > 1)
        t -= 1;
    if(t < 1.0 / 6)
        return p + (q - p) * 6 * t;
    if(t < 1.0 / 2)
        return q;
    if(t < 2.0 / 3)
        return p + (q - p) * (2.0 / 3 - t) * 6;
    return p;
}

Color colorFromHsl(const std::vector<std::string>& pieces)
{
    double hue = std::fmod(stdext::try_leading_real(pieces[0]).value_or(0.0), 360.0);
    if(hue < 0)
        hue += 360.0;
    hue /= 360.0;
    const double saturation = saturationOrLightness(pieces[1]);
    const double lightness = saturationOrLightness(pieces[2]);

    double red = lightness, green = lightness, blue = lightness;
    if(saturation != 0) {
        const double q = lightness < 0.5 ? lightness * (1 + saturation) : lightness + saturation - lightness * saturation;
        const double p = 2 * lightness - q;
        red = hueToChannel(p, q, hue + 1.0 / 3);
        green = hueToChannel(p, q, hue);
        blue = hueToChannel(p, q, hue - 1.0 / 3);
    }
    const auto toByte = [](double channel) { return clampByte(std::lround(channel * 255.0)); };
    const int alpha = pieces.size() == 4 ? alphaByte(pieces[3]) : 255;
    return Color(toByte(red), toByte(green), toByte(blue), alpha);
}

Color colorFromRgb(const std::vector<std::string>& pieces)
{
    const int alpha = pieces.size() == 4 ? alphaByte(pieces[3]) : 255;
    return Color(channelByte(pieces[0]), channelByte(pieces[1]), channelByte(pieces[2]), alpha);
}

// The "rgb(", "rgba(", "hsl(" and "hsla(" forms; nothing when the text is none of them or is
// malformed.
std::optional<Color> parseFunctionalForm(std::string text)
{
    stdext::erase_whitespace(text);
    const bool rgba = text.starts_with("rgba(");
    if(rgba || text.starts_with("rgb(")) {
        const auto pieces = functionArguments(text, rgba ? 4 : 3);
        return pieces ? std::optional(colorFromRgb(*pieces)) : std::nullopt;
    }
    const bool hsla = text.starts_with("hsla(");
    if(hsla || text.starts_with("hsl(")) {
        const auto pieces = functionArguments(text, hsla ? 4 : 3);
        return pieces ? std::optional(colorFromHsl(*pieces)) : std::nullopt;
    }
    return std::nullopt;
}

bool isFunctionalStart(std::string_view word)
{
    return word.starts_with("rgb(") || word.starts_with("rgba(") || word.starts_with("hsl(") ||
           word.starts_with("hsla(");
}

} // namespace

Color::Color(std::string_view text)
{
    std::istringstream in{std::string(text)};
    parse(in);
    update();
}

void Color::setRGBA(uint32_t rgba)
{
    m_r = (rgba & 0xff) / 255.0f;
    m_g = ((rgba >> 8) & 0xff) / 255.0f;
    m_b = ((rgba >> 16) & 0xff) / 255.0f;
    m_a = ((rgba >> 24) & 0xff) / 255.0f;
    update();
}

void Color::update()
{
    m_rgba = packChannel(m_r, 0) | packChannel(m_g, 8) | packChannel(m_b, 16) | packChannel(m_a, 24);
}

std::string Color::toString() const
{
    return fmt::format("#{:02x}{:02x}{:02x}{:02x}", r(), g(), b(), a());
}

std::istream& Color::parse(std::istream& in)
{
    if(in.peek() == '#') {
        const std::streampos start = in.tellg();
        in.get();
        std::string digits = readWord(in);
        if(digits.size() == 3 || digits.size() == 4) {
            std::string doubled;
            for(const char c : digits)
                doubled.append(2, c);
            digits = doubled;
        }
        if(digits.size() != 6 && digits.size() != 8) {
            rewind(in, start);
            return in;
        }
        const auto pair = [&](std::size_t i) {
            return static_cast<int>(stdext::hex_to_int(std::string_view(digits).substr(i * 2, 2)));
        };
        *this = Color(pair(0), pair(1), pair(2), digits.size() == 8 ? pair(3) : 255);
        return in;
    }

    in >> std::ws;
    const std::streampos start = in.tellg();
    std::string word;
    if(!(in >> word))
        return in;

    if(isFunctionalStart(word) && word.find(')') == std::string::npos) {
        std::string rest;
        std::getline(in, rest, ')');
        if(in.fail() && in.eof())
            in.clear(std::ios::eofbit); // the input simply ended inside the parentheses
        word += rest + ")";
    }

    for(const FrameworkColor& named : frameworkColors) {
        if(named.name == word) {
            *this = Color(named.r, named.g, named.b, named.a);
            return in;
        }
    }

    if(const auto color = parseFunctionalForm(word)) {
        *this = *color;
        if(!in.eof()) // at the end already, extracting white space would mark a failure
            in >> std::ws;
        return in;
    }

    if(const auto packed = stdext::cssNamedColor(word)) {
        setRGBA(*packed);
        return in;
    }
    rewind(in, start);
    return in;
}

std::ostream& operator<<(std::ostream& out, const Color& color)
{
    return out << color.toString();
}

std::istream& operator>>(std::istream& in, Color& color)
{
    return color.parse(in);
}

Color Color::from8bit(int index, float brightness)
{
    if(index < 1 || index > 215)
        return alpha;
    const auto channel = [brightness](int step) { return static_cast<int>(static_cast<float>(step * 51) * brightness) / 255.0f; };
    return Color(channel(index / 36 % 6), channel(index / 6 % 6), channel(index % 6), 1.0f);
}
