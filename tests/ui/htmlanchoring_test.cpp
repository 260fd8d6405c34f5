#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <utility>
#include <vector>

#include "ui/support/htmldocumenttest.h"

namespace {

// "x,y wxh" of the widget with that id, from the top-left corner of the widget with the other one.
std::string rectFrom(const UIWidgetPtr& origin, const UIWidgetPtr& widget)
{
    if(!origin || !widget)
        return "missing";
    const Rect& r = widget->getRect();
    return fmt::format("{},{} {}x{}", r.x1 - origin->getX(), r.y1 - origin->getY(), r.width(), r.height());
}

struct PlacementCase
{
    const char* name;
    const char* topStyle; // of the 300 wide block `top`
    const char* body; // inside it
    std::vector<std::pair<const char*, const char*>> expected; // id, rectangle from the origin
    const char* script = ""; // run with `top` set once the document is laid out
};

class HtmlAnchoring : public HtmlDocumentTest
{
protected:
    // Lays each document out and reads the rectangles, from `top` or from the root widget.
    void expectPlacements(const std::vector<PlacementCase>& cases, bool fromRoot)
    {
        for(const PlacementCase& c : cases) {
            const uint32_t document = load(fmt::format("<style>div {{ display: block; width: auto; }}</style><html>"
                                                       "<div id='top' style='width: 300px; {}'>{}</div></html>",
                                                       c.topStyle, c.body));
            ASSERT_GT(document, 0u) << c.name;
            for(int i = 0; i < 4; ++i)
                poll();
            if(*c.script) {
                g_lua.pushObject(find(document, "#top"));
                g_lua.setGlobal("top");
                run(c.script);
                poll();
            }
            const UIWidgetPtr origin = fromRoot ? g_ui.getRootWidget() : find(document, "#top");
            for(const auto& [id, rect] : c.expected)
                EXPECT_EQ(rectFrom(origin, find(document, std::string("#") + id)), rect) << c.name << ": " << id;
            g_html.destroy(document);
            poll();
        }
    }
};

} // namespace

// One document per rule of the margin term: the stacked blocks' margins collapse and each block
// starts on the pixel below the one above; inline runs, floats, relative boxes and line heights.
TEST_F(HtmlAnchoring, TheMarginTermFollowsTheFlowOfTheDocument)
{
    const std::vector<PlacementCase> cases = {
        {"six stacked blocks", "",
         "<div id='a' style='height: 10px; margin-bottom: 10px'></div><div id='b' style='height: 10px; margin-top: 20px'></div>"
         "<div id='c' style='height: 10px'></div><div id='d' style='height: 10px; margin-top: 5px'></div>"
         "<div id='e' style='height: 10px; margin-bottom: 10px'></div><div id='f' style='height: 10px; margin-top: 5px'></div>",
         {{"a", "0,0 300x10"}, {"b", "0,30 300x10"}, {"c", "0,40 300x10"}, {"d", "0,55 300x10"}, {"e", "0,65 300x10"},
          {"f", "0,85 300x10"}}},
        {"a negative margin is added", "",
         "<div id='a' style='height: 10px; margin-bottom: -4px'></div><div id='b' style='height: 10px; margin-top: 10px'></div>"
         "<div id='c' style='height: 10px; margin-bottom: 6px'></div><div id='d' style='height: 10px; margin-top: -2px'></div>",
         {{"b", "0,16 300x10"}, {"c", "0,26 300x10"}, {"d", "0,40 300x10"}}},
        // Hung by its bottom on the top of the block below: its bottom margin collapses with that
        // one's top margin, and no pixel is added.
        {"a block hung above another", "",
         "<div id='a' style='height: 10px; margin-bottom: 20px'></div><div id='b' style='height: 10px; margin-top: 4px'></div>"
         "<div id='c' style='height: 10px; margin-bottom: 6px'></div>",
         {{"b", "0,30 300x10"}, {"c", "0,15 300x10"}},
         "local c = top:getChildById('c') c:breakAnchors() c:addAnchor(3, 'parent', 3) c:addAnchor(2, 'b', 1)"},
        {"table rows", "",
         "<div style='display: table; width: 300px'><div id='r1' style='display: table-row; height: 10px'></div>"
         "<div id='r2' style='display: table-row; height: 10px'></div></div>",
         {{"r1", "0,0 300x10"}, {"r2", "0,10 300x10"}}},
        {"zero margins", "", "<div id='a' style='height: 10px'></div><div id='b' style='height: 10px; margin-top: 0px'></div>",
         {{"b", "0,10 300x10"}}},
        // The run starts from the largest top margin of its inline blocks; the second one follows the
        // first one's right margin.
        {"an inline run after a block", "text-align: left;",
         "<div id='a' style='height: 10px'></div>"
         "<div id='x' style='display: inline-block; width: 20px; height: 10px; margin-top: 4px; margin-right: 5px'></div>"
         "<div id='y' style='display: inline-block; width: 20px; height: 10px; margin-top: 9px'></div>",
         {{"x", "0,19 20x10"}, {"y", "25,19 20x10"}}},
        // 40 and 60 wide: the run is 100 wide about the middle of 0..299.
        {"a centred run", "text-align: center;",
         "<div id='x' style='display: inline-block; width: 40px; height: 10px'></div>"
         "<div id='y' style='display: inline-block; width: 60px; height: 10px'></div>",
         {{"x", "100,0 40x10"}, {"y", "140,0 60x10"}}},
        // The second float lines up with the first one's top, less its margin.
        {"floats", "",
         "<div id='x' style='float: left; width: 50px; height: 20px; margin-top: 5px'></div>"
         "<div id='y' style='float: left; width: 50px; height: 20px; margin-top: 8px'></div>",
         {{"x", "0,5 50x20"}, {"y", "50,8 50x20"}}},
        // A relative box moves by its offsets; the block after it stays where the flow puts it.
        {"a relative box", "",
         "<div id='a' style='height: 10px; position: relative; top: 5px; left: 7px'></div><div id='b' style='height: 10px'></div>",
         {{"a", "7,5 300x10"}, {"b", "0,10 300x10"}}},
        // Hung on a padded parent, a relative box's given top and left count from the parent's
        // padding edge: top 5 and left 7 put it at 5 and 7, not 15 and 17. The block after it
        // hangs 5 higher, where the flow puts it. Hung below a sibling with a top padding, a top
        // of 0 leaves it on the pixel below that sibling, and an unset left at the content edge.
        {"a relative box in a padded block", "padding: 10px;",
         "<div id='a' style='height: 10px; position: relative; top: 5px; left: 7px'></div>"
         "<div id='b' style='padding-top: 4px; height: 10px'></div>"
         "<div id='c' style='height: 10px; position: relative; top: 0px'></div>",
         {{"a", "7,5 300x10"}, {"b", "10,10 300x10"}, {"c", "10,20 300x10"}}},
        // Beside a sibling a relative box's left counts from that sibling's right edge, as in CSS:
        // the sibling's left padding is not taken off.
        {"a relative box beside a padded one", "text-align: left;",
         "<div id='x' style='display: inline-block; width: 20px; height: 10px; padding-left: 6px'></div>"
         "<div id='y' style='display: inline-block; width: 20px; height: 10px; position: relative; left: 7px'></div>",
         {{"x", "0,0 26x10"}, {"y", "33,0 20x10"}}},
        {"a line height", "text-align: left;",
         "<div id='a' style='height: 10px'></div>"
         "<div id='x' style='display: inline-block; width: 20px; height: 10px; line-height: 20px'></div>",
         {{"x", "0,30 20x10"}}},
    };
    expectPlacements(cases, false);
}

// Absolute boxes in a document at 20,10 of a 400 x 300 root: placed in their containing block (the
// nearest positioned ancestor, else the root) from their offsets, sized by their rules.
TEST_F(HtmlAnchoring, AnAbsoluteBoxIsPlacedInItsContainingBlock)
{
    g_ui.getRootWidget()->setRect(Rect(0, 0, 400, 300));
    m_parent = std::make_shared<UIWidget>();
    g_ui.getRootWidget()->addChild(m_parent);
    m_parent->setRect(Rect(20, 10, 300, 200));
    constexpr const char* Positioned = "height: 200px; position: relative;";
    const std::vector<PlacementCase> cases = {
        {"a fixed size", Positioned, "<div id='x' style='position: absolute; left: 50px; top: 40px; width: 30px; height: 20px'></div>",
         {{"x", "70,50 30x20"}}},
        {"a percent width", Positioned, "<div id='x' style='position: absolute; left: 50px; top: 40px; width: 30%; height: 20px'></div>",
         {{"x", "70,50 90x20"}}},
        {"an auto width between left and right", Positioned,
         "<div id='x' style='position: absolute; left: 10px; right: 20px; top: 40px; height: 20px'></div>", {{"x", "30,50 270x20"}}},
        {"an auto size from the content", Positioned,
         "<div id='x' style='position: absolute; left: 5px; top: 5px; height: auto'><div id='in' style='width: 25px; height: 15px'></div></div>",
         {{"x", "25,15 25x15"}, {"in", "25,15 25x15"}}},
        {"right and bottom", Positioned,
         "<div id='x' style='position: absolute; right: 10px; bottom: 20px; width: 30px; height: 20px'></div>", {{"x", "280,170 30x20"}}},
        {"left wins over right", Positioned,
         "<div id='x' style='position: absolute; left: 10px; right: 10px; top: 0px; width: 30px; height: 20px'></div>",
         {{"x", "30,10 30x20"}}},
        {"percent offsets", Positioned,
         "<div id='x' style='position: absolute; left: 50%; top: 25%; width: 30px; height: 20px'></div>", {{"x", "170,60 30x20"}}},
        {"a static block between", Positioned,
         "<div id='mid' style='height: 50px; margin-top: 30px'>"
         "<div id='x' style='position: absolute; left: 50px; top: 40px; width: 30px; height: 20px'></div></div>",
         {{"mid", "20,40 300x50"}, {"x", "70,50 30x20"}}},
        // Offsets count from the padding box: the padding moves the flow, not the box.
        {"a padded containing block", "height: 200px; position: relative; padding: 10px;",
         "<div id='x' style='position: absolute; left: 50px; top: 40px; width: 30px; height: 20px'></div>", {{"x", "70,50 30x20"}}},
        // Inline and inline-block boxes keep their offsets as blocks do.
        {"an inline box", Positioned,
         "<span id='x' style='position: absolute; left: 50px; top: 40px; width: 30px; height: 20px'></span>", {{"x", "70,50 30x20"}}},
        {"an inline-block box", Positioned,
         "<span id='x' style='display: inline-block; position: absolute; left: 50px; top: 40px; width: 30px; height: 20px'></span>",
         {{"x", "70,50 30x20"}}},
        {"an inline box by its bottom", Positioned,
         "<span id='x' style='position: absolute; left: 50px; bottom: 20px; width: 30px; height: 20px'></span>",
         {{"x", "70,170 30x20"}}},
        {"an inline box after an inline run", Positioned,
         "<span style='display: inline-block; width: 20px; height: 10px; margin-top: 6px'></span>"
         "<span id='x' style='position: absolute; left: 50px; top: 40px; width: 30px; height: 20px'></span>",
         {{"x", "70,50 30x20"}}},
        {"no positioned ancestor", "height: 200px;",
         "<div id='x' style='position: absolute; left: 50px; top: 40px; width: 25%; height: 20px'></div>", {{"x", "50,40 100x20"}}},
    };
    expectPlacements(cases, true);
}
