#include <locale>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/zrml/zrmlcast.h"

namespace {

// What a classic-locale stream reads from the text as two ints, and whether nothing follows.
struct StreamRead
{
    bool ok;
    int x;
    int y;
};

StreamRead streamRead(const std::string& text, int x, int y)
{
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    const bool read = static_cast<bool>(in >> x >> y);
    return {read && in.get() == std::char_traits<char>::eof(), x, y};
}

// Integer pairs are read without a stream; the values, the failures and what a failure leaves
// behind are those of the stream.
TEST(ZRMLCastTest, IntegerPairsReadAsAClassicStream)
{
    const std::vector<std::string> texts{
        "1 0", "-3 4", "+3 +4", "  7\t\n8", "0007 -0", "2147483647 -2147483648", "2147483648 1",
        "-2147483649 1", "1 99999999999999999999999", "-99999999999999999999999 1", "", " ", "1", "1 ",
        " 1 2", "1 2 ", "1 2 3", "a 1", "1 a", "1a 2", "1 2a", "- 1", "1 -", "+", "1,2", "0x10 1",
        "1.5 2", "1 2\v", "\f1\r2"};
    for(const std::string& text : texts) {
        Point point(-11, -22);
        const bool ok = zrml::castValue(text, point);
        const StreamRead expected = streamRead(text, -11, -22);
        EXPECT_EQ(ok, expected.ok) << '"' << text << '"';
        EXPECT_EQ(point, Point(expected.x, expected.y)) << '"' << text << '"';
    }
}

TEST(ZRMLCastTest, SizesAndRectanglesNeedEveryNumber)
{
    Size size;
    EXPECT_TRUE(zrml::castValue(" 10  20", size));
    EXPECT_EQ(size, Size(10, 20));
    EXPECT_FALSE(zrml::castValue("10", size));
    Rect rect;
    EXPECT_TRUE(zrml::castValue("1 -2 30 40", rect));
    EXPECT_EQ(rect, Rect(1, -2, 30, 40));
    EXPECT_FALSE(zrml::castValue("1 2 3", rect));
    EXPECT_FALSE(zrml::castValue("1 2 3 4 5", rect));
}

} // namespace
