#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <vector>

#include "ui/support/htmldocumenttest.h"
#include "ui/widgets/uitextedit.h"

namespace {

// Documents over the block font, whose glyphs and spaces are 8 wide: a 60 px element holds seven
// glyphs a line.
class HtmlTextWrap : public HtmlDocumentTest
{
protected:
    void SetUp() override
    {
        HtmlDocumentTest::SetUp();
        write("/ui/edits.zrui", "MultilineTextEdit < UITextEdit\n  text-wrap: true\n");
        ASSERT_TRUE(g_ui.importStyle("/ui/edits"));
    }

    void settle()
    {
        for(int i = 0; i < 4; ++i)
            poll();
    }
};

// The text of an element wraps with the element's options, which its CSS sets. A word longer
// than the line is cut where it overflows; only where words may be broken anywhere does
// "hyphens: auto" mark the cut. A soft hyphen (U+00AD) shows as a hyphen where the line breaks
// unless "hyphens: none".
TEST_F(HtmlTextWrap, TextWrapsWithItsElementsOptions)
{
    struct Case
    {
        const char* name;
        const char* style; // of the element holding the text
        const char* text;
        std::string lines;
    };
    const std::vector<Case> cases = {
        {"the defaults", "", "aaaaaaaaaa bb", "aaaaaaa\naaa bb"},
        {"auto hyphens, words kept", "hyphens: auto;", "aaaaaaaaaa bb", "aaaaaaa\naaa bb"},
        {"auto hyphens, words broken anywhere", "hyphens: auto; word-break: break-all;", "aaaaaaaaaa bb", "aaaaaaa-\naaa bb"},
        {"auto hyphens, overflowing words broken", "hyphens: auto; overflow-wrap: break-word;", "aaaaaaaaaa bb",
         "aaaaaaa-\naaa bb"},
        {"a soft hyphen", "", "aaaa\xC2\xAD" "aaaa bb", "aaaa-\naaaa bb"},
        {"a soft hyphen without hyphens", "hyphens: none;", "aaaa\xC2\xAD" "aaaa bb", "aaaa\naaaa bb"},
        {"no wrapping", "white-space: nowrap;", "aaaaaaaaaa bb", "aaaaaaaaaa bb"},
    };
    for(const Case& c : cases) {
        const uint32_t document = load(std::string("<style>div { display: block; width: auto; height: auto; }</style><html>"
                                                   "<div id='text' style='width: 60px; ")
                                       + c.style + "'>" + c.text + "</div></html>");
        ASSERT_GT(document, 0u) << c.name;
        settle();
        const UIWidgetPtr element = find(document, "#text");
        ASSERT_TRUE(element && element->getChildCount() == 1) << c.name;
        EXPECT_EQ(element->getChildren().front()->getDrawText(), c.lines) << c.name;
        g_html.destroy(document);
        poll();
    }
}

// A text edit built from an element wraps with its own options, not with its parent's.
TEST_F(HtmlTextWrap, ATextEditFromAnElementWrapsWithItsOwnOptions)
{
    const uint32_t document = load("<style>div { display: block; width: auto; height: auto; }</style><html>"
                                   "<div style='hyphens: auto; word-break: break-all'>"
                                   "<textarea id='edit' style='width: 60px; height: 60px; hyphens: none'></textarea></div></html>");
    ASSERT_GT(document, 0u);
    settle();
    const auto edit = std::dynamic_pointer_cast<UITextEdit>(find(document, "#edit"));
    ASSERT_TRUE(edit);
    edit->setText("aaaa\xC2\xAD" "aaaa bb");
    EXPECT_EQ(edit->getDisplayedText(), "aaaa\naaaa bb");
    edit->setText("aaaaaaaaaa bb");
    EXPECT_EQ(edit->getDisplayedText(), "aaaaaaa\naaa bb");
    g_html.destroy(document);
    poll();
}

// A text edit standing for a text node wraps its displayed text, and its wrapText, with the
// options of the element it stands in.
TEST_F(HtmlTextWrap, ATextEditStandingForATextNodeWrapsWithItsElementsOptions)
{
    const uint32_t document =
        load("<html><div id='holder' style='width: 60px; height: 60px; hyphens: auto; word-break: break-all'>x</div></html>");
    ASSERT_GT(document, 0u);
    settle();
    const UIWidgetPtr holder = find(document, "#holder");
    ASSERT_TRUE(holder && holder->getChildCount() == 1);
    const auto edit = std::make_shared<UITextEdit>();
    edit->setHtmlNode(holder->getChildren().front()->getHtmlNode(), holder->getHtmlBox().documentId);
    holder->addChild(edit);
    edit->setRect(Rect(0, 0, 60, 60));
    edit->setTextWrap(true);
    edit->setText("aaaaaaaaaa bb");
    EXPECT_EQ(edit->getDisplayedText(), "aaaaaaa-\naaa bb");
    edit->setTextWrap(false);
    edit->wrapText();
    EXPECT_EQ(edit->getText(), "aaaaaaa-\naaa bb");
    edit->destroy();
    g_html.destroy(document);
    poll();
}

// A block of auto height whose text wraps is as high as the wrapped text, whatever its parent's
// height rule: the blocks after it start below it. DejaVu Sans at 14 px: a line is 18 high, and
// the sentence takes three lines (69 high) at 200 px.
TEST_F(HtmlTextWrap, AnAutoHighBlockIsAsHighAsItsWrappedTextWhateverItsParentsHeight)
{
    ASSERT_TRUE(importDejaVu({14}));
    constexpr const char* Sentence = "Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor";
    struct Case
    {
        const char* name;
        const char* outerHeight; // the height rule of #outer
        bool nested;             // #outer inside a 200 px block of auto height
        int outer;               // the height of #outer, 0 when it is not measured
    };
    const std::vector<Case> cases = {
        {"the parent's height unset", "", false, 0},
        {"the parent's height auto", "height: auto;", false, 18 + 18 + 69},
        {"the parent auto high inside an auto high block", "height: auto;", true, 18 + 18 + 69},
    };
    for(const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string blocks = fmt::format(
            "<div class='outer' id='outer' style='{}'>"
            "<div id='d1' style='display:block'>{}</div>"
            "<div id='d2' style='display:block; width:auto'>{}</div>"
            "<div id='d3' style='display:block; width:auto; height:auto'>{}</div>"
            "<div id='after' style='display:block; width:auto; height:10px'></div></div>",
            c.outerHeight, Sentence, Sentence, Sentence);
        const std::string body = c.nested ? "<div style='display: block; width: 200px; height: auto'>" + blocks + "</div>" : blocks;
        const uint32_t document = load(std::string("<style>.outer { display: block; width: ") + (c.nested ? "auto" : "200px")
                                       + "; font: DejaVuSans_14; } div { font: DejaVuSans_14; }</style><html>" + body + "</html>");
        ASSERT_GT(document, 0u);
        settle();
        const UIWidgetPtr outer = find(document, "#outer"), d3 = find(document, "#d3"), after = find(document, "#after");
        ASSERT_TRUE(outer && d3 && after && d3->getChildCount() == 1);
        const UIWidgetPtr text = d3->getChildren().front();
        EXPECT_EQ(text->getSize(), Size(200, 69));
        EXPECT_EQ(d3->getSize(), Size(200, 69));
        EXPECT_EQ(after->getY(), d3->getRect().y2 + 1);
        if(c.outer > 0) {
            EXPECT_EQ(outer->getSize(), Size(200, c.outer + 10));
        }
        g_html.destroy(document);
        poll();
    }
}

} // namespace
