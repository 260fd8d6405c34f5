#include <gtest/gtest.h>

#include <fmt/format.h>

#include <chrono>

#include <string>
#include <vector>

#include "ui/support/htmldocumenttest.h"

namespace {

using HtmlFlexDocuments = HtmlDocumentTest;

std::string rectOf(const UIWidgetPtr& widget)
{
    if(!widget)
        return "missing";
    const Rect& r = widget->getRect();
    return fmt::format("{},{} {}x{}", r.x1, r.y1, r.width(), r.height());
}

// The marks of passes still to run on the document's elements.
int pendingPasses(uint32_t document)
{
    const HtmlDocument* built = g_html.findDocument(document);
    if(!built)
        return -1;
    int pending = 0;
    for(const HtmlNodePtr& node : css::querySelectorAll(built->root, "div"))
        if(node->widget)
            pending += node->widget->getHtmlBox().sizePassPending + node->widget->getHtmlBox().displayPassPending;
    return pending;
}

// A column 300 high of two 50 high items, the first growing into the free space, laid out by a
// document's own passes: the items sit in the column wherever the flow put it, and a change of an
// item's size rule lays the column out again.
TEST_F(HtmlFlexDocuments, AColumnPlacesItsItemsFromWhereItStandsAndFollowsTheirSizes)
{
    struct Case
    {
        const char* name;
        const char* before; // what comes before the column in the document
        const char* columnStyle;
        const char* change; // a script run on the laid-out document, `b` being the second item
        std::string first, second;
    };
    const std::vector<Case> cases = {
        {"at the top", "", "", "", "0,0 300x250", "0,250 300x50"},
        {"below a block", "<div style='height: 40px'></div>", "", "", "0,40 300x250", "0,290 300x50"},
        // The column's rectangle is 310 wide and 300 high: 290 inside it are shared.
        {"below a block, with padding", "<div style='height: 40px'></div>", "padding: 5px;", "",
         "5,45 300x240", "5,285 300x50"},
        {"the second item taller", "<div style='height: 40px'></div>", "", "b:setHeight('60px')", "0,40 300x240",
         "0,280 300x60"},
        {"the second item a tenth of the column", "<div style='height: 40px'></div>", "", "b:setHeight('10%')",
         "0,40 300x270", "0,310 300x30"},
    };
    for(const Case& c : cases) {
        const std::string html = fmt::format(
            "<style>div {{ display: block; width: auto; }}</style>"
            "<html><div id='top' style='width: 300px'>{}"
            "<div id='column' style='display: flex; {}flex-direction: column; width: 300px; height: 300px'>"
            "<div id='a' style='height: 50px; flex-grow: 1'></div><div id='b' style='height: 50px'></div>"
            "</div></div></html>",
            c.before, c.columnStyle);
        const uint32_t document = load(html);
        ASSERT_GT(document, 0u) << c.name;
        for(int i = 0; i < 4; ++i)
            poll();
        if(*c.change) {
            g_lua.pushObject(find(document, "#b"));
            g_lua.setGlobal("b");
            run(c.change);
            for(int i = 0; i < 4; ++i)
                poll();
        }
        EXPECT_EQ(rectOf(find(document, "#a")), c.first) << c.name;
        EXPECT_EQ(rectOf(find(document, "#b")), c.second) << c.name;
        g_html.destroy(document);
        poll();
    }
}

// Documents whose rectangles the flex rules fix, laid out by their own passes (glyphs of the
// block font are 8 x 14). Each case names the rectangles of some of its elements.
TEST_F(HtmlFlexDocuments, ItemsTakeTheRectanglesTheFlexRulesGive)
{
    struct Case
    {
        const char* name;
        const char* body;
        std::vector<std::pair<const char*, const char*>> rects; // selector, "x,y wxh"
        const char* lines = nullptr; // the text of #t as drawn, when given
    };
    // {row} stands for a 300 x 50 row, {item} for a 50 x 20 item.
    const std::vector<std::pair<std::string, std::string>> shorthands = {{"{row}", "display: flex; width: 300px; height: 50px;"},
                                                                          {"{item}", "width: 50px; height: 20px;"}};
    const std::vector<Case> cases = {
        // Positive free space goes to the auto main margins, in equal shares, before any growing.
        {"an auto left margin", "<div style='{row}'><div id='x' style='{item} margin-left: auto'></div></div>",
         {{"#x", "250,0 50x20"}}},
        {"auto margins on both sides",
         "<div style='{row}'><div id='x' style='{item} margin-left: auto; margin-right: auto'></div></div>",
         {{"#x", "125,0 50x20"}}},
        {"an auto right margin pushing its sibling",
         "<div style='{row}'><div id='x' style='{item} margin-right: auto'></div>"
         "<div id='y' style='{item}'></div></div>",
         {{"#x", "0,0 50x20"}, {"#y", "250,0 50x20"}}},
        {"an auto margin before a growing sibling",
         "<div style='{row}'><div id='g' style='{item} flex-grow: 1'></div>"
         "<div id='x' style='{item} margin-left: auto'></div></div>",
         {{"#g", "0,0 50x20"}, {"#x", "250,0 50x20"}}},
        {"an auto top margin in a column",
         "<div style='display: flex; flex-direction: column; width: 100px; height: 200px'>"
         "<div id='x' style='{item} margin-top: auto'></div></div>",
         {{"#x", "0,180 50x20"}}},
        {"an auto right margin in a reversed row",
         "<div style='{row} flex-direction: row-reverse'><div id='x' style='{item} margin-right: auto'></div></div>",
         {{"#x", "0,0 50x20"}}},
        {"auto margins without free space",
         "<div style='{row}'><div id='x' style='width: 200px; height: 20px'></div>"
         "<div id='y' style='width: 200px; height: 20px; margin-left: auto'></div></div>",
         {{"#x", "0,0 150x20"}, {"#y", "150,0 150x20"}}},
        // Sizes are border-box sizes: the borders come off the rectangle.
        {"a bordered item",
         "<div style='{row}'><div id='x' style='{item} border: 5px solid red'></div>"
         "<div id='y' style='{item}'></div></div>",
         {{"#x", "0,0 40x10"}, {"#y", "50,0 50x20"}}},
        // The cross space left by the margins limits a fixed cross size.
        {"margins taller than the row", "<div style='{row}'><div id='x' style='height: 20px; width: 30px; margin: 30px 10px'></div></div>",
         {{"#x", "10,30 30x0"}}},
        // An item shrunk below its text's width wraps the text at its new width and takes its height.
        {"text wrapped at the shrunk width",
         "<div style='display: flex; width: 50px'><div id='t' style='height: auto'>aa bb cc</div></div>",
         {{"#t", "0,0 50x28"}},
         "aa bb \ncc"},
        // A stretched item of a column is measured at the column's width: its text wraps there.
        // An item of fixed height resized by the pass lays its content out again: its text wraps anew.
        {"text of a fixed-height item wrapped at its shrunk width",
         "<div style='display: flex; width: 50px'><div id='t' style='height: 40px'>aa bb cc</div></div>",
         {{"#t", "0,0 50x40"}},
         "aa bb \ncc"},
        {"text wrapped at the width of a column",
         "<div style='display: flex; flex-direction: column; width: 50px'><div id='t' style='height: auto'>aa bb cc</div></div>",
         {{"#t", "0,0 50x28"}},
         "aa bb \ncc"},
    };
    for(const Case& c : cases) {
        std::string body = c.body;
        for(const auto& [shorthand, style] : shorthands)
            for(std::size_t at = body.find(shorthand); at != std::string::npos; at = body.find(shorthand))
                body.replace(at, shorthand.size(), style);
        const uint32_t document = load("<style>div { display: block; width: auto; }</style><html>" + body + "</html>");
        ASSERT_GT(document, 0u) << c.name;
        for(int i = 0; i < 4; ++i)
            poll();
        for(const auto& [selector, rect] : c.rects)
            EXPECT_EQ(rectOf(find(document, selector)), rect) << c.name << ": " << selector;
        if(const UIWidgetPtr text = find(document, "#t"); c.lines && text && text->hasChildren()) {
            EXPECT_EQ(text->getChildren().front()->getDrawText(), c.lines) << c.name;
        }
        g_html.destroy(document);
        poll();
    }
}

// A size declared "auto" follows the content as an undeclared one does: the column is as high
// as its items, the row as high as its tallest item, and the inline row as wide as its items.
// The sheet declares every width "auto", as documents do; the inline row is tried without it too.
TEST_F(HtmlFlexDocuments, ADeclaredAutoSizeFollowsTheContentLikeAnUndeclaredOne)
{
    struct Case
    {
        const char* name;
        const char* container; // the style of #f
        std::vector<std::pair<const char*, const char*>> rects; // selector, "x,y wxh"
        bool sheet = true;
    };
    // 50 x 20 and 50 x 25 items: stacked in the column, side by side in the rows.
    const std::vector<std::pair<const char*, const char*>> stacked = {{"#x", "0,0 50x20"}, {"#y", "0,20 50x25"}};
    const std::vector<std::pair<const char*, const char*>> beside = {{"#x", "0,0 50x20"}, {"#y", "50,0 50x25"}};
    const auto with = [](std::vector<std::pair<const char*, const char*>> items, const char* container) {
        items.insert(items.begin(), {"#f", container});
        return items;
    };
    const std::vector<Case> cases = {
        {"a column, height unset", "display: flex; flex-direction: column; width: 100px", with(stacked, "0,0 100x45")},
        {"a column, height auto", "display: flex; flex-direction: column; width: 100px; height: auto", with(stacked, "0,0 100x45")},
        // The row takes the width of the block around it.
        {"a row, height unset", "display: flex", with(beside, "0,0 300x25")},
        {"a row, height auto", "display: flex; height: auto", with(beside, "0,0 300x25")},
        {"an inline row, height unset", "display: inline-flex", with(beside, "0,0 100x25")},
        {"an inline row, height auto", "display: inline-flex; height: auto", with(beside, "0,0 100x25")},
        {"an inline row, nothing declared", "display: inline-flex", with(beside, "0,0 100x25"), false},
        // An absolute row of auto width is as wide as its offsets leave it, not as its items.
        {"an absolute row between its offsets", "display: flex; position: absolute; left: 10px; right: 20px",
         {{"#f", "10,0 270x25"}, {"#x", "10,0 50x20"}, {"#y", "60,0 50x25"}}},
    };
    for(const Case& c : cases) {
        const uint32_t document = load(fmt::format(
            "{}<html><div id='top' style='display: block; position: relative; width: 300px; text-align: left'>"
            "<div id='f' style='{}'><div id='x' style='display: block; width: 50px; height: 20px'></div>"
            "<div id='y' style='display: block; width: 50px; height: 25px'></div></div></div></html>",
            c.sheet ? "<style>div { display: block; width: auto; }</style>" : "", c.container));
        ASSERT_GT(document, 0u) << c.name;
        for(int i = 0; i < 4; ++i)
            poll();
        for(const auto& [selector, rect] : c.rects)
            EXPECT_EQ(rectOf(find(document, selector)), rect) << c.name << ": " << selector;
        g_html.destroy(document);
        poll();
    }
}

// A container that declares nothing but its display, in a document without a sheet, is laid out
// all the same: a block row is as wide as the room it lays its items out in (the 300 px block
// less its margin), and a column of two lines of DejaVu Sans 14 is as high as both (18 each).
TEST_F(HtmlFlexDocuments, AContainerDeclaringOnlyItsDisplayIsLaidOut)
{
    ASSERT_TRUE(importDejaVu({14}));
    struct Case
    {
        const char* name;
        const char* container; // the style of #f
        const char* items;
        std::vector<std::pair<const char*, const char*>> rects; // selector, "x,y wxh"
    };
    constexpr const char* Blocks = "<div id='x' style='display: block; width: 50px; height: 20px'></div>"
                                   "<div id='y' style='display: block; width: 50px; height: 25px'></div>";
    constexpr const char* Lines = "<span style='font: DejaVuSans_14'>ab</span><span id='y' style='font: DejaVuSans_14'>cd</span>";
    const std::vector<Case> cases = {
        {"a block row", "display: flex", Blocks, {{"#f", "0,0 300x25"}, {"#x", "0,0 50x20"}, {"#y", "50,0 50x25"}}},
        {"a block row with a margin", "display: flex; margin-left: 10px", Blocks,
         {{"#f", "10,0 290x25"}, {"#x", "10,0 50x20"}, {"#y", "60,0 50x25"}}},
        {"a column of text", "display: flex; flex-direction: column", Lines, {{"#f", "0,0 0x36"}}},
    };
    for(const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t document = load(fmt::format("<html><div style='display: block; position: relative; width: 300px'>"
                                                   "<div id='f' style='{}'>{}</div></div></html>",
                                                   c.container, c.items));
        ASSERT_GT(document, 0u);
        for(int i = 0; i < 4; ++i)
            poll();
        for(const auto& [selector, rect] : c.rects)
            EXPECT_EQ(rectOf(find(document, selector)), rect) << selector;
        if(const UIWidgetPtr y = find(document, "#y"); std::string(c.items) == Lines) {
            ASSERT_TRUE(y);
            EXPECT_EQ(y->getY(), 18);
        }
        g_html.destroy(document);
        poll();
    }
}

// Containers inside containers lay each other out again when their sizes change: the passes come
// to rest after a few polls, whatever the nesting.
TEST_F(HtmlFlexDocuments, NestedContainersComeToRest)
{
    const std::vector<const char*> documents = {
        "<div class='row'><div class='row grow'><div class='leaf'></div></div><div class='leaf'></div></div>",
        "<div class='row'><div class='column grow'><div class='leaf'></div><div class='leaf'></div></div></div>",
        "<div class='column'><div class='row'><div class='leaf grow'></div></div><div class='row wrap'>"
        "<div class='leaf'></div><div class='leaf'></div></div></div>",
        "<div class='row'><div class='row'><div class='row'><div class='leaf grow'></div></div></div></div>",
        "<div class='row wrap'><div class='grow'>a few words of text</div><div class='leaf'></div></div>",
        "<div class='column'><div>a few words</div><div class='row'><div class='grow'>and more words</div></div></div>",
    };
    for(const char* body : documents) {
        const uint32_t document = load(std::string("<style>div { display: block; width: auto; } .row { display: flex; }"
                                                   ".column { display: flex; flex-direction: column; } .wrap { flex-wrap: wrap; }"
                                                   ".grow { flex-grow: 1; } .leaf { width: 30px; height: 20px; }</style><html>")
                                       + body + "</html>");
        ASSERT_GT(document, 0u) << body;
        for(int i = 0; i < 8; ++i)
            poll();
        EXPECT_EQ(pendingPasses(document), 0) << body;
        g_html.destroy(document);
        poll();
    }
}

// Rows and columns nested two dozen deep, each holding a line of text beside the next: each
// level lays out the next a bounded number of times, so the document is laid out in moments
// (work that doubled with every level took minutes here).
TEST_F(HtmlFlexDocuments, DeeplyNestedContainersAreLaidOutInBoundedTime)
{
    for(const char* direction : {"row", "column"}) {
        std::string body;
        for(int level = 0; level < 24; ++level)
            body += fmt::format("<div style='display: flex; flex-direction: {}'>"
                                "<div style='flex-grow: 1'>a line of text</div>",
                                direction);
        for(int level = 0; level < 24; ++level)
            body += "</div>";
        const auto start = std::chrono::steady_clock::now();
        const uint32_t document =
            load("<style>div { display: block; width: auto; }</style><html><div style='width: 300px'>" + body + "</div></html>");
        ASSERT_GT(document, 0u) << direction;
        for(int i = 0; i < 4; ++i)
            poll();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << direction;
        EXPECT_EQ(pendingPasses(document), 0) << direction;
        g_html.destroy(document);
        poll();
    }
}

// Three flex containers nested in a block, the innermost a column whose item is half its height,
// in a TrueType font: each flush runs a bounded number of rounds, and a few flushes leave nothing
// to do. Flushed here rather than polled, so that passes that never settle fail the test instead
// of holding the poll.
TEST_F(HtmlFlexDocuments, ThreeNestedContainersInATrueTypeFontComeToRest)
{
    ASSERT_TRUE(importDejaVu({14}));
    m_parent = std::make_shared<UIWidget>();
    m_parent->setRect(Rect(0, 0, 500, 500));
    const uint32_t document = load("<style>div { display: block; width: auto; font: DejaVuSans_14; }</style><html>"
                                   "<div id='a' style='width: 400px'><div id='b' style='display:flex'><div id='c' style='display:flex'>"
                                   "<div id='d' style='display:flex; flex-direction:column'><div id='e' style='height:50%'></div>"
                                   "</div></div></div></div></html>");
    ASSERT_GT(document, 0u);
    for(int flush = 0; flush < 8 && pendingPasses(document) != 0; ++flush)
        UIWidget::flushHtmlUpdates();
    EXPECT_EQ(pendingPasses(document), 0);
    // The outer row takes the block's width; the innermost item, half the column that the row
    // around it stretches.
    const UIWidgetPtr b = find(document, "#b"), d = find(document, "#d"), e = find(document, "#e");
    ASSERT_TRUE(b && d && e);
    EXPECT_EQ(b->getWidth(), 400);
    EXPECT_GT(d->getHeight(), 0);
    EXPECT_EQ(e->getHeight(), d->getHeight() / 2);
    g_html.destroy(document);
    poll();
}

} // namespace
