/*
 * Feeds small texts to ZRMLDocument and compares the resulting tree or error message as one
 * string. Good input is rendered by dump, bad input is reduced to the exception's text, and
 * values, sources and list sizes are looked up on the document where the dump would not show them.
 * The cases cover line syntax, replacement among siblings, block values, indentation errors,
 * source positions and the depth limit.
 */
#include <sstream>

#include <gtest/gtest.h>

#include "foundation/zrml/zrmldocument.h"
#include "zrml_dump.h"

namespace {

// The parsed document is a temporary that lives until the end of the full expression, long enough
// for dump to build its own string.
std::string parsedDump(const std::string& text)
{
    return dump(*ZRMLDocument::parseText(text, "/t.zrml"));
}

// Text that parses without an exception yields "no error", so a rule that stops being enforced
// shows up as a plain mismatch of messages.
std::string parseError(const std::string& text)
{
    try {
        ZRMLDocument::parseText(text, "/t.zrml");
    } catch(const ZRMLException& e) {
        return e.what();
    }
    return "no error";
}

// One rule of the line syntax per case. A list item takes everything after its dash, so "- b: c"
// is one item with the value "b: c" and not a tag. In "[a,,b, ,c]" the zero-length piece is
// skipped, while the blank one becomes an empty item, which makes four.
TEST(ZRMLParserTest, ParsingRules)
{
    struct Case
    {
        const char* name;
        const char* text;
        // One line per node, two spaces per level: the tag, then ! if it is unique, then = and the
        // raw value, or ~ for a null. A list item has no tag, so it begins with =, and an empty
        // item is a line of indentation alone.
        const char* tree;
    };
    const Case cases[] = {
        {"separator with and without a space", "a: 1\nb:2\n", "a!=1\nb!=2\n"},
        {"the first colon splits", "time: 12:30\n", "time!=12:30\n"},
        {"tag alone is not unique, tag and colon is", "x\ny:\n", "x\ny!\n"},
        {"plain duplicates stay, unique ones replace", "i\ni\nu: 1\nu: 2\n", "i\ni\nu!=2\n"},
        {"list items, also with colons", "l:\n  - a\n  - b: c\n  -\n", "l!\n  =a\n  =b: c\n  \n"},
        {"a tag cannot begin with a minus", "-tag: v\n", "=tag: v\n"},
        {"inline list trims its items", "l: [ a , b,c ]\n", "l!\n  =a\n  =b\n  =c\n"},
        {"inline list: empty pieces vanish, blank ones stay", "l: [a,,b, ,c]\n", "l!\n  =a\n  =b\n  \n  =c\n"},
        {"empty brackets give no items", "l: []\n", "l!\n"},
        {"a null", "n: ~\n- ~\n", "n!~\n~\n"},
        {"comments and blank lines", "// c\n# c\n\n   \na: 1\n  # nested comment\n", "a!=1\n"},
        {"address with a final colon keeps inner colons", "https://host:8080/x:\n  k: v\n",
         "https://host:8080/x!\n  k!=v\n"},
        {"address value after colon and space", "http://h:80/p: value: 2\n", "http://h:80/p!=value: 2\n"},
        {"address value after colon and tab", "http://h:80/p:\tv\n", "http://h:80/p!=v\n"},
        {"address without a separator", "http://h:80/p\n", "http://h:80/p\n"},
        {"nesting and going back several levels", "a:\n  b:\n    c: 1\nd: 2\n", "a!\n  b!\n    c!=1\nd!=2\n"},
        {"quotes are kept as written", "q: \"x y\"\ns: 'z'\n", "q!=\"x y\"\ns!='z'\n"},
        {"values are trimmed, carriage returns too", "a:   v  \r\nb: w\r\n", "a!=v\nb!=w\n"},
        {"only blank lines and comments", "\n\n// x\n", ""},
        {"no final line break", "a: 1", "a!=1\n"},
        {"a later unique node replaces the earlier and its children", "s:\n  a: 1\ns:\n  b: 2\n", "s!\n  b!=2\n"},
        {"an inline list merges with an earlier list", "l:\n  - a\nl: [b]\n", "l!\n  =a\n  =b\n"},
    };
    for(const Case& c : cases)
        EXPECT_EQ(parsedDump(c.text), c.tree) << c.name;
}

// Which earlier sibling a node replaces, where the survivor stands, and that each parent keeps
// its own children apart, also when a deeper level opens and closes in between.
TEST(ZRMLParserTest, SiblingsOfTheSameTag)
{
    struct Case
    {
        const char* name;
        const char* text;
        const char* tree;
    };
    // In "u: 1, u, u, u: 4" each line replaces the one before and the survivor stays unique, so
    // the next line, plain or not, replaces it again. In the last case the list node "s" first
    // takes over the child "x" of its namesake; the "x:" nested below must find that child and
    // replace it in front of "b".
    const Case cases[] = {
        {"a plain node replaces an earlier unique one in place", "u: 1\nx\nu\n", "u!\nx\n"},
        {"a unique node replaces the first plain one and drops the rest", "i\nx\ni\nj\ni: 1\n", "i!=1\nx\nj\n"},
        {"each replacement leaves one unique node", "u: 1\nu\nu\nu: 4\n", "u!=4\n"},
        {"plain nodes after plain nodes stay", "p\nq\np\np\n", "p\nq\np\np\n"},
        {"cousins of the same tag stay apart", "a:\n  k: 1\nb:\n  k: 2\n", "a!\n  k!=1\nb!\n  k!=2\n"},
        {"a parent keeps its tags across a deeper level", "a:\n  k: 1\n  c:\n    k: 3\n  k: 2\n",
         "a!\n  k!=2\n  c!\n    k!=3\n"},
        {"list items never replace", "l:\n  - a\n  - a\n", "l!\n  =a\n  =a\n"},
        {"children after an inline list merged with an earlier namesake replace its children",
         "s\n  x\ns: [b]\n  x:\n", "s\n  x!\n  =b\n"},
    };
    for(const Case& c : cases)
        EXPECT_EQ(parsedDump(c.text), c.tree) << c.name;
}

// With 2000 siblings the late "k7" must still find its namesake and stand eighth, not at the end;
// the expected tree therefore has "again" at i == 7.
TEST(ZRMLParserTest, WideNodesKeepOrderAndReplacements)
{
    std::string text;
    std::string tree;
    for(int i = 0; i < 2000; ++i) {
        text += "k" + std::to_string(i) + ": " + std::to_string(i) + "\n";
        tree += "k" + std::to_string(i) + "!=" + (i == 7 ? std::string("again") : std::to_string(i)) + "\n";
    }
    text += "k7: again\n";
    EXPECT_EQ(parsedDump(text), tree);
}

// After the bar, nothing keeps one final line break, a minus keeps none and a plus keeps all of
// them. Blank lines between two lines of text stay in each mode.
TEST(ZRMLParserTest, BlockValues)
{
    struct Case
    {
        const char* text;
        const char* value;
    };
    // Only the two spaces of the block's own level are removed: "    deeper" keeps two of its
    // four. Inside a block a tab and a carriage return are content, though a tab as indentation is
    // an error elsewhere. A block without lines still gives "\n" in the plain mode.
    const Case cases[] = {
        {"k: |\n  a\n\n  b\nnext: 1\n", "a\n\nb\n"},
        {"k: |-\n  a\n\n  b\nnext: 1\n", "a\n\nb"},
        {"k: |+\n  a\n\n  b\n\n\nnext: 1\n", "a\n\nb\n\n\n"},
        {"k: |\n  a\n\n\n", "a\n"},
        {"k: |+\n  a\n\n", "a\n\n"}, // the final line break starts no extra line
        {"k: |-\n    deeper\n  \ttab\r\n", "  deeper\n\ttab\r"},
        {"k: |\nnext: 1\n", "\n"},
    };
    for(const Case& c : cases) {
        const auto document = ZRMLDocument::parseText(c.text, "/t.zrml");
        EXPECT_EQ(document->at("k")->rawValue(), c.value) << c.text;
    }

    // A block that holds a bracketed text becomes a list, as a one-line value would.
    const auto list = ZRMLDocument::parseText("k: |-\n  [a, b]\n", "/t.zrml");
    EXPECT_EQ(list->at("k")->size(), 2);

    // The line after a block is read as an ordinary line with its own number.
    EXPECT_EQ(parseError("k: |\n  a\n b\n"), "ZRML error in '/t.zrml' at line 3: must indent every 2 spaces");
    const auto after = ZRMLDocument::parseText("k: |\n  a\nnext: 1\n", "/t.zrml");
    EXPECT_EQ(after->at("next")->source(), "/t.zrml:3");
}

// Two spaces at the top level name a parent that does not exist, which is an orphan; four spaces
// skip a level, which is an invalid depth. Indentation is checked before comments are recognised,
// so an oddly indented comment fails, while a blank line of three spaces passes in ParsingRules.
TEST(ZRMLParserTest, ErrorsCarryTheLine)
{
    struct Case
    {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"", "ZRML error in '/t.zrml': cannot read from input stream"},
        {"a:\n\tb: 1\n", "ZRML error in '/t.zrml' at line 2: indentation with tabs are not allowed"},
        {"a:\n   b: 1\n", "ZRML error in '/t.zrml' at line 2: must indent every 2 spaces"},
        {"a: 1\n // odd comment\n", "ZRML error in '/t.zrml' at line 2: must indent every 2 spaces"},
        {"  a: 1\n", "ZRML error in '/t.zrml' at line 1: orphaned node detected (indentation error?): 'a'"},
        {"    a: 1\n", "ZRML error in '/t.zrml' at line 1: invalid indentation depth, are you indenting correctly?"},
        {"a:\n  b:\n      c: 1\n",
         "ZRML error in '/t.zrml' at line 3: invalid indentation depth, are you indenting correctly?"},
    };
    for(const Case& c : cases)
        EXPECT_EQ(parseError(c.text), c.message) << c.text;
}

TEST(ZRMLParserTest, SourcesNameFileAndLine)
{
    const auto document = ZRMLDocument::parseText("a: 1\n\nb:\n  - [x]\n", "/dir/f.zrml");
    EXPECT_EQ(document->source(), "/dir/f.zrml");
    EXPECT_TRUE(document->tag().empty());
    EXPECT_EQ(document->at("a")->source(), "/dir/f.zrml:1");
    EXPECT_EQ(document->at("b")->atIndex(0)->source(), "/dir/f.zrml:4");
    try {
        document->at("b")->atIndex(0)->atIndex(0)->value<int>();
        FAIL();
    } catch(const ZRMLException& e) {
        EXPECT_STREQ(e.what(), "ZRML error in '/dir/f.zrml:4': failed to cast node value 'x' to type 'int'");
    }
}

TEST(ZRMLParserTest, StreamsAndDepthLimit)
{
    std::istringstream in("a: 1\r\nb: 2\r\n");
    EXPECT_EQ(dump(*ZRMLDocument::parseStream(in, "s")), "a!=1\nb!=2\n");

    std::istringstream failed;
    // A stream that is already broken must lead to an exception, not to an empty document.
    failed.setstate(std::ios::badbit);
    EXPECT_THROW(ZRMLDocument::parseStream(failed, "s"), ZRMLException);

    // Builds a chain of nodes one level deeper than allowed, each line indented two spaces more
    // than the last.
    std::string deep;
    for(int depth = 0; depth < ZRMLNode::MaxDepth + 1; ++depth)
        deep += std::string(static_cast<std::size_t>(depth) * 2, ' ') + "n:\n";
    // The number is spelled out here, so a change of MaxDepth needs a change of this text as well.
    EXPECT_EQ(parseError(deep).find("nested deeper than 256 levels") != std::string::npos, true) << parseError(deep);
    // Drops the last line: the search starts before the final line break and finds the one that
    // ends the previous line, which the + 1 keeps. What remains is exactly MaxDepth levels.
    deep.resize(deep.rfind("\n", deep.size() - 2) + 1);
    // The deepest tree the parser lets through must also be accepted by clone and emit, so their
    // limits may not be lower.
    EXPECT_NO_THROW(ZRMLDocument::parseText(deep, "s")->clone()->emit());
}

} // namespace
