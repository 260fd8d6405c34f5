/*
 * Checks the HTML parser mostly by writing the tree it builds as one line with dumpHtml and
 * comparing that with an expected string. The table of cases covers markup rules one snippet at a
 * time. The later tests look at what a dump cannot show: the id, class and tag indexes, the
 * sibling and parent links, and the nesting limit. Several of them feed very large inputs, so that
 * work growing with the square of the input shows up as a very slow test. The last one calls the
 * entity decoder directly.
 */
#include <gtest/gtest.h>

#include "ui/html/htmlentities.h"
#include "ui/html/htmlparser.h"
#include "ui/html/support/htmldump.h"

namespace {

struct ParseCase
{
    const char* html;
    // What dumpHtml gives for the whole tree, so it starts with the parser's own root element, as
    // in root(br,"x") for "<br>x".
    const char* tree;
};

class HtmlParserCases : public ::testing::TestWithParam<ParseCase>
{};

TEST_P(HtmlParserCases, BuildsTheTree)
{
    // The source is streamed as well because gtest has no readable printer for ParseCase, and the
    // case number alone would not tell which snippet failed.
    EXPECT_EQ(dumpHtml(*parseHtml(GetParam().html)), GetParam().tree) << GetParam().html;
}

// Own text has no place among the children in a dump: "<option>a<b>c</b>d</option>" gives
// option=ad(b("c")), with both runs of text joined ahead of the child. The bytes EF BF BD are
// U+FFFD in UTF-8, which stands in for the surrogate D800, while &#0; and unknown names stay as
// they were written.
INSTANTIATE_TEST_SUITE_P(Html, HtmlParserCases, ::testing::Values(
    // implied end tags
    ParseCase{"<p>a<div>b", "root(p(\"a\"),div(\"b\"))"},
    ParseCase{"<p><span>a<div>b", "root(p(span(\"a\",div(\"b\"))))"},
    ParseCase{"<ul><li>1<li>2</ul>", "root(ul(li(\"1\"),li(\"2\")))"},
    ParseCase{"<table><tr><td>a<td>b<tr><td>c", "root(table(tr(td(\"a\"),td(\"b\",tr(td(\"c\"))))))"},
    ParseCase{"<dl><dt>a<dd>b<dt>c", "root(dl(dt(\"a\"),dd(\"b\"),dt(\"c\")))"},
    ParseCase{"<select><option>a<option>b</select>", "root(select(option=a,option=b))"},
    // void and self-closing elements
    ParseCase{"<br>x", "root(br,\"x\")"},
    ParseCase{"<div/>x", "root(div,\"x\")"},
    ParseCase{"<img src=a.png>", "root(img[src=a.png])"},
    // attributes
    ParseCase{"<a href=x/y>", "root(a[href=x y=])"},
    ParseCase{"<DIV CLASS=A ID='Top'>", "root(div[class=A id=Top])"},
    ParseCase{"<i title=\"a 'b' &amp; c\" hidden>", "root(i[title=a 'b' & c hidden=])"},
    ParseCase{"<i a=1 a=2>", "root(i[a=2])"},
    ParseCase{"<i *for=\"x in xs\" @click='f()' [v]=w (e)=h #ref>", "root(i[*for=x in xs @click=f() [v]=w (e)=h #ref=])"},
    ParseCase{"<i \"='x>", "root(i[x=])"},
    // raw and own-text elements
    ParseCase{"<script>if(a<b && c)</SCRIPT></script>x", "root(script=if(a<b && c)</SCRIPT>,\"x\")"},
    ParseCase{"<div>a<style>p{}</style></div>", "root(style=p{},div(\"a\"))"},
    ParseCase{"<style>x</style><div>a</div>", "root(style=x,div(\"a\"))"},
    ParseCase{"<option>a<b>c</b>d</option>", "root(option=ad(b(\"c\")))"},
    ParseCase{"<title>a &lt; b</title>", "root(title=a < b)"},
    // end tags
    ParseCase{"<div><span>a</i>b", "root(div(span(\"a\")),\"b\")"},
    ParseCase{"</div>a", "root(\"a\")"},
    // text, blanks and references
    ParseCase{"<i></i>  <b></b>", "root(i,b)"},
    ParseCase{"<i>a  </i>", "root(i(\"a  \"))"},
    ParseCase{"&#65;&#x41;&#X41;", "root(\"AAA\")"},
    ParseCase{"&#0;&nope;&;& x", "root(\"&#0;&nope;&;& x\")"},
    ParseCase{"&#xD800;", "root(\"\xEF\xBF\xBD\")"},
    // expressions
    ParseCase{"a {{ x }} b", "root(\"a \",{{x}},\" b\")"},
    ParseCase{"{{   }}x", "root(\"x\")"},
    ParseCase{"a {{ x", "root(\"a {{ x\")"},
    ParseCase{"&#123;&#123;x&#125;&#125;", "root(\"{{x}}\")"},
    ParseCase{"{{ a &lt; b }}", "root({{a < b}})"},
    // markup and stray "<"
    ParseCase{"<!DOCTYPE html><!-- c -->", "root(<!DOCTYPE html>,<!-- c -->)"},
    ParseCase{"<!-- open", "root(<!-- open-->)"},
    ParseCase{"a < b", "root(\"a \",[b=])"},
    ParseCase{"<root><p>x</p></root>", "root(root(p(\"x\")))"}));

TEST(HtmlParser, IndexesEveryElement)
{
    const HtmlNodePtr root = parseHtml("<div id=a class='x y'><p class=x>1</p><root></root><p id=a>2</p></div>");
    ASSERT_TRUE(root->findById("a"));
    EXPECT_EQ(root->findById("a")->tag, "p"); // the last one registered
    EXPECT_EQ(root->getElementsByClass("x").size(), 2u);
    // Classes are matched with their case, while the tag lookup below finds the "p" elements by
    // "P".
    EXPECT_TRUE(root->getElementsByClass("X").empty());
    EXPECT_EQ(root->getElementsByTag("P").size(), 2u);
    // The <root> written in the source is in the tree, as the div's second child, but the tag
    // index does not give it.
    EXPECT_TRUE(root->getElementsByTag("root").empty());

    const HtmlNodePtr div = root->children[0];
    EXPECT_EQ(div->children[0]->nextSibling.lock(), div->children[1]);
    EXPECT_EQ(div->children[2]->previousSibling.lock(), div->children[1]);
    EXPECT_EQ(div->children[0]->getParent(), div);
}

// A tree as deep as its input would cost a recursive walk such as dumpHtml one stack frame per
// level.
TEST(HtmlParser, NestingIsBounded)
{
    std::string deep;
    for(int i = 0; i < 100000; ++i)
        deep += "<div>";
    const HtmlNodePtr root = parseHtml(deep + "x");
    size_t depth = 0;
    for(HtmlNodePtr node = root; !node->children.empty(); node = node->children.back())
        ++depth;
    // The walk follows last children and counts steps, so the extra one leaves room for the step
    // from the deepest element to its text.
    EXPECT_LE(depth, MaxHtmlNestingDepth + 1);
    EXPECT_EQ(root->textContent(), "x");
    // The limit flattens the tree but drops no element: every div is still indexed.
    EXPECT_EQ(root->getElementsByTag("div").size(), 100000u);
}

TEST(HtmlParser, NestedRawElementsLeadTheRootLinkedInDocumentOrder)
{
    // Many of them: putting each in front in turn took quadratic time.
    const int count = 100000;
    std::string html = "<p>a</p><div>";
    for(int i = 0; i < count; ++i)
        html += "<style id=s" + std::to_string(i) + ">" + std::to_string(i) + "</style>";
    const HtmlNodePtr root = parseHtml(html + "</div>");
    // The styles leave the div for the front of the root, so the root holds them at 0 to 99999,
    // then p at 100000 and the div at 100001.
    ASSERT_EQ(root->children.size(), size_t(count) + 2);
    for(int i = 0; i < count; ++i) {
        const HtmlNodePtr& style = root->children[i];
        ASSERT_EQ(style->text, std::to_string(i));
        ASSERT_EQ(style->getParent(), root);
        ASSERT_EQ(style->previousSibling.lock(), i ? root->children[i - 1] : nullptr);
        // For the last style, i + 1 is the index of p, so this stays inside the list.
        ASSERT_EQ(style->nextSibling.lock(), root->children[i + 1]);
    }
    const HtmlNodePtr& p = root->children[count];
    EXPECT_EQ(p->tag, "p");
    EXPECT_EQ(p->previousSibling.lock(), root->children[count - 1]);
    EXPECT_EQ(p->nextSibling.lock(), root->children[count + 1]);
    EXPECT_TRUE(root->children[count + 1]->children.empty());
    // Registered last to first, each as it was put in front.
    const std::vector<HtmlNodePtr> styles = root->getElementsByTag("style");
    ASSERT_EQ(styles.size(), size_t(count));
    EXPECT_EQ(styles.front()->text, std::to_string(count - 1));
    EXPECT_EQ(styles.back()->text, "0");
    EXPECT_EQ(root->findById("s7"), root->children[7]);
}

TEST(HtmlParser, ManyAttributesKeepTheirFirstPlaceAndTheirLastValue)
{
    // Far more names than a tag usually has (a search per name took quadratic time), some of
    // them written again with another value.
    for(const int count : {20, 40000}) {
        std::string html = "<a";
        for(int i = 0; i < count; ++i)
            html += " N" + std::to_string(i) + "=" + std::to_string(i);
        // For 20 names, N3=3 is followed by n3=again and a bare n3, which leaves an empty value at
        // index 3, and N19 ends as "last" at index 19. The list stays 20 long because names are
        // compared in lower case.
        const HtmlNodePtr root = parseHtml(html + " n3=again N" + std::to_string(count - 1) + "=last n3>");
        const HtmlNode::Attributes& attributes = root->children.at(0)->getAttributes();
        ASSERT_EQ(attributes.size(), size_t(count)) << count;
        for(int i = 0; i < count; ++i)
            ASSERT_EQ(attributes[i].first, "n" + std::to_string(i)) << count;
        EXPECT_EQ(attributes[3].second, "") << count;
        EXPECT_EQ(attributes[4].second, "4") << count;
        EXPECT_EQ(attributes[count - 1].second, "last") << count;
    }
}

TEST(HtmlParser, SerialisingAndParsingAgainGivesTheSameTree)
{
    for(const char* html : {"<p title=\"a &quot;b&quot; &amp; c\">&lt;img&gt; &amp;amp;</p>",
                            "<div class=\"x y\"><br /><i hidden>a {{ f(x) }} b</i><!--c--></div>",
                            "<script>if(a<b) x = '&amp;'</script><textarea>1 &lt; 2</textarea>"}) {
        const HtmlNodePtr first = parseHtml(html);
        const HtmlNodePtr again = parseHtml(first->outerHTML());
        // Trees are compared, not markup, since the same tree can be spelled in several ways. The
        // text &amp;amp; decodes once to &amp;, so its ampersand must be escaped again on output
        // or the second parse would give a bare "&".
        EXPECT_EQ(dumpHtml(*again), dumpHtml(*first)) << html << " -> " << first->outerHTML();
    }
    // "&lt;img&gt;" stays text instead of becoming an element.
    EXPECT_TRUE(parseHtml(parseHtml("<p>&lt;img&gt;</p>")->outerHTML())->getElementsByTag("img").empty());
}

TEST(HtmlEntities, DecodeInLinearTime)
{
    // Many bare "&" and one late ";" must not make every "&" search the whole text.
    std::string text(2'000'000, '&');
    text += ";";
    // The final "&;" names nothing, so the text must come back unchanged.
    EXPECT_EQ(decodeHtmlEntities(text), text);
    EXPECT_EQ(decodeHtmlEntities("&amp;&lt;&gt;&quot;&apos;&AMP;"), "&<>\"'&AMP;");
    // 1114111 is 10FFFF, the last Unicode code point, and becomes four UTF-8 bytes. One more, a
    // negative number or one too big for 32 bits is left as written, while a blank before the
    // digits is accepted: 66 gives "B".
    EXPECT_EQ(decodeHtmlEntities("&#1114111;&#1114112;&#-5;&# 66;&#99999999999;"), "\xF4\x8F\xBF\xBF&#1114112;&#-5;B&#99999999999;");
}

} // namespace
