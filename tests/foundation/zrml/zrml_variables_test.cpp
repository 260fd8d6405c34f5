/*
 * Checks how definitions written as "&name: value" replace values written as "$name" while a
 * document is parsed. Most cases parse a text, walk to one node and compare its raw value, and the
 * failing ones also compare the logged messages in order. A failed reference does not stop the
 * parse: the value stays as written. The last test passes the table of one document on to the
 * next.
 */
#include <gtest/gtest.h>

#include "foundation/log/logger.h"
#include "foundation/text/stringutils.h"
#include "foundation/zrml/zrmldocument.h"
#include "support/logsince.h"

namespace {

ZRMLDocumentPtr parse(const std::string& text, const ZRMLVariables& inherited = {})
{
    return ZRMLDocument::parseText(text, "/v.zrml", inherited);
}

// The definitions of a node are gathered before its other children are resolved, which is why "x:
// $v" may stand above "&v: 1". A name is looked up from the using node outwards, and the nearest
// definition wins.
TEST(ZRMLVariablesTest, ReferencesResolve)
{
    struct Case
    {
        const char* name;
        const char* text;
        const char* path; // "a/b" looks up b under a
        const char* value;
    };
    // In the case of the nearest definition, "&a: $b" is read before any "b" exists and stays
    // "$b". It is followed only at x, where the inner "b" is nearer, so the result is "in" and not
    // "out".
    const Case cases[] = {
        {"with and without the ampersand", "&base: 10\nx: $base\ny: $&base\n", "x", "10"},
        {"with the ampersand", "&base: 10\nx: $base\ny: $&base\n", "y", "10"},
        {"definition quotes are stripped", "&q: 'a b'\nx: $q\n", "x", "a b"},
        {"a chain of definitions", "&a: $b\n&b: $c\n&c: end\nx: $a\n", "x", "end"},
        {"visible to children written before it", "p:\n  x: $v\n  &v: 1\n", "p/x", "1"},
        {"visible to grandchildren", "&v: 2\np:\n  q:\n    x: $v\n", "p/q/x", "2"},
        {"an inner definition hides an outer one", "&v: out\np:\n  &v: in\n  x: $v\ny: $v\n", "p/x", "in"},
        {"inner definitions do not leak upwards", "&v: out\np:\n  &v: in\ny: $v\n", "y", "out"},
        {"a dollar inside a text is no reference", "&v: 1\nx: cost $v\n", "x", "cost $v"},
        {"a lone dollar is text", "x: $\n", "x", "$"},
        {"a reference inside a list", "&v: 3\nl:\n  - $v\n", "l/0", "3"},
        {"definitions of every enclosing level", "&a: 1\np:\n  &b: 2\n  q:\n    &c: 3\n    x: $a\n    y: $b\n    z: $c\n",
         "p/q/y", "2"},
        {"an outer level seen through an inner one", "&a: 1\np:\n  &b: 2\n  q:\n    &c: 3\n    x: $a\n", "p/q/x", "1"},
        {"a chain ends at the nearest definition", "&a: $b\n&b: out\np:\n  &b: in\n  x: $a\n", "p/x", "in"},
        {"a later definition sees an earlier one of its node", "p:\n  &a: 1\n  &b: $a\n  x: $b\n", "p/x", "1"},
    };
    for(const Case& c : cases) {
        const auto document = parse(c.text);
        ZRMLNodePtr node = document;
        // The step "0" is taken as an index, any other step as a tag.
        for(const std::string& step : stdext::split(c.path, "/"))
            node = step == "0" ? node->atIndex(0) : node->at(step);
        EXPECT_EQ(node->rawValue(), c.value) << c.name;
    }
}

// A definition is resolved when it is read, so a forward reference is logged as undefined even if
// a later line supplies it. In the second case "b" is reported once for "&a: $b" and once when
// "&b: $a" leads through "a" back to "b"; only x, with both present, finds the circle.
TEST(ZRMLVariablesTest, ProblemsAreLoggedAndValuesStayAsWritten)
{
    struct Case
    {
        const char* text;
        const char* value; // of x
        // Compared as a whole and in order. For a circle the name is the first one met twice: in
        // the long case x goes a, b, c, d, e and back to c, so "c" is reported although the walk
        // began at "a".
        std::vector<std::string> logged;
    };
    const Case cases[] = {
        {"x: $missing\n", "$missing", {"Undefined ZRML variable: missing"}},
        {"&a: $b\n&b: $a\nx: $a\n", "$a",
         {"Undefined ZRML variable: b", "Undefined ZRML variable: b", "Circular ZRML variable reference: a"}},
        {"&a: $b\n&b: $c\n&c: $d\n&d: $e\n&e: $c\nx: $a\n", "$a",
         {"Undefined ZRML variable: b", "Undefined ZRML variable: c", "Undefined ZRML variable: d",
          "Undefined ZRML variable: e", "Undefined ZRML variable: e", "Circular ZRML variable reference: c"}},
        {"&a: $a\nx: $a\n", "$a", {"Undefined ZRML variable: a", "Circular ZRML variable reference: a"}},
        {"&: 1\nx: $&\n", "$&", {"Malformed ZRML variable: &", "Undefined ZRML variable: "}},
        {"p:\n  &v: 1\nx: $v\n", "$v", {"Undefined ZRML variable: v"}},
        {"p:\n  &v: 1\nq:\n  &w: 2\nx: $v\n", "$v", {"Undefined ZRML variable: v"}},
    };
    for(const Case& c : cases) {
        ZRMLDocumentPtr document;
        const auto logged = loggedDuring([&] { document = parse(c.text); });
        EXPECT_EQ(document->at("x")->rawValue(), c.value) << c.text;
        EXPECT_EQ(logged, c.logged) << c.text;
    }
}

// Tables whose text may not pass a few bytes, so that a definition too long for a table is cheap.
class ZRMLVariablesLimitTest : public testing::Test
{
protected:
    static constexpr std::size_t Limit = 64;
    // The limit is static and holds for all tables, so TearDown has to put the normal one back, or
    // later tests would run with 64 bytes.
    void SetUp() override { ZRMLVariables::limitTextBytes(Limit); }
    void TearDown() override { ZRMLVariables::limitTextBytes(ZRMLVariables::MaxTextBytes); }
};

TEST_F(ZRMLVariablesLimitTest, ADefinitionThatDoesNotFitIsLoggedAndLeftAsWritten)
{
    // This value alone fills the limit and leaves no room for a name.
    const std::string big(Limit, 'b');
    const std::string half(Limit / 2, 'h');
    struct Case
    {
        // Owns its text, since these cases are joined at run time; a plain pointer would outlive
        // the temporary string.
        std::string text;
        const char* path; // "p/x" looks up x under p
        std::string value;
        std::vector<std::string> logged;
    };
    // A refused definition leaves an earlier one in force: "& a" names the same variable as "&a",
    // and x still gets "1". In the last two cases "$long" is resolved before "copy" is stored, so
    // the values alone would need 32 + 32 = 64 bytes.
    const Case cases[] = {
        {"&big: " + big + "\nx: $big\n", "x", "$big",
         {"Oversized ZRML variable: big", "Undefined ZRML variable: big"}},
        {"p:\n  &big: " + big + "\n  x: $big\n", "p/x", "$big",
         {"Oversized ZRML variable: big", "Undefined ZRML variable: big"}},
        {"&a: 1\n&big: " + big + "\nx: $a\n", "x", "1", {"Oversized ZRML variable: big"}},
        {"&a: 1\n& a: " + big + "\nx: $a\n", "x", "1", {"Oversized ZRML variable: a"}},
        // Each fits alone; the second, as long as the first once its reference is resolved, not.
        {"&long: " + half + "\n&copy: $long\nx: $copy\n", "x", "$copy",
         {"Oversized ZRML variable: copy", "Undefined ZRML variable: copy"}},
        {"&long: " + half + "\n&copy: $long\nx: $long\n", "x", half, {"Oversized ZRML variable: copy"}},
    };
    for(const Case& c : cases) {
        ZRMLDocumentPtr document;
        const auto logged = loggedDuring([&] { document = parse(c.text); });
        // A definition that does not fit must not cost the document, and the walk below needs one.
        ASSERT_TRUE(document) << c.text;
        ZRMLNodePtr node = document;
        for(const std::string& step : stdext::split(c.path, "/"))
            node = node->at(step);
        EXPECT_EQ(node->rawValue(), c.value) << c.text;
        EXPECT_EQ(logged, c.logged) << c.text;
    }
}

TEST(ZRMLVariablesTest, TopLevelDefinitionsAreKeptAndInheritedOnesUsed)
{
    const auto first = parse("&color: red\n&later: $undefined\np:\n  &inner: 1\n");
    // Only "color" counts: "later" could not be resolved and "inner" belongs to a deeper node.
    EXPECT_EQ(first->variables().size(), 1u);
    EXPECT_EQ(first->variables().find("color"), "red");
    // The definition stays in the tree as an ordinary node, with the ampersand in its tag.
    EXPECT_TRUE(first->at("&color")->isUnique());

    const auto second = parse("x: $color\n&own: $color\n", first->variables());
    EXPECT_EQ(second->at("x")->rawValue(), "red");
    // Stored resolved, so this table can be passed on without the one it inherited from. The
    // inherited "color" itself is not passed on.
    EXPECT_EQ(second->variables().find("own"), "red");
    EXPECT_FALSE(second->variables().contains("color"));

    // The space makes the two tags differ, so the second node does not replace the first in the
    // tree, yet both define "v".
    const auto logged = loggedDuring([] { parse("&v: 1\n& v: 2\nx: $v\n"); });
    EXPECT_EQ(logged, std::vector<std::string>{"Overriding global ZRML variable: v"});
}

} // namespace
