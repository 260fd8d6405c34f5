/*
 * Reads colours from text or a stream, writes them as hex text, and keeps a packed integer in step
 * with the float channels. Both parse overloads use the same helpers and try "#" digits first,
 * then the rgb and hsl forms, then a plain name. The colour is assigned only once a helper has
 * returned a result, so input that is not recognised leaves it as it was. The stream overload then
 * goes back to where the colour began, while the text overload returns nothing instead of a count
 * of characters read.
 */
#include "foundation/text/color.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <istream>
#include <iterator>
#include <optional>
#include <ostream>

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
    // Truncates, so 0.5 becomes 127 (from 127.5). The mask keeps a channel outside 0 to 1 from
    // spilling into the bytes of its neighbours.
    return (static_cast<uint32_t>(static_cast<int>(value * 255.0f)) & 0xffu) << shift;
}

// The framework's own names, matched exactly before the CSS names; kept as channel bytes so
// that this table does not depend on the order in which static colours are built.
struct FrameworkColor
{
    std::string_view name;
    uint8_t r, g, b, a;
};

// The values repeat the Color constants above, so a change to one belongs in the other too, or a
// name and its constant will differ.
constexpr std::array<FrameworkColor, 19> frameworkColors{{
    {"alpha", 0, 0, 0, 0},          {"black", 0, 0, 0, 255},          {"white", 255, 255, 255, 255},
    {"red", 255, 0, 0, 255},        {"darkRed", 128, 0, 0, 255},      {"green", 0, 255, 0, 255},
    {"darkGreen", 0, 128, 0, 255},  {"blue", 0, 0, 255, 255},         {"darkBlue", 0, 0, 128, 255},
    {"pink", 255, 0, 255, 255},     {"darkPink", 128, 0, 128, 255},   {"yellow", 255, 255, 0, 255},
    {"darkYellow", 128, 128, 0, 255}, {"teal", 0, 255, 255, 255},     {"darkTeal", 0, 128, 128, 255},
    {"gray", 160, 160, 160, 255},   {"darkGray", 128, 128, 128, 255}, {"lightGray", 192, 192, 192, 255},
    {"orange", 255, 140, 0, 255},
}};

// Space and the range from tab to carriage return, whatever the locale. It takes an int so that
// the result of peek() can be passed directly.
bool isSpace(int c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// A word up to the next white space, without skipping any first.
std::string readWord(std::istream& in)
{
    std::string word;
    // Peeks before taking, so the white space that ends the word stays in the stream.
    for(int c = in.peek(); c != std::char_traits<char>::eof() && !isSpace(c); c = in.peek())
        word += static_cast<char>(in.get());
    return word;
}

void rewind(std::istream& in, std::streampos position)
{
    // The flags are cleared first because seekg does not move a stream whose fail bit is set.
    in.clear();
    in.seekg(position);
}

int clampByte(long value)
{
    return static_cast<int>(std::clamp(value, 0L, 255L));
}

int percentByte(std::string_view piece)
{
    // Rounds to the nearest byte: "50%" is 127.5 and gives 128.
    return clampByte(std::lround(stdext::leading_real(piece) * 255.0 / 100.0));
}

int channelByte(std::string_view piece)
{
    if(piece.ends_with('%'))
        return percentByte(piece);
    return clampByte(stdext::leading_int(piece));
}

// The spelling picks the scale: "%" is a percentage, a point or exponent makes a fraction of 1,
// and a plain integer is already a byte. So "0.5" gives 128 and "1.0" gives 255, but "1" gives 1.
int alphaByte(std::string_view piece)
{
    if(piece.ends_with('%'))
        return percentByte(piece);
    if(piece.find_first_of(".eE") != std::string_view::npos)
        return clampByte(std::lround(std::clamp(stdext::leading_real(piece), 0.0, 1.0) * 255.0));
    return clampByte(stdext::leading_int(piece));
}

// White space anywhere in a functional form is dropped before it is read ("1 0" reads as 10);
// a piece holding some inside is copied without it into the storage.
std::string_view compactPiece(std::string_view piece, std::string& storage)
{
    while(!piece.empty() && isSpace(piece.front()))
        piece.remove_prefix(1);
    while(!piece.empty() && isSpace(piece.back()))
        piece.remove_suffix(1);
    // Usually nothing is copied and the result views the original text; otherwise it views the
    // storage, which must then live as long as the result.
    if(std::none_of(piece.begin(), piece.end(), isSpace))
        return piece;
    storage.clear();
    std::copy_if(piece.begin(), piece.end(), std::back_inserter(storage), [](char c) { return !isSpace(c); });
    return storage;
}

// The comma-separated arguments of a functional form, or nothing when their number differs.
struct FunctionArguments
{
    // A piece may view a string in storage of this same object. The views in a copy would still
    // point into the original, so pass it by reference.
    std::array<std::string_view, 4> pieces;
    std::array<std::string, 4> storage;
    std::size_t count = 0;
};

// Expects out to be fresh, with a count of 0. Empty pieces count as well: empty text is one piece,
// and "1,2,3," is four, which fails where three are expected.
bool splitArguments(std::string_view arguments, std::size_t expected, FunctionArguments& out)
{
    for(std::size_t start = 0;;) {
        const std::size_t comma = std::min(arguments.find(',', start), arguments.size());
        // Checked before the write, which keeps the index inside the four-element arrays.
        if(out.count == expected)
            return false;
        out.pieces[out.count] = compactPiece(arguments.substr(start, comma - start), out.storage[out.count]);
        ++out.count;
        if(comma == arguments.size())
            return out.count == expected;
        start = comma + 1;
    }
}

// "50%" and "0.5" both mean one half; a bare "50" is clamped to 1.
double saturationOrLightness(std::string_view piece)
{
    double value = stdext::leading_real(piece);
    if(piece.ends_with('%'))
        value /= 100.0;
    return std::clamp(value, 0.0, 1.0);
}

// Here t is a position on the colour wheel in turns. The channel climbs from p to q over the first
// sixth, stays at q until one half, falls back to p by two thirds and stays there. One step of
// wrapping is enough, since t is at most a third of a turn outside 0 to 1.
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

// For "hsl(120, 100%, 50%)" the hue is 1/3, q is 1 and p is 0; red is taken at 2/3 and gives 0,
// green at 1/3 gives 1, blue at 0 gives 0, so the result is 0, 255, 0.
Color colorFromHsl(const FunctionArguments& arguments)
{
    const auto& pieces = arguments.pieces;
    // A hue that cannot be read counts as 0. fmod keeps the sign, so -120 stays negative here and
    // becomes 240 below.
    double hue = std::fmod(stdext::try_leading_real(pieces[0]).value_or(0.0), 360.0);
    if(hue < 0)
        hue += 360.0;
    hue /= 360.0;
    const double saturation = saturationOrLightness(pieces[1]);
    const double lightness = saturationOrLightness(pieces[2]);

    // Without saturation all three channels stay at the lightness, which is a grey.
    double red = lightness, green = lightness, blue = lightness;
    if(saturation != 0) {
        const double q = lightness < 0.5 ? lightness * (1 + saturation) : lightness + saturation - lightness * saturation;
        const double p = 2 * lightness - q;
        red = hueToChannel(p, q, hue + 1.0 / 3);
        green = hueToChannel(p, q, hue);
        blue = hueToChannel(p, q, hue - 1.0 / 3);
    }
    const auto toByte = [](double channel) { return clampByte(std::lround(channel * 255.0)); };
    const int alpha = arguments.count == 4 ? alphaByte(pieces[3]) : 255;
    return Color(toByte(red), toByte(green), toByte(blue), alpha);
}

Color colorFromRgb(const FunctionArguments& arguments)
{
    const auto& pieces = arguments.pieces;
    const int alpha = arguments.count == 4 ? alphaByte(pieces[3]) : 255;
    return Color(channelByte(pieces[0]), channelByte(pieces[1]), channelByte(pieces[2]), alpha);
}

// The "rgb(", "rgba(", "hsl(" and "hsla(" forms, given the word that starts the form and the
// text between its parentheses; nothing when the word starts none of them or is malformed.
std::optional<Color> functionalColor(std::string_view word, std::string_view arguments)
{
    FunctionArguments pieces;
    const bool rgba = word.starts_with("rgba(");
    if(rgba || word.starts_with("rgb("))
        return splitArguments(arguments, rgba ? 4 : 3, pieces) ? std::optional(colorFromRgb(pieces)) : std::nullopt;
    const bool hsla = word.starts_with("hsla(");
    if(hsla || word.starts_with("hsl("))
        return splitArguments(arguments, hsla ? 4 : 3, pieces) ? std::optional(colorFromHsl(pieces)) : std::nullopt;
    return std::nullopt;
}

// The text between the first "(" and the last ")" of a form, or nothing when it is empty or
// there is no such pair.
std::optional<std::string_view> parenthesised(std::string_view form)
{
    const std::size_t open = form.find('(');
    const std::size_t close = form.rfind(')');
    if(open == std::string_view::npos || close == std::string_view::npos || close <= open)
        return std::nullopt;
    return form.substr(open + 1, close - open - 1);
}

// The match is case-sensitive and needs the parenthesis right after the name.
bool isFunctionalStart(std::string_view word)
{
    return word.starts_with("rgb(") || word.starts_with("rgba(") || word.starts_with("hsl(") ||
           word.starts_with("hsla(");
}

// The digits after "#": three or four doubled, six or eight in pairs; nothing for other
// counts, a bad pair raises.
std::optional<Color> hexColor(std::string_view digits)
{
    const bool shortForm = digits.size() == 3 || digits.size() == 4;
    if(!shortForm && digits.size() != 6 && digits.size() != 8)
        return std::nullopt;
    const auto channel = [&](std::size_t i) {
        // "f80" is read as the pairs "ff", "88" and "00".
        const char pair[2]{shortForm ? digits[i] : digits[2 * i], shortForm ? digits[i] : digits[2 * i + 1]};
        return static_cast<int>(stdext::hex_to_int(std::string_view(pair, 2)));
    };
    const bool withAlpha = digits.size() == 4 || digits.size() == 8;
    return Color(channel(0), channel(1), channel(2), withAlpha ? channel(3) : 255);
}

// A word that is a whole colour: a framework name, then a CSS name (any case).
std::optional<Color> namedColor(std::string_view word)
{
    // The order settles clashes: "green" is 0, 255, 0 here, while CSS defines it as 0, 128, 0.
    for(const FrameworkColor& named : frameworkColors)
        if(named.name == word)
            return Color(named.r, named.g, named.b, named.a);
    if(const auto packed = stdext::cssNamedColor(word))
        return Color(*packed);
    return std::nullopt;
}

std::size_t skipSpace(std::string_view text, std::size_t position)
{
    while(position < text.size() && isSpace(text[position]))
        ++position;
    return position;
}

} // namespace

// The result of parse is dropped, so text that is not recognised leaves the members at their
// initial values without any signal.
Color::Color(std::string_view text)
{
    parse(text);
}

// Red sits in the lowest byte and alpha in the highest: 0xff0000ff is opaque red.
void Color::setRGBA(uint32_t rgba)
{
    m_r = (rgba & 0xff) / 255.0f;
    m_g = ((rgba >> 8) & 0xff) / 255.0f;
    m_b = ((rgba >> 16) & 0xff) / 255.0f;
    m_a = ((rgba >> 24) & 0xff) / 255.0f;
    update();
}

// m_rgba is derived from the four floats, so this has to run after a change to any of them.
void Color::update()
{
    m_rgba = packChannel(m_r, 0) | packChannel(m_g, 8) | packChannel(m_b, 16) | packChannel(m_a, 24);
}

std::string Color::toString() const
{
    // Alpha is written even when opaque, giving eight digits that the "#" branch of parse accepts.
    return fmt::format("#{:02x}{:02x}{:02x}{:02x}", r(), g(), b(), a());
}

std::istream& Color::parse(std::istream& in)
{
    if(in.peek() == '#') {
        const std::streampos start = in.tellg();
        in.get();
        if(const auto color = hexColor(readWord(in)))
            *this = *color;
        else
            rewind(in, start);
        return in;
    }

    in >> std::ws;
    const std::streampos start = in.tellg();
    std::string word;
    // With no word left the stream keeps its fail bit; an unknown word instead ends in rewind,
    // which clears the flags.
    if(!(in >> word))
        return in;

    // Extraction stops at white space, so "rgb(1, 2, 3)" arrives as "rgb(1," and the remainder is
    // read up to the parenthesis. getline drops that ")", which is why it is put back below.
    if(isFunctionalStart(word) && word.find(')') == std::string::npos) {
        std::string rest;
        std::getline(in, rest, ')');
        if(in.fail() && in.eof())
            in.clear(std::ios::eofbit); // the input simply ended inside the parentheses
        word += rest + ")";
    }

    if(const auto arguments = parenthesised(word)) {
        if(const auto color = functionalColor(word, *arguments)) {
            *this = *color;
            if(!in.eof()) // at the end already, extracting white space would mark a failure
                in >> std::ws;
            return in;
        }
    }
    if(const auto color = namedColor(word)) {
        *this = *color;
        return in;
    }
    rewind(in, start);
    return in;
}

// The returned count includes leading white space. After a functional form it also covers the
// white space that follows, but after a name it stops at the word: " red x" gives 4, "rgb(1,2,3)
// x" gives 11.
std::optional<std::size_t> Color::parse(std::string_view text)
{
    if(text.starts_with('#')) {
        const std::size_t end = std::find_if(text.begin() + 1, text.end(), isSpace) - text.begin();
        const auto color = hexColor(text.substr(1, end - 1));
        if(!color)
            return std::nullopt;
        *this = *color;
        return end;
    }

    const std::size_t start = skipSpace(text, 0);
    if(start == text.size())
        return std::nullopt;
    const std::size_t wordEnd = std::find_if(text.begin() + start, text.end(), isSpace) - text.begin();
    const std::string_view word = text.substr(start, wordEnd - start);

    if(isFunctionalStart(word)) {
        // An unclosed form goes on to the next ")" or the end of the text, as if closed there.
        std::size_t end = wordEnd;
        std::optional<std::string_view> arguments = parenthesised(word);
        if(word.find(')') == std::string_view::npos) {
            const std::size_t open = start + word.find('(') + 1;
            // The word holds no ")", so the search can begin at its end. In "rgb(1, 2, 3) x" the
            // form closes at 11, end becomes 12, and 13 is returned once the space is skipped.
            const std::size_t close = std::min(text.find(')', wordEnd), text.size());
            arguments = text.substr(open, close - open);
            end = std::min(close + 1, text.size());
        }
        if(const auto color = arguments ? functionalColor(word, *arguments) : std::nullopt) {
            *this = *color;
            return skipSpace(text, end);
        }
        return std::nullopt;
    }
    if(const auto color = namedColor(word)) {
        *this = *color;
        return wordEnd;
    }
    return std::nullopt;
}

std::ostream& operator<<(std::ostream& out, const Color& color)
{
    return out << color.toString();
}

std::istream& operator>>(std::istream& in, Color& color)
{
    return color.parse(in);
}

// The index is a three-digit number in base 6, with red as the highest digit, and each step is
// worth 51. At full brightness 200 = 5 * 36 + 3 * 6 + 2 gives 255, 153, 102. Index 0 and anything
// outside the cube give the transparent colour.
Color Color::from8bit(int index, float brightness)
{
    if(index < 1 || index > 215)
        return alpha;
    // The cast drops the fraction before the division, so each channel is a whole number of
    // 255ths: step 3 at brightness 0.5 is 76, not 76.5.
    const auto channel = [brightness](int step) { return static_cast<int>(static_cast<float>(step * 51) * brightness) / 255.0f; };
    return Color(channel(index / 36 % 6), channel(index / 6 % 6), channel(index % 6), 1.0f);
}
