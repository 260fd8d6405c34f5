#include <gtest/gtest.h>

#include <vector>

#include "ui/support/layouttest.h"

namespace {

// Scroll bars answer the two calls through their script class; here every widget does.
class WidgetOverflowTest : public UILayoutTest
{
protected:
    void SetUp() override
    {
        UILayoutTest::SetUp();
        run(R"(
            function UIWidget:setStep(step) self.step = step end
            function UIWidget:setPixelsScroll(on) self.pixels = on end
        )");
    }
};

} // namespace

TEST_F(WidgetOverflowTest, ModesSetTheOverflowAndTheClipping)
{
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
    run(R"(
        make(3)
        c2.setVerticalScrollBar = function(self, bar) record('bar', tostring(bar == p:getChildByIndex(3))) end
        c2:setOverflow('scroll')
        bar = p:getChildByIndex(3)
    )");
    EXPECT_EQ(text("take()"), "bar true");
    EXPECT_EQ(text("order(p):gsub('widget%d+', 'bar')"), "c1:1 c2:2 bar:3 c3:4");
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
    EXPECT_EQ(text("w:getOverflow() .. ' ' .. tostring(w:isClipping()) .. ' ' .. w:getChildCount()"), "2 true 0");
}
