/*
 * Checks how selector texts turn into data, without a tree to match them against. A complex
 * selector is cut into compounds stored from right to left, so index 0 is the compound for the
 * matched element itself, and each one carries the combinator on its left. Single compounds, the
 * cache of parsed selectors and the nth formulas are then tested on their own. Malformed texts
 * have fixed results as well, which the tables pin down.
 */
#include <gtest/gtest.h>

#include "ui/html/cssselector.h"

namespace {

using namespace css;

TEST(CssSelector, CompoundsRunRightToLeftWithTheirCombinators)
{
    // c carries the "~" and b the ">" written before it. Nothing stands before a, and it gets
    // Descendant, so that value alone does not prove that another compound follows.
    const ComplexSelector chain = parseComplexSelector("a > b ~ c");
    ASSERT_EQ(chain.size(), 3u);
    EXPECT_EQ(chain[0].tag, "c");
    EXPECT_EQ(chain[0].combinator, Combinator::SubsequentSibling);
    EXPECT_EQ(chain[1].tag, "b");
    EXPECT_EQ(chain[1].combinator, Combinator::Child);
    EXPECT_EQ(chain[2].tag, "a");
    EXPECT_EQ(chain[2].combinator, Combinator::Descendant);

    const ComplexSelector plus = parseComplexSelector("ul li+li");
    ASSERT_EQ(plus.size(), 3u);
    EXPECT_EQ(plus[0].combinator, Combinator::NextSibling);
    EXPECT_EQ(plus[1].combinator, Combinator::Descendant);

    EXPECT_TRUE(parseComplexSelector("").empty());
    EXPECT_TRUE(parseComplexSelector(" \t\n").empty());
    EXPECT_EQ(parseComplexSelector("a > > b")[0].combinator, Combinator::Child);   // the second counts
    EXPECT_EQ(parseComplexSelector("a b >").size(), 2u);                           // a trailing one is dropped
    EXPECT_EQ(parseComplexSelector("> a")[0].combinator, Combinator::Child);       // a leading one stays
    EXPECT_EQ(parseComplexSelector("li:nth-child(2n + 1)").size(), 1u);            // no split inside ()
    EXPECT_EQ(parseComplexSelector("a[title='x y']").size(), 1u);                  // nor inside []
}

TEST(CssSelector, CompoundParts)
{
    // Only the tag is lower-cased; the id and the classes keep their case. A pseudo-class is
    // stored without its colon, with its argument as unparsed text.
    const Selector s = parseSelector("DIV#Main.a.B[data-x][title='x y' i]:hover:nth-child(2n+1)");
    EXPECT_EQ(s.tag, "div");
    EXPECT_EQ(s.id, "Main");
    EXPECT_EQ(s.classes, (std::vector<std::string>{"a", "B"}));
    ASSERT_EQ(s.attributes.size(), 2u);
    EXPECT_EQ(s.attributes[0].name, "data-x");
    EXPECT_EQ(s.attributes[0].op, AttributeOperator::Exists);
    EXPECT_EQ(s.attributes[1].op, AttributeOperator::Equals);
    EXPECT_EQ(s.attributes[1].value, "x y");
    EXPECT_EQ(s.pseudoClasses, (std::vector<std::string>{"hover", "nth-child(2n+1)"}));

    const Selector star = parseSelector("*");
    EXPECT_TRUE(star.tag.empty() && star.id.empty() && star.classes.empty() && star.pseudoClasses.empty());
    EXPECT_TRUE(parseSelector("p.").classes.empty());
    EXPECT_EQ(parseSelector("#a#b").id, "b");
    // Each colon starts a new pseudo-class, so the double colon leaves an empty name ahead of
    // "before".
    EXPECT_EQ(parseSelector("p::before").pseudoClasses, (std::vector<std::string>{"", "before"}));
    EXPECT_EQ(parseSelector(":not(a:hover)").pseudoClasses, (std::vector<std::string>{"not(a:hover)"}));

    // Quotes and outer spaces are not part of the value. An i after a quoted value stays out of
    // it, as in the compound above, but without quotes it belongs to the value: "[a=v i]" gives "v
    // i". The unknown operator "==" falls back to Exists, with the value still read.
    const struct { const char* text; AttributeOperator op; const char* value; } attributes[] = {
        {"[A=v]", AttributeOperator::Equals, "v"},       {"[a~=v]", AttributeOperator::Includes, "v"},
        {"[a^=\"v\"]", AttributeOperator::Prefix, "v"},  {"[a$=v ]", AttributeOperator::Suffix, "v"},
        {"[a*='v']", AttributeOperator::Substring, "v"}, {"[a|=v]", AttributeOperator::DashMatch, "v"},
        {"[a==v]", AttributeOperator::Exists, "v"},     {"[a=v i]", AttributeOperator::Equals, "v i"},
    };
    for(const auto& c : attributes) {
        const Selector parsed = parseSelector(c.text);
        ASSERT_EQ(parsed.attributes.size(), 1u) << c.text;
        EXPECT_EQ(parsed.attributes[0].name, "a") << c.text;
        EXPECT_EQ(parsed.attributes[0].op, c.op) << c.text;
        EXPECT_EQ(parsed.attributes[0].value, c.value) << c.text;
    }
}

TEST(CssSelector, TheCacheHandsOutOneEntryPerTextAndStaysBounded)
{
    // The key is the text exactly as given, so "ul>li" gets an entry of its own although it parses
    // to the same chain.
    const ComplexSelectorPtr first = getCachedSelector("ul > li");
    EXPECT_EQ(getCachedSelector("ul > li"), first);
    EXPECT_NE(getCachedSelector("ul>li"), first);
    // Twice as many different texts as the cache may hold. The test fixes only the bound, not
    // which entries remain.
    for(size_t i = 0; i < MaxCachedSelectors * 2; ++i)
        getCachedSelector("#row" + std::to_string(i));
    EXPECT_LE(cachedSelectorCount(), MaxCachedSelectors);
    EXPECT_EQ(first->front().tag, "li"); // still valid for whoever holds it
}

TEST(CssSelector, NthFormulas)
{
    // Each row lists the positions from 1 to 10 that match, with n counting up from 0. "-n+3"
    // gives 3, 2 and 1 before it drops below the first position; "+n-8" reaches 1 at n = 9 and
    // then takes every later one. With a step of zero, "0n+2" is plain equality. Two signs in a
    // row or an unknown word match nothing, and neither does 2147483648, which is one more than a
    // 32-bit int holds.
    const struct { const char* formula; std::vector<int> matching; } cases[] = {
        {"odd", {1, 3, 5, 7, 9}},   {" EVEN ", {2, 4, 6, 8, 10}}, {"n", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"-n+3", {1, 2, 3}},        {"0n+2", {2}},                {"2n+1", {1, 3, 5, 7, 9}},
        {"3n", {3, 6, 9}},          {"+n-8", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}, {"4", {4}},
        {"foo", {}},                {"xn+1", {}},                 {"2n+", {}},
        {"2 n + 1", {1, 3, 5, 7, 9}}, {"odd of .a", {}},          {"2n+0 of p", {2, 4, 6, 8, 10}}, {"2n of p", {}},
        {"2147483648", {}},         {"2147483647n+2147483647", {}},
        {"2n+-1", {}},              {"+-3", {}},                  {"--3n", {}}, {"-+2", {}},
    };
    for(const auto& c : cases) {
        std::vector<int> matching;
        for(int position = 1; position <= 10; ++position)
            if(matchesNth(position, c.formula))
                matching.push_back(position);
        EXPECT_EQ(matching, c.matching) << c.formula;
    }
}

} // namespace
