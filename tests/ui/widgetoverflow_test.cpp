/*
 * Sets overflow modes on widgets and checks the stored mode, the clipping and the vertical scroll
 * bar that 'scroll' brings. The bar is a sibling placed right after the widget in its parent, made
 * from the VerticalScrollBar style, so both a parent and that style must exist. SetUp imports a
 * plain version of the style for each test, and single tests replace or clear it. Scripts build
 * the widgets, and text reads the outcome back as one string.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string_view>
#include <vector>

#include "foundation/zrml/zrmldocument.h"
#include "ui/html/htmlnode.h"
#include "ui/support/layouttest.h"
#include "ui/uimanager.h"
#include "ui/uiwidget.h"

namespace {

// Scroll bars are made from their style and answer the two calls through their script class;
// here the style is a plain widget and every widget answers them.
class WidgetOverflowTest : public UILayoutTest
{
protected:
    void SetUp() override
    {
        UILayoutTest::SetUp();
        importStyles("VerticalScrollBar < UIWidget\n");
        // The two functions store their arguments as fields, so a test can read from the bar what
        // it was told.
        run(R"(
            function UIWidget:setStep(step) self.step = step end
            function UIWidget:setPixelsScroll(on) self.pixels = on end
        )");
    }
    static void importStyles(std::string_view text)
    {
        g_ui.importStylesFromDocument(ZRMLDocument::parseText(text, "scrollbar.zrui"));
    }
};

} // namespace

TEST_F(WidgetOverflowTest, ModesSetTheOverflowAndTheClipping)
{
    // Each result is the mode number and the clipping flag. Names ignore case, and an empty or
    // unknown one gives 0, as 'visible' does. 'auto' switches clipping off even if it was on
    // before, but a setClipping after it holds.
    const std::vector<ScriptCase> cases{
        {"w:setOverflow('hidden')", "1 true"},
        {"w:setOverflow('HIDDEN')", "1 true"},
        {"w:setOverflow('clip')", "4 true"},
        {"w:setClipping(true) w:setOverflow('auto')", "3 false"},
        {"w:setOverflow('visible')", "0 false"},
        {"w:setOverflow('')", "0 false"},
        {"w:setOverflow('sideways')", "0 false"},
        {"w:setOverflow('auto') w:setClipping(true)", "3 true"},
    };
    for(const ScriptCase& c : cases) {
        run(std::string("w = UIWidget.create() ") + c.script);
        EXPECT_EQ(text("w:getOverflow() .. ' ' .. tostring(w:isClipping())"), c.expected) << c.script;
    }
}

TEST_F(WidgetOverflowTest, ScrollPutsAScrollBarBesideTheWidget)
{
    // The hook on c2 compares the bar with the parent's third child, which shows that the bar is
    // already in place when it is handed over.
    run(R"(
        make(3)
        c2.setVerticalScrollBar = function(self, bar) record('bar', tostring(bar == p:getChildByIndex(3))) end
        c2:setOverflow('scroll')
        bar = p:getChildByIndex(3)
    )");
    EXPECT_EQ(text("take()"), "bar true");
    // The bar has a generated id with a changing number, so the pattern turns it into 'bar'. c3
    // moves from index 3 to 4.
    EXPECT_EQ(text("order(p):gsub('widget%d+', 'bar')"), "c1:1 c2:2 bar:3 c3:4");
    // The string reads as step 48, pixels true, the anchors 1 4 2, the type 4 of the RIGHT anchor,
    // and clipping true.
    EXPECT_EQ(text("bar.step .. ' ' .. tostring(bar.pixels) .. ' ' .. table.concat(bar:getAnchors(), ' ') .. ' ' .. "
                   "bar:getAnchorType(RIGHT) .. ' ' .. tostring(c2:isClipping())"),
              "48 true 1 4 2 4 true");
    run("c2:setOverflow('scroll') c2:setOverflow('auto') c2:setOverflow('scroll')");
    EXPECT_EQ(text("p:getChildCount() .. ' ' .. tostring(p:getChildByIndex(3) == bar)"), "4 true") << "one bar, reused";
    run("bar:destroy() c2:setOverflow('auto') c2:setOverflow('scroll')");
    EXPECT_EQ(text("p:getChildCount() .. ' ' .. tostring(p:getChildByIndex(3) ~= bar)"), "4 true") << "a new one once it is gone";
}

TEST_F(WidgetOverflowTest, TheScrollBarFollowsTheWidgetsEdgesAndDisplay)
{
    // The list fills 200 by 100 less a right margin of 20, so its right edge is at 180 and a bar
    // 12 wide starts at 168. The anchors stretch its height from 12 to 100, and it takes over
    // display 0, which leaves it not visible.
    run(R"(
        parent(0, 0, 200, 100) child(p, 'list', 10, 10) list:fill('parent') list:setMarginRight(20)
        list:setDisplay(0)
        list:setOverflow('scroll')
        bar = p:getChildByIndex(2) bar:resize(12, 12)
    )");
    poll();
    EXPECT_EQ(text("r(bar) .. ' ' .. bar:getDisplay() .. ' ' .. tostring(bar:isExplicitlyVisible())"), "168 0 12 100 0 false");
}

TEST_F(WidgetOverflowTest, AWidgetWithoutParentGetsNoScrollBar)
{
    run("w = UIWidget.create() w:setOverflow('scroll')");
    EXPECT_EQ(logged("has no parent to hold its vertical scroll bar"), 1);
    // The mode and the clipping are set even though no bar could be made.
    EXPECT_EQ(text("w:getOverflow() .. ' ' .. tostring(w:isClipping()) .. ' ' .. w:getChildCount()"), "2 true 0");
}

TEST_F(WidgetOverflowTest, TheScrollBarIsMadeFromItsStyleAndClass)
{
    run(R"(
        UITestScrollBar = {}
        function UITestScrollBar.create()
            local bar = UIWidget.create()
            bar.setStep = function(self, step) record('step', step) end
            bar.setPixelsScroll = function(self, on) record('pixels', tostring(on)) end
            return bar
        end
    )");
    // This replaces the style from SetUp with one based on the class above. The expected order
    // shows that the width is applied and onSetup run before the step and the pixel mode are set.
    importStyles("VerticalScrollBar < UITestScrollBar\n"
                 "  width: 13\n"
                 "  background-color: #ff0000\n"
                 "  @onSetup: record('setup', self:getWidth())\n");
    run("make(2) c1:setOverflow('scroll') bar = p:getChildByIndex(2)");
    EXPECT_EQ(text("take()"), "setup 13; step 48; pixels true");
    EXPECT_EQ(text("bar:getStyleName() .. ' ' .. bar:getWidth()"), "VerticalScrollBar 13");
    EXPECT_EQ(widget("bar")->getBackgroundColor(), Color("#ff0000"));
}

TEST_F(WidgetOverflowTest, WithoutItsStyleNoScrollBarIsMade)
{
    g_ui.clearStyles();
    run("make(2) c1:setOverflow('scroll')");
    EXPECT_EQ(logged("unable to create the vertical scroll bar of widget 'c1'"), 1);
    // The parent still has just its two children, while c1 keeps mode 2 and clips.
    EXPECT_EQ(text("p:getChildCount() .. ' ' .. c1:getOverflow() .. ' ' .. tostring(c1:isClipping())"), "2 2 true");
}

TEST_F(WidgetOverflowTest, AnElementThatScrollsOrClipsClipsWithoutItsFlag)
{
    for(const char* mode : {"scroll", "clip", "hidden"}) {
        for(const bool onHtml : {true, false}) {
            const auto widget = std::make_shared<UIWidget>();
            if(onHtml)
                widget->setHtmlNode(HtmlNode::create(), 0);
            // 'scroll' needs a parent to hold its bar, so the widget gets one before the mode is
            // set.
            const auto parent = std::make_shared<UIWidget>();
            parent->addChild(widget);
            widget->setOverflow(mode);
            // The flag is cleared after setOverflow because that call sets it. With an HTML node,
            // 'scroll' and 'clip' still clip through the mode; 'hidden' depends on the flag, and
            // so does every widget without a node.
            widget->setClipping(false);
            EXPECT_EQ(widget->isClipping(), onHtml && std::string_view(mode) != "hidden") << mode << " " << onHtml;
            parent->destroy();
        }
    }
}
