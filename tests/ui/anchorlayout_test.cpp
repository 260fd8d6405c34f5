#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/support/layouttest.h"

namespace {

class AnchorLayoutTest : public UILayoutTest
{};

} // namespace

TEST_F(AnchorLayoutTest, AnchorsPlaceAChildByItsParentAndSiblings)
{
    // A parent at (100, 0) of 200 x 100 with paddings 10 (left), 4 (others); a of 20 x 10 at the
    // padding corner, and c of 20 x 20 anchored by the case.
    const std::string preamble = R"(
        parent(100, 0, 200, 100) p:setPaddingLeft(10) p:setPaddingTop(4) p:setPaddingRight(4) p:setPaddingBottom(4)
        child(p, 'a', 20, 10) a:addAnchor(TOP, 'parent', TOP) a:addAnchor(LEFT, 'parent', LEFT)
        child(p, 'c', 20, 20)
    )";
    const std::vector<ScriptCase> cases{
        {"c:setMarginLeft(5) c:addAnchor(LEFT, 'parent', LEFT)", "115 0 20 20"},
        {"c:setMarginRight(3) c:addAnchor(RIGHT, 'parent', RIGHT)", "273 0 20 20"},
        {"c:setMarginTop(2) c:addAnchor(TOP, 'parent', TOP)", "0 6 20 20"},
        {"c:setMarginBottom(6) c:addAnchor(BOTTOM, 'parent', BOTTOM)", "0 70 20 20"},
        {"c:setMargin(3) c:addAnchor(LEFT, 'parent', LEFT) c:addAnchor(RIGHT, 'parent', RIGHT)", "113 0 180 20"},
        {"c:addAnchor(TOP, 'parent', TOP) c:addAnchor(BOTTOM, 'parent', BOTTOM)", "0 4 20 92"},
        {"c:fill('parent')", "110 4 186 92"},
        {"c:centerIn('parent')", "193 40 20 20"},
        {"c:setMarginTop(4) c:addAnchor(VCENTER, 'parent', VCENTER)", "0 44 20 20"},
        {"c:setMarginLeft(6) c:setMarginRight(2) c:addAnchor(HCENTER, 'parent', HCENTER)", "197 0 20 20"},
        {"c:setMarginTop(1) c:addAnchor(TOP, 'a', BOTTOM) c:addAnchor(LEFT, 'a', RIGHT)", "129 14 20 20"},
        {"c:addAnchor(TOP, 'prev', BOTTOM)", "0 13 20 20"},
        {"c:lower() c:addAnchor(TOP, 'prev', BOTTOM)", "0 0 20 20"},
        {"c:addAnchor(HCENTER, 'a', HCENTER) c:addAnchor(VCENTER, 'a', VCENTER)", "110 -1 20 20"},
        {"c:addAnchor(TOP, 'next', TOP) c:addAnchor(LEFT, 'nobody', LEFT)", "0 0 20 20"},
        {"p:setVirtualOffset({x = 7, y = 3}) c:addAnchor(TOP, 'parent', TOP) c:addAnchor(LEFT, 'parent', LEFT)", "103 1 20 20"},
        {"c:addAnchor(LEFT, 'parent', LEFT) c:removeAnchor(LEFT) p:setWidth('300')", "110 0 20 20"},
    };
    runCases(preamble, cases, "r(c)");
}

TEST_F(AnchorLayoutTest, AChildHangingOnALaterSiblingIsPlacedAfterIt)
{
    run(R"(
        parent(0, 0, 100, 100)
        child(p, 'b', 10, 10) child(p, 'a', 10, 10)
        b:addAnchor(TOP, 'a', BOTTOM) b:addAnchor(LEFT, 'a', RIGHT)
        a:addAnchor(TOP, 'parent', TOP) a:addAnchor(LEFT, 'parent', LEFT)
        a:setMarginTop(30) a:setMarginLeft(40)
    )");
    poll();
    EXPECT_EQ(text("rects({a, b})"), "40 30 10 10, 49 39 10 10");
    run("p:resize(200, 200) a:setMarginLeft(60)");
    poll();
    EXPECT_EQ(text("rects({a, b})"), "60 30 10 10, 69 39 10 10");
}

TEST_F(AnchorLayoutTest, ACycleIsReportedOnceAndLeavesItsWidgetsWhereTheyWere)
{
    run(R"(
        parent(0, 0, 100, 100)
        child(p, 'a', 10, 10) child(p, 'b', 10, 10) child(p, 'c', 10, 10)
        a:move(5, 5) b:move(20, 20)
        p:getLayout():disableUpdates()
        a:addAnchor(TOP, 'b', BOTTOM) b:addAnchor(TOP, 'a', BOTTOM)
        c:addAnchor(TOP, 'b', BOTTOM)
        p:getLayout():enableUpdates()
    )");
    poll();
    const int before = logged("is recursively anchored to itself, please fix this");
    run("p:getLayout():update()");
    EXPECT_EQ(logged("is recursively anchored to itself, please fix this") - before, 1);
    EXPECT_EQ(text("rects({a, b, c})"), "5 5 10 10, 20 20 10 10, 0 29 10 10");
    poll(); // ends: the cycle asks for no further pass
    EXPECT_EQ(text("rects({a, b, c})"), "5 5 10 10, 20 20 10 10, 0 29 10 10");
    run("me = UIWidget.create() me:setId('me') p:addChild(me) me:addAnchor(LEFT, 'me', RIGHT)");
    EXPECT_GE(logged("Child 'me' of parent widget 'p' is recursively anchored to itself, please fix this"), 1);
}

TEST_F(AnchorLayoutTest, AnAnchorAddedAgainChangesNothingAndNoneAddsNothing)
{
    run(R"(
        parent(0, 0, 100, 100) child(p, 'c', 10, 10)
        passes = 0 p.onLayoutUpdate = function() passes = passes + 1 end
        c:addAnchor(LEFT, 'parent', LEFT)
        first = passes
        c:addAnchor(LEFT, 'parent', LEFT)
        c:addAnchor(TOP, 'none', TOP)
    )");
    EXPECT_EQ(text("first .. ' ' .. passes"), "1 1");
    EXPECT_EQ(text("table.concat(c:getAnchors(), ' ')"), "3");
    run("c:addAnchor(LEFT, 'parent', RIGHT)");
    EXPECT_EQ(text("passes .. ' ' .. c:getAnchorType(LEFT) .. ' ' .. c:getAnchorType(TOP)"), "2 4 0");
    run("c:breakAnchors()");
    EXPECT_EQ(text("#c:getAnchors() .. ' ' .. tostring(c:hasAnchoredLayout())"), "0 true");
    EXPECT_EQ(text("#UIWidget.create():getAnchors() .. ' ' .. tostring(UIWidget.create():hasAnchoredLayout())"), "0 false");
}

TEST_F(AnchorLayoutTest, AnchoringWithoutAnAnchorLayoutLogsOneLinePerCall)
{
    const std::vector<ScriptCase> cases{
        {"c:centerIn('parent')", "1"},
        {"c:fill('parent')", "1"},
        {"c:addAnchor(TOP, 'parent', TOP)", "1"},
        {"c:removeAnchor(TOP)", "1"},
        {"c:breakAnchors()", "0"},
    };
    for(const ScriptCase& c : cases) {
        run("parent(0, 0, 100, 100) p:setLayout(UIVerticalLayout.create(p)) child(p, 'c', 10, 10)");
        const int before = logged("cannot add anchors to widget 'c': the parent doesn't use anchors layout");
        run(c.script);
        EXPECT_EQ(std::to_string(logged("cannot add anchors to widget 'c': the parent doesn't use anchors layout") - before),
                  c.expected)
            << c.script;
    }
    const int before = logged("cannot add anchors");
    run("UIWidget.create():fill('parent')");
    EXPECT_EQ(logged("cannot add anchors") - before, 1);
}

TEST_F(AnchorLayoutTest, TheLayoutFunctionsAnchorThroughTheLayout)
{
    run(R"(
        parent(0, 0, 100, 60) child(p, 'c', 21, 11)
        layout = p:getLayout()
        layout:centerIn(c, 'parent')
    )");
    EXPECT_EQ(text("r(c)"), "39 24 21 11");
    run("layout:removeAnchors(c) layout:fill(c, 'parent')");
    EXPECT_EQ(text("r(c)"), "0 0 100 60");
    EXPECT_TRUE(eval<bool>("return layout:isUIAnchorLayout() and not layout:isUIBoxLayout() and c:getAnchoredLayout() == layout"));
    run("c:destroy() layout:update()");
    EXPECT_EQ(text("#c:getAnchors()"), "0");
}

// A pass that placed every child where its anchors say leaves out the deferred pass its changes
// ask for, but only while nothing that pass would read changed: each change here, made between
// the two, is still seen by the end of the poll, and the parent hears of every pass as before.
TEST_F(AnchorLayoutTest, TheDeferredPassSeesWhatChangedAfterThePassBeforeIt)
{
    // a spans the parent, z stands free at y 40, b hangs below its previous sibling (z).
    const std::string preamble = R"(
        parent(0, 0, 100, 100)
        child(p, 'a', 10, 10) child(p, 'z', 10, 10) child(p, 'b', 10, 10)
        a:addAnchor(TOP, 'parent', TOP) a:addAnchor(LEFT, 'parent', LEFT) a:addAnchor(RIGHT, 'parent', RIGHT)
        z:setRect(box(0, 40, 10, 10))
        b:addAnchor(TOP, 'prev', BOTTOM) b:addAnchor(LEFT, 'parent', LEFT) b:addAnchor(RIGHT, 'parent', RIGHT)
        passes = 0 p.onLayoutUpdate = function() passes = passes + 1 end
    )";
    const std::vector<ScriptCase> cases{
        {"", "0 49 200 10 2"},
        {"p:raiseChild(z)", "0 9 200 10 3"},
        {"p:lowerChild(b)", "0 49 200 10 2"},
        {"p:removeChild(z)", "0 9 200 10 3"},
        {"z:setRect(box(0, 60, 10, 10))", "0 69 200 10 3"},
        {"z:move(0, 60)", "0 69 200 10 3"},
        {"p:getLayout():disableUpdates() b:setMarginTop(3) p:getLayout():enableUpdates()", "0 52 200 10 3"},
        {"b:setMarginTop(3)", "0 52 200 10 3"},
    };
    for(const ScriptCase& c : cases) {
        run(preamble);
        poll();
        run(std::string("passes = 0 p:resize(200, 100) ") + c.script);
        poll();
        EXPECT_EQ(text("r(b) .. ' ' .. passes"), c.expected) << c.script;
    }
}

// The same when a script run by the pass itself changes the children's order after a child
// that hangs on its neighbour was placed.
TEST_F(AnchorLayoutTest, TheDeferredPassSeesTheOrderAScriptChangedDuringThePassBeforeIt)
{
    run(R"(
        parent(0, 0, 100, 100)
        child(p, 'a', 10, 10) child(p, 'z', 10, 10) child(p, 'b', 10, 10)
        z:setRect(box(0, 40, 10, 10))
        b:addAnchor(TOP, 'prev', BOTTOM) b:addAnchor(LEFT, 'parent', LEFT) b:addAnchor(RIGHT, 'parent', RIGHT)
        a:addChild(UIWidget.create())
        a:addAnchor(TOP, 'parent', TOP) a:addAnchor(LEFT, 'parent', LEFT) a:addAnchor(RIGHT, 'parent', RIGHT)
        a.onLayoutUpdate = function()
            if armed then armed = false p:raiseChild(z) end
        end
    )");
    poll();
    run("armed = true p:resize(200, 100)");
    poll();
    EXPECT_EQ(text("r(b) .. ' ' .. tostring(armed)"), "0 9 200 10 false");
}

// A child's own layout runs scripts while its parent's pass places it; the pass goes on over the
// widgets and anchors it started with, and the changes ask for one more pass.
TEST_F(AnchorLayoutTest, APassSurvivesScriptsThatChangeTheTreeUnderIt)
{
    run(R"(
        parent(0, 0, 100, 100)
        for _, id in ipairs({'a', 'b', 'c'}) do
            child(p, id, 10, 10)
            _G[id]:addAnchor(TOP, 'prev', BOTTOM) _G[id]:addAnchor(LEFT, 'parent', LEFT) _G[id]:addAnchor(RIGHT, 'parent', RIGHT)
        end
        b:addChild(UIWidget.create())
        b.onLayoutUpdate = function()
            if not armed then return end
            armed = false
            a:destroy() c:destroy()
            b:addAnchor(TOP, 'parent', TOP)
            local d = child(p, 'd', 10, 10) d:addAnchor(TOP, 'prev', BOTTOM) d:addAnchor(LEFT, 'parent', LEFT)
        end
    )");
    poll();
    run("armed = true p:resize(50, 100)");
    poll();
    EXPECT_EQ(text("rects({b, d}) .. ' ' .. tostring(a:isDestroyed() and c:isDestroyed()) .. ' ' .. p:getChildCount()"),
              "0 0 50 10, 0 9 10 10 true 2");

    run(R"(
        parent(0, 0, 100, 100) p:setLayout(UIVerticalLayout.create(p))
        child(p, 'x', 10, 10) child(p, 'y', 10, 10) child(p, 'z', 10, 10)
        y:addChild(UIWidget.create())
        y.onLayoutUpdate = function()
            if not armed then return end
            armed = false
            x:destroy() p:removeChild(z)
        end
    )");
    poll();
    run("armed = true p:resize(60, 100)");
    poll();
    EXPECT_EQ(text("rects({y, z}) .. ' ' .. p:getChildCount()"), "0 0 60 10, 0 20 60 10 1");
}

// Handlers that destroy what fired them, in the passes a settled column and a parent without
// anchored children leave out: the layout notices the change, and the rest is placed again
// (a bottom edge is its last row, so each row starts on the one before it ends on).
TEST_F(AnchorLayoutTest, HandlersDestroyingWhatFiredThemLeaveTheColumnPlaced)
{
    run(R"(
        parent(0, 0, 100, 100)
        for _, id in ipairs({'a', 'b', 'c', 'd'}) do
            child(p, id, 10, 10)
            _G[id]:addAnchor(TOP, 'prev', BOTTOM) _G[id]:addAnchor(LEFT, 'parent', LEFT) _G[id]:addAnchor(RIGHT, 'parent', RIGHT)
        end
        b.onGeometryChange = function(self) if armed then armed = false self:destroy() end end
    )");
    poll();
    run("armed = true p:resize(50, 100)");
    poll();
    EXPECT_EQ(text("rects({a, c, d}) .. ' ' .. tostring(b:isDestroyed()) .. ' ' .. p:getChildCount()"),
              "0 0 50 10, 0 9 50 10, 0 18 50 10 true 3");

    run(R"(
        parent(0, 0, 100, 100)
        p.onLayoutUpdate = function(self)
            local last = self:getLastChild()
            if armed and last then armed = false last:destroy() end
        end
        armed = true
        child(p, 'e', 10, 10) child(p, 'f', 10, 10)
        f:setText('label')
        f.onTextChange = function(self) self:destroy() end
        f:setText('changed')
    )");
    poll();
    EXPECT_EQ(text("tostring(e:isDestroyed()) .. ' ' .. tostring(f:isDestroyed()) .. ' ' .. p:getChildCount()"),
              "true true 0");
}

// A layout whose children never had anchors holds no group; a handler of an unanchored child may
// give a sibling the layout's first anchors and destroy itself, and the sibling is placed.
TEST_F(AnchorLayoutTest, AHandlerGivingTheFirstAnchorsAndDestroyingItselfLeavesTheSiblingPlaced)
{
    run(R"(
        parent(0, 0, 100, 100)
        child(p, 'a', 10, 10) child(p, 'b', 20, 20)
        a.onGeometryChange = function(self)
            if not armed then return end
            armed = false
            b:addAnchor(RIGHT, 'parent', RIGHT) b:addAnchor(BOTTOM, 'parent', BOTTOM)
            self:destroy()
        end
    )");
    poll();
    run("armed = true a:setPosition({x = 5, y = 5})");
    poll();
    EXPECT_EQ(text("r(b) .. ' ' .. tostring(a:isDestroyed()) .. ' ' .. p:getChildCount()"), "80 80 20 20 true 1");
}
