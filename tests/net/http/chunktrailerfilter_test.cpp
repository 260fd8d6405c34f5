#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "net/http/chunktrailerfilter.h"

namespace {

// The filter sees the bytes as the library reads them: in runs of any length, a line one byte at
// a time. Every case is fed whole and cut at every place.
std::string filtered(const std::string& input, std::size_t cut)
{
    ChunkTrailerFilter filter;
    std::string output;
    for(std::size_t start = 0; start < input.size(); start += cut) {
        std::string run = input.substr(start, cut);
        run.resize(filter.filter(run.data(), run.size()));
        output += run;
    }
    return output;
}

TEST(ChunkTrailerFilterTest, DropsTrailerFieldsAndNothingElse)
{
    const std::string longLine = std::string(ChunkTrailerFilter::MaxSizeLine, '0') + "\r\nX: 1\r\n\r\n";
    const struct
    {
        std::string input;
        std::string output;
    } cases[] = {
        {"5\r\nhello\r\n0\r\n\r\n", "5\r\nhello\r\n0\r\n\r\n"},
        {"5\r\nhello\r\n0\r\nX-Trailer: 1\r\n\r\n", "5\r\nhello\r\n0\r\n\r\n"},
        {"3;a=\"b\"\r\nabc\r\n0;last\r\nA: 1\r\nB: 2\r\n\r\n", "3;a=\"b\"\r\nabc\r\n0;last\r\n\r\n"},
        // Chunk data that looks like a last chunk and a trailer is data.
        {"10\r\n0\r\nX: 1\r\n\r\nabcde\r\n0\r\n\r\n", "10\r\n0\r\nX: 1\r\n\r\nabcde\r\n0\r\n\r\n"},
        {"0x2\r\nab\r\n0\r\nX: 1\r\n\r\n", "0x2\r\nab\r\n0\r\n\r\n"},
        // A size the library refuses, or a line past the bound, passes on for the library to judge.
        {"zz\r\n0\r\nX: 1\r\n\r\n", "zz\r\n0\r\nX: 1\r\n\r\n"},
        {longLine, longLine},
        {"0\r\n\nX: 1\r\n", "0\r\n\nX: 1\r\n"},
    };
    for(const auto& c : cases) {
        for(std::size_t cut = 1; cut <= c.input.size(); ++cut)
            ASSERT_EQ(filtered(c.input, cut), c.output) << c.input << " cut every " << cut;
    }
}

} // namespace
