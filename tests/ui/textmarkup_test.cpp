#include <gtest/gtest.h>

#include <string>

#include "ui/uitextmarkup.h"

namespace {

std::string describeRun(std::string_view text)
{
    const auto run = textmarkup::findColoredRun(text, 0);
    if(!run)
        return "none";
    return std::to_string(run->begin) + "-" + std::to_string(run->end) + " [" + std::string(run->text) + "|"
           + std::string(run->color) + "]";
}

std::string describeEvent(std::string_view text)
{
    const auto span = textmarkup::findTextEvent(text, 0);
    if(!span)
        return "none";
    return std::to_string(span->begin) + "-" + std::to_string(span->end) + " [" + std::string(span->text) + "]";
}

} // namespace

TEST(TextMarkupTest, ColouredRunsSplitAtTheLastCommaBeforeTheBrace)
{
    const struct
    {
        std::string text, found;
    } cases[] = {
        {"{Hello, red}world!", "0-12 [Hello|red]"},
        {"{a, b, c, #ff0000}", "0-18 [a, b, c|#ff0000]"},
        {"x{a,   blue}", "1-12 [a|blue]"},
        {"{a, }", "0-5 [a| ]"},      // blanks only: the last one is the colour
        {"{x{a,red}", "0-9 [x{a|red]"}, // the text may hold an opening brace
        {"{,red} {b,red}", "7-14 [b|red]"},
        {"{a,} {b,c}", "5-10 [b|c]"},
        {"{a,b,}", "0-6 [a|b,]"},
        {"{abc}", "none"},
        {"{a,b", "none"},
        {"plain", "none"},
        {"", "none"},
    };
    for(const auto& c : cases)
        EXPECT_EQ(describeRun(c.text), c.found) << c.text;
}

TEST(TextMarkupTest, TextEventsAreTheShortestSpansWithoutLineBreaks)
{
    const struct
    {
        std::string text, found;
    } cases[] = {
        {"abc[text-event]word[/text-event]de", "3-32 [word]"},
        {"[text-event]a[/text-event][text-event]b[/text-event]", "0-26 [a]"},
        {"[text-event]a\nb[/text-event] [text-event]c[/text-event]", "29-55 [c]"},
        {"[text-event]a\rb[/text-event]", "none"},
        {"[text-event]a\n[text-event]b[/text-event]", "14-40 [b]"},
        {"[text-event][/text-event]", "0-25 []"},
        {"[text-event]a\n[/text-event][text-event]b[/text-event]", "27-53 [b]"},
        {"[text-event][text-event]x[/text-event]", "0-38 [[text-event]x]"},
        {"[text-event]a\n[text-event]b\n[text-event]c[/text-event]", "28-54 [c]"},
        {"[text-event]open", "none"},
        {"[/text-event]", "none"},
        {"[text-event]a[/text-even", "none"},
        {"[text-event]a[[/text-event]", "0-27 [a[]"},
        {"x[text-event]a\r\n[text-event]b[/text-event]", "16-42 [b]"},
        {"[text-event]\n[text-event][/text-event]", "13-38 []"},
        {"[text-event]a\n[/text-event]", "none"},
    };
    for(const auto& c : cases)
        EXPECT_EQ(describeEvent(c.text), c.found) << c.text;
}

TEST(TextMarkupTest, StrippingLeavesNoMarkupEvenWhereTakingATagOutMakesAnother)
{
    std::string nested; // each level's tag is split by the next one
    for(int i = 0; i < 20000; ++i)
        nested += "[text-e";
    nested += "[text-event]";
    for(int i = 0; i < 20000; ++i)
        nested += "vent]";
    const struct
    {
        std::string text, stripped;
    } cases[] = {
        {"{Click, red} [text-event]\x01here[/text-event] now", "Click, red here now"},
        {"[text-e[text-event]vent]north[/text-e[/text-event]vent]", "north"},
        {"[[text-event]text-event]x[[/text-event]/text-event]", "x"},
        {"[text{-event]x[/text-}event]", "x"},
        {"[text-\x01" "event]x[/\x01" "text-event]", "x"},
        {"[text-event[/text-event]]x", "x"},
        {nested + "go", "go"},
        {"caf\xc3\xa9 [text-event", "caf\xc3\xa9 [text-event"},
        {"[b] [/] [text-] event]", "[b] [/] [text-] event]"},
        {"", ""},
    };
    for(const auto& c : cases) {
        const std::string stripped = textmarkup::stripMarkup(c.text);
        EXPECT_EQ(stripped, c.stripped) << c.text.substr(0, 80);
        EXPECT_EQ(textmarkup::stripMarkup(stripped), stripped) << c.text.substr(0, 80);
        EXPECT_FALSE(textmarkup::findTextEvent(stripped + "[/text-event]", 0)) << c.text.substr(0, 80);
        EXPECT_FALSE(textmarkup::findColoredRun(stripped, 0)) << c.text.substr(0, 80);
    }
}

TEST(TextMarkupTest, AMegabyteOfMarkupIsScannedInOnePass)
{
    // The recursive regular-expression engine overflows the stack on such lines.
    std::string line(1 << 20, 'x');
    line.replace(0, 12, "[text-event]");
    line[1000] = '{';
    line.replace(line.size() - 13, 13, "[/text-event]");
    const auto span = textmarkup::findTextEvent(line, 0);
    ASSERT_TRUE(span);
    EXPECT_EQ(span->text.size(), line.size() - 25);
    EXPECT_FALSE(textmarkup::findColoredRun(line, 0));

    std::string braces;
    for(int i = 0; i < 100000; ++i)
        braces += "{a";
    braces += "}";
    EXPECT_FALSE(textmarkup::findColoredRun(braces, 0));
}
