#include <gtest/gtest.h>

#include <functional>

#include "ui/html/htmlparser.h"
#include "ui/html/support/htmldump.h"

namespace {

HtmlNodePtr element(const std::string& tag, const std::string& id = "", std::vector<std::string> classes = {})
{
    HtmlNodePtr node = HtmlNode::create();
    node->tag = tag;
    if(!id.empty())
        node->setAttr("id", id);
    node->classes = std::move(classes);
    return node;
}

TEST(HtmlNode, AttributesAreFoundByTheirLowerCaseName)
{
    const HtmlNodePtr node = parseHtml("<i Id=x Data-Value='A'>")->children[0];
    EXPECT_EQ(node->getAttr("ID"), "x");
    EXPECT_EQ(node->getAttr("data-value"), "A");
    EXPECT_TRUE(node->hasAttr("DATA-VALUE"));
    EXPECT_FALSE(node->hasAttr("title"));
    EXPECT_TRUE(node->removeAttr("ID"));
    EXPECT_FALSE(node->removeAttr("id"));
    EXPECT_EQ(node->getAttr("id"), "");
}

TEST(HtmlNode, TheLastRegisteredIdWinsUntilItIsRemoved)
{
    const HtmlNodePtr root = parseHtml("<b id=a>1</b><i id=a>2</i>");
    const HtmlNodePtr first = root->children[0];
    const HtmlNodePtr second = root->children[1];
    EXPECT_EQ(root->findById("a"), second);
    root->removeChild(second);
    EXPECT_FALSE(root->findById("a")); // the other one is found again only when registered again
    root->registerInDocument(first);
    EXPECT_EQ(root->findById("a"), first);

    // Removing an element whose id entry belongs to another leaves the entry alone.
    root->appendChild(second);
    EXPECT_EQ(root->findById("a"), second);
    root->removeChild(first);
    EXPECT_EQ(root->findById("a"), second);
}

TEST(HtmlNode, MovesKeepOneIndexEntryAndTheSiblingLinks)
{
    const HtmlNodePtr root = parseHtml("<p class=c>1</p><p>2</p><p>3</p>");
    const HtmlNodePtr p1 = root->children[0], p2 = root->children[1], p3 = root->children[2];
    root->insertChildAt(p1, 3); // to the end of its own parent: lowered to what is left
    EXPECT_EQ(root->children, (std::vector<HtmlNodePtr>{p2, p3, p1}));
    EXPECT_EQ(root->getElementsByTag("p").size(), 3u);
    EXPECT_EQ(root->getElementsByClass("c").size(), 1u);
    EXPECT_FALSE(p2->previousSibling.lock());
    EXPECT_EQ(p3->nextSibling.lock(), p1);
    EXPECT_EQ(p1->previousSibling.lock(), p3);
    EXPECT_FALSE(p1->nextSibling.lock());

    root->prependChild(p1);
    EXPECT_EQ(root->children.front(), p1);
    EXPECT_EQ(p1->nextSibling.lock(), p2);
    EXPECT_EQ(p2->previousSibling.lock(), p1);
    EXPECT_FALSE(p3->nextSibling.lock());

    // Into another tree: out of the old indexes, into the new ones.
    const HtmlNodePtr other = parseHtml("<div></div>");
    other->children[0]->appendChild(p1);
    EXPECT_EQ(root->getElementsByClass("c").size(), 0u);
    EXPECT_EQ(other->getElementsByClass("c"), (std::vector<HtmlNodePtr>{p1}));
    EXPECT_EQ(p1->getDocumentRoot(), other);
}

TEST(HtmlNode, InsertionsThatWouldBreakTheTreeAreRefused)
{
    const HtmlNodePtr root = parseHtml("<div><span></span></div>");
    const HtmlNodePtr div = root->children[0];
    const HtmlNodePtr span = div->children[0];
    EXPECT_FALSE(span->insertChildAt(div, 0));  // its own ancestor: a cycle
    EXPECT_FALSE(span->insertChildAt(span, 0)); // itself
    EXPECT_FALSE(div->insertChildAt(nullptr, 0));
    EXPECT_FALSE(div->insertChildAt(element("b"), 5)); // past the end
    EXPECT_EQ(span->getDocumentRoot(), root);
    div->insertChild(element("b"), 99); // insertChild lowers the index instead
    EXPECT_EQ(div->children.size(), 2u);
}

TEST(HtmlNode, RemovingChildrenClearsTheirLinksAndIndexes)
{
    const HtmlNodePtr root = parseHtml("<ul><li id=a class=x>1</li><li class=x>2</li></ul>");
    const HtmlNodePtr ul = root->children[0];
    const std::vector<HtmlNodePtr> former = ul->children;
    ul->removeChildren();
    EXPECT_TRUE(ul->children.empty());
    for(const HtmlNodePtr& li : former) {
        EXPECT_FALSE(li->getParent());
        EXPECT_FALSE(li->previousSibling.lock());
        EXPECT_FALSE(li->nextSibling.lock());
    }
    EXPECT_FALSE(root->findById("a"));
    EXPECT_TRUE(root->getElementsByClass("x").empty());
    EXPECT_TRUE(root->getElementsByTag("li").empty());

    ul->appendChild(former[1]);
    former[1]->detachSubtree();
    EXPECT_TRUE(ul->children.empty());
    former[1]->detachSubtree(); // no parent: nothing happens
    EXPECT_FALSE(former[1]->getParent());
}

// A long list cleared, partly put back, and an item moved to another document: the indexes
// give what each tree holds, in the order it was registered (removing entries one by one made
// clearing the list quadratic).
TEST(HtmlNode, IndexesFollowALongListClearedAndRefilled)
{
    const int count = 50000;
    std::string html = "<ul id=list>";
    for(int i = 0; i < count; ++i)
        html += "<li class=row id=r" + std::to_string(i) + "><b class=mark>" + std::to_string(i) + "</b></li>";
    const HtmlNodePtr root = parseHtml(html + "</ul><ol id=other></ol>");
    const HtmlNodePtr list = root->findById("list");
    std::vector<HtmlNodePtr> rows(list->children.begin(), list->children.end());

    list->removeChildren();
    EXPECT_TRUE(root->getElementsByClass("row").empty());
    EXPECT_TRUE(root->getElementsByClass("mark").empty());
    EXPECT_TRUE(root->getElementsByTag("li").empty());
    EXPECT_FALSE(root->findById("r7"));

    // Every third row back, last first.
    const HtmlNodePtr other = root->findById("other");
    for(int i = count - 1; i >= 0; i -= 3)
        other->appendChild(rows[i]);
    const std::vector<HtmlNodePtr> found = root->getElementsByClass("row");
    ASSERT_EQ(found.size(), size_t((count + 2) / 3));
    for(size_t k = 0; k < found.size(); ++k)
        ASSERT_EQ(found[k], rows[count - 1 - 3 * k]);
    EXPECT_EQ(root->getElementsByTag("b").size(), found.size());
    EXPECT_EQ(root->findById("r" + std::to_string(count - 1)), rows[count - 1]);

    // Out of this document and into another one.
    const HtmlNodePtr elsewhere = parseHtml("<div></div>");
    elsewhere->children[0]->appendChild(rows[count - 1]);
    EXPECT_EQ(root->getElementsByClass("row").size(), found.size() - 1);
    EXPECT_FALSE(root->findById("r" + std::to_string(count - 1)));
    ASSERT_EQ(elsewhere->getElementsByClass("row").size(), 1u);
    EXPECT_EQ(elsewhere->getElementsByClass("row")[0], rows[count - 1]);
    EXPECT_EQ(elsewhere->getElementsByTag("b").size(), 1u);
    // And back again: registered anew, after the rows already there.
    other->appendChild(rows[count - 1]);
    EXPECT_TRUE(elsewhere->getElementsByClass("row").empty());
    EXPECT_EQ(root->getElementsByClass("row").back(), rows[count - 1]);
    EXPECT_EQ(root->getElementsByClass("row").size(), found.size());
}

// The node may be given as a slot of the very list it leaves, and that slot may hold its last
// reference.
TEST(HtmlNode, ANodeGivenAsASlotOfItsOwnListMovesWhole)
{
    using Change = std::function<void(const HtmlNodePtr& list, const HtmlNodePtr& other)>;
    const struct { const char* name; Change change; const char* tree; } cases[] = {
        {"first removed", [](const HtmlNodePtr& l, const HtmlNodePtr&) { l->removeChild(l->children.front()); }, "root(ul(i[id=b],i[id=c]),ol)"},
        {"last removed", [](const HtmlNodePtr& l, const HtmlNodePtr&) { l->removeChild(l->children.back()); }, "root(ul(i[id=a],i[id=b]),ol)"},
        {"first moved away", [](const HtmlNodePtr& l, const HtmlNodePtr& o) { o->appendChild(l->children.front()); }, "root(ul(i[id=b],i[id=c]),ol(i[id=a]))"},
        {"last put first", [](const HtmlNodePtr& l, const HtmlNodePtr&) { l->insertChildAt(l->children.back(), 0); }, "root(ul(i[id=c],i[id=a],i[id=b]),ol)"},
        {"first put last", [](const HtmlNodePtr& l, const HtmlNodePtr&) { l->appendChild(l->children.front()); }, "root(ul(i[id=b],i[id=c],i[id=a]),ol)"},
    };
    for(const auto& c : cases) {
        const HtmlNodePtr root = parseHtml("<ul><i id=a></i><i id=b></i><i id=c></i></ul><ol></ol>");
        c.change(root->children[0], root->children[1]);
        EXPECT_EQ(dumpHtml(*root), c.tree) << c.name;
        const HtmlNodePtr& list = root->children[0];
        for(size_t i = 0; i < list->children.size(); ++i) {
            EXPECT_EQ(list->children[i]->previousSibling.lock(), i ? list->children[i - 1] : nullptr) << c.name;
            EXPECT_EQ(list->children[i]->getParent(), list) << c.name;
        }
    }
}

TEST(HtmlNode, TextAndMarkup)
{
    const HtmlNodePtr root = parseHtml("<option>own<b>child</b></option>");
    EXPECT_EQ(root->textContent(), "ownchild");
    // The children's text comes before the own text in markup.
    EXPECT_EQ(root->outerHTML(), "<option><b>child</b>own</option>");
    EXPECT_EQ(parseHtml("<div></div><p hidden title=t></p>")->outerHTML(), "<div /><p hidden title=\"t\" />");
    EXPECT_EQ(parseHtml("<!--c--><!x>{{ y }}")->outerHTML(), "<!--c--><!x>{{y}}");
}

TEST(HtmlNode, StyleRulesComeInlineFirst)
{
    const HtmlNodePtr node = element("div");
    EXPECT_EQ(node->lookupStyleRule("color"), "");
    node->styles["styles"]["color"] = {"red", "", false};
    EXPECT_EQ(node->lookupStyleRule("color"), "red");
    node->inlineStyle["color"] = "blue";
    EXPECT_EQ(node->lookupStyleRule("color"), "blue");
}

TEST(HtmlNode, DeepTreesSerialiseAndGoWithoutRecursion)
{
    HtmlNodePtr top = element("div");
    HtmlNodePtr node = top;
    for(int i = 0; i < 200000; ++i) {
        HtmlNodePtr child = element("i");
        node->children.push_back(child); // built by hand, as deep as scripts could make it
        node = child;
    }
    node->text = "x";
    EXPECT_EQ(top->textContent(), "x");
    EXPECT_EQ(top->outerHTML().size(), std::string("<div>").size() + 200000 * std::string("<i></i>").size() + 1 + std::string("</div>").size());
    top.reset(); // and it is released without recursion too
}

} // namespace
