#include <gtest/gtest.h>

#include "foundation/dispatch/eventdispatcher.h"
#include "graphics/support/resourcedir.h"
#include "lua/bindings/uiwidgetbindings.h"
#include "lua/luainterface.h"
#include "support/goldenimage.h"
#include "ui/html/cssmatch.h"
#include "ui/html/htmlmanager.h"
#include "ui/support/showwidget.h"
#include "ui/support/texttest.h"
#include "ui/support/uitest.h"
#include "ui/support/widgetpicturetest.h"
#include "ui/uimanager.h"
#include "ui/uiwidget.h"

namespace {

// Blocks, a percentage width, inline boxes on one line, a right float and an absolute bar pinned
// by its insets inside a positioned frame.
constexpr const char* Document = R"(<style>
#frame { position: relative; display: block; width: 180px; height: 84px; padding: 4px; background-color: #202020; }
.box { display: block; width: auto; height: 16px; background-color: #3060c0; }
.half { width: 50%; background-color: #60a0ff; }
.right { float: right; display: block; width: 30px; height: 30px; background-color: #40a040; }
span { display: inline-block; width: 24px; height: 12px; background-color: #c04040; }
.bar { position: absolute; left: 10px; right: 20px; bottom: 6px; width: auto; height: 8px; background-color: #e0c020; }
</style><html><div id="frame"><div class="right"></div><div class="box"></div><div class="box half"></div><span></span><span></span><div class="bar"></div></div></html>)";

class HtmlDocumentGoldenTest : public WidgetPictureFixture
{
protected:
    void SetUp() override
    {
        WidgetPictureFixture::SetUp();
        if(IsSkipped())
            return;
        g_ui.init();
        m_dir.write("ui/html.zrui", "UIHTML < UIWidget\n");
        ASSERT_TRUE(g_ui.importStyle("/ui/html"));
    }
    void TearDown() override
    {
        g_html.terminate();
        if(m_root)
            m_root->destroy();
        m_root.reset();
        g_ui.terminate();
        WidgetPictureFixture::TearDown();
    }
};

TEST_F(HtmlDocumentGoldenTest, ADocumentWithItsSheetLaidOut)
{
    m_dir.write("modules/m/screen.html", Document);
    m_root = std::make_shared<UIWidget>();
    m_root->setRect(Rect(0, 0, Width, Height));
    m_root->setBackgroundColor(Color("#ffffff"));
    ASSERT_GT(g_html.load("m", "screen.html", m_root), 0u);
    for(int i = 0; i < 4; ++i)
        g_dispatcher.poll();
    showWidget(m_root);
    // Solid rectangles on exact pixels: nothing is blended.
    EXPECT_TRUE(golden::matches(screen(), "tests/ui/golden/htmldocument.png", 0));
}

// Text takes its element's width and wraps in it; inherited colours reach it from the element,
// and white space collapses unless "pre" keeps it. Glyphs of the block font are 8 x 14 blocks.
constexpr const char* TextDocument = R"(<style>
div { display: block; width: auto; height: auto; background-color: #303030; color: #f0f0f0; margin-bottom: 2px; }
.narrow { width: 88px; color: #40c0ff; }
.pre { white-space: pre; color: #ffb040; }
</style><html><div class="narrow">ab   cd ef gh ij</div><div class="pre">a  b</div></html>)";

TEST_F(HtmlDocumentGoldenTest, TextWrapsInItsElementAndTakesItsColour)
{
    ASSERT_TRUE(installBlockFont(m_dir));
    m_dir.write("modules/m/text.html", TextDocument);
    m_root = std::make_shared<UIWidget>();
    m_root->setRect(Rect(0, 0, Width, Height));
    m_root->setBackgroundColor(Color("#ffffff"));
    ASSERT_GT(g_html.load("m", "text.html", m_root), 0u);
    for(int i = 0; i < 4; ++i)
        g_dispatcher.poll();
    showWidget(m_root);
    EXPECT_TRUE(golden::matches(screen(), "tests/ui/golden/htmltext.png", 0));
}

// An element whose box is empty still draws its children: a 0 x 0 div holding a red 50 x 50 one.
TEST_F(HtmlDocumentGoldenTest, AnElementWithAnEmptyBoxStillDrawsItsChildren)
{
    m_dir.write("modules/m/empty.html",
                "<html><div style='display: block; overflow: visible; width: 100px; height: 100px'>"
                "<div id='empty' style='display: block; width: 0px; height: 0px'>"
                "<div style='display: block; width: 50px; height: 50px; background-color: #ff0000'></div></div></div></html>");
    m_root = std::make_shared<UIWidget>();
    m_root->setRect(Rect(0, 0, Width, Height));
    const uint32_t document = g_html.load("m", "empty.html", m_root);
    ASSERT_GT(document, 0u);
    for(int i = 0; i < 4; ++i)
        g_dispatcher.poll();
    ASSERT_FALSE(css::querySelector(g_html.findDocument(document)->root, "#empty")->widget->getRect().isValid());
    showWidget(m_root);
    const auto [inside, outside] = countColor(Rect(0, 0, Width, Height), gltest::Rgba{255, 0, 0, 255});
    EXPECT_EQ(inside, 2500);
    EXPECT_EQ(outside, 0);
}

} // namespace
