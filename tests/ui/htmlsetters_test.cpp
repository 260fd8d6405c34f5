#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include <fmt/format.h>

#include "graphics/text/bitmapfont.h"
#include "graphics/text/fontmanager.h"
#include "ui/support/htmldocumenttest.h"

namespace {

using HtmlSetters = HtmlDocumentTest;

// The script setters of margins and insets lay a document out again once the poll ends: a flex
// row places its items again, and an inset set on a side that was auto places the box.
TEST_F(HtmlSetters, MarginAndInsetSettersLayTheDocumentOutAgain)
{
    struct Case
    {
        const char* name;
        const char* html;
        const char* change; // `b` is the element changed
        Rect rect;          // of `b` afterwards
    };
    constexpr const char* Row = "<style>div { display: block; }</style><html><div style='display: flex; width: 300px; height: 60px'>"
                                "<div style='width: 50px; height: 50px'></div><div id='b' style='width: 50px; height: 50px'></div>"
                                "</div></html>";
    constexpr const char* Positioned = "<style>div { display: block; }</style><html><div style='position: relative; width: 300px; "
                                       "height: 200px'><div id='b' style='position: absolute; width: 40%; height: 20px'></div>"
                                       "</div></html>";
    const std::vector<Case> cases{
        {"setMarginHorizontal", Row, "b:setMarginHorizontal(10)", Rect(60, 0, 50, 50)},
        {"setMargin", Row, "b:setMargin(5)", Rect(55, 5, 50, 50)},
        {"setMarginLeft", Row, "b:setMarginLeft(10)", Rect(60, 0, 50, 50)},
        {"setMarginVertical leaves the row's places", Row, "b:setMarginVertical(5)", Rect(50, 5, 50, 50)},
        {"setLeft on a side that was auto", Positioned, "b:setLeft(30)", Rect(30, 0, 120, 20)},
        {"setTop on a side that was auto", Positioned, "b:setTop(25)", Rect(0, 25, 120, 20)},
        // The box is anchored again, now to the sides it has.
        {"setRight on a side that was auto", Positioned, "b:setRight(30)", Rect(150, 0, 120, 20)},
        {"setBottom on a side that was auto", Positioned, "b:setBottom(25)", Rect(0, 155, 120, 20)},
    };
    for(const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t document = load(c.html);
        ASSERT_GT(document, 0u);
        for(int i = 0; i < 4; ++i)
            poll();
        g_lua.pushObject(find(document, "#b"));
        g_lua.setGlobal("b");
        run(c.change);
        for(int i = 0; i < 4; ++i)
            poll();
        const UIWidgetPtr b = find(document, "#b");
        ASSERT_TRUE(b);
        EXPECT_EQ(b->getRect(), c.rect);
        g_html.destroy(document);
        poll();
    }
}

// A change of position kind or inset at run time lays the box and its siblings out as the same
// document loaded that way: the block after a box that leaves the flow moves up into its place
// and stays there while the box moves by its insets, and comes back below it when it returns.
// The box's own margin gives way to its offsets while it is absolute, and an auto width is the
// width of its content there and fills the box again once it is back.
TEST_F(HtmlSetters, APositionChangeLaysTheBoxAndItsSiblingsOutAsALoadedDocument)
{
    struct Step
    {
        const char* change; // run on `c`
        const char* loaded; // added to the style of c in a document loaded that way
        Rect c, d;          // in the 300 x 200 box at 0,0
    };
    struct Sequence
    {
        const char* name;
        const char* c; // the element c, with {} standing for its added style
        std::vector<Step> steps;
    };
    const std::vector<Sequence> sequences{
        {"a fixed size", "<div id='c' class='b' style='margin-left: 5px; {}'></div>",
         {
             {"c:mergeStyle({position = 'absolute'})", "position: absolute", Rect(0, 0, 50, 20), Rect(0, 20, 50, 20)},
             {"c:setRight(0)", "position: absolute; right: 0px", Rect(250, 0, 50, 20), Rect(0, 20, 50, 20)},
             {"c:setBottom(0)", "position: absolute; right: 0px; bottom: 0px", Rect(250, 180, 50, 20), Rect(0, 20, 50, 20)},
             {"c:mergeStyle({bottom = '10px'})", "position: absolute; right: 0px; bottom: 10px", Rect(250, 170, 50, 20),
              Rect(0, 20, 50, 20)},
             {"c:mergeStyle({position = 'static'})", "position: static; right: 0px; bottom: 10px", Rect(5, 20, 50, 20),
              Rect(0, 40, 50, 20)},
             {"c:mergeStyle({position = 'relative'})", "position: relative; right: 0px; bottom: 10px", Rect(5, 20, 50, 20),
              Rect(0, 40, 50, 20)},
             // A relative box's offset is taken off the block hung below it.
             {"c:setTop(7) c:setLeft(3)", "position: relative; right: 0px; bottom: 10px; top: 7px; left: 3px", Rect(8, 27, 50, 20),
              Rect(0, 40, 50, 20)},
         }},
        {"an auto width",
         "<div id='c' style='display: block; width: auto; height: 20px; margin-left: 5px; {}'>"
         "<div style='display: block; width: 40px; height: 10px'></div></div>",
         {
             {"c:mergeStyle({position = 'absolute'})", "position: absolute", Rect(0, 0, 40, 20), Rect(0, 20, 50, 20)},
             {"c:mergeStyle({position = 'static'})", "position: static", Rect(5, 20, 300, 20), Rect(0, 40, 50, 20)},
         }},
    };
    const auto shown = [](const Rect& r) { return fmt::format("{},{} {}x{}", r.x1, r.y1, r.width(), r.height()); };
    for(const Sequence& sequence : sequences) {
        SCOPED_TRACE(sequence.name);
        const auto html = [&](const char* style) {
            return fmt::format("<style>.b {{ display: block; width: 50px; height: 20px; }}</style><html>"
                               "<div id='box' style='display: block; position: relative; width: 300px; height: 200px'>"
                               "<div id='a' class='b'></div>{}<div id='d' class='b'></div></div></html>",
                               fmt::format(fmt::runtime(sequence.c), style));
        };
        const uint32_t changed = load(html(""), "changed.html");
        ASSERT_GT(changed, 0u);
        for(int i = 0; i < 4; ++i)
            poll();
        g_lua.pushObject(find(changed, "#c"));
        g_lua.setGlobal("c");
        for(const Step& step : sequence.steps) {
            SCOPED_TRACE(step.change);
            run(step.change);
            for(int i = 0; i < 4; ++i)
                poll();
            // Loaded beside the other in a parent of its own, where its ids meet no others.
            const UIWidgetPtr changedParent = std::exchange(m_parent, std::make_shared<UIWidget>());
            m_parent->setRect(Rect(0, 0, 300, 200));
            const uint32_t loaded = load(html(step.loaded), "loaded.html");
            const UIWidgetPtr loadedParent = std::exchange(m_parent, changedParent);
            ASSERT_GT(loaded, 0u);
            for(int i = 0; i < 4; ++i)
                poll();
            for(const char* id : {"#a", "#c", "#d"}) {
                const UIWidgetPtr was = find(changed, id), is = find(loaded, id);
                ASSERT_TRUE(was && is);
                EXPECT_EQ(shown(was->getRect()), shown(is->getRect())) << id;
            }
            EXPECT_EQ(shown(find(changed, "#a")->getRect()), shown(Rect(0, 0, 50, 20)));
            EXPECT_EQ(shown(find(changed, "#c")->getRect()), shown(step.c));
            EXPECT_EQ(shown(find(changed, "#d")->getRect()), shown(step.d));
            g_html.destroy(loaded);
            loadedParent->destroy();
            poll();
        }
        g_html.destroy(changed);
        poll();
    }
    EXPECT_EQ(logged("recursively anchored"), 0);
}

// A font set from a script on the text of an inline block sizes it as the same TrueType font set
// as a file does: the text takes its natural width in the new font, on one line, and the block
// around it follows.
TEST_F(HtmlSetters, ANamedFontSizesTheElementAsTheTrueTypeFileDoes)
{
    ASSERT_TRUE(importDejaVu({14, 30}));
    constexpr const char* Words = "some words here";
    const Size natural = g_fonts.getFont("DejaVuSans_30")->calculateTextBoxSize(Words);
    ASSERT_GT(natural.width(), g_fonts.getFont("DejaVuSans_14")->calculateTextBoxSize(Words).width());
    for(const char* change : {"t:setTTFFont('/DejaVuSans.ttf', 30)", "t:setFont('DejaVuSans_30')"}) {
        SCOPED_TRACE(change);
        const uint32_t document = load(fmt::format("<style>div {{ display: block; width: 300px; }}</style><html><div>"
                                                   "<span id='s' style='display: inline-block; width: auto; height: auto; font: DejaVuSans_14'>{}</span>"
                                                   "</div></html>",
                                                   Words));
        ASSERT_GT(document, 0u);
        for(int i = 0; i < 4; ++i)
            poll();
        const UIWidgetPtr span = find(document, "#s");
        ASSERT_TRUE(span && span->getChildCount() == 1);
        const UIWidgetPtr text = span->getChildren().front();
        g_lua.pushObject(text);
        g_lua.setGlobal("t");
        run(change);
        for(int i = 0; i < 4; ++i)
            poll();
        EXPECT_EQ(text->getSize(), natural);
        EXPECT_EQ(text->getDrawText(), Words);
        EXPECT_EQ(span->getSize(), natural);
        g_html.destroy(document);
        poll();
    }
}

// A font handler may destroy the text it was set on: the passes asked for after it are not.
TEST_F(HtmlSetters, AFontHandlerMayDestroyTheTextItWasSetOn)
{
    ASSERT_TRUE(importDejaVu({14, 30}));
    const uint32_t document = load("<html><div style='display: block; width: 300px'><span id='s' style='display: inline-block; "
                                   "width: auto; height: auto; font: DejaVuSans_14'>some words</span></div></html>");
    ASSERT_GT(document, 0u);
    for(int i = 0; i < 4; ++i)
        poll();
    const UIWidgetPtr span = find(document, "#s");
    ASSERT_TRUE(span && span->getChildCount() == 1);
    g_lua.pushObject(span->getChildren().front());
    g_lua.setGlobal("t");
    run("t.onFontChange = function(self) self:destroy() end t:setFont('DejaVuSans_30')");
    for(int i = 0; i < 4; ++i)
        poll();
    EXPECT_EQ(span->getChildCount(), 0u);
    g_html.destroy(document);
    poll();
}

} // namespace
