// The parts a widget makes on their first change (text layout, image, icon, border, CSS box, rare
// values, event bookkeeping): until then every getter gives the default, and a change made to one
// widget's part never reaches another widget's defaults.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/support/treetest.h"
#include "ui/uiwidget.h"

namespace {

class WidgetPartsTest : public UITreeTest
{};

// A getter of a part, its default and a setter that changes what it reads.
struct PartCase
{
    const char* getter;
    const char* expected;
    const char* change;
};

const std::vector<PartCase> PartCases{
    {"tostring(w:getText())", "", "w:setText('hello')"},
    {"tostring(w:getTextOverflowCharacter())", "...", "w:setTextOverflowCharacter('~')"},
    {"tostring(w:getTextOffset().x)", "0", "w:setTextOffset({x = 3, y = 4})"},
    {"tostring(w:getFontScale())", "1", "w:setFontScale(2)"},
    {"tostring(w:getStrokeWidth())", "0", "w:setStroke(2, 'red')"},
    {"tostring(w:getImageOffsetX())", "0", "w:setImageRect({x = 2, y = 3, width = 4, height = 5})"},
    {"tostring(w:getImageColor().r)", "255", "w:setImageColor('#102030')"},
    {"tostring(w:getImageBorderLeft())", "0", "w:setImageBorder(4)"},
    {"tostring(w:getIconColor().g)", "255", "w:setIconColor('#102030')"},
    {"tostring(w:getIconAlign())", "0", "w:setIconAlign(5)"},
    {"tostring(w:getBorderTopWidth())", "0", "w:setBorderWidth(2)"},
    {"tostring(w:getBorderLeftColor().a)", "255", "w:setBorderColorLeft('#10203040')"},
    {"tostring(w:getBackgroundOffsetX())", "0", "w:setBackgroundOffsetX(5)"},
    {"tostring(w:getMinWidth()) .. ' ' .. tostring(w:getMaxHeight())", "-1 -1", "w:setMinWidth(4) w:setMaxHeight(9)"},
    {"tostring(w:getRotation())", "0", "w:setRotation(30)"},
    {"tostring(w:getAutoRepeatDelay())", "500", "w:setAutoRepeatDelay(80)"},
    {"tostring(w:getVirtualOffset().y)", "0", "w:setVirtualOffset({x = 1, y = 2})"},
};

} // namespace

TEST_F(WidgetPartsTest, AnUnchangedPartReadsAsItsDefaults)
{
    for(const PartCase& row : PartCases) {
        SCOPED_TRACE(row.change);
        run("w = UIWidget.create() other = UIWidget.create()");
        const std::string getter = row.getter;
        EXPECT_EQ(text(getter), row.expected) << "a fresh widget";
        run(row.change);
        EXPECT_NE(text(getter), row.expected) << "the change is read back";
        run("w, changed = other, w");
        EXPECT_EQ(text(getter), row.expected) << "another widget keeps the defaults";
        run("w = UIWidget.create()");
        EXPECT_EQ(text(getter), row.expected) << "a widget made after the change";
        run("changed:destroy() other:destroy() w:destroy()");
    }
}

// The states a child takes as it is added are those computed one by one, also where a change on
// the way runs a handler (a hidden parent's child raises its visibility change) or a style.
TEST_F(WidgetPartsTest, AddedChildrenTakeTheirStatesAlsoWhereAChangeRunsAHandler)
{
    run(R"(
        make(0)
        p:hide()
        for i = 1, 4 do
            local c = UIWidget.create() c:setId('c' .. i)
            c.onVisibilityChange = function(self, visible) record(self:getId(), tostring(visible), states(self)) end
            p:addChild(c)
            _G['c' .. i] = c
        end
    )");
    // Each child is the last one when it is added; the position states come before hidden.
    EXPECT_EQ(text("take()"), "c1 false FLA; c2 false L; c3 false LA; c4 false L")
        << "the position states before hidden are set when its handler runs";
    EXPECT_EQ(text("allStates(p)"), "c1:FA c2:M c3:MA c4:L");
    EXPECT_TRUE(eval<bool>("return c4:isHidden() and not c4:isActive() and not c4:isFocused()"));
    run("p:show()");
    EXPECT_EQ(text("take()"), "c1 true FA; c2 true M; c3 true MA; c4 true L");
    run("p:destroy()");
}
