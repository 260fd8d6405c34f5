/*
 * Loads small HTML documents through the fixture and checks the widgets, nodes and styles built
 * from them, together with what the Lua hooks record on the way. load() gives a document id, and
 * find() turns that id and a selector into a widget whose node or style is then read. The hook
 * records are fetched through the Lua function take(), so tests concerned with later records call
 * it once beforehand to drop the earlier ones. Tests on positions or on freed objects call poll()
 * before they look. The two HtmlBuilder tests need no document and call the name-mapping functions
 * of HtmlManager directly.
 */
#include <fmt/format.h>

#include <string>
#include <vector>

#include "ui/support/htmldocumenttest.h"

namespace {

using HtmlDocuments = HtmlDocumentTest;

TEST_F(HtmlDocuments, LoadBuildsTheHtmlChildrenAndHandsTheScriptToTheLastOne)
{
    // The linked sheet has a rule for p alone and the inline sheet one for div alone, so each
    // colour checked below shows which of the two was read.
    write("/modules/m/a.css", "p { color: #ff0000; }");
    const uint32_t id = load(R"(<style>div { color: #00ff00; }</style><link rel="stylesheet" href="a.css">
        <script>print('hi')</script><html><div id="first"></div><p id="second"></p></html>)");
    ASSERT_GT(id, 0u);
    // Child indices count from 1, so the two elements are found at 1 and 2.
    ASSERT_EQ(m_parent->getChildCount(), 2);
    EXPECT_EQ(m_parent->getChildByIndex(1)->getId(), "first");
    EXPECT_EQ(m_parent->getChildByIndex(2)->getId(), "second");
    // Comparing the whole string fixes the order too: the script record comes before both created
    // records, yet it already names the last element, "second".
    EXPECT_EQ(text("take()"), "script second m print('hi'); created div; created p");
    EXPECT_EQ(styleOf(find(id, "#second"), "styles", "color"), "#ff0000");
    EXPECT_EQ(styleOf(find(id, "#first"), "styles", "color"), "#00ff00");

    // The same file again is a second, independent document.
    EXPECT_EQ(load("<html><div></div></html>", "b.html"), id + 1);
    // An empty document gives 0 and uses up no id: the next load still gets id + 2, directly after
    // id + 1.
    EXPECT_EQ(load("", "empty.html"), 0u);
    // A document of styles alone gets an id but adds no widget, so the parent holds 2 + 1 = 3
    // children in the end.
    EXPECT_EQ(load("<style>div { color: red; }</style>", "sheet.html"), id + 2);
    EXPECT_EQ(m_parent->getChildCount(), 3);
}

TEST_F(HtmlDocuments, AMissingFileOrOneOutsideTheModuleIsAScriptError)
{
    // pcall turns the script error into values; both stay globals so that the C++ side can read
    // them afterwards.
    run("ok, message = pcall(g_html.load, 'm', 'absent.html', nil)");
    EXPECT_FALSE(eval<bool>("return ok"));
    EXPECT_NE(text("tostring(message)").find("absent.html"), std::string::npos);
    // This file does exist, so the load must fail because "../../" leads out of /modules/m and not
    // because nothing is found there.
    write("/secret.html", "<html><p></p></html>");
    run("ok = pcall(g_html.load, 'm', '../../secret.html', nil)");
    EXPECT_FALSE(eval<bool>("return ok"));
    // Here the document itself lies inside the module and just its link leads out; the whole load
    // fails for it.
    write("/modules/m/linked.html", "<link href='../../secret.html'><html><p></p></html>");
    run("ok = pcall(g_html.load, 'm', 'linked.html', nil)");
    EXPECT_FALSE(eval<bool>("return ok"));
}

// One row of the cascade table: the document to load, the widget to pick in it, and the entry
// expected for one property in one of that widget's style categories.
struct CascadeCase
{
    const char* name;
    const char* html;
    const char* selector;
    bool textChild; // the text node below the selected element
    // "styles" holds the plain values; a state has its own category, such as "$hover", or
    // "$!disabled" for a negated one.
    const char* category;
    const char* property;
    // "-" means that there is no entry. A trailing " !" marks an important value, and " from "
    // with an HTML id marks an inherited one and names the widget it came from.
    const char* expected;
};

class HtmlCascade : public HtmlDocumentTest, public ::testing::WithParamInterface<CascadeCase>
{
};

TEST_P(HtmlCascade, WritesTheNodesStyleCategories)
{
    // The table row this run is for; GoogleTest runs the body once per row, each time with a new
    // fixture.
    const CascadeCase& c = GetParam();
    const uint32_t id = load(c.html);
    UIWidgetPtr widget = find(id, c.selector);
    ASSERT_TRUE(widget) << c.selector;
    // A text node has no tag for a selector to match, so it is reached as the first child of the
    // selected element.
    if(c.textChild)
        widget = widget->getChildByIndex(1);
    ASSERT_TRUE(widget) << c.name;
    // A copy, because the placeholder is replaced in it. HTML ids are generated during the load
    // and cannot be written in the table: "#333333 from $parent" becomes "#333333 from " and the
    // id of p's widget. The 7 below is the length of "$parent".
    std::string expected = c.expected;
    // "$parent" stands for the HTML id of the parent element's widget.
    if(const size_t at = expected.find("$parent"); at != std::string::npos)
        expected.replace(at, 7, widget->getParent()->getHtmlId());
    // The case name is printed on failure because the generated test name carries just an index.
    EXPECT_EQ(styleOf(widget, c.category, c.property), expected) << c.name;
}

// Each row isolates one cascade rule. In the important-child row, i has no rule of its own and
// could take #444444 from the div or #555555 from b; the important value on b stops the div's, so
// the origin is b's widget. The tests are named "case0", "case1" and so on, since GoogleTest names
// may not contain the blanks found in the descriptions.
INSTANTIATE_TEST_SUITE_P(
    Rules, HtmlCascade,
    ::testing::Values(
        CascadeCase{"the later rule wins", "<style>p { color: #111111 } p { color: #222222 }</style><html><p></p></html>", "p", false,
                    "styles", "color", "#222222"},
        CascadeCase{"an important rule holds", "<style>p { color: #111111 !important } p { color: #222222 }</style><html><p></p></html>",
                    "p", false, "styles", "color", "#111111 !"},
        CascadeCase{"an inherited value reaches the text with its origin", "<style>p { color: #333333 }</style><html><p>x</p></html>",
                    "p", true, "styles", "color", "#333333 from $parent"},
        CascadeCase{"an important child blocks inheritance",
                    "<style>b { color: #555555 !important } div { color: #444444 }</style><html><div><b><i></i></b></div></html>", "i", false,
                    "styles", "color", "#555555 from $parent"},
        CascadeCase{"a universal rule starts no inheritance walk", "<style>* { color: #666666 }</style><html><p>x</p></html>",
                    "p", true, "styles", "color", "-"},
        CascadeCase{"a hover rule writes its state only", "<style>p:hover { color: #777777 }</style><html><p></p></html>", "p", false,
                    "$hover", "color", "#777777"},
        CascadeCase{"a hover rule leaves the plain values", "<style>p:hover { color: #777777 }</style><html><p></p></html>", "p", false,
                    "styles", "color", "-"},
        CascadeCase{"a negated state", "<style>p:not(:disabled) { color: #888888 }</style><html><p></p></html>", "p", false, "$!disabled",
                    "color", "#888888"},
        CascadeCase{"an inline style passes its colour down", "<html><p style='color: #999999'>x</p></html>", "p", true, "styles",
                    "color", "#999999 from $parent"}),
    [](const ::testing::TestParamInfo<CascadeCase>& info) { return "case" + std::to_string(info.index); });

TEST_F(HtmlDocuments, TheInlineStyleWinsAndTheFinishedHookNamesInheritedValues)
{
    const uint32_t id = load(R"(<style>p { color: #101010; width: 40px }</style><html><p style="color: #202020">x</p></html>)");
    const UIWidgetPtr p = find(id, "p");
    // The sheet says #101010 and the style attribute #202020; the attribute must win in the
    // widget, in the node's lookup and in the text that inherits from it.
    EXPECT_EQ(p->getColor(), Color("#202020"));
    EXPECT_EQ(p->getHtmlNode()->lookupStyleRule("color"), "#202020");
    const UIWidgetPtr textWidget = p->getChildByIndex(1);
    ASSERT_TRUE(textWidget);
    EXPECT_EQ(textWidget->getColor(), Color("#202020"));
    // The record names the text widget that received the colour, not the p that declared it.
    EXPECT_NE(text("take()").find("inherited " + textWidget->getId() + " color"), std::string::npos);
}

TEST_F(HtmlDocuments, ALayoutReadsThePlainValueBeforeAStateOne)
{
    // The hover rule stands first and also sets display, so a lookup that mixed the states in
    // could answer "none". The plain "block" must be found first.
    const uint32_t id = load("<style>p:hover { display: none } p { display: block }</style><html><p></p></html>");
    EXPECT_EQ(find(id, "p")->getHtmlNode()->lookupStyleRule("display"), "block");
}

TEST_F(HtmlDocuments, StyleEntriesThatRunLuaAreDroppedFromDocumentStyles)
{
    // The flag is cleared before the load, so a run of either function below, from the sheet or
    // from the style attribute, would show as true.
    run("hacked = false");
    const uint32_t id = load(R"x(<style>p { !text: (function() hacked = true return 'x' end)() }</style>
        <html><p style="&text: (function() hacked = true return 'y' end)()"></p><div class="Big"></div></html>)x");
    EXPECT_FALSE(eval<bool>("return hacked"));
    // The functions would also have returned 'x' or 'y' as the text, so an empty text shows that
    // the entries left no value behind.
    EXPECT_EQ(find(id, "p")->getText(), "");
    // A class that names a style of the client's own is merged.
    EXPECT_EQ(find(id, "div")->getHeight(), 77);
}

TEST_F(HtmlDocuments, ClassNamesSeparatedByAnyBlankEachMergeTheirStyle)
{
    // This style sets an opacity while "Big" sets a height of 77, so each merge shows in a
    // property of its own.
    write("/ui/faint.zrui", "Faint < UIWidget\n  opacity: 0.5\n");
    ASSERT_TRUE(g_ui.importStyle("/ui/faint"));
    // Two of the separators are longer than one character: a run of blanks has to count as a
    // single gap. The name "unknown" comes first in the list and must not keep the two after it
    // from being merged.
    for(const char* separator : {" ", "\t", "\n", "\r\n", " \f "}) {
        const uint32_t id = load(std::string("<html><div class='unknown") + separator + "Big" + separator + "Faint'></div></html>");
        const UIWidgetPtr div = find(id, "div");
        ASSERT_TRUE(div);
        // The first character of the separator is printed as a number because a blank would be
        // invisible in the message: a tab shows as 9, a newline as 10.
        EXPECT_EQ(fmt::format("{} {}", div->getHeight(), div->getOpacity()), "77 0.5") << int(separator[0]);
        g_html.destroy(id);
    }
}

// For input the type attribute decides: none or "text" gives a TextEdit, while "checkbox" and
// "radio" share QtCheckBox. A tag without a mapping, such as span, comes back unchanged as the
// style name.
TEST(HtmlBuilder, ElementsMapToStyleNames)
{
    const struct
    {
        const char* tag;
        const char* type;
        const char* style;
    } cases[] = {{"hr", "", "HorizontalSeparator"}, {"input", "", "TextEdit"},        {"input", "text", "TextEdit"},
                 {"input", "checkbox", "QtCheckBox"}, {"input", "radio", "QtCheckBox"}, {"select", "", "QtComboBox"},
                 {"textarea", "", "MultilineTextEdit"}, {"span", "", "span"}};
    for(const auto& c : cases) {
        const HtmlNodePtr node = HtmlNode::create();
        node->tag = c.tag;
        // An empty type in the table means that the attribute is left off altogether, not that it
        // is set to an empty string.
        if(*c.type)
            node->setAttr("type", c.type);
        EXPECT_EQ(HtmlManager::widgetClassForTag(c.tag, *node), c.style) << c.tag << " " << c.type;
    }
}

// The new name depends on the style, the tag and the name together: "src" becomes "image-source"
// on img but stays on div, and "value" becomes "text" for a TextEdit but stays for a CheckBox. A
// leading "*" is kept in front of the changed name, as in "*src" to "*image-source".
TEST(HtmlBuilder, AttributeNamesAreNormalised)
{
    const struct
    {
        const char* style;
        const char* tag;
        const char* name;
        const char* normalised;
    } cases[] = {{"UIHTML", "img", "src", "image-source"},     {"UIHTML", "img", "width", "image-width"},
                 {"UIHTML", "img", "*src", "*image-source"},   {"UIHTML", "div", "src", "src"},
                 {"UIHTML", "div", "width", "width"},          {"TextEdit", "input", "value", "text"},
                 {"CheckBox", "input", "value", "value"},      {"UIHTML", "div", "*if", "*condition-if"},
                 {"UIHTML", "div", "*style", "*mergeStyle"},   {"ComboBox", "select", "*if", "*condition-if"},
                 {"UIHTML", "div", "*value", "*text"}};
    for(const auto& c : cases) {
        std::string name = c.name;
        // The name is rewritten in place, which is why the loop passes a fresh string made from
        // the table's constant.
        HtmlManager::applyDirectives(c.style, c.tag, name);
        EXPECT_EQ(name, c.normalised) << c.style << " " << c.tag << " " << c.name;
    }
}

TEST_F(HtmlDocuments, AttributesReachTheHookExceptTheOnesTheBuilderKeeps)
{
    // Of the img's five attributes, onclick, anchor and id leave no record; the other two arrive
    // under their normalised names. The records of an element's attributes come before its own
    // created record.
    load(R"x(<html><img src="a.png" width="4" onclick="f()" anchor="x" id="i"><div src="b" data-x="1"></div></html>)x");
    EXPECT_EQ(text("take()"), "attr image-source a.png false m; attr image-width 4 false m; created img; "
                              "attr src b false m; attr data-x 1 false m; created div");
}

TEST_F(HtmlDocuments, ExpressionTextBecomesAPhantomTextWidgetBoundByAttribute)
{
    const uint32_t id = load("<html><p>{{ player.name }}</p></html>");
    const UIWidgetPtr textWidget = find(id, "p")->getChildByIndex(1);
    ASSERT_TRUE(textWidget);
    EXPECT_TRUE(textWidget->isPhantom());
    EXPECT_FALSE(textWidget->isFocusable());
    EXPECT_EQ(textWidget->getStyleName(), "UIHTML");
    // The expression is handed to the attribute hook under the name "*text", the same star form
    // that an attribute written in the markup would have.
    EXPECT_NE(text("take()").find("attr *text"), std::string::npos);
}

TEST_F(HtmlDocuments, RadiosOfOneNameShareOneGroup)
{
    run(R"(groups = 0
        UIRadioGroup = { create = function()
            groups = groups + 1
            local g = UIWidget.create()
            function g:addWidget(w) record('join', groups) end
            return g
        end })");
    load(R"(<html><input type="radio" name="a"><input type="radio" name="a"><input type="radio" name="b">
        <input type="radio"></html>)");
    // The names are a, a, b and none: the first two radios share a group, the third gets its own
    // and the unnamed one gets none.
    EXPECT_EQ(eval<int>("return groups"), 2);
    const std::string records = text("take()");
    // Joins are counted by the letter 'j' of "join", so no other record may contain that letter.
    // Three named radios make three joins.
    EXPECT_EQ(std::count(records.begin(), records.end(), 'j'), 3);
}

TEST_F(HtmlDocuments, ARadioGroupThatIsNoWidgetLeavesTheDocumentBuilt)
{
    // The factory returns a number where a widget is needed. That must cost the radio its group
    // and nothing more: one message is logged and the element after it is still built.
    run("UIRadioGroup = { create = function() return 42 end }");
    const uint32_t id = load(R"(<html><input type="radio" name="a"><p id="after"></p></html>)");
    EXPECT_EQ(logged("Radio group 'a' could not be created"), 1);
    EXPECT_NE(text("take()").find("created p"), std::string::npos);
    EXPECT_TRUE(find(id, "#after")->getHtmlNode()->processed);
}

TEST_F(HtmlDocuments, TemplatesAndSelectOptionsGoToTheirHooks)
{
    load(R"x(<html><ul><li *for="i in items" *for-finished="done()">{{i}}</li></ul><select><option value="v">Text</option></select></html>)x");
    const std::string records = text("take()");
    // The record carries the module, the loop expression and the markup of the template itself,
    // beginning with its li tag.
    EXPECT_NE(records.find("for m i in items <li>"), std::string::npos) << records;
    // "*for" is also the start of "*for-finished", so this one search shows that neither of them
    // was recorded as an attribute.
    EXPECT_EQ(records.find("*for"), std::string::npos);
    EXPECT_NE(records.find("0 done()"), std::string::npos);
    EXPECT_NE(records.find("option Text v"), std::string::npos);
    // The template li and the option went to their hooks instead of becoming widgets, so both the
    // ul and the select stay without children.
    EXPECT_EQ(m_parent->getChildByIndex(1)->getChildCount(), 0);
    EXPECT_EQ(m_parent->getChildByIndex(2)->getChildCount(), 0);
}

TEST_F(HtmlDocuments, ATopLevelTemplateIsAWidgetAndACommentIsNone)
{
    // Under a parent not built from HTML, "*for" makes a widget like any other and reaches no hook.
    load(R"x(<html><p *for="x in y" *for-finished="done()"></p><!-- between --><b></b></html>)x");
    // The exact match also rules out an attribute record for "*for" or "*for-finished".
    EXPECT_EQ(text("take()"), "created p; created b");
    // The comment between the elements takes no place among the children, so b is the second child
    // and not the third.
    ASSERT_EQ(m_parent->getChildCount(), 2);
    EXPECT_EQ(m_parent->getChildByIndex(1)->getHtmlNode()->tag, "p");
    EXPECT_EQ(m_parent->getChildByIndex(2)->getHtmlNode()->tag, "b");
}

TEST_F(HtmlDocuments, ADocumentEndingWithACommentOrATemplateIsStillBuilt)
{
    // The markup ends with a node that has no widget; the styles must still be applied to the
    // elements before it.
    const uint32_t id = load(R"(<style>p { color: #123456 }</style><html><p>x</p><!-- end --></html>)");
    EXPECT_EQ(find(id, "p")->getColor(), Color("#123456"));
    // Just the first nine characters are compared, the length of "created p", because more records
    // may follow for the text inside.
    EXPECT_EQ(text("take()").substr(0, 9), "created p");
    // Inside a widget built from HTML a template makes no widget either.
    const uint32_t other = load(R"(<style>b { color: #654321 }</style><html><ul id="list"></ul></html>)", "t.html");
    // The markup ends with a template, so the widget returned has to be the b before it; its
    // colour, set by the sheet for b alone, confirms that.
    const UIWidgetPtr added = find(other, "#list")->append(R"(<b></b><i *for="x in y"></i>)");
    ASSERT_TRUE(added);
    EXPECT_EQ(added->getColor(), Color("#654321"));
}

TEST_F(HtmlDocuments, TheRootWidgetIsTheLastElementAndGoesWithTheDocument)
{
    const uint32_t id = load("<html><div></div>text<span id='s'></span></html>");
    ASSERT_TRUE(g_html.getRootWidget(id));
    EXPECT_EQ(g_html.getRootWidget(id)->getId(), "s");
    // Held across the destroy so that the widget can still be asked for its state afterwards.
    const UIWidgetPtr span = g_html.getRootWidget(id);
    g_html.destroy(id);
    EXPECT_TRUE(span->isDestroyed());
    EXPECT_EQ(m_parent->getChildCount(), 0);
    EXPECT_FALSE(g_html.getRootWidget(id));
    // Destroying the same document again, or an id that was never given out, must pass without an
    // effect.
    g_html.destroy(id);
    g_html.destroy(999999);
}

TEST_F(HtmlDocuments, AHookMayDestroyTheDocumentBeingBuilt)
{
    // The script element's text is the number of a document, so the hook can destroy the very
    // document that is calling it.
    run("function UIWidget:__scriptHtml(module, script) g_html.destroy(tonumber(script)) end");
    // The next id is the one this load takes.
    const uint32_t id = load("<html><p></p></html>", "first.html") + 1;
    // The doubled braces are fmt's escape for single ones; the single pair inside the script
    // element is filled with the predicted id.
    const uint32_t destroyed = load(fmt::format("<style>p {{ color: #010203 }}</style><script>{}</script><html><p></p></html>", id), "second.html");
    // The load still returns the id it took, although nothing can be found under it any more.
    EXPECT_EQ(destroyed, id);
    EXPECT_FALSE(g_html.findDocument(id));
}

TEST_F(HtmlDocuments, FragmentsGoWhereTheInsertIndexSays)
{
    const uint32_t id = load("<html><ul id='list'><li id='a'></li></ul></html>");
    const UIWidgetPtr list = find(id, "#list");
    const std::string listId = list->getHtmlId();
    // The fragment goes in front of the existing row, in the node tree too: children.front() has
    // to be its node.
    const UIWidgetPtr first = list->prepend("<li id='first'></li>");
    ASSERT_TRUE(first);
    EXPECT_EQ(list->getHtmlNode()->children.front(), first->getHtmlNode());
    // A node joining the list's node renews the list's ids; its document id stays.
    EXPECT_NE(list->getHtmlId(), listId);
    EXPECT_EQ(list->getId(), "list");
    // With -1 the next fragment goes to the end, which gives the order first, a, last.
    list->setInsertPosition(-1);
    const UIWidgetPtr last = list->append("<li id='last'></li>");
    EXPECT_EQ(list->getHtmlNode()->children.back(), last->getHtmlNode());
    EXPECT_EQ(list->querySelectorAll("li").size(), 3u);
    EXPECT_EQ(list->querySelector("#last"), last);
    // Without an HTML node there is no document to add to, and an id that belongs to no document
    // is refused likewise; both give a null pointer.
    EXPECT_FALSE(std::make_shared<UIWidget>()->append("<b></b>"));
    EXPECT_FALSE(g_html.createWidgetFromHTML("<b></b>", list, 999999));
}

// A script that adds rows to the list from the hook of a row being built changes the list while
// it grows: every row is counted where it ends up.
TEST_F(HtmlDocuments, RowsAddedFromTheHookOfARowBeingBuiltAreCountedWhereTheyEnd)
{
    const uint32_t id = load("<html><ul id='list'><li></li></ul></html>");
    const UIWidgetPtr list = find(id, "#list");
    ASSERT_TRUE(list);
    // The hook below reaches the list through this global while the rows are being built.
    g_lua.pushObject(list);
    g_lua.setGlobal("list");
    // Adding a row calls the hook, which adds another one until the depth is 3: it prepends at
    // depths 1 and 3 and appends at depth 2. One append can thus bring in four rows, at both ends,
    // before it returns. The query after each round reads the row positions between the changes,
    // so positions kept from an earlier round would show.
    run(R"(
        local depth = 0
        function UIWidget:onCreateByHTML(tag)
            if tag ~= 'li' or depth >= 3 then return end
            depth = depth + 1
            if depth % 2 == 1 then list:prepend('<li></li>') else list:append('<li></li>') end
            depth = depth - 1
        end
        for i = 1, 6 do
            list:append('<li></li>')
            even = #list:querySelectorAll('li:nth-child(2n)')
        end
    )");
    const std::vector<HtmlNodePtr>& rows = list->getHtmlNode()->children;
    // The first row and the six appended directly make 7; more than that proves that the hook
    // added rows as well.
    ASSERT_GT(rows.size(), 7u);
    const css::ComplexSelectorPtr second = css::getCachedSelector(":nth-child(2n)");
    // The index counts from 0 and nth-child from 1: the row at index 1 is the second child and
    // matches 2n, the one at index 0 does not.
    for(size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(css::matchesComplexSelector(rows[i], *second), i % 2 == 1) << i;
    // The division rounds down, as it should: of 9 rows, the 4 at even places match.
    EXPECT_EQ(list->querySelectorAll("li:nth-child(2n)").size(), rows.size() / 2);
}

TEST_F(HtmlDocuments, AFragmentInheritsFromItsParentAndIsStyledAlone)
{
    const uint32_t id = load("<style>li { color: #0000ff }</style><html><ul id='list' style='font-scale: 2'><li>a</li></ul></html>");
    const UIWidgetPtr list = find(id, "#list");
    const UIWidgetPtr added = list->append("<li>b</li>");
    ASSERT_TRUE(added);
    EXPECT_EQ(added->getColor(), Color("#0000ff"));
    // The list's own style attribute sets the scale, so the new row can have it by inheritance
    // alone. Just the first character is compared because an inherited entry goes on with its
    // origin.
    EXPECT_EQ(styleOf(added, "styles", "font-scale").substr(0, 1), "2");
}

TEST_F(HtmlDocuments, ScriptsAndLinksOfAddedMarkupAreIgnored)
{
    // The sheet really exists and would colour the new row red, so a row of another colour shows
    // that the link was passed over and not merely missing.
    write("/modules/m/evil.css", "li { color: #ff0000 }");
    const uint32_t id = load("<html><ul id='list'></ul></html>");
    // Drops the records of the load, so that the search below sees those of the added markup.
    run("take()");
    const UIWidgetPtr added = find(id, "#list")->append("<html><li>b</li></html><script>hacked = true</script><link href='evil.css'>");
    ASSERT_TRUE(added);
    EXPECT_EQ(text("take()").find("script"), std::string::npos);
    // The markup has both a script and a link, but one message covers the two.
    EXPECT_EQ(logged("script and link elements of added HTML are ignored"), 1);
    EXPECT_NE(added->getColor(), Color("#ff0000"));
}

TEST_F(HtmlDocuments, EscapedOutsideTextStaysText)
{
    const uint32_t id = load("<html><ul id='list'></ul></html>");
    run("take()");
    // Holds an expression, a tag with a quoted attribute, an apostrophe and an entity. The "&amp;"
    // has to come back as those five characters; decoding it once too often would leave a bare
    // "&".
    const std::string outside = R"x({{os.exit()}} <b onclick="x">'&amp;)x";
    const UIWidgetPtr added = find(id, "#list")->append("<li title=\"" + HtmlManager::escape(outside) + "\">" + HtmlManager::escape(outside) + "</li>");
    ASSERT_TRUE(added);
    EXPECT_EQ(added->getHtmlNode()->getAttr("title"), outside);
    // One child means that the "<b" in the text opened no element.
    ASSERT_EQ(added->getHtmlNode()->children.size(), 1u);
    // The braces must come through as characters: a text taken for an expression would be bound
    // through "*text", which the last check also excludes.
    EXPECT_FALSE(added->getHtmlNode()->children.front()->isExpression);
    EXPECT_EQ(added->getHtmlNode()->children.front()->text, outside);
    EXPECT_EQ(text("take()").find("*text"), std::string::npos);
}

TEST_F(HtmlDocuments, AGlobalSheetAppliesToLaterDocumentsOnly)
{
    const uint32_t before = load("<html><p></p></html>");
    write("/global.css", "p { color: #abcdef }");
    // A document takes the global sheets that are there when it is loaded: the one built before
    // this call keeps "-", and the one built after it gets the colour.
    g_html.addGlobalStyle("/global.css");
    const uint32_t after = load("<html><p></p></html>", "second.html");
    EXPECT_EQ(styleOf(find(before, "p"), "styles", "color"), "-");
    EXPECT_EQ(styleOf(find(after, "p"), "styles", "color"), "#abcdef");
    run("ok = pcall(g_html.addGlobalStyle, '/absent.css')");
    EXPECT_FALSE(eval<bool>("return ok"));
}

TEST_F(HtmlDocuments, ADuplicateIdIsReplacedAndNamed)
{
    const uint32_t id = load("<html><div><p id='x'></p><p id='x'></p></div></html>");
    const UIWidgetPtr div = find(id, "div");
    // The later element keeps the id it asked for; the earlier one falls back to its generated
    // HTML id.
    EXPECT_EQ(div->getChildByIndex(2)->getId(), "x");
    EXPECT_EQ(div->getChildByIndex(1)->getId(), div->getChildByIndex(1)->getHtmlId());
    // The message is matched up to "html_" because the generated number after it is not fixed.
    EXPECT_EQ(logged("[m] Duplicate id 'x' detected. Widget id reassigned to 'html_"), 1);
}

// Elements at the top of the document share no parent on HTML: the document still knows their ids,
// so the second block follows the first instead of hanging on itself.
TEST_F(HtmlDocuments, ADuplicateIdAtTheTopOfTheDocumentIsReplacedToo)
{
    const uint32_t id = load("<style>div { display: block; width: auto }</style><html><div id='x' style='height: 10px'></div>"
                             "<div id='x' style='height: 10px'></div></html>");
    // Positions are settled by passes that run during the polls, so several are made before the
    // rectangles are read.
    for(int i = 0; i < 4; ++i)
        poll();
    const UIWidgetPtr first = m_parent->getChildByIndex(1), second = m_parent->getChildByIndex(2);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->getId(), first->getHtmlId());
    EXPECT_EQ(second->getId(), "x");
    EXPECT_EQ(logged("[m] Duplicate id 'x' detected. Widget id reassigned to 'html_"), 1);
    EXPECT_EQ(logged("recursively anchored to itself"), 0);
    // The first block is 10 high, so the second starts 10 below it and keeps its own height of 10.
    EXPECT_EQ(fmt::format("{} {}", second->getY() - first->getY(), second->getHeight()), "10 10");

    // Markup added at the top with an id the document holds takes the generated one as well.
    const UIWidgetPtr added = g_html.createWidgetFromHTML("<div id='x' style='height: 10px'></div>", m_parent, id);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->getId(), added->getHtmlId());
    // The count runs on over the whole test: one replacement during the load and one for the added
    // markup.
    EXPECT_EQ(logged("[m] Duplicate id 'x' detected. Widget id reassigned to 'html_"), 2);
    // So does the first of two elements of one added markup.
    ASSERT_TRUE(g_html.createWidgetFromHTML("<div id='y'></div><div id='y'></div>", m_parent, id));
    EXPECT_EQ(logged("[m] Duplicate id 'y' detected. Widget id reassigned to 'html_"), 1);
    // Of the two added elements the second keeps "y", and it stands last under the parent.
    EXPECT_EQ(m_parent->getChildById("y"), m_parent->getLastChild());
    g_html.destroy(id);
}

TEST_F(HtmlDocuments, ElementIdsThatNameMethodsAreNoFieldsOfTheirParents)
{
    write("/modules/m/ids.html", "<html><div id='destroy'><p id='getId'></p><p id='label'></p></div></html>");
    run(R"(holder = UIWidget.create() holder:setId('holder')
        doc = g_html.load('m', 'ids.html', holder)
        root = g_html.getRootWidget(doc))");
    EXPECT_EQ(text("root:getId()"), "destroy");
    // If the child had been stored under "destroy", it would hide the method that the end of this
    // test calls. The child is still found by its id.
    EXPECT_TRUE(eval<bool>("return type(holder.destroy) == 'function' and holder:getChildById('destroy') == root"));
    EXPECT_TRUE(eval<bool>("return type(root.getId) == 'function' and root:getChildById('getId'):getId() == 'getId'"));
    // "label" names no method, so this child does become a field of its parent.
    EXPECT_TRUE(eval<bool>("return root.label ~= nil and root.label == root:getChildById('label')"));
    EXPECT_EQ(logged("widget id 'destroy' names a method of UIWidget 'holder'"), 1);
    EXPECT_EQ(logged("widget id 'getId' names a method of UIWidget '"), 1);
    // The method is called for real: it must destroy the holder and, with it, the child whose id
    // is "destroy".
    run("holder:destroy()");
    EXPECT_TRUE(eval<bool>("return root:isDestroyed()"));
}

TEST_F(HtmlDocuments, ScriptsReachTheDocumentsThroughGHtml)
{
    write("/modules/m/s.html", "<html><div id='a'></div><div id='b'></div></html>");
    // The paragraph is added inside the root, the div with id "b", so the holder's own child count
    // stays at 2. Asking for the root of a destroyed document gives nil and no error.
    run(R"(holder = UIWidget.create()
        doc = g_html.load('m', 's.html', holder)
        root = g_html.getRootWidget(doc)
        added = g_html.createWidgetFromHTML('<p id="c"></p>', root, doc)
        count = holder:getChildCount()
        g_html.destroy(doc)
        after = g_html.getRootWidget(doc))");
    EXPECT_EQ(text("root:getId()"), "b");
    EXPECT_EQ(text("added:getId()"), "c");
    EXPECT_EQ(eval<int>("return count"), 2);
    EXPECT_TRUE(eval<bool>("return after == nil"));
    EXPECT_EQ(eval<int>("return holder:getChildCount()"), 0);
}

TEST_F(HtmlDocuments, ADestroyedWidgetLeavesItsDocumentsTree)
{
    const uint32_t id = load("<html><div><p id='x'></p><b></b></div></html>");
    const UIWidgetPtr p = find(id, "#x");
    // Kept because the widget drops its node when it is destroyed, and the node's parent link is
    // checked after that.
    const HtmlNodePtr node = p->getHtmlNode();
    p->destroy();
    EXPECT_FALSE(node->getParent());
    EXPECT_FALSE(p->getHtmlNode());
    // The div had two children; just the b is left.
    EXPECT_EQ(find(id, "div")->getHtmlNode()->children.size(), 1u);
}

// An element stays one for its own destroy handler and leaves its document after it; children go
// first, so the parent's handler finds them gone from its subtree.
TEST_F(HtmlDocuments, AnElementLeavesItsDocumentAfterItsOwnDestroyHandler)
{
    const uint32_t id = load("<html><div id='outer'><p id='inner'></p></div><div id='last'></div></html>");
    g_lua.pushObject(find(id, "#outer"));
    g_lua.setGlobal("outer");
    g_lua.pushObject(find(id, "#inner"));
    g_lua.setGlobal("inner");
    // One handler serves both widgets and looks at inner each time. Inner's own run still finds it
    // in the document, while outer's run, which comes second, finds it gone although outer itself
    // is still on HTML.
    run(R"(seen = {}
        local function note(self)
            seen[#seen + 1] = string.format('%s on %s, inner on %s, inner found %s', self:getId(), tostring(self:isOnHtml()),
                tostring(inner:isOnHtml()), tostring(outer:querySelector('#inner') == inner))
        end
        outer.onDestroy = note
        inner.onDestroy = note
        outer:destroy())");
    EXPECT_EQ(text("table.concat(seen, '; ')"),
              "inner on true, inner on true, inner found true; outer on true, inner on false, inner found false");
    EXPECT_FALSE(find(id, "#outer"));
    EXPECT_FALSE(eval<bool>("return outer:isOnHtml() or inner:isOnHtml()"));
    // Clears the globals so that Lua does not hold on to the destroyed widgets.
    run("outer, inner = nil, nil");
}

// The parent's field table takes the element out again while it is added: its node stays out of
// the parent's node too.
TEST_F(HtmlDocuments, AnElementTakenOutWhileItIsAddedLeavesNoNodeBehind)
{
    const uint32_t id = load("<html><div id='box'><p id='c'></p></div><div id='last'></div></html>");
    g_lua.pushObject(find(id, "#box"));
    g_lua.setGlobal("box");
    g_lua.pushObject(find(id, "#c"));
    g_lua.setGlobal("c");
    // Lua calls __newindex just for keys that a table does not have yet, so the child is taken out
    // first. Adding it back then writes the field "c", and the handler detaches the child in the
    // middle of addChild. The "kept" field is set before the box's fields table is fetched.
    run(R"(c:setParent(nil)
        box.kept = true
        setmetatable(box:getFieldsTable(), {__newindex = function(t, k, v) rawset(t, k, v) if k == 'c' then c:setParent(nil) end end})
        box:addChild(c))");
    EXPECT_TRUE(eval<bool>("return c:getParent() == nil and box:getChildCount() == 0"));
    EXPECT_TRUE(eval<bool>("return box:querySelector('#c') == nil"));
    run("box, c = nil, nil");
}

// While the document lives on, a destroyed element is freed with its node at once, whatever
// its place: nested in another element, in a flex row, in a table, added later as a fragment,
// or an absolute box whose containing block is further up.
TEST_F(HtmlDocuments, ADestroyedElementIsFreedWhileItsDocumentLives)
{
    struct Case
    {
        const char* html;
        const char* destroyed;
    };
    const char* nested = "<html><div id='outer'><div id='inner'><p id='deep'>x</p></div></div><div id='single'></div></html>";
    const std::vector<Case> cases{
        {nested, "#outer"},
        {nested, "#inner"},
        {nested, "#deep"},
        {nested, "#single"},
        {"<html><div id='outer' style='display: flex'><div id='inner' style='margin-left: auto; width: 10px'>t</div></div></html>",
         "#inner"},
        {"<html><table><tr><td id='inner' colspan='2'>x</td></tr></table></html>", "#inner"},
        {"<html><div style='position: relative; width: 100px; height: 100px'><div><div id='inner' "
         "style='position: absolute; right: 5px; bottom: 3px; width: 10%; height: 10px'></div></div></div></html>",
         "#inner"},
        {"<html><div id='outer'></div></html>", "#added"},
    };
    for(const Case& c : cases) {
        SCOPED_TRACE(fmt::format("{} in {}", c.destroyed, c.html));
        const uint32_t id = load(c.html);
        poll();
        // "#added" is in none of the loaded documents. Its case appends the element after the
        // first passes, so a fragment is tested like an element that was loaded.
        if(!find(id, c.destroyed)) {
            g_lua.pushObject(find(id, "#outer"));
            g_lua.setGlobal("outer");
            // The global is cleared in the same script, or it would keep the outer widget
            // referenced from Lua.
            run("outer:append([[<div id='added'><p>x</p></div>]]) outer = nil");
            poll();
        }
        // Weak pointers watch the two objects without keeping them alive.
        std::weak_ptr<UIWidget> widget;
        std::weak_ptr<HtmlNode> node;
        {
            // This owning pointer ends with the block; if it lived on, it would itself keep the
            // widget from expiring.
            const UIWidgetPtr found = find(id, c.destroyed);
            ASSERT_TRUE(found);
            widget = found;
            node = found->getHtmlNode();
            found->destroy();
        }
        poll();
        // Lua may still hold references to the widget until its garbage is collected, so this has
        // to come before the checks.
        g_lua.collectGarbage();
        EXPECT_TRUE(node.expired());
        EXPECT_TRUE(widget.expired()) << widget.use_count() << " references left";
        // The document goes only after the checks, since the element has to be freed while its
        // document is still there.
        g_html.destroy(id);
        poll();
    }
}

TEST_F(HtmlDocuments, ADestroyedDocumentFreesItsNodesAndWidgets)
{
    std::weak_ptr<UIWidget> widget;
    std::weak_ptr<HtmlNode> node;
    {
        const uint32_t id = load("<html><div><p id='deep'><b>x</b></p></div></html>");
        const UIWidgetPtr deep = find(id, "b");
        widget = deep;
        node = deep->getHtmlNode();
        // The widget is still held here, so the destroy has to work with an outside owner around;
        // the end of the block lets go of it.
        g_html.destroy(id);
    }
    poll();
    g_lua.collectGarbage();
    EXPECT_TRUE(node.expired());
    EXPECT_TRUE(widget.expired());
}

} // namespace
