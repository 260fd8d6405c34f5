/*
 * Checks ZRMLVariables as a plain table of names and values, without a parser. The table holds its
 * text itself and hands out views of it, so most tests aim at moments when that text grows, is
 * rewritten, is refused for its size or changes owner. After each of these, lookups must still
 * find the right values.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "foundation/zrml/zrmlvariabletable.h"

namespace {

// Copies the pairs into a sorted map, so comparisons do not depend on the order in which forEach
// visits them, and the result stays valid when the table changes.
std::map<std::string, std::string> contentsOf(const ZRMLVariables& variables)
{
    std::map<std::string, std::string> contents;
    variables.forEach([&](std::string_view name, std::string_view value) { contents.emplace(name, value); });
    return contents;
}

TEST(ZRMLVariableTableTest, NamesKeepTheirLastValue)
{
    ZRMLVariables variables;
    EXPECT_TRUE(variables.empty());
    EXPECT_EQ(variables.find("a"), std::nullopt);
    variables.set("a", "1");
    // Empty names and empty values are ordinary entries; find tells an empty value from a missing
    // name by returning nullopt for the latter.
    variables.set("b", "");
    variables.set("", "empty name");
    variables.set("a", "2");
    EXPECT_EQ(variables.size(), 3u);
    EXPECT_EQ(variables.find("a"), "2");
    EXPECT_EQ(variables.find("b"), "");
    EXPECT_EQ(variables.find(""), "empty name");
    EXPECT_FALSE(variables.contains("c"));
    EXPECT_EQ(contentsOf(variables), (std::map<std::string, std::string>{{"", "empty name"}, {"a", "2"}, {"b", ""}}));
    variables.clear();
    EXPECT_TRUE(variables.empty());
    EXPECT_FALSE(variables.contains("a"));
}

TEST(ZRMLVariableTableTest, ANameOrValueTakenFromTheTableItselfIsCopiedBeforeItGrows)
{
    ZRMLVariables variables;
    variables.set("first", "value of first");
    for(int i = 0; i < 1000; ++i) {
        // Fetched anew in each round, because the set below may move the text this view points
        // into.
        const std::string_view value = *variables.find("first");
        variables.set(fmt::format("copy{}", i), value);
    }
    const std::string_view name = *variables.find("first"); // a view of a value used as a name
    // Here the name is the view into the table, so set has to copy it before it makes room for the
    // new pair.
    variables.set(name, "named by a value");
    EXPECT_EQ(variables.find("copy999"), "value of first");
    EXPECT_EQ(variables.find("value of first"), "named by a value");
}

TEST(ZRMLVariableTableTest, ValuesSetAgainAndAgainStayFoundAsTheTextIsWrittenAnew)
{
    ZRMLVariables variables;
    variables.set("kept", "k");
    // The values written add up to 488890 bytes, while the text in use at the end is 18 bytes with
    // names. If replaced values are dropped by rewriting the text, "kept" has to move along and
    // still be found.
    for(int i = 0; i < 100000; ++i)
        variables.set("changing", std::to_string(i));
    EXPECT_EQ(variables.find("changing"), "99999");
    EXPECT_EQ(variables.find("kept"), "k");
    EXPECT_EQ(variables.size(), 2u);
    ZRMLVariables copy = variables;
    EXPECT_EQ(contentsOf(copy), contentsOf(variables));
}

// A set that returns false must have changed nothing, and fits must give the same answer
// beforehand. A known name with a long value is the delicate case: its old value may not be lost
// before the new one is known to fit.
TEST(ZRMLVariableTableTest, APairThatDoesNotFitLeavesTheTableAsItWas)
{
    constexpr std::size_t Limit = 64;
    ZRMLVariables::limitTextBytes(Limit);
    ZRMLVariables variables;
    EXPECT_TRUE(variables.set("a", "1"));
    const std::string big(Limit, 'b');
    struct Case
    {
        const char* what;
        std::string name;
        std::string value;
    };
    const Case cases[] = {
        {"a new name with a long value", "big", big},
        {"a long new name", big, "1"},
        {"a known name with a long value", "a", big},
    };
    for(const Case& c : cases) {
        EXPECT_FALSE(variables.fits(c.name, c.value)) << c.what;
        EXPECT_FALSE(variables.set(c.name, c.value)) << c.what;
        EXPECT_EQ(contentsOf(variables), (std::map<std::string, std::string>{{"a", "1"}})) << c.what;
    }
    EXPECT_TRUE(variables.fits("a", "1")); // the value it holds already
    EXPECT_TRUE(variables.set("b", "2"));
    // There is no fixture here to restore the shared limit. The checks above are all EXPECTs,
    // which do not leave the test, so a failed one cannot skip this line.
    ZRMLVariables::limitTextBytes(ZRMLVariables::MaxTextBytes);
    // The same table now takes the pair, so the limit is read at each set and not fixed when the
    // table is created.
    EXPECT_TRUE(variables.set("big", big));
    EXPECT_EQ(variables.find("big"), big);
}

TEST(ZRMLVariableTableTest, CopiesAndMovesAreTablesOfTheirOwn)
{
    ZRMLVariables original;
    for(int i = 0; i < 100; ++i)
        original.set(fmt::format("v{}", i), fmt::format("{}", i));

    ZRMLVariables copy = original;
    // Changes a name both tables hold; a shared text would show the new value in the original too.
    copy.set("v1", "changed");
    EXPECT_EQ(original.find("v1"), "1");
    EXPECT_EQ(copy.find("v1"), "changed");

    ZRMLVariables moved = std::move(copy);
    EXPECT_EQ(moved.find("v99"), "99");
    moved.set("v100", "100"); // finds and hashes through the text it took over
    EXPECT_EQ(moved.find("v100"), "100");
    // The moved-from table is empty and usable.
    EXPECT_TRUE(copy.empty()); // NOLINT(bugprone-use-after-move)
    copy.set("again", "yes");
    EXPECT_EQ(copy.find("again"), "yes");

    ZRMLVariables assigned;
    assigned.set("old", "x");
    assigned = std::move(moved);
    EXPECT_FALSE(assigned.contains("old"));
    // The 100 copied names plus "v100"; "old" went with the previous content.
    EXPECT_EQ(assigned.size(), 101u);
    assigned = original;
    EXPECT_EQ(contentsOf(assigned), contentsOf(original));
    // Assigning a table to itself must not clear it before reading from it.
    assigned = assigned;
    EXPECT_EQ(assigned.size(), 100u);
}

} // namespace
