#include <string>
#include <vector>

#include "lua/bindings/frameworkbindings.h"
#include "luatest.h"
#include "support/logsince.h"

namespace {

class GlobalBindingsTest : public LuaTest
{
protected:
    void SetUp() override
    {
        LuaTest::SetUp();
        registerFrameworkLuaFunctions();
    }

    // The error text of a chunk that must fail.
    std::string failure(const std::string& code)
    {
        return eval<std::string>("local ok, message = pcall(function() " + code + " end) return ok and 'no error' or message");
    }
};

struct TextCase
{
    const char* code;
    const char* expected;
};

TEST_F(GlobalBindingsTest, TextsToValuesAndBack)
{
    const std::vector<TextCase> cases{
        {"recttostring(torect('10 20 30 40'))", "10 20 30 40"},
        {"recttostring(torect('10 20 30 40 '))", "0 0 0 0"}, // text left over
        {"recttostring(torect('1 2 3'))", "0 0 0 0"},
        {"recttostring(torect('1 2 3 4x'))", "0 0 0 0"},
        {"pointtostring(topoint('-5 7'))", "-5 7"},
        {"pointtostring(topoint('seven'))", "0 0"},
        {"sizetostring(tosize('no numbers'))", "-1 -1"},
        {"sizetostring(tosize('3 4'))", "3 4"},
        {"colortostring(tocolor(''))", "#ffffffff"},
        {"colortostring({r = 255, g = 0, b = 0, a = 255})", "#ff0000ff"},
        {"colortostring(tocolor('#f00'))", "#ff0000ff"},
        {"colortostring(tocolor('#ff00'))", "#ffff0000"},
        {"colortostring(tocolor('#12345'))", "#ffffffff"},
        {"colortostring(tocolor('#FF8000C0'))", "#ff8000c0"},
        {"colortostring(tocolor('rgb(300,-4,7)'))", "#ff0007ff"},
        {"colortostring(tocolor('rgba(0,0,255,50%)'))", "#0000ff80"},
        {"colortostring(tocolor('hsl(-240, 1, 0.5)'))", "#00ff00ff"},
        {"colortostring(tocolor('rgb(1, 2, 3)  '))", "#010203ff"}, // blanks after a functional form
        {"colortostring(tocolor('orange'))", "#ff8c00ff"},
        {"colortostring(tocolor('Orange'))", "#ffa500ff"},
        {"colortostring(tocolor('darkRed'))", "#800000ff"},
        {"colortostring(tocolor('darkred'))", "#8b0000ff"},
        {"colortostring(tocolor('transparent'))", "#00000000"},
        {"colortostring(tocolor('notacolour'))", "#ffffffff"},
    };
    for(const TextCase& c : cases)
        EXPECT_EQ(eval<std::string>(std::string("return ") + c.code), c.expected) << c.code;
}

TEST_F(GlobalBindingsTest, BadColourComponentsRaise)
{
    EXPECT_NE(failure("tocolor('#zz0000')").find("C++ call failed: Invalid hexadecimal input"), std::string::npos);
    EXPECT_NE(failure("tocolor('rgb(a,2,3)')").find("C++ std::exception: "), std::string::npos);
}

TEST_F(GlobalBindingsTest, Addresses)
{
    EXPECT_EQ(eval<double>("return stringtoip('127.0.0.1')"), 16777343.0);
    EXPECT_EQ(eval<double>("return stringtoip('10.0.0.1')"), 16777226.0);
    EXPECT_EQ(eval<std::string>("return iptostring(stringtoip('192.168.0.10'))"), "192.168.0.10");
    EXPECT_EQ(eval<std::string>("return iptostring(16777343)"), "127.0.0.1");
    EXPECT_NE(failure("stringtoip('999.1.1.1')").find("C++ std::exception: "), std::string::npos);
    EXPECT_NE(failure("stringtoip('localhost')").find("C++ std::exception: "), std::string::npos);
}

TEST_F(GlobalBindingsTest, SubnetListsLeaveOutNetworkAndBroadcastOctets)
{
    EXPECT_EQ(eval<std::string>("local l = listSubnetAddresses(stringtoip('10.0.0.7'), 24) "
                                "return #l .. ' ' .. iptostring(l[1]) .. ' ' .. iptostring(l[#l])"),
              "254 10.0.0.1 10.0.0.254");
    EXPECT_EQ(eval<std::string>("local l = listSubnetAddresses(stringtoip('10.0.0.7'), 32) return #l .. ' ' .. iptostring(l[1])"),
              "1 10.0.0.7");
    EXPECT_EQ(eval<std::string>("local l = listSubnetAddresses(stringtoip('10.0.0.7'), 31) "
                                "return #l .. ' ' .. iptostring(l[1]) .. ' ' .. iptostring(l[2])"),
              "2 10.0.0.6 10.0.0.7");
    EXPECT_EQ(eval<std::string>("local l = listSubnetAddresses(stringtoip('10.0.0.255'), 31) return #l .. ' ' .. iptostring(l[1])"),
              "1 10.0.0.254");
    EXPECT_EQ(eval<int>("return #listSubnetAddresses(stringtoip('10.1.2.3'), 16)"), 65024);
    // A missing prefix reads as 0: the whole address space, refused instead of listed.
    EXPECT_NE(failure("listSubnetAddresses(stringtoip('10.0.0.7'))").find("too short"), std::string::npos);
    EXPECT_NE(failure("listSubnetAddresses(stringtoip('10.0.0.7'), 8)").find("too short"), std::string::npos);
}

TEST_F(GlobalBindingsTest, WordCapitals)
{
    EXPECT_EQ(eval<std::string>("return ucwords('hello  wORLD\\tx')"), "Hello  WORLD\tX");
    EXPECT_EQ(eval<std::string>("return ucwords('\\195\\169t\\195\\169 ok')"), "\xc3\xa9t\xc3\xa9 Ok");
}

TEST_F(GlobalBindingsTest, RegexMatches)
{
    EXPECT_EQ(eval<std::string>("local m = regexMatch('a1b22', '([a-z])([0-9]+)') local out = {} "
                                "for _, e in ipairs(m) do out[#out + 1] = table.concat(e, ',') end return table.concat(out, ';')"),
              "a1,a,1;b22,b,22");
    EXPECT_EQ(eval<std::string>("local m = regexMatch('x-y', '(a)?(x)') return #m .. ':' .. #m[1] .. ':' .. m[1][2] .. ':' .. m[1][3]"),
              "1:3::x");
    // Each remainder is searched afresh, so "^" holds at the start of each.
    EXPECT_EQ(eval<int>("return #regexMatch('aaa', '^a')"), 3);
    EXPECT_EQ(eval<int>("return #regexMatch('abc', '(')"), 0);
    EXPECT_EQ(eval<int>("return #regexMatch('', 'a')"), 0);
    EXPECT_EQ(eval<int>("return #regexMatch('abc', '')"), 0);
    // An empty match makes no progress: the same entry until the cap.
    EXPECT_EQ(eval<int>("return #regexMatch('bbb', 'a*')"), 10000);
    EXPECT_EQ(eval<int>("return #regexMatch(string.rep('b', 20000), 'b')"), 10000);
}

// Patterns that make a backtracking matcher recurse once per character, on a megabyte of
// script or server text: the search ends within its limits instead of overflowing the stack.
TEST_F(GlobalBindingsTest, RegexOnLongTextStaysWithinLimits)
{
    struct Case
    {
        const char* script;
        int matches;
        bool gaveUp; // the search passed a limit, and says so
    };
    const Case cases[] = {
        {"return #regexMatch(string.rep('ab', 500000), '^(a|b)*$')", 0, true},
        {"return #regexMatch(string.rep('a', 1000000), '(a|aa)*$')", 0, true},
        // Exponential backtracking ends at the work limit.
        {"return #regexMatch(string.rep('a', 25) .. 'b', '^(a|a)*$')", 0, true},
        {"return #regexMatch(string.rep('x', 1000000) .. 'needle', 'ne+dle')", 1, false},
        {"return #regexMatch(string.rep('x', 1000), 'y')", 0, false},
    };
    LogSince log;
    for(const Case& c : cases) {
        SCOPED_TRACE(c.script);
        log.mark();
        EXPECT_EQ(eval<int>(c.script), c.matches);
        EXPECT_EQ(log.count("regexMatch gave up after 0 matches"), c.gaveUp ? 1 : 0);
    }
}

// However many searches one call makes, they share one budget: a pattern that backtracks
// through every segment of the text ends early with the entries found so far and a warning.
TEST_F(GlobalBindingsTest, RegexSearchesOfOneCallShareOneBudget)
{
    struct Case
    {
        const char* text;
        const char* pattern;
        int entries; // all of them; when the budget runs out, more than were found
        bool gaveUp;
    };
    const Case cases[] = {
        {"string.rep(string.rep('a', 20) .. 'b', 100)", "(a|a)*c|b", 100, true},
        {"string.rep(string.rep('a', 20) .. 'b', 100)", "(a*)c|b", 100, false},
        {"string.rep('ab', 10000)", "(a|a)*b", 10000, false},
    };
    LogSince log;
    for(const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        log.mark();
        run(std::string("found = regexMatch(") + c.text + ", '" + c.pattern + "')");
        const int found = eval<int>("return #found");
        // Every entry is a whole match and its one group, none of them cut short.
        EXPECT_EQ(eval<int>("local bad = 0 for _, e in ipairs(found) do if #e ~= 2 or e[1]:sub(-1) ~= 'b' then "
                            "bad = bad + 1 end end return bad"),
                  0);
        EXPECT_EQ(log.count("the searches took more than"), c.gaveUp ? 1 : 0);
        if(c.gaveUp)
            EXPECT_LT(found, c.entries);
        else
            EXPECT_EQ(found, c.entries);
    }
}

} // namespace
