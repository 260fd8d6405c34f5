/*
 * Feeds short style sheets as strings to the parser and compares the rules that come back with
 * expected ones; no HTML tree takes part. A rule is judged by its selector texts, state
 * conditions, declarations and order. Its selectors and stateConditions run in parallel, so one
 * index in both speaks of the same selector. Broken input is tested next to valid input and has a
 * defined result too: a shorter list or an emptier rule.
 */
#include <gtest/gtest.h>

#include "ui/html/cssparser.h"

namespace {

using namespace css;

// Pairs compare and print without any help from StateCondition, so a whole list can be checked at
// once, order and duplicates included.
std::vector<std::pair<std::string, bool>> conditionsOf(const std::vector<StateCondition>& conditions)
{
    std::vector<std::pair<std::string, bool>> out;
    for(const StateCondition& condition : conditions)
        out.emplace_back(condition.state, condition.negated);
    return out;
}

TEST(CssParser, SheetsWithoutRules)
{
    for(const char* text : {"", "  \n\t", "/* only */ /* comments */", "a { color: red } /* open", "p", "@import 'x';",
                            "@charset", ",, , { color: red }"}) {
        const StyleSheet sheet = parse(text);
        // Only the text with a complete block before its open comment holds a rule. A block whose
        // selector list is nothing but commas gives none, and neither does a text without a block,
        // such as "p".
        const size_t expected = std::string_view(text).starts_with("a {") ? 1u : 0u;
        EXPECT_EQ(sheet.rules.size(), expected) << text;
    }
}

TEST(CssParser, AtRuleBodiesTakeTheirPlaceAndContinueTheOrder)
{
    // Rules inside an at-rule are numbered along with those around it: a 0, b 1, c 2, d 3. The
    // @font-face body holds a bare declaration, so it adds no rule and uses up no number. The
    // keyframe steps are read like ordinary selectors and get 4 and 5.
    const StyleSheet sheet = parse("a{} @media screen { b{} c{} } @font-face { src: x } d{} @keyframes k { from{} to{} }");
    std::vector<std::string> selectors;
    for(size_t i = 0; i < sheet.rules.size(); ++i) {
        EXPECT_EQ(sheet.rules[i].order, int(i));
        selectors.push_back(sheet.rules[i].selectors.front());
    }
    EXPECT_EQ(selectors, (std::vector<std::string>{"a", "b", "c", "d", "from", "to"}));
}

TEST(CssParser, UnclosedBlocksAndCommentsRunToTheEnd)
{
    // The only closing brace ends the nested block, so the block of a runs to the end of the text
    // and still counts as a rule.
    const StyleSheet open = parse("a { color: red; b { x: y }");
    ASSERT_EQ(open.rules.size(), 1u);
    EXPECT_EQ(open.rules[0].declarations.size(), 1u); // the nested block is no declaration

    // The open comment swallows the rest, the rule of b included. The declaration keeps its name
    // and ends up with an empty value.
    const StyleSheet comment = parse("a { color: /* red; } b { x: y }");
    ASSERT_EQ(comment.rules.size(), 1u);
    ASSERT_EQ(comment.rules[0].declarations.size(), 1u);
    EXPECT_EQ(comment.rules[0].declarations[0].value, "");

    EXPECT_EQ(parse("a{} @media (x) b{}").rules.size(), 1u); // "@media (x) b{}" is one at-rule
    EXPECT_EQ(parse("a{} @media only").rules.size(), 1u);
}

TEST(CssParser, SelectorBaseTextsAndStateConditions)
{
    struct Case
    {
        std::string selector;
        std::string base;
        std::vector<std::pair<std::string, bool>> conditions;
    };
    // State pseudo-classes leave the text and become conditions; structural ones such as
    // :first-child stay, in lower case. ::before, :visited, :lang(en) and :node-all vanish without
    // a condition. A :not() or :is() emptied this way goes as well, and a selector with nothing
    // left becomes "*". Colons and brackets inside a quoted attribute value are plain text.
    const std::vector<Case> cases = {
        {"a:hover", "a", {{"hover", false}}},
        {":not(:disabled)", "*", {{"disabled", true}}},
        {"button:HOVER:focus", "button", {{"hover", false}, {"focus", false}}},
        {"li:FIRST-CHILD::before", "li:first-child", {}},
        {"li:nth-child(2n + 1):visited", "li:nth-child(2n + 1)", {}},
        {"p:not(.x:hover)", "p:not(.x)", {{"hover", true}}},
        {"p:is(:checked, .y)", "p:is(.y)", {{"checked", false}}},
        {"p:not(:is(:not(:pressed)))", "p", {{"pressed", true}}},
        {"p:where(*)", "p", {}},
        {"div:node-all", "div", {}},
        {"a[title=':hover']", "a[title=':hover']", {}},
        {"a[x='[']:active", "a[x='[']", {{"active", false}}},
        {"input:lang(en):enabled", "input", {{"enabled", false}}},
        {":root > :empty", ":root > :empty", {}},
        {"a:hover:hover", "a", {{"hover", false}, {"hover", false}}},
    };
    for(const Case& c : cases) {
        const StyleSheet sheet = parse(c.selector + " { }");
        ASSERT_EQ(sheet.rules.size(), 1u) << c.selector;
        const Rule& rule = sheet.rules[0];
        ASSERT_EQ(rule.selectors.size(), 1u) << c.selector;
        EXPECT_EQ(rule.selectors[0], c.base) << c.selector;
        EXPECT_EQ(conditionsOf(rule.stateConditions[0]), c.conditions) << c.selector;
        EXPECT_TRUE(rule.declarations.empty());
    }
}

TEST(CssParser, SelectorListsSplitOnlyAtTopLevelCommas)
{
    // The list has six pieces, but the last two are blank and are dropped, which leaves four.
    const StyleSheet sheet = parse("a:hover, :not(:disabled) , [x='a,b'], :is(b, c),, {}");
    ASSERT_EQ(sheet.rules.size(), 1u);
    const Rule& rule = sheet.rules[0];
    EXPECT_EQ(rule.selectors, (std::vector<std::string>{"a", "*", "[x='a,b']", ":is(b,c)"}));
    // A selector without states has an empty entry instead of a missing one; otherwise later
    // indexes would point at the wrong selector.
    ASSERT_EQ(rule.stateConditions.size(), 4u);
    EXPECT_EQ(conditionsOf(rule.stateConditions[0]), (std::vector<std::pair<std::string, bool>>{{"hover", false}}));
    EXPECT_EQ(conditionsOf(rule.stateConditions[1]), (std::vector<std::pair<std::string, bool>>{{"disabled", true}}));
    EXPECT_TRUE(rule.stateConditions[2].empty());
}

TEST(CssParser, Declarations)
{
    struct Case
    {
        std::string body;
        std::vector<std::tuple<std::string, std::string, bool>> declarations;
    };
    // Names are lower-cased and lose a leading "--", values keep their case. That is why "--: x"
    // is kept with an empty name while ": x" is dropped. !important counts in either case, but
    // only written in one piece. A semicolon inside quotes or parentheses does not end a value.
    const std::vector<Case> cases = {
        {"color: red !IMPORTANT", {{"color", "red", true}}},
        {"COLOR : Red", {{"color", "Red", false}}},
        {"color: red ! important", {{"color", "red ! important", false}}},
        {"content: 'a;b'; x: y", {{"content", "'a;b'", false}, {"x", "y", false}}},
        {"background: url(a;b) ; top: 1px", {{"background", "url(a;b)", false}, {"top", "1px", false}}},
        {"--color: blue; --: x", {{"color", "blue", false}, {"", "x", false}}},
        {"empty:; broken; : x; y: z", {{"empty", "", false}, {"y", "z", false}}},
        {"a { b: c } d: e", {}}, // a brace ends the name: dropped to the next ";"
        {"escaped: 'it\\'s;'; n: 1", {{"escaped", "'it\\'s;'", false}, {"n", "1", false}}},
    };
    for(const Case& c : cases) {
        std::vector<std::tuple<std::string, std::string, bool>> got;
        for(const Declaration& d : parseDeclarations(c.body))
            got.emplace_back(d.property, d.value, d.important);
        EXPECT_EQ(got, c.declarations) << c.body;
    }
}

TEST(CssParser, InlineStyleKeepsNamesAndImportant)
{
    // Unlike parseDeclarations, this leaves the case of names, the leading dashes and !important
    // as written. It merges into the given map: "kept" survives and the later width replaces 1px
    // with 2px. Only the first colon splits, so the one in the url stays in the value; an entry
    // without a colon or without a value adds nothing.
    std::map<std::string, std::string> properties{{"kept", "1"}};
    parseInlineStyle("Color: Red !important;; background: url(http://x/y); nocolon; width: 1px; width : 2px ; --v: a; e:",
                     properties);
    const std::map<std::string, std::string> expected{{"kept", "1"},
                                                      {"Color", "Red !important"},
                                                      {"background", "url(http://x/y)"},
                                                      {"width", "2px"},
                                                      {"--v", "a"}};
    EXPECT_EQ(properties, expected);
}

TEST(CssParser, DeepNestingStaysBounded)
{
    // Nesting beyond MaxAtRuleDepth is given up, so the rule at the bottom is lost rather than
    // reached.
    std::string media;
    for(int i = 0; i < 20000; ++i)
        media += "@media{";
    media += "a{}";
    EXPECT_TRUE(parse(media).rules.empty()); // deeper than any sheet nests

    std::string shallow;
    // The limit itself is still allowed: a change that makes the bound exclusive fails here.
    for(int i = 0; i < MaxAtRuleDepth; ++i)
        shallow += "@media{";
    EXPECT_EQ(parse(shallow + "a{}").rules.size(), 1u);

    // None of the parentheses is closed. Only the surviving rule and its base text are checked,
    // not whether :hover became a condition.
    std::string nots = "a";
    for(int i = 0; i < 20000; ++i)
        nots += ":not(";
    nots += ":hover";
    const StyleSheet sheet = parse(nots + "{}");
    ASSERT_EQ(sheet.rules.size(), 1u);
    EXPECT_EQ(sheet.rules[0].selectors[0], "a");
}

} // namespace
