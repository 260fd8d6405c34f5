#include <gtest/gtest.h>

#include <regex>

#include <utf8.h>

#include "foundation/text/datetime.h"
#include "foundation/text/ipv4.h"
#include "foundation/text/stringutils.h"
#include "foundation/text/unicode.h"

using Pieces = std::vector<std::string>;

TEST(StringUtils, Split)
{
    const struct
    {
        const char* text;
        const char* separators;
        Pieces expected;
    } cases[] = {
        {",,a,,b,", ",", {"a", "b"}},
        {"a b\tc", " \t", {"a", "b", "c"}},
        {"", ",", {}},
        {",,,", ",", {}},
        {"a,b", "", {"a,b"}},
        {"one", ",", {"one"}},
    };
    for(const auto& c : cases)
        EXPECT_EQ(stdext::split(c.text, c.separators), c.expected) << c.text;
}

TEST(StringUtils, JoinTrimCaseReplace)
{
    EXPECT_EQ(stdext::join({"a", "b", "c"}, ", "), "a, b, c");
    EXPECT_EQ(stdext::join({}, ","), "");

    std::string text = " \t hello world \n";
    stdext::trim(text);
    EXPECT_EQ(text, "hello world");
    text = "  ";
    stdext::trim(text);
    EXPECT_EQ(text, "");

    text = " a b\tc\n";
    stdext::erase_whitespace(text);
    EXPECT_EQ(text, "abc");

    text = "MiXeD \xc3\x89";
    stdext::tolower(text);
    EXPECT_EQ(text, "mixed \xc3\x89");
    stdext::toupper(text);
    EXPECT_EQ(text, "MIXED \xc3\x89");

    text = "hello big\tworld xY";
    stdext::ucwords(text);
    EXPECT_EQ(text, "Hello Big\tWorld XY");

    text = "aaa";
    stdext::replace_all(text, "a", "aa");
    EXPECT_EQ(text, "aaaaaa");
    text = "///";
    stdext::replace_all(text, "//", "/");
    EXPECT_EQ(text, "//");
    text = "abc";
    stdext::replace_all(text, "", "x");
    EXPECT_EQ(text, "abc");
}

TEST(StringUtils, StringToRoundedInt)
{
    const struct
    {
        const char* text;
        int64_t expected;
    } cases[] = {
        {"12.5", 13}, {"-12.5", -13}, {"12.49", 12}, {"1.05", 1}, {"3px", 3},
        {"none", 0},  {"", 0},        {"0.5", 1},    {"-0.4", 0}, {"1,234", 1234},
        // far too many digits saturate instead of overflowing
        {"99999999999999999999999.9", INT64_MAX}, {"-99999999999999999999999", -INT64_MAX + 1},
    };
    for(const auto& c : cases)
        EXPECT_EQ(stdext::string_to_rounded_int(c.text), c.expected) << c.text;
}

TEST(StringUtils, HexToInt)
{
    EXPECT_EQ(stdext::hex_to_int("fF"), 255u);
    EXPECT_EQ(stdext::hex_to_int("1z"), 1u);
    EXPECT_THROW(stdext::hex_to_int("z1"), stdext::string_error);
    EXPECT_THROW(stdext::hex_to_int(""), stdext::string_error);
}

TEST(StringUtils, ResolvePath)
{
    EXPECT_EQ(stdext::resolve_path("a.png", "/ui/layout.txt"), "/ui/a.png");
    EXPECT_EQ(stdext::resolve_path("/b.png", "/ui/layout.txt"), "/b.png");
    EXPECT_EQ(stdext::resolve_path("x/y.png", "dir/"), "dir/x/y.png");
    try {
        stdext::resolve_path("a.png", "layout.txt");
        FAIL() << "a source without a directory must be refused";
    } catch(const stdext::string_error& e) {
        EXPECT_STREQ(e.what(), "Invalid source path 'layout.txt' for file 'a.png'");
    }
}

TEST(StringUtils, DateTimeFormat)
{
    EXPECT_TRUE(std::regex_match(stdext::date_time_format("%Y-%m-%d %H:%M:%S"),
                                 std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)")));
    EXPECT_THROW(stdext::date_time_format(""), stdext::string_error);
    EXPECT_THROW(stdext::date_time_format(std::string(200, 'x').c_str()), stdext::string_error);
    EXPECT_GT(stdext::time(), 1600000000);
}

TEST(Unicode, Conversions)
{
    EXPECT_EQ(stdext::utf8_to_utf16("h\xc3\xa9\xf0\x9f\x98\x80"), u"h\u00e9\U0001F600");
    EXPECT_EQ(stdext::utf8_to_utf16("bad \xff"), u"");
    EXPECT_EQ(stdext::utf16_to_utf8(u"h\u00e9\U0001F600"), "h\xc3\xa9\xf0\x9f\x98\x80");
    EXPECT_THROW(stdext::utf16_to_utf8(std::u16string(1, char16_t(0xd800))), utf8::exception);

    EXPECT_EQ(stdext::latin1_to_utf8("caf\xe9"), "caf\xc3\xa9");
    // Control characters and code points above 255 are dropped; tab, line feed and return stay.
    EXPECT_EQ(stdext::utf8_to_latin1("a\tb\nc\rd\x01\xc2\x85\xc3\xa9\xe2\x82\xac"), "a\tb\nc\rd\xe9");
    EXPECT_THROW(stdext::utf8_to_latin1("\xc3"), utf8::exception);

    EXPECT_EQ(stdext::latin1_to_utf16("\xe9t\xe9"), u"\u00e9t\u00e9");
    EXPECT_EQ(stdext::utf16_to_latin1(u"\u00e9t\u20ac"), "\xe9t");
}

namespace {

uint32_t ip(uint8_t a, uint8_t b, uint8_t c, uint8_t d)
{
    return a | (b << 8) | (c << 16) | (static_cast<uint32_t>(d) << 24);
}

} // namespace

TEST(Ipv4, TextRoundTrip)
{
    EXPECT_EQ(stdext::ip_to_string(ip(127, 0, 0, 1)), "127.0.0.1");
    EXPECT_EQ(stdext::string_to_ip("127.0.0.1"), ip(127, 0, 0, 1));
    EXPECT_EQ(stdext::string_to_ip("10.20.30.40"), ip(10, 20, 30, 40));
    for(const char* bad : {"", "localhost", "1.2.3", "1.2.3.256", "::1"})
        EXPECT_ANY_THROW(stdext::string_to_ip(bad)) << bad;
}

TEST(Ipv4, SubnetAddresses)
{
    const uint32_t base = ip(192, 168, 1, 0);
    EXPECT_EQ(stdext::listSubnetAddresses(base, 30),
              (std::vector<uint32_t>{ip(192, 168, 1, 1), ip(192, 168, 1, 2), ip(192, 168, 1, 3)}));

    const auto class24 = stdext::listSubnetAddresses(ip(192, 168, 1, 77), 24);
    ASSERT_EQ(class24.size(), 254u);
    EXPECT_EQ(class24.front(), ip(192, 168, 1, 1));
    EXPECT_EQ(class24.back(), ip(192, 168, 1, 254));

    EXPECT_EQ(stdext::listSubnetAddresses(base, 32), std::vector<uint32_t>{base});
    EXPECT_EQ(stdext::listSubnetAddresses(base, 40), std::vector<uint32_t>{base});
    // Every /16 address whose last octet is neither 0 nor 255.
    EXPECT_EQ(stdext::listSubnetAddresses(base, stdext::MinSubnetPrefix).size(), 256u * 254u);
}

TEST(Ipv4, ShortSubnetPrefixesAreRefused)
{
    for(const int prefix : {-1, 0, 8, stdext::MinSubnetPrefix - 1})
        EXPECT_THROW(stdext::listSubnetAddresses(ip(10, 0, 0, 0), prefix), stdext::exception) << prefix;
}
