#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "ui/html/cssmatch.h"
#include "ui/html/htmlparser.h"

namespace {

using namespace css;

// The ids (or tags, for elements without one) of the nodes, in order.
std::string names(const std::vector<HtmlNodePtr>& nodes)
{
    std::string out;
    for(const HtmlNodePtr& node : nodes)
        out += (out.empty() ? "" : " ") + (node->getAttr("id").empty() ? node->tag : node->getAttr("id"));
    return out;
}

constexpr const char* Document = R"(
<div id=top class=box>
  <p id=p1 class="x lead" title="a b">one</p>
  <!-- note -->
  <p id=p2 lang=en-GB>two <b id=b1>bold</b></p>
  <span id=s1 class=x data-v="pre-mid-post"></span>
  <ul id=list>
    <li id=l1>1</li><li id=l2 disabled>2</li><li id=l3 aria-checked=true>3</li>
  </ul>
  <section id=sec><div id=inner><img id=pic></div></section>
  <i id=empty><!-- only a comment --></i>
</div>)";

class CssMatchTest : public ::testing::Test
{
protected:
    std::string all(const char* selector) { return names(querySelectorAll(root, selector)); }
    std::string first(const char* selector)
    {
        const HtmlNodePtr node = querySelector(root, selector);
        return node ? names({node}) : "null";
    }

    HtmlNodePtr root = parseHtml(Document);
};

TEST_F(CssMatchTest, SelectorTable)
{
    const struct { const char* selector; const char* matches; } cases[] = {
        {"p", "p1 p2"},
        {"#p2 b", "b1"},
        {"div > p", "p1 p2"},
        {"p + span", "s1"},
        {"p ~ ul", "list"},
        {"p1 ~ p", ""},
        {"#p1 ~ p", "p2"},
        {".x", "p1 s1"},
        {"p.x.lead", "p1"},
        {"span.x", "s1"},
        {"[title]", "p1"},
        {"[title~=b]", "p1"},
        {"[title~='']", ""},
        {"[lang|=en]", "p2"},
        {"[data-v^=pre]", "s1"},
        {"[data-v$=post]", "s1"},
        {"[data-v*=mid]", "s1"},
        {"li[title='']", "l1 l2 l3"},
        {"li:first-child", "l1"},
        {"li:last-child", "l3"},
        {"li:nth-child(2)", "l2"},
        {"li:nth-child(odd)", "l1 l3"},
        {"li:nth-last-child(1)", "l3"},
        {"p:nth-of-type(2)", "p2"},
        {"p:first-of-type", "p1"},
        {"p:last-of-type", "p2"},
        {"img:only-child", "pic"},
        {"div:only-of-type", "top inner"},
        {"li:disabled", "l2"},
        {"li:enabled", "l1 l3"},
        {"li:checked", "l3"},
        {"i:empty", "empty"},
        {"p:not(.lead)", "p2"},
        {"p:not(div p)", ""},
        {"b:not(div p)", "b1"},
        {"li:not()", "l1 l2 l3"},
        {"li:is()", ""},
        {"li:is(#l1, #l3)", "l1 l3"},
        {"section:has(> img)", "sec"},
        {"li:HOVER", "l1 l2 l3"},
        {"li:hover", ""},
        {"p, .x", "p1 p2 s1"},
        {"#p2, #p2", "p2"},
    };
    for(const auto& c : cases)
        EXPECT_EQ(all(c.selector), c.matches) << c.selector;
}

TEST_F(CssMatchTest, QueryRootAndScope)
{
    EXPECT_EQ(first(":scope"), "null");
    EXPECT_EQ(first("*"), "top"); // never the root itself; the walk takes the last child's subtree first

    const HtmlNodePtr list = root->findById("list");
    EXPECT_EQ(names(querySelectorAll(list, ":scope > li")), "l1 l2 l3");
    EXPECT_EQ(names(querySelectorAll(list, "div li")), "l1 l2 l3"); // an ancestor above the query root counts
    EXPECT_TRUE(querySelectorAll(list, "p").empty());
    EXPECT_EQ(querySelector(root->findById("sec"), "#p1"), nullptr);
}

TEST_F(CssMatchTest, TheDocumentRootQuery)
{
    const HtmlNodePtr doc = parseHtml("<html><head></head><body></body></html>");
    const HtmlNodePtr found = querySelector(doc, "html > :first");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->tag, "body");
}

TEST_F(CssMatchTest, AnIdGivesAtMostOneNode)
{
    const HtmlNodePtr doc = parseHtml("<i id=a>1</i><b id=a>2</b>");
    EXPECT_EQ(names(querySelectorAll(doc, "#a")), "a");
    EXPECT_EQ(querySelector(doc, "#a")->tag, "b");
}

TEST_F(CssMatchTest, TextNodesOnlyWithTheirPseudoClass)
{
    const HtmlNodePtr doc = parseHtml("<p>a<b>b</b></p>");
    const auto nodes = querySelectorAll(doc, ":node-all");
    int texts = 0;
    for(const HtmlNodePtr& node : nodes)
        texts += node->type == HtmlNodeType::Text;
    EXPECT_EQ(texts, 2);
    EXPECT_EQ(nodes.size(), 4u);
}

TEST_F(CssMatchTest, NthChildIgnoresTextAndHoldsWithoutAParent)
{
    const HtmlNodePtr doc = parseHtml("<ul>text<li>1</li><!--c--><li>2</li></ul>");
    const auto firsts = querySelectorAll(doc, "li:nth-child(1)");
    ASSERT_EQ(firsts.size(), 1u);
    EXPECT_EQ(firsts[0]->textContent(), "1");

    const HtmlNodePtr lone = HtmlNode::create();
    lone->tag = "li";
    const ComplexSelectorPtr nth = getCachedSelector(":nth-child(1)");
    const ComplexSelectorPtr firstChild = getCachedSelector(":first-child");
    EXPECT_TRUE(matchesComplexSelector(lone, *nth));
    EXPECT_FALSE(matchesComplexSelector(lone, *firstChild));
}

TEST_F(CssMatchTest, LongDescendantChainsOnDeepTreesStayFast)
{
    // Without remembering failures this is exponential in the chain's length.
    std::string html;
    for(int i = 0; i < 200; ++i)
        html += "<div>";
    const HtmlNodePtr doc = parseHtml(html + "<span></span>");
    std::string selector;
    for(int i = 0; i < 30; ++i)
        selector += "div ";
    EXPECT_EQ(querySelectorAll(doc, (selector + "p").c_str()).size(), 0u);
    EXPECT_EQ(querySelectorAll(doc, (selector + "span").c_str()).size(), 1u);
    EXPECT_EQ(querySelectorAll(doc, (selector + "section div span").c_str()).size(), 0u);
}

TEST(CssCommas, SplitOnlyAtTheTopLevel)
{
    EXPECT_EQ(splitTopLevelCommas("a, b,,c"), (std::vector<std::string>{"a", " b", "c"}));
    EXPECT_EQ(splitTopLevelCommas(":is(a,b),[t='x,y']"), (std::vector<std::string>{":is(a,b)", "[t='x,y']"}));
    EXPECT_TRUE(splitTopLevelCommas("").empty());
    EXPECT_TRUE(querySelectorAll(parseHtml("<p>"), " , ").empty());
}

HtmlNodePtr newItem()
{
    HtmlNodePtr node = HtmlNode::create();
    node->tag = "li";
    node->setAttr("id", "n");
    return node;
}

// The ids of the nodes a query finds, sorted: the order of a query's results is not in question here.
std::string sortedIds(const HtmlNodePtr& doc, const std::string& selector)
{
    std::vector<std::string> ids;
    for(const HtmlNodePtr& node : querySelectorAll(doc, selector))
        ids.push_back(node->getAttr("id"));
    std::sort(ids.begin(), ids.end());
    std::string out;
    for(const std::string& id : ids)
        out += (out.empty() ? "" : " ") + id;
    return out;
}

HtmlNodePtr childById(const HtmlNodePtr& parent, const std::string& id)
{
    for(const HtmlNodePtr& node : parent->children)
        if(node->getAttr("id") == id)
            return node;
    return nullptr;
}

// Positions are cached by the queries and forgotten by the tree operations, from the first
// sibling whose position changed on: each query after an operation counts the tree as it is then.
TEST_F(CssMatchTest, PositionsFollowInsertionsMovesAndRemovals)
{
    using Change = std::function<void(const HtmlNodePtr& list, const HtmlNodePtr& other)>;
    struct Case
    {
        const char* name;
        Change change;
        const char* third; // ":nth-child(3)"
        const char* secondItem; // "li:nth-of-type(2)"
    };
    const std::vector<Case> cases = {
        {"nothing", [](const HtmlNodePtr&, const HtmlNodePtr&) {}, "p", "b y"},
        {"appended", [](const HtmlNodePtr& list, const HtmlNodePtr&) { list->appendChild(newItem()); }, "p", "b y"},
        {"put first", [](const HtmlNodePtr& list, const HtmlNodePtr&) { list->prependChild(newItem()); }, "b", "a y"},
        {"moved to the front", [](const HtmlNodePtr& list, const HtmlNodePtr&) { list->prependChild(childById(list, "c")); },
         "b", "a y"},
        {"moved back", [](const HtmlNodePtr& list, const HtmlNodePtr&) { list->insertChildAt(childById(list, "a"), 2); }, "a",
         "a y"},
        {"moved to another list",
         [](const HtmlNodePtr& list, const HtmlNodePtr& other) { other->prependChild(childById(list, "a")); }, "c y", "c x"},
        {"removed", [](const HtmlNodePtr& list, const HtmlNodePtr&) { list->removeChild(childById(list, "b")); }, "c", "c y"},
    };
    for(const Case& c : cases) {
        const HtmlNodePtr doc = parseHtml("<ul id=u><li id=a></li><li id=b></li><p id=p></p><li id=c></li></ul>"
                                          "<ol id=o><li id=x></li><li id=y></li></ol>");
        // Every position cached before the change.
        ASSERT_EQ(names(querySelectorAll(doc, ":nth-child(3)")), "p");
        ASSERT_EQ(names(querySelectorAll(doc, "li:nth-of-type(2)")), "b y");
        c.change(doc->findById("u"), doc->findById("o"));
        EXPECT_EQ(sortedIds(doc, ":nth-child(3)"), c.third) << c.name;
        EXPECT_EQ(sortedIds(doc, "li:nth-of-type(2)"), c.secondItem) << c.name;
    }
}

// The forms that count the siblings after a node, and the sibling combinators, over a long list
// (counting the siblings anew for each of its items took quadratic time), before and after an
// item moves to another list.
TEST_F(CssMatchTest, LastAndOnlyFormsAndSiblingsFollowChangesInLongLists)
{
    const int count = 30000;
    std::string html = "<ul id=u>";
    for(int i = 0; i < count; ++i)
        html += "<li id=i" + std::to_string(i) + "></li> ";
    const HtmlNodePtr doc = parseHtml(html + "<p id=p></p><li id=last></li></ul><ol id=o><li id=only></li></ol>");
    const std::string beforeLast = "i" + std::to_string(count - 1);
    const std::string twoBeforeLast = "i" + std::to_string(count - 2);
    const struct { const char* selector; std::string before; std::string after; } cases[] = {
        {"li:first-child", "i0 only", "i0 only"},
        {"li:last-child", "last only", "last"},
        {":nth-last-child(2)", "p u", beforeLast + " only u"},
        {"li:last-of-type", "last only", beforeLast + " last"},
        {"li:nth-last-of-type(2)", beforeLast, twoBeforeLast + " only"},
        {":only-child", "only", ""},
        {"li:only-of-type", "only", ""},
        {"p:only-of-type", "p", "p"},
        {"li + p", "p", "p"},
        {"p + li", "last", ""},
        {"p ~ li", "last", ""},
        {"li ~ p", "p", "p"},
        {"#i0 ~ li:last-child", "last", ""},
        {"li + li + p", "p", "p"},
    };
    for(const auto& c : cases)
        EXPECT_EQ(sortedIds(doc, c.selector), c.before) << c.selector;
    doc->findById("o")->appendChild(doc->findById("last"));
    for(const auto& c : cases)
        EXPECT_EQ(sortedIds(doc, c.selector), c.after) << c.selector << " after the move";
}

// Each tree keeps its own position caches: two threads changing and matching trees of their own
// at once count only their own siblings.
TEST_F(CssMatchTest, TreesOfTwoThreadsKeepTheirOwnPositions)
{
    const ComplexSelectorPtr third = getCachedSelector(":nth-child(3)");
    const auto work = [&third](int seed, int& wrong) {
        const HtmlNodePtr list = HtmlNode::create();
        list->tag = "ul";
        for(int round = 0; round < 200; ++round) {
            HtmlNodePtr item = HtmlNode::create();
            item->tag = "li";
            if((round + seed) % 3 == 0)
                list->prependChild(item);
            else
                list->appendChild(item);
            for(size_t i = 0; i < list->children.size(); ++i)
                wrong += matchesComplexSelector(list->children[i], *third) != (i == 2);
        }
    };
    int wrongFirst = 0, wrongSecond = 0;
    std::thread first(work, 0, std::ref(wrongFirst));
    std::thread second(work, 1, std::ref(wrongSecond));
    first.join();
    second.join();
    EXPECT_EQ(wrongFirst, 0);
    EXPECT_EQ(wrongSecond, 0);
}

} // namespace

namespace {

// The candidates of each piece tried one by one by the right-to-left match, as a query over
// the whole document gives them.
std::vector<HtmlNodePtr> candidateByCandidate(const HtmlNodePtr& doc, const std::string& list)
{
    std::vector<HtmlNodePtr> out;
    for(const std::string& piece : splitTopLevelCommas(list)) {
        const ComplexSelectorPtr selector = getCachedSelector(piece);
        if(selector->empty())
            continue;
        std::vector<HtmlNodePtr> candidates;
        collectCandidates(doc, *selector, candidates);
        for(const HtmlNodePtr& candidate : candidates)
            if(candidate != doc && matchesComplexSelector(candidate, *selector)
               && std::find(out.begin(), out.end(), candidate) == out.end())
                out.push_back(candidate);
    }
    return out;
}

// Queries over many candidates match the whole subtree from the top down; they find what trying
// each candidate finds, in the same order, also inside a subtree and for ancestors above it.
TEST(CssMatchSubtreeTest, TopDownMatchesAgreeWithCandidateByCandidate)
{
    std::string html = "<main id=m class=\"c c\">";
    for(int i = 0; i < 60; ++i)
        html += i % 3 == 0 ? "<section class=c><div><p class=t></p><div></div></div><b></b></section>"
                           : "<section><div class=\"t c\"><div><p></p></div></div><p class=t></p></section>";
    html += "</main>";
    const HtmlNodePtr doc = parseHtml(html);
    for(const std::string selector :
        {".c div", ".c > div", "section > div div", ".c div > p", "main .c p.t", "div", "p", ".t", "section .t",
         ".c .c div", "main > section > div", "div:first-child", "section:nth-child(2n) div", "div, .c div", "p, .t",
         ":not(.c) > div", "main p:not(.t)", "* > p", "section:has(p.t) div"}) {
        EXPECT_EQ(names(querySelectorAll(doc, selector)), names(candidateByCandidate(doc, selector))) << selector;
    }
    // A subtree query: the compounds to the left may match above the query's root.
    const HtmlNodePtr section = doc->getElementsByTag("section").at(3);
    EXPECT_EQ(querySelectorAll(section, "main div").size(), 2u);
    EXPECT_EQ(querySelectorAll(section, ".c > div div").size(), 1u);
    EXPECT_TRUE(querySelectorAll(section, "section section div").empty());
}

// A query marks the nodes it matches and takes: a tree queried on one thread and then on another
// gives the same nodes there, and trees of two threads queried at once keep their own answers.
TEST(CssMatchSubtreeTest, QueriesOnTwoThreadsGiveWhatOneThreadGives)
{
    std::string html = "<main>";
    for(int i = 0; i < 80; ++i)
        html += i % 4 == 0 ? "<section class=\"c c\"><div><div></div></div></section>" : "<section><div><p class=t></p></div></section>";
    html += "</main>";
    const char* const selectors[] = {".c div", "div", ".t, section > div", "main .c > div"};
    const auto answers = [&](const HtmlNodePtr& doc) {
        std::vector<std::string> out;
        for(const char* selector : selectors)
            out.push_back(std::to_string(querySelectorAll(doc, selector).size()));
        return out;
    };
    const std::vector<std::string> expected{"40", "100", "140", "20"};

    const HtmlNodePtr shared = parseHtml(html);
    std::vector<std::string> onFirst, onSecond;
    std::thread([&] { onFirst = answers(shared); }).join();
    std::thread([&] { onSecond = answers(shared); }).join();
    EXPECT_EQ(onFirst, expected);
    EXPECT_EQ(onSecond, expected);

    const auto work = [&](int& wrong) {
        const HtmlNodePtr own = parseHtml(html);
        for(int round = 0; round < 50; ++round)
            wrong += answers(own) != expected;
    };
    int wrongFirst = 0, wrongSecond = 0;
    std::thread first(work, std::ref(wrongFirst));
    std::thread second(work, std::ref(wrongSecond));
    first.join();
    second.join();
    EXPECT_EQ(wrongFirst, 0);
    EXPECT_EQ(wrongSecond, 0);
}

// Moved nodes stand last in the index lists, not in document order; a detached subtree has no
// index entries at all, so its queries fall back to the walk.
TEST(CssMatchSubtreeTest, MovedAndDetachedNodesAgreeWithCandidateByCandidate)
{
    std::string html = "<main id=m>";
    for(int i = 0; i < 40; ++i)
        html += i % 4 == 0 ? "<section class=\"c c\"><div><p class=t></p></div></section>"
                           : "<section><div class=t><div></div></div></section>";
    html += "</main>";
    const HtmlNodePtr doc = parseHtml(html);
    const HtmlNodePtr main = doc->children.front();
    for(size_t i = 0; i < 10; ++i) {
        const HtmlNodePtr moved = main->children[i * 3];
        main->insertChildAt(moved, 0);
    }
    const HtmlNodePtr detached = main->children[5];
    main->removeChild(detached);
    for(const std::string selector : {".c div", ".c > div", "div", ".t", "main .t", "section div, .c p", "* > .t"}) {
        EXPECT_EQ(names(querySelectorAll(doc, selector)), names(candidateByCandidate(doc, selector))) << selector;
        EXPECT_EQ(names(querySelectorAll(detached, selector)), names(candidateByCandidate(detached, selector))) << selector;
    }
    EXPECT_EQ(querySelectorAll(doc, ".c div").size(), 9u);
}

} // namespace
