// What scripts read from client widgets they have just created.
#include <gtest/gtest.h>

#include <string_view>

#include "client/map/minimap.h"
#include "client/ui/uiminimap.h"
#include "support/widgettest.h"

using namespace widgettest;

namespace {

// A chunk that returns one value, and that value as text; numbers and booleans are compared in
// their Lua spelling.
struct Case
{
    std::string_view code;
    std::string_view result;
};

class FreshWidgetsTest : public ClientWidgetTest
{
protected:
    void SetUp() override
    {
        ClientWidgetTest::SetUp();
        g_minimap.init();
    }
    void TearDown() override
    {
        // The reverse of SetUp: the minimap goes down while what the base fixture set up is still
        // there.
        g_minimap.terminate();
        ClientWidgetTest::TearDown();
    }
};

} // namespace

TEST_F(FreshWidgetsTest, GettersOfNewWidgets)
{
    // Several getters are joined into one string, so a changed default shows up beside its
    // neighbours. Direction 8 is the invalid one, given while the widget has no creature, and the
    // 5 passed to UIItem.create does not become the item id.
    const Case cases[] = {
        {"local m = UIMinimap.create() return m:getZoom() .. ' ' .. m:getMinZoom() .. ' ' .. m:getMaxZoom() .. ' ' .."
         " m:getScale() .. ' ' .. tostring(m:isSatelliteMode()) .. ' ' .. tostring(m:getCameraPosition())",
         "0 -5 5 1 false nil"},
        {"local c = UICreature.create() return c:getDirection() .. ' ' .. c:getCreatureSize() .. ' ' .. c:getFrameTiles() .."
         " ' ' .. tostring(c:isCentered())",
         "8 0 2 true"},
        {"local p = UIProgressRect.create() return p:getPercent() .. ' ' .. p:getDuration() .. ' ' .. p:getTimeElapsed() .."
         " ' ' .. tostring(p:isPercentReverse())",
         "0 0 0 false"},
        {"return UIGraph.create():getGraphsCount()", "0"},
        {"local s = UISprite.create() return s:getSpriteId() .. ' ' .. tostring(s:hasSprite())", "0 false"},
        {"return UIItem.create(5):getItemId()", "0"},
    };
    for(const auto& c : cases)
        EXPECT_EQ(evalLua<std::string>(std::string(c.code)), c.result) << c.code;
}

TEST_F(FreshWidgetsTest, MinimapZoomAgainstAScriptsLowerLimit)
{
    const auto minimap = make<UIMinimap>(Rect(0, 0, 100, 100));
    // The counter is a Lua global, so it lasts from one lua() call to the next.
    lua(minimap, "zooms = 0 function w:onZoomChange() zooms = zooms + 1 end");
    EXPECT_EQ(lua(minimap, "w:setMixZoom(-3) return w:getMinZoom()"), "-3");
    // -4 lies below the new limit of -3, so the call returns false and the zoom stays at 0.
    EXPECT_EQ(lua(minimap, "return tostring(w:setZoom(-4)) .. w:getZoom()"), "false0");
    // Asking for the current zoom succeeds without a change, so the handler does not run. The
    // count of 0 covers the refused call above as well.
    EXPECT_EQ(lua(minimap, "return tostring(w:setZoom(0)) .. zooms"), "true0");
}
