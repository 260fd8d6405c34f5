/*
 * Checks how a ZRMLNode keeps its children, turns its raw text into typed values and back, and
 * reports failures. The trees are built by hand through create and addChild, so the results do not
 * depend on the parser. One helper flattens a single level of a tree into strings that compare in
 * order, another builds a node with children, and a third turns a thrown ZRMLException into an
 * empty optional. That last one lets good and bad input go through the same EXPECT_EQ.
 */
#include <optional>

#include <gtest/gtest.h>

#include "foundation/zrml/zrmldocument.h"

namespace {

// Renders the direct children in stored order, so a comparison checks order as well as content;
// grandchildren do not show. A unique child "color" with the value "blue" becomes "color=blue!",
// and a plain "item" without a value becomes "item=".
std::vector<std::string> tagsAndValues(const ZRMLNode& node)
{
    std::vector<std::string> out;
    for(const ZRMLNodePtr& child : node.allChildren())
        out.push_back(child->tag() + "=" + child->rawValue() + (child->isUnique() ? "!" : ""));
    return out;
}

// The pairs go through addChild, so two pairs with the same tag would not both survive: nodes
// created with a value are unique, and the later one would replace the earlier.
ZRMLNodePtr withChildren(const std::string& tag, const std::string& value,
                         const std::vector<std::pair<std::string, std::string>>& children)
{
    const ZRMLNodePtr node = ZRMLNode::create(tag, value);
    for(const auto& [childTag, childValue] : children)
        node->addChild(ZRMLNode::create(childTag, childValue));
    return node;
}

// Replacement is decided at each addChild against the children present at that moment, so the
// order of "added" matters. In the fourth case both plain items stand when the unique "u" arrives:
// it takes the first one's place, the second is removed, and "z" stays behind it.
TEST(ZRMLNodeTest, AddChildReplacesOrKeepsByUniqueFlag)
{
    struct Case
    {
        const char* name;
        std::vector<ZRMLNodePtr> added;
        // A trailing ! tells that the child is unique after all additions, which can differ from
        // how it was created: a plain "x" that replaces a unique one ends as "x=!".
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"unique red then unique blue leaves blue in red's place",
         {ZRMLNode::create("a", "1"), ZRMLNode::create("color", "red"), ZRMLNode::create("b", "2"),
          ZRMLNode::create("color", "blue")},
         {"a=1!", "color=blue!", "b=2!"}},
        {"a plain child replaces a unique one and becomes unique",
         {ZRMLNode::create("x", "old"), ZRMLNode::create("x", false)},
         {"x=!"}},
        {"two plain children are both kept",
         {ZRMLNode::create("item", false), ZRMLNode::create("item", false)},
         {"item=", "item="}},
        {"a unique child removes every earlier plain one and stands in the first's place",
         {ZRMLNode::create("item", false), ZRMLNode::create("z", "0"), ZRMLNode::create("item", false),
          ZRMLNode::create("item", "u")},
         {"item=u!", "z=0!"}},
        {"list items are always appended",
         {ZRMLNode::create(), ZRMLNode::create("", true), ZRMLNode::create()},
         {"=", "=!", "="}},
    };
    for(const Case& c : cases) {
        const ZRMLNodePtr parent = ZRMLNode::create("parent");
        for(const ZRMLNodePtr& child : c.added)
            parent->addChild(child);
        EXPECT_EQ(tagsAndValues(*parent), c.expected) << c.name;
    }
}

// When both unique nodes have children, the later one takes over the earlier one's instead of
// dropping them. Here color=red is replaced in its place by color=blue, size=1 is kept and font=f
// is appended. The raw value comes from the earlier node, the source from the later.
TEST(ZRMLNodeTest, UniqueChildrenWithChildrenAreMerged)
{
    const ZRMLNodePtr parent = ZRMLNode::create("parent");
    parent->addChild(withChildren("style", "first", {{"color", "red"}, {"size", "1"}}));
    const ZRMLNodePtr later = withChildren("style", "second", {{"color", "blue"}, {"font", "f"}});
    // Set before the node is added, so the check below can tell that the merge does not overwrite
    // the later node's source.
    later->setSource("later:3");
    parent->addChild(later);

    // Must be an ASSERT: the lines below use the child at index 0, which has to exist.
    ASSERT_EQ(parent->size(), 1);
    const ZRMLNodePtr merged = parent->atIndex(0);
    EXPECT_EQ(merged, later); // the added node itself stands in the tree
    EXPECT_EQ(merged->rawValue(), "first");
    EXPECT_EQ(merged->source(), "later:3");
    EXPECT_EQ(tagsAndValues(*merged), (std::vector<std::string>{"color=blue!", "size=1!", "font=f!"}));
}

// A null child is hidden from lookups by tag and from children() and hasChildren(), yet size() and
// atIndex() still see it. Code that walks the indices up to size() therefore has to expect null
// nodes.
TEST(ZRMLNodeTest, NullChildrenAreInvisibleToLookupsButCounted)
{
    const ZRMLNodePtr parent = ZRMLNode::create("parent");
    const ZRMLNodePtr gone = ZRMLNode::create("gone", true);
    gone->setNull();
    parent->addChild(gone);

    EXPECT_EQ(parent->get("gone"), nullptr);
    EXPECT_THROW(parent->at("gone"), ZRMLException);
    // The default is returned although a node with this tag is stored, because its null state
    // makes it count as missing.
    EXPECT_EQ(parent->valueAt<int>("gone", 7), 7);
    EXPECT_TRUE(parent->children().empty());
    EXPECT_FALSE(parent->hasChildren());
    EXPECT_EQ(parent->size(), 1);
    EXPECT_EQ(parent->atIndex(0), gone);

    // A null child still takes part in replacement.
    parent->addChild(ZRMLNode::create("gone", "back"));
    // The size stays 1 because the new node took the null one's place; had null nodes been skipped
    // here, there would be two.
    EXPECT_EQ(parent->size(), 1);
    EXPECT_EQ(parent->valueAt<std::string>("gone"), "back");
}

// The whole messages are compared, so a change in wording, quoting or the printed type name has to
// be made here too.
TEST(ZRMLNodeTest, LookupFailuresNameTheSource)
{
    const ZRMLNodePtr node = ZRMLNode::create("root");
    node->setSource("/x.zrui:12");
    try {
        node->at("a");
        // Reached only when the lookup returns instead of throwing; without it a missing exception
        // would pass unnoticed.
        FAIL();
    } catch(const ZRMLException& e) {
        EXPECT_STREQ(e.what(), "ZRML error in '/x.zrui:12': child node with tag 'a' not found");
    }
    try {
        node->atIndex(3);
        FAIL();
    } catch(const ZRMLException& e) {
        EXPECT_STREQ(e.what(), "ZRML error in '/x.zrui:12': child node with index '3' not found");
    }
    // This node has no source, so the message leaves out the "in '...'" part altogether.
    const ZRMLNodePtr bare = ZRMLNode::create("v", "abc");
    try {
        bare->value<int>();
        FAIL();
    } catch(const ZRMLException& e) {
        EXPECT_STREQ(e.what(), "ZRML error: failed to cast node value 'abc' to type 'int'");
    }
}

// Catches ZRMLException alone, so an exception of another type would escape and fail the calling
// test. The optional keeps a refusal apart from a zero: convert<int>("") holds 0,
// convert<int>("1-2") holds nothing.
template<typename T>
std::optional<T> convert(const std::string& text)
{
    try {
        return ZRMLNode::create("v", text)->value<T>();
    } catch(const ZRMLException&) {
        return std::nullopt;
    }
}

// Empty text and a lone minus read as 0. Otherwise one leading minus and digits are accepted, and
// the result must fit the requested type.
TEST(ZRMLNodeTest, IntegerConversion)
{
    EXPECT_EQ(convert<int>("-12"), -12);
    EXPECT_EQ(convert<int>(""), 0);
    EXPECT_EQ(convert<int>("-"), 0);
    EXPECT_EQ(convert<int>("2147483647"), 2147483647);
    // The lowest int64_t has no positive counterpart, so reading the digits as a positive int64_t
    // and negating afterwards would overflow here.
    EXPECT_EQ(convert<int64_t>("-9223372036854775808"), INT64_MIN);
    EXPECT_EQ(convert<uint16_t>("65535"), 65535);
    // 2147483648 is one past the largest int; the last text is too long for 64 bits as well, so a
    // check made only after accumulating into int64_t would not catch it.
    for(const char* bad : {"1-2", "--1", "+1", " 1", "1.0", "0x10", "2147483648", "99999999999999999999999"})
        EXPECT_EQ(convert<int>(bad), std::nullopt) << bad;
    EXPECT_EQ(convert<uint16_t>("65536"), std::nullopt);
    // Refused rather than wrapped round to the largest unsigned value.
    EXPECT_EQ(convert<unsigned>("-1"), std::nullopt);
}

// A decimal point needs a digit after it, and a digit or a minus before it: "-.5" converts while
// ".5" and "5." do not. Exponents are refused, which the write test below relies on. Empty text is
// 0.0 for a number but an error for a bool, which accepts just "true" and "false" in lower case.
TEST(ZRMLNodeTest, FloatAndBooleanConversion)
{
    EXPECT_EQ(convert<float>("0.5"), 0.5f);
    EXPECT_EQ(convert<float>("-.5"), -0.5f);
    EXPECT_EQ(convert<double>("12"), 12.0);
    EXPECT_EQ(convert<double>(""), 0.0);
    for(const char* bad : {".5", "5.", "1.2.3", "1e3", "-5.", "1-", "nan", "1e999"})
        EXPECT_EQ(convert<double>(bad), std::nullopt) << bad;
    EXPECT_EQ(convert<bool>("true"), true);
    EXPECT_EQ(convert<bool>("false"), false);
    for(const char* bad : {"", "True", "1", "yes"})
        EXPECT_EQ(convert<bool>(bad), std::nullopt) << bad;
}

// Several spaces between two numbers count as one separator, but a trailing space is an error, as
// is a missing or surplus number. Unlike for int, empty text is no zero value here.
TEST(ZRMLNodeTest, GeometryAndColourConversion)
{
    EXPECT_EQ(convert<Point>("3 -4"), Point(3, -4));
    EXPECT_EQ(convert<Size>("10  20"), Size(10, 20));
    EXPECT_EQ(convert<Rect>("1 2 10 20"), Rect(1, 2, 10, 20));
    // The four numbers are x, y, width and height, and bottom is the last row inside the
    // rectangle: 2 + 20 - 1 = 21.
    EXPECT_EQ(convert<Rect>("1 2 10 20")->bottom(), 21);
    for(const char* bad : {"3", "3 4 5", "3 x", "a b", "3 4 ", ""})
        EXPECT_EQ(convert<Point>(bad), std::nullopt) << bad;
    EXPECT_EQ(convert<Rect>("1 2 3"), std::nullopt);
    // The fourth pair of hex digits is the alpha: 0x80 = 128.
    EXPECT_EQ(convert<Color>("#ff000080"), Color(255, 0, 0, 128));
    EXPECT_EQ(convert<Color>("red"), Color::red);
    for(const char* bad : {"", "nocolour", "#ff0000 x", "#12"})
        EXPECT_EQ(convert<Color>(bad), std::nullopt) << bad;
}

// Only a pair of enclosing double quotes switches unescaping on; single quotes and an unterminated
// quote are left as text. An unknown escape keeps its backslash, and a lone double quote gives
// empty text.
TEST(ZRMLNodeTest, TextConversionUnquotesAndUnescapesOnce)
{
    struct Case
    {
        // The text after C++ has resolved its own escapes, so four backslashes in the literal are
        // two in the node and one in the converted value.
        const char* raw;
        const char* text;
    };
    const Case cases[] = {
        {"plain", "plain"},
        {"'single'", "'single'"},
        {"\"a \\\"b\\\" c\"", "a \"b\" c"},
        {"\"tab\\there\\nnext\"", "tab\there\nnext"},
        {"\"C:\\\\temp\"", "C:\\temp"}, // an escaped backslash stays a backslash before the t
        {"\"end\\\\\"", "end\\"},
        {"\"odd \\x\"", "odd \\x"},
        {"\"it\\'s\"", "it's"},
        {"\"", ""},
        {"\"\"", ""},
        {"\"unterminated", "\"unterminated"},
    };
    for(const Case& c : cases)
        EXPECT_EQ(ZRMLNode::create("v", c.raw)->value<std::string>(), c.text) << c.raw;
}

// The default stands in for a missing child only. A child that exists but cannot be converted
// still throws, so a typing error in a value is not hidden by the default.
TEST(ZRMLNodeTest, ValueAtWithDefault)
{
    const ZRMLNodePtr node = ZRMLNode::create("root");
    node->writeAt("count", 5);
    node->writeAt("bad", "x");
    EXPECT_EQ(node->valueAt<int>("count"), 5);
    EXPECT_EQ(node->valueAt<int>("missing", 9), 9);
    EXPECT_THROW(node->valueAt<int>("missing"), ZRMLException);
    EXPECT_THROW(node->valueAt<int>("bad", 9), ZRMLException);
}

// Values are stored as text, so each type must be written in a form its own conversion accepts. As
// exponents are refused on reading, 1e-7 and 1e20 come back only if they are written out in plain
// digits.
TEST(ZRMLNodeTest, WritesReadBack)
{
    const ZRMLNodePtr node = ZRMLNode::create("root");
    node->writeAt("f", 1e-7);
    node->writeAt("big", 1e20f);
    node->writeAt("p", Point(1, -2));
    node->writeAt("r", Rect(1, 2, 3, 4));
    node->writeAt("c", Color(1, 2, 3, 4));
    node->writeAt("b", true);
    node->writeAt("s", "text");
    node->writeIn(3);
    EXPECT_EQ(node->valueAt<double>("f"), 1e-7);
    EXPECT_EQ(node->valueAt<float>("big"), 1e20f);
    EXPECT_EQ(node->valueAt<Point>("p"), Point(1, -2));
    EXPECT_EQ(node->valueAt<Rect>("r"), Rect(1, 2, 3, 4));
    EXPECT_EQ(node->valueAt<Color>("c"), Color(1, 2, 3, 4));
    EXPECT_EQ(node->valueAt<std::string>("b"), "true");
    EXPECT_EQ(node->valueAt<std::string>("s"), "text");
    // writeIn appends an untagged child, so it is found by position, as the last one, and it is
    // not unique.
    EXPECT_EQ(node->atIndex(node->size() - 1)->value<int>(), 3);
    EXPECT_FALSE(node->atIndex(node->size() - 1)->isUnique());
}

// Contrasts three ways of taking over content. clone makes an independent tree, merge adds
// children while keeping the target's own value, and copy replaces what the target had.
TEST(ZRMLNodeTest, CloneCopyAndMergeAreDeep)
{
    const ZRMLNodePtr original = withChildren("style", "v", {{"a", "1"}});
    const ZRMLNodePtr gone = ZRMLNode::create("n", true);
    gone->setNull();
    original->addChild(gone);
    original->setSource("f:1");

    const ZRMLNodePtr clone = original->clone();
    EXPECT_EQ(clone->tag(), "style");
    EXPECT_EQ(clone->source(), "f:1");
    EXPECT_EQ(clone->size(), 2);
    // Null children are cloned too, with their state.
    EXPECT_TRUE(clone->atIndex(1)->isNull());
    clone->at("a")->setRawValue("changed");
    EXPECT_EQ(original->valueAt<std::string>("a"), "1");

    const ZRMLNodePtr target = withChildren("other", "keep", {{"b", "2"}});
    target->merge(original);
    EXPECT_EQ(target->tag(), "style");
    EXPECT_EQ(target->rawValue(), "keep");
    // The target's own "b" plus "a" and the null "n": 1 + 2 = 3.
    EXPECT_EQ(target->size(), 3);

    target->copy(original);
    EXPECT_EQ(target->rawValue(), "v");
    EXPECT_EQ(target->size(), 2);

    // Merging a node into itself must not loop over a growing list.
    target->merge(target);
    // Each child meets its own namesake and replaces it, so the count stays at 2.
    EXPECT_EQ(target->size(), 2);
}

// Both children have the same tag, so only the pointer can tell them apart. A second removal finds
// nothing and returns false instead of throwing.
TEST(ZRMLNodeTest, RemoveChildByIdentity)
{
    const ZRMLNodePtr parent = ZRMLNode::create("p");
    const ZRMLNodePtr first = ZRMLNode::create("i");
    const ZRMLNodePtr second = ZRMLNode::create("i");
    parent->addChild(first);
    parent->addChild(second);
    EXPECT_TRUE(parent->removeChild(second));
    EXPECT_FALSE(parent->removeChild(second));
    EXPECT_EQ(parent->atIndex(0), first);
    parent->clear();
    EXPECT_EQ(parent->size(), 0);
}

// addChild accepts any depth built here; the limit is enforced by the operations that descend,
// clone and emit. They must give up with an exception before 100000 nested levels exhaust the
// stack.
TEST(ZRMLNodeTest, TooDeepTreesAreRefusedNotOverflowed)
{
    const ZRMLNodePtr root = ZRMLNode::create("root");
    ZRMLNodePtr tip = root;
    for(int i = 0; i < 100000; ++i) {
        const ZRMLNodePtr child = ZRMLNode::create("c", true);
        tip->addChild(child);
        tip = child;
    }
    EXPECT_THROW(root->clone(), ZRMLException);
    EXPECT_THROW(root->emit(), ZRMLException);
    // Dropping such a tree, at the end of this test, must not overflow the stack either.
}

} // namespace
