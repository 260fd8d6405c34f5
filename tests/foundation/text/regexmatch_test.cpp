#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "foundation/text/regexmatch.h"
#include "support/logsince.h"

namespace {

using Entries = std::vector<std::vector<std::string>>;

// Long texts go to another matcher than short ones; texts this long are past that bound.
constexpr std::size_t LongTextBytes = 80 * 1024;

std::string repeatedTo(std::string_view unit, std::size_t bytes)
{
    std::string text;
    while(text.size() < bytes)
        text += unit;
    return text;
}

struct RepeatCase
{
    const char* pattern;
    std::string unit;
    std::vector<std::string> entry; // what each unit of the text gives, once
};

const std::vector<RepeatCase>& repeatCases()
{
    static const std::vector<RepeatCase> cases = {
        {"(\\w+)=(\\w+);", "key=value; ", {"key=value;", "key", "value"}},
        // A back reference to a group that took no part matches the empty text.
        {"(a)?\\1b", "zb", {"b", ""}},
        {"\\u0041(\\d)", "xA7", {"A7", "7"}},
        // A long run of a repeated group: deeper than the compiled matcher's own stack.
        {"(a|b)*c", repeatedTo("ab", 1500) + "c", {repeatedTo("ab", 1500) + "c", "b"}},
        // A condition that is an assertion, which the compiled matcher cannot take with callouts.
        {"(?(?=a)ab|c)", "ab", {"ab"}},
        // An empty match makes no progress: the same entry until the cap.
        {"y*", "x", {""}},
    };
    return cases;
}

// A text of whole units, short or long, and what it must give: one entry a unit, up to the cap.
struct Repeated
{
    std::string text;
    Entries expected;
};

Repeated repeated(const RepeatCase& c, std::size_t bytes)
{
    Repeated out{repeatedTo(c.unit, bytes), {}};
    const std::size_t units = c.entry.front().empty() ? stdext::RegexMaxMatches : out.text.size() / c.unit.size();
    out.expected.assign(std::min<std::size_t>(units, stdext::RegexMaxMatches), c.entry);
    return out;
}

// Entry by entry, so that a failure names the first that differs rather than printing them all.
void expectEntries(const Entries& found, const Entries& expected)
{
    EXPECT_EQ(found.size(), expected.size());
    const auto differ = std::mismatch(found.begin(), found.end(), expected.begin(), expected.end());
    EXPECT_TRUE(differ.first == found.end() || differ.second == expected.end())
        << "entry " << differ.first - found.begin() << " differs";
}

TEST(RegexMatch, LongTextsGiveWhatShortOnesGive)
{
    for(const RepeatCase& c : repeatCases()) {
        SCOPED_TRACE(c.pattern);
        for(const std::size_t bytes : {c.unit.size() * 3, LongTextBytes}) {
            const Repeated text = repeated(c, bytes);
            LogSince log;
            log.mark();
            SCOPED_TRACE(std::to_string(bytes) + " bytes");
            expectEntries(stdext::regexMatch(text.text, c.pattern), text.expected);
            EXPECT_EQ(log.count("regexMatch gave up"), 0);
        }
    }
}

// A pattern that reads the text as UTF-8 gives up on bytes that are not, however long the text.
TEST(RegexMatch, AUtfPatternGivesUpOnTextThatIsNotUtf8)
{
    for(const std::size_t bytes : {std::size_t{6}, LongTextBytes}) {
        SCOPED_TRACE(std::to_string(bytes) + " bytes");
        LogSince log;
        log.mark();
        EXPECT_EQ(stdext::regexMatch(repeatedTo("a\xff", bytes), "(*UTF)a").size(), 0u);
        EXPECT_EQ(log.count("regexMatch gave up after 0 matches"), 1);
    }
}

// However long the text, its searches share the call's step budget: a pattern that backtracks
// through every segment ends early, with whole entries and a warning.
TEST(RegexMatch, ALongTextsSearchesShareOneBudget)
{
    const std::string text = repeatedTo(std::string(20, 'a') + "b", LongTextBytes);
    LogSince log;
    log.mark();
    const Entries found = stdext::regexMatch(text, "(a|a)*c|b");
    EXPECT_EQ(log.count("the searches took more than"), 1);
    EXPECT_LT(found.size(), text.size() / 21);
    for(const auto& entry : found)
        EXPECT_EQ(entry, (std::vector<std::string>{"b", ""}));
}

// A repeat that gives nothing back scans its whole run within one item: one the matcher makes
// possessive on its own (nothing after it can match what it repeats), or one in a lookahead,
// which is atomic. The characters it scans count, so a run of "x" that each start scans to its
// end ends the call at its budget rather than after minutes.
TEST(RegexMatch, CharactersScannedByARepeatThatGivesNothingBackCount)
{
    for(const char* pattern : {"x*z|q", "x+z|q", "[x]*z|q", "x{1,}z|q", "(?=(x*))\\1z|q", "(?=x*)[zq]", "(?!x*z)x"}) {
        for(const std::size_t bytes : {std::size_t{16 * 1024}, LongTextBytes}) {
            SCOPED_TRACE(std::string(pattern) + ", " + std::to_string(bytes) + " bytes");
            LogSince log;
            log.mark();
            const Entries found = stdext::regexMatch(std::string(bytes, 'x') + "q", pattern);
            EXPECT_LT(found.size(), bytes / 2);
            EXPECT_EQ(log.count("the searches took more than"), 1);
        }
    }
}

// Possessive repeats and atomic groups are not of the scripts' grammar: such a pattern gives no
// entries, as any invalid pattern does, even where its other branch would match, on short texts
// and long ones alike. What stands between a repeat and its "+" as the matcher reads nothing
// (comments, empty quotes, blanks and "#" comments in extended mode, up to the newline that the
// pattern chose) hides nothing.
TEST(RegexMatch, PossessiveRepeatsAndAtomicGroupsAreRefused)
{
    for(const char* pattern :
        {"x*+z|q", "x++z|q", "x?+z|q", "x{2,}+z|q", "x{2}+z|q", "(?:x)*+z|q", "[x]*+z|q", "(?>x*)z|q",
         "(*atomic:x*)z|q", "(?x)x* +z|q", "(?x)x* # a comment\n+z|q", "[[:a]x*+z:]|q",
         "x+(?#c)+z|q", "x\\Q\\E++z|q", "x+\\Q\\E+z|q", "x+\\E+z|q", "\\Qx\\E++z|q", "[\\Q]\\E]++z|q",
         "\\x{2}+z|q", "(?C'c')x++z|q", "(*MARK:m)x++z|q", "(*asr:x)z|q",
         "(?x)x{1,3} +z|q", "(?x)x+ (?#c) +z|q", "(?x)x+#c\r+z|q", "(*CR)(?x)x+#c\r+z|q", "(*CRLF)(?x)x+#c\r\n+z|q",
         "(*ANY)(?x)x+#c\v+z|q", "(?x)x+\x85+z|q", "(*UTF)(?x)x+\xC2\x85+z|q", "(?xx)[x ]+ +z|q",
         "(?i)(?x)x+ +z|q", "(?x:x+ +z)|q", "(?x)(?:(?-x)x)x+ +z|q"}) {
        for(const std::size_t bytes : {std::size_t{4}, LongTextBytes}) {
            SCOPED_TRACE(std::string(pattern) + ", " + std::to_string(bytes) + " bytes");
            LogSince log;
            log.mark();
            EXPECT_EQ(stdext::regexMatch(repeatedTo("xxxq", bytes), pattern).size(), 0u);
            EXPECT_EQ(log.count("regexMatch gave up"), 0);
        }
    }
}

// What only looks like a possessive repeat or an atomic group is searched as before, on short
// texts and (behind a run that nothing matches) long ones: a "(?x)" or a "#" that the matcher
// reads as a character, a quote, a comment or a group's own option, a callout's text, a verb's
// name, a brace that is no repeat.
TEST(RegexMatch, LookalikesOfPossessiveRepeatsAreSearched)
{
    struct Case
    {
        const char* pattern;
        const char* text;
        std::vector<std::string> first;
    };
    const std::vector<Case> cases = {
        {"\\++", "a++", {"++"}},
        {"[*+]+", "a*+", {"*+"}},
        {"[]+]+", "a]+", {"]+"}},
        {"[[:digit:]+]+", "a1+", {"1+"}},
        {"a+?", "aa", {"a"}},
        {"a*?b", "aab", {"aab"}},
        {"x{a}+", "x{a}}", {"x{a}}"}},
        {"\\Q*+\\E", "a*+", {"*+"}},
        {"(?#*+)a", "ba", {"a"}},
        {"(?=(a+))\\1b", "aab", {"aab", "aa"}},
        {"(?:a)+", "aa", {"aa"}},
        {"a* +", "aa  ", {"aa  "}},
        {"\\(?x\\d+\\)? +(\\w+)", "(x2)  sword", {"(x2)  sword", "sword"}},
        {"\\(?exit\\)? +go", "(exit)  go", {"(exit)  go"}},
        {"[(?x]a+ +", "xaa  ", {"xaa  "}},
        {"\\Q(?x\\E a+ +", "(?x aa  ", {"(?x aa  "}},
        {"(?#(?x)a+ +", "aa  ", {"aa  "}},
        {"((?x))a+ +", "aa  ", {"aa  ", ""}},
        {"(?x)(?-x)a+ +", "aa  ", {"aa  "}},
        {"(?x)(?^)a+ +", "aa  ", {"aa  "}},
        {"(?x)a+\\ +", "aa  ", {"aa  "}},
        {"(*CR)(?x)a+#c\n+b", "aa", {"aa"}},
        {"[\\Q]\\E+]+", "a]+", {"]+"}},
        {"(a)\\g{1}+", "aaa", {"aaa", "a"}},
        {"a\\c++", "akk", {"akk"}},
        {"(?C\"a++\")b", "b", {"b"}},
        {"(*MARK:a++)b", "b", {"b"}},
    };
    for(const Case& c : cases) {
        for(const std::string& text : {std::string(c.text), std::string(LongTextBytes, '-') + c.text}) {
            SCOPED_TRACE(std::string(c.pattern) + ", " + std::to_string(text.size()) + " bytes");
            const Entries found = stdext::regexMatch(text, c.pattern);
            ASSERT_FALSE(found.empty());
            EXPECT_EQ(found.front(), c.first);
        }
    }
}

// Scripts' searches and the engine's may run on two threads at once, each with its own matcher.
TEST(RegexMatch, TwoThreadsSearchLongTextsAtOnce)
{
    std::vector<Repeated> texts;
    for(const RepeatCase& c : repeatCases())
        texts.push_back(repeated(c, LongTextBytes));
    std::vector<std::vector<Entries>> found(2, std::vector<Entries>(texts.size()));
    const auto searchAll = [&](std::vector<Entries>& into) {
        for(std::size_t i = 0; i < texts.size(); ++i)
            into[i] = stdext::regexMatch(texts[i].text, repeatCases()[i].pattern);
    };
    std::thread other(searchAll, std::ref(found[1]));
    searchAll(found[0]);
    other.join();
    for(std::size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(repeatCases()[i].pattern);
        expectEntries(found[0][i], texts[i].expected);
        expectEntries(found[1][i], texts[i].expected);
    }
}

} // namespace
