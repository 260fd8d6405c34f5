#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "ui/html/htmlparser.h"
#include "ui/support/htmldocumenttest.h"

namespace {

// Sibling combinators, structural pseudo-classes, :has, :not, a repeated id, lists whose pieces
// match a row and the element inside it, important entries, inheritance and a universal rule.
constexpr const char* Sheet = R"(
li { color: #010101; font-size: 10px }
li + li { color: #020202 }
li ~ li.x { width: 3px; font-family: serif !important }
li:first-child { height: 1px }
li:last-child { height: 2px; color: #030303 }
li:nth-child(even) b { color: #040404 }
li:nth-last-child(2) { margin: 5px }
ul > li:only-child { padding: 6px }
li:empty { display: none }
ul:has(.new) li { text-align: right }
li:not(:first-child) > b { font-weight: bold }
.x, li b { letter-spacing: 7px }
b, li.new { white-space: pre }
#dup { color: #050505 !important }
li.x + li.new ~ li { word-spacing: 8px }
b:hover { color: #060606 }
* { cursor: pointer }
)";

// A built document and rows appended to it since, waiting for their style pass as an added
// fragment's nodes do: every node has a widget, only the rows' nodes are not built.
struct Tree
{
    HtmlNodePtr root;
    std::vector<HtmlNodePtr> nodes;   // all, in document order
    std::vector<HtmlNodePtr> unbuilt; // the rows' nodes, in document order
};

Tree appendedRows()
{
    Tree tree{parseHtml("<ul id=list><li id=dup>a</li><li class=x><b>b</b></li></ul><ul id=other><li>c</li></ul>"), {}, {}};
    const HtmlNodePtr list = css::querySelector(tree.root, "#list");
    const HtmlNodePtr other = css::querySelector(tree.root, "#other");
    const auto append = [](const HtmlNodePtr& parent, const char* html) {
        const HtmlNodePtr row = parseHtml(html)->children.front();
        parent->appendChild(row);
        return row;
    };
    std::vector<HtmlNodePtr> rows{append(list, "<li id=dup class='x new'><b>d</b></li>"), append(list, "<li id=dup><b>e</b>f</li>"),
                                  append(list, "<li></li>"), append(other, "<li class=x>g</li>")};
    std::vector<HtmlNodePtr> stack{tree.root};
    while(!stack.empty()) {
        const HtmlNodePtr node = stack.back();
        stack.pop_back();
        tree.nodes.push_back(node);
        stack.insert(stack.end(), node->children.rbegin(), node->children.rend());
        const auto widget = std::make_shared<UIWidget>();
        node->widget = widget;
        widget->setHtmlNode(node, 0);
        widget->ensureUniqueHtmlId();
        const bool inRow =
            std::any_of(rows.begin(), rows.end(), [&](const HtmlNodePtr& row) { return node->isInclusiveDescendantOf(row.get()); });
        node->processed = !inRow;
        if(inRow)
            tree.unbuilt.push_back(node);
    }
    return tree;
}

// Every node's style categories and passed values; an origin is written as the position of the
// node whose widget it names.
std::string dump(const Tree& tree)
{
    std::map<std::string, size_t> positions;
    for(size_t i = 0; i < tree.nodes.size(); ++i)
        positions[tree.nodes[i]->widget->getHtmlId()] = i;
    std::string out;
    for(size_t i = 0; i < tree.nodes.size(); ++i) {
        const HtmlNode& node = *tree.nodes[i];
        const std::map<std::string, HtmlNode::StyleMap> styles(node.styles.begin(), node.styles.end());
        for(const auto& [category, entries] : styles)
            for(const auto& [property, entry] : entries)
                out += fmt::format("{} {} {}={}{}{}\n", i, category, property, entry.value,
                                   entry.origin.empty() ? "" : " from " + std::to_string(positions.at(entry.origin)),
                                   entry.important ? " !" : "");
        const std::map<std::string, std::map<std::string, std::string>> passed(node.passedStyles.begin(), node.passedStyles.end());
        for(const auto& [category, values] : passed)
            for(const auto& [property, value] : values)
                out += fmt::format("{} passes {} {}={}\n", i, category, property, value);
    }
    return out;
}

void release(const Tree& tree)
{
    for(const HtmlNodePtr& node : tree.nodes)
        node->widget.reset();
}

using HtmlFragmentCascade = HtmlDocumentTest;

TEST_F(HtmlFragmentCascade, MatchingOnlyTheUnbuiltNodesWritesWhatTheWholeDocumentPassWrites)
{
    const css::StyleSheet sheet = css::parse(Sheet);
    const Tree whole = appendedRows();
    const Tree among = appendedRows();
    // Given as the manager gives them: by depth, so a row's text comes after the next row.
    const auto depth = [](const HtmlNodePtr& node) {
        size_t levels = 0;
        for(HtmlNodePtr up = node->getParent(); up; up = up->getParent())
            ++levels;
        return levels;
    };
    std::vector<HtmlNodePtr> byDepth = among.unbuilt;
    std::stable_sort(byDepth.begin(), byDepth.end(), [&](const HtmlNodePtr& a, const HtmlNodePtr& b) { return depth(a) < depth(b); });
    g_html.applyStyleSheets(whole.root, sheet);
    HtmlManager::applyStyleSheets(css::NodeSetQuery(among.root, byDepth), sheet);

    const std::string expected = dump(whole);
    EXPECT_EQ(dump(among), expected);
    // Nodes by document position: 7 li#dup.x.new > 8 b > 9 "d"; 10 li#dup > 11 b, 12 "e", 13 "f";
    // 14 the empty li closing the list; 18 li.x of the other list.
    for(const char* line : {"14 styles height=2px\n", "14 styles display=none\n", "10 styles color=#050505 !\n",
                            // ".x" gives the row before "li b" gives its b; "b" gives the b before "li.new" gives the row.
                            "8 styles letter-spacing=7px\n", "9 styles letter-spacing=7px from 8\n", "8 styles white-space=pre from 7\n",
                            "10 styles word-spacing=8px\n", "13 styles word-spacing=8px from 10\n", "18 styles width=3px\n"})
        EXPECT_NE(expected.find(line), std::string::npos) << line << expected;
    // Only the element the index holds for a repeated id is a candidate for it.
    EXPECT_EQ(expected.find("7 styles color=#050505"), std::string::npos);
    for(const HtmlNodePtr& node : whole.nodes) {
        if(node->processed) {
            EXPECT_TRUE(node->styles.empty() && node->passedStyles.empty()) << node->tag;
        }
    }
    release(whole);
    release(among);
}

TEST_F(HtmlFragmentCascade, AFragmentAddedWhileTheDocumentIsBuiltStylesItsUnbuiltNodesToo)
{
    // The first widget's hook adds markup with a sheet of its own before the paragraph is built:
    // the paragraph takes that sheet as well, as a pass over the whole document gives it.
    run(R"(function UIWidget:onCreateByHTML(tag)
        if tag == 'div' and not fragmentAdded then
            fragmentAdded = true
            self:append("<html></html><style>p { color: #123456 } i { color: #654321 }</style><html><i></i></html>")
        end
    end)");
    const uint32_t id = load("<html><div id='a'></div><p id='b'></p></html>");
    EXPECT_EQ(find(id, "#b")->getColor(), Color("#123456"));
    EXPECT_EQ(find(id, "i")->getColor(), Color("#654321"));
}

} // namespace
