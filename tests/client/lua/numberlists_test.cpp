/*
 * Checks the 32-bit arithmetic of the position hash, then how splitNumbers turns text into
 * integers: the pieces it skips, the values it clamps and the input it refuses with a
 * cast_exception.
 */
#include <gtest/gtest.h>

#include <optional>

#include "client/lua/numberlists.h"
#include "client/things/position.h"
#include "lua/textcasts.h"

TEST(PositionHash, WrapsInThirtyTwoBits)
{
    const Position::Hasher hash;
    // The expected values fit x * 131072 + y * 16 + z: 13107200 + 3200 + 7 = 13110407. Below, x =
    // 32768 contributes 2^32, which wraps to 0 and leaves 524288 + 7.
    EXPECT_EQ(hash(Position(100, 200, 7)), 13110407u);
    EXPECT_EQ(hash(Position(32768, 32768, 7)), 524295u);
    // Past 2^31 the value is widened with its sign.
    EXPECT_EQ(static_cast<int64_t>(hash(Position(16384 * 3, 0, 0))), -2147483648LL);
    EXPECT_NE(hash(Position(1, 2, 3)), hash(Position(1, 3, 2)));
}

TEST(SplitNumbers, PiecesBetweenSeparators)
{
    const struct
    {
        std::string_view text;
        std::string_view separators;
        // An empty optional means the call must throw. Empty pieces are skipped, a lone minus
        // counts as 0, and numbers beyond 32 bits clamp to the nearest limit.
        std::optional<std::vector<int32_t>> numbers;
    } cases[] = {
        {"100,200,7", ",", std::vector<int32_t>{100, 200, 7}},
        {",,5,,-3,", ",", std::vector<int32_t>{5, -3}},
        {"", ",", std::vector<int32_t>{}},
        {"-", ",", std::vector<int32_t>{0}},
        {"99999999999", ",", std::vector<int32_t>{2147483647}},
        {"-99999999999", ",", std::vector<int32_t>{-2147483648}},
        {"99999999999999999999999", ",", std::vector<int32_t>{2147483647}},
        {"1,2;3", ",;", std::vector<int32_t>{1, 2, 3}},
        {"12", "", std::vector<int32_t>{12}},
        {"1,2", "", std::nullopt},
        {"1-2", ",", std::nullopt},
        {"+5", ",", std::nullopt},
        {" 5", ",", std::nullopt},
        {"5,x", ",", std::nullopt},
    };
    for(const auto& c : cases) {
        SCOPED_TRACE(c.text);
        if(c.numbers) {
            EXPECT_EQ(splitNumbers(c.text, c.separators), *c.numbers);
        } else {
            try {
                splitNumbers(c.text, c.separators);
                ADD_FAILURE() << "accepted";
            } catch(const stdext::cast_exception& e) {
                EXPECT_STREQ(e.what(), "failed to cast value");
            }
        }
    }
}
