#include <random>

#include <gtest/gtest.h>

#include "foundation/zrml/zrmldocument.h"
#include "foundation/zrml/zrmlemitter.h"
#include "zrml_dump.h"

namespace {

// The tree as the text conversion sees it: values as texts, not as written.
void textDumpInto(std::string& out, const ZRMLNode& node, int depth)
{
    for(const ZRMLNodePtr& child : node.allChildren()) {
        out += fmt::format("{}[{}]{}{} = [{}]\n", std::string(static_cast<std::size_t>(depth) * 2, ' '),
                           child->tag(), child->isUnique() && !child->tag().empty() ? "!" : "",
                           child->isNull() ? "~" : "", child->value<std::string>());
        textDumpInto(out, *child, depth + 1);
    }
}

std::string textDump(const ZRMLNode& node)
{
    std::string out;
    textDumpInto(out, node, 0);
    return out;
}

ZRMLDocumentPtr reparsed(const ZRMLDocument& document)
{
    return ZRMLDocument::parseText(document.emit(), "/again.zrml");
}

TEST(ZRMLEmitterTest, WritesTheFormat)
{
    const auto document = ZRMLDocument::parseText("a: 1\nplain\nunique:\nn: ~\nl:\n  - x\n  - ~\n"
                                                  "block: |\n  one\n  two\nlast: |-\n  x\n  y\n",
                                                  "/t.zrml");
    EXPECT_EQ(document->emit(), "a: 1\nplain\nunique:\nn: ~\nl:\n  - x\n  - ~\n"
                                "block: |\n  one\n  two\nlast: |-\n  x\n  y\n");
    EXPECT_EQ(document->at("l")->emit(), "l:\n  - x\n  - ~");
    EXPECT_EQ(ZRMLDocument::create()->emit(), "\n");
}

TEST(ZRMLEmitterTest, QuotesValuesThatWouldReadBackDifferently)
{
    struct Case
    {
        const char* raw;
        const char* written;
    };
    const Case cases[] = {
        {"~", "\"~\""},
        {"[a, b]", "\"[a, b]\""},
        {"$name", "\"$name\""},
        {"|", "\"|\""},
        {"|-", "\"|-\""},
        {" padded ", "\" padded \""},
        {"\"\\\"quoted\\\"\"", "\"\\\"quoted\\\"\""},
        {"\"\\\"\"", "\"\\\"\""},
        {"C:\\temp", "C:\\temp"},
        {"a \"b\" c", "a \"b\" c"},
        {"'single'", "'single'"},
        {"[open", "[open"},
        {"x\ty", "x\ty"},
        {"tab\t", "\"tab\\t\""},
        {"back\\slash ", "\"back\\\\slash \""},
        {"$x\nmulti", "\"$x\\nmulti\""},
        {"  \nwhite line", "\"  \\nwhite line\""},
    };
    for(const Case& c : cases) {
        const auto document = ZRMLDocument::create();
        document->writeAt("k", c.raw);
        EXPECT_EQ(document->emit(), fmt::format("k: {}\n", c.written)) << c.raw;
        EXPECT_EQ(reparsed(*document)->valueAt<std::string>("k"), document->valueAt<std::string>("k")) << c.raw;
    }

    // After an address tag a final colon would make the line a tag alone.
    const auto address = ZRMLDocument::create();
    address->writeAt("http://h/p", "ends:");
    EXPECT_EQ(address->emit(), "http://h/p: \"ends:\"\n");
    EXPECT_EQ(reparsed(*address)->valueAt<std::string>("http://h/p"), "ends:");

    // A value that converts to the empty text still reads back as a value.
    const auto empty = ZRMLDocument::create();
    empty->writeAt("k", "\"\"");
    EXPECT_EQ(empty->emit(), "k: \"\"\n");

    // A node with both a multi-line value and children cannot use a block.
    const auto mixed = ZRMLDocument::create();
    mixed->writeAt("k", "a\nb");
    mixed->at("k")->writeAt("child", 1);
    EXPECT_EQ(mixed->emit(), "k: \"a\\nb\"\n  child: 1\n");
    EXPECT_EQ(textDump(*reparsed(*mixed)), textDump(*mixed));
}

TEST(ZRMLEmitterTest, RefusesTagsThatWouldSplitDifferently)
{
    for(const char* bad : {"a:b", "-x", "//x", "#x", " x", "x ", "a\nb", "http://h: x", "https://h:"})
        EXPECT_FALSE(ZRMLEmitter::isWritableTag(bad)) << bad;
    for(const char* good : {"a", "a b", "&var", "~", "[x]", "http://h:8080/p", "https://h/a:b"})
        EXPECT_TRUE(ZRMLEmitter::isWritableTag(good)) << good;

    const auto document = ZRMLDocument::create();
    document->writeAt("a:b", 1);
    EXPECT_THROW(document->emit(), ZRMLException);
}

// Random trees of the forms the parser makes, with awkward value texts.
class TreeGenerator
{
public:
    explicit TreeGenerator(unsigned seed) : m_random(seed) {}

    ZRMLDocumentPtr document()
    {
        const auto document = ZRMLDocument::create();
        fill(*document, 0);
        return document;
    }

private:
    void fill(ZRMLNode& parent, int depth)
    {
        const int count = pick(depth == 0 ? 8 : 5);
        for(int i = 0; i < count; ++i) {
            const int kind = pick(10);
            ZRMLNodePtr node;
            if(kind == 3) {
                node = ZRMLNode::create("b", false); // a tag alone: no value, not unique
            } else {
                node = kind < 3 ? ZRMLNode::create() : ZRMLNode::create(tag(), true);
                if(pick(10) == 0)
                    node->setNull();
                else if(pick(4) != 0)
                    node->write(value());
            }
            if(depth < 4 && pick(3) == 0)
                fill(*node, depth + 1);
            parent.addChild(node);
        }
    }

    std::string tag()
    {
        static const char* const tags[] = {"a", "b", "item", "http://h:1/p", "&v", "x y", "~", "[t]"};
        return tags[pick(std::size(tags))];
    }

    std::string value()
    {
        static const char* const pieces[] = {"x",  "~",  "[", "]",  "$",  "\"", "'",  "\\", "\\t", "\\n", " ",
                                             "\t", "\n", "|", "|-", "|+", ":",  ": ", "#",  "//", "-",  ","};
        std::string text;
        const int length = pick(6) + 1;
        for(int i = 0; i < length; ++i)
            text += pieces[pick(std::size(pieces))];
        return text;
    }

    int pick(std::size_t bound) { return static_cast<int>(m_random() % bound); }

    std::mt19937 m_random;
};

TEST(ZRMLEmitterTest, EmittedDocumentsParseToTheSameTree)
{
    for(unsigned seed = 1; seed <= 1000; ++seed) {
        const auto original = TreeGenerator(seed).document();
        const std::string text = original->emit();
        ZRMLDocumentPtr again;
        ASSERT_NO_THROW(again = ZRMLDocument::parseText(text, "/again.zrml")) << text;
        ASSERT_EQ(textDump(*again), textDump(*original)) << "seed " << seed << "\n" << text;
        EXPECT_EQ(again->emit(), text) << "seed " << seed;
    }
}

TEST(ZRMLEmitterTest, BlockValuesRoundTrip)
{
    for(const char* text : {"a\n", "a\nb", "a\n\n", "a\n\n\n", "\n", "\nlead", "  indented\n\ttab\n", "cr\r\nx"}) {
        for(const bool last : {false, true}) {
            const auto document = ZRMLDocument::create();
            document->writeAt("k", text);
            if(!last)
                document->writeAt("after", 1);
            EXPECT_EQ(reparsed(*document)->valueAt<std::string>("k"), text) << document->emit();
        }
    }
}

} // namespace
