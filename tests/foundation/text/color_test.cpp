/*
 * Pins down how Color reads text from streams and string views, how it writes itself back, and how
 * its channels are packed. Tables pair texts with the expected channels, or with the position the
 * stream returns to when a text is refused. The stream operator and parse are also run side by
 * side on the same texts and must agree on colour, stopping point and type of exception. Several
 * tests start from a named colour such as teal, so that an untouched value can be recognised.
 */
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <typeinfo>

#include "foundation/text/color.h"
#include "foundation/text/stringutils.h"

namespace {

struct ParseCase
{
    const char* text;
    uint8_t r, g, b, a;
};

// Requires the read to succeed and to use up the whole text; a form that left characters behind
// would fail the eof check.
Color parseWhole(const std::string& text)
{
    std::istringstream in(text);
    Color color = Color::white;
    in >> color;
    EXPECT_FALSE(in.fail()) << text;
    EXPECT_TRUE(in.eof()) << text;
    return color;
}

void expectChannels(const Color& color, const ParseCase& c)
{
    EXPECT_EQ(color.r(), c.r) << c.text;
    EXPECT_EQ(color.g(), c.g) << c.text;
    EXPECT_EQ(color.b(), c.b) << c.text;
    EXPECT_EQ(color.a(), c.a) << c.text;
}

} // namespace

TEST(Color, ParsesEveryAcceptedForm)
{
    // Short hex digits are doubled, so the 8 of #f008 becomes 0x88, which is 136. Percentages
    // scale to 255 and round, so 50% gives 128. An alpha written as 1 is the channel value 1,
    // while 1.0 is a fraction and gives 255. Names depend on case: green is 0, 255, 0 but Green is
    // 0, 128, 0.
    const ParseCase cases[] = {
        {"#f00", 255, 0, 0, 255},
        {"#f008", 255, 0, 0, 136},
        {"#ff000080", 255, 0, 0, 128},
        {"#ff00", 255, 255, 0, 0},
        {"#FFa0B1", 255, 160, 177, 255},
        {"#1z2233", 1, 0x22, 0x33, 255},
        {"rgb(255, 0, 0)", 255, 0, 0, 255},
        {"rgb(100%,50%,0%)", 255, 128, 0, 255},
        {"rgb(300,-5,0)", 255, 0, 0, 255},
        {"rgba(255,0,0,0.5)", 255, 0, 0, 128},
        {"rgba(255,0,0,1)", 255, 0, 0, 1},
        {"rgba(255,0,0,1.0)", 255, 0, 0, 255},
        {"rgba(255,0,0,50%)", 255, 0, 0, 128},
        {"rgba( 1 , 2 , 3 , 4 )", 1, 2, 3, 4},
        {"hsl(120,100%,50%)", 0, 255, 0, 255},
        {"hsl(-120,100%,50%)", 0, 0, 255, 255},
        {"hsl(0,0%,50%)", 128, 128, 128, 255},
        {"hsl(0,50,50%)", 255, 0, 0, 255},
        {"hsla(240, 100%, 50%, 0.5)", 0, 0, 255, 128},
        {"green", 0, 255, 0, 255},
        {"Green", 0, 128, 0, 255},
        {"orange", 255, 140, 0, 255},
        {"ORANGE", 255, 165, 0, 255},
        {"darkGray", 128, 128, 128, 255},
        {"darkgray", 169, 169, 169, 255},
        {"lightGray", 192, 192, 192, 255},
        {"rebeccapurple", 0x66, 0x33, 0x99, 255},
        {"AliceBlue", 0xf0, 0xf8, 0xff, 255},
        {"yellowgreen", 0x9a, 0xcd, 0x32, 255},
        {"transparent", 0, 0, 0, 0},
        {"alpha", 0, 0, 0, 0},
        {"  white", 255, 255, 255, 255},
    };
    for(const ParseCase& c : cases)
        expectChannels(parseWhole(c.text), c);
}

TEST(Color, RefusedFormsRewindAndKeepTheColour)
{
    // Each is no colour: the colour stays and the stream is back at the start of the word.
    const struct
    {
        const char* text;
        // Leading blanks stay consumed, so two blanks before hsl leave the position at 2. A blank
        // in front also makes a hex form refused, whereas a name such as white is still read after
        // blanks.
        std::streamoff rewoundTo;
    } cases[] = {
        {"#12345", 0},
        {"#", 0},
        {" #f00", 1},
        {"rgb(1,2,3,4)", 0},
        {"rgba(1,2,3)", 0},
        {"rgb()", 0},
        {"notacolour", 0},
        {"  hsl(1,2)", 2},
    };
    for(const auto& c : cases) {
        std::istringstream in(c.text);
        Color color = Color::teal;
        in >> color;
        EXPECT_EQ(color, Color::teal) << c.text;
        EXPECT_FALSE(in.fail()) << c.text;
        EXPECT_EQ(in.tellg(), c.rewoundTo) << c.text;
    }
}

TEST(Color, BadComponentsRaise)
{
    Color color;
    std::istringstream badHex("#zz2233");
    EXPECT_THROW(badHex >> color, stdext::string_error);
    std::istringstream badRgb("rgb(a,0,0)");
    EXPECT_THROW(badRgb >> color, std::invalid_argument);
    std::istringstream hugeRgb("rgb(99999999999,0,0)");
    // The number does not fit a 32-bit int, so converting it raises, whereas 300 and -5 convert
    // and are then clamped to 255 and 0.
    EXPECT_THROW(hugeRgb >> color, std::out_of_range);
}

TEST(Color, EmptyInputSetsTheFailureMark)
{
    std::istringstream in("   ");
    Color color = Color::red;
    in >> color;
    // Blanks alone mark the stream as failed, unlike a word that is no colour, which is refused
    // with the stream still good.
    EXPECT_TRUE(in.fail());
    EXPECT_EQ(color, Color::red);
}

TEST(Color, WhatFollowsTheColourIsLeftOrSkipped)
{
    // Functional forms swallow the white space after them; hex forms and names leave it.
    std::istringstream functional("rgb(1, 2, 3)   ");
    Color color;
    functional >> color;
    EXPECT_TRUE(functional.eof());

    std::istringstream hex("#010203 next");
    hex >> color;
    EXPECT_EQ(hex.peek(), ' ');
    std::istringstream name("red next");
    name >> color;
    EXPECT_EQ(name.peek(), ' ');
    std::string rest;
    name >> rest;
    EXPECT_EQ(rest, "next");
}

TEST(Color, TextFormRoundTripsEveryChannelValue)
{
    for(int v = 0; v < 256; ++v) {
        // For v = 100 this gives red 100, green 155, blue 700 & 255 = 188 and alpha 100, so
        // swapped colour channels would show. As 7 is odd, blue passes through all 256 values too.
        Color color(v, 255 - v, (v * 7) & 0xff, v);
        const Color back(color.toString());
        EXPECT_EQ(back.rgba(), color.rgba()) << color.toString();
        Color single;
        single.setRed(v);
        EXPECT_EQ(single.r(), v);
    }
    // The text runs red, green, blue, alpha, the reverse of the packed number's digits: red 0x10
    // is its lowest byte and alpha 0x80 its highest.
    EXPECT_EQ(Color(0x80402010u).toString(), "#10204080");
    std::ostringstream out;
    out << Color::orange;
    EXPECT_EQ(out.str(), "#ff8c00ff");
}

TEST(Color, TextConstructorGivesWhiteForNonColours)
{
    EXPECT_EQ(Color(std::string_view("bogus")), Color::white);
    EXPECT_EQ(Color(std::string_view("#00ff00")), Color::green);
    EXPECT_EQ(Color().rgba(), 0xffffffffu);
}

TEST(Color, PackedValueHoldsRedInTheLowestByte)
{
    const Color color(0x11, 0x22, 0x33, 0x44);
    EXPECT_EQ(color.rgba(), 0x44332211u);
    EXPECT_FLOAT_EQ(Color(0x000000ffu).rF(), 1.0f);
}

TEST(Color, ThePaletteIsASixCubeWithBrightness)
{
    // The index splits in base six with blue lowest: 43 = 1 * 36 + 1 * 6 + 1 gives 51 in each
    // channel, and 215 gives 5 * 51 = 255. Half brightness turns 255 into 127, cut rather than
    // rounded. An index below 1 or above 215 gives alpha.
    const struct
    {
        int index;
        float brightness;
        Color expected;
    } cases[]{{1, 1.0f, Color(0, 0, 51)},      {215, 1.0f, Color(255, 255, 255)}, {43, 1.0f, Color(51, 51, 51)},
              {215, 0.5f, Color(127, 127, 127)}, {0, 1.0f, Color::alpha},         {216, 1.0f, Color::alpha},
              {-3, 1.0f, Color::alpha}};
    for(const auto& c : cases)
        EXPECT_EQ(Color::from8bit(c.index, c.brightness), c.expected) << c.index << " " << c.brightness;
}

TEST(Color, TheTextFormReadsAsTheStreamForm)
{
    // Where the stream stops (or that it read no colour), the colour read and what is raised
    // must be the same for the text form, which the style casts use.
    const char* texts[] = {"#f00",          "#ff000080 rest",  "#12345",           " #f00",           "#1z2233",
                           "#fz0",          "rgb(1, 2, 3)",    "rgb(1, 2, 3)   x", "rgb(1, 2, 3",     "rgb(1 0,2,3)",
                           "rgb(1,2,3)x y", "rgb(1,\n2,\t3)",  "rgb(1,",           "rgb( )",          "rgba(1,2,3,4,5)",
                           "rgb(a,0,0)",    "rgb(,,)",         "hsla(240, 100%, 50%, 0.5) z", "hsl(1,2)", "hsl(1 2 3)",
                           "red next",      "  white",         "   ",              "",                "notacolour",
                           "Green",         "transparent x",   "rgb (1,2,3)",      "foo(1,2,3)",      "rgb(1,2,3) )"};
    for(const std::string text : texts) {
        std::istringstream in(text);
        Color fromStream = Color::teal;
        std::string streamError;
        try {
            in >> fromStream;
        } catch(const std::exception& e) {
            // The type's name is enough to compare the two sides, and an empty string means that
            // nothing was raised.
            streamError = typeid(e).name();
        }
        Color fromText = Color::teal;
        std::string textError;
        std::optional<std::size_t> end;
        try {
            end = fromText.parse(std::string_view(text));
        } catch(const std::exception& e) {
            textError = typeid(e).name();
        }
        EXPECT_EQ(textError, streamError) << text;
        if(!streamError.empty())
            continue;
        EXPECT_EQ(fromText, fromStream) << text;
        // None of the texts names teal, so a good stream with teal still in place means that the
        // text was refused.
        const bool read = !in.fail() && !(fromStream == Color::teal);
        ASSERT_EQ(end.has_value(), read) << text;
        if(read) {
            // Once the stream has reached its end, tellg reports -1 instead of a position, so the
            // length of the text stands in for it.
            EXPECT_EQ(*end, in.eof() ? text.size() : std::size_t(in.tellg())) << text;
        }
    }
}
