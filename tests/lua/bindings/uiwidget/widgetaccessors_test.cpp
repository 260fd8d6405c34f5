// The widgets' small getters and setters as scripts see them.

#include <gtest/gtest.h>

#include "lua/bindings/uiwidget/support/widgetscripttest.h"
#include "ui/support/inputscene.h"
#include "ui/widgets/uitextedit.h"

namespace {

// Runs one table row per test. Each test gets a fresh interpreter state from the base fixture and
// a new childless widget in the Lua global w, so a row can rely on initial values and cannot
// disturb the next one.
class WidgetAccessorScriptTest : public WidgetScriptTest, public ::testing::WithParamInterface<ScriptCase>
{
protected:
    void SetUp() override
    {
        WidgetScriptTest::SetUp();
        if(ready())
            run("w = UIWidget.create() top:addChild(w)");
    }
};

TEST_P(WidgetAccessorScriptTest, Case)
{
    // Without a completed SetUp there is no Lua state with the framework functions and no w, so
    // the chunk is not run.
    if(!ready())
        return;
    // A chunk that raises an error gives "error: ..." as its text, so a broken script shows up as
    // a mismatch with the Lua message in it.
    EXPECT_EQ(result(GetParam().chunk), GetParam().expected);
}

// Overflow words ignore case, and an unknown word gives 0, the same as visible. The auto-repeat
// delay wraps at 16 bits: 70000 - 65536 = 4464, and -1 becomes 65535. setConditionIf(false)
// remembers the current display and sets 0, and true brings the remembered one back. A second
// false keeps the memory (4 stays 4) unless the widget was shown again in between, when the newer
// display replaces it (4, then 1, gives 1). A widget already hidden by setDisplay(0) stays hidden
// after false and true.
const ScriptCase settingCases[] = {
    {"setDisabled", "w:setDisabled(true) local a = w:isEnabled() w:setDisabled(false) return tostring(a) .. ' ' .. tostring(w:isEnabled())", "false true"},
    {"disable and enable", "w:disable() local a = w:isDisabled() w:enable() return tostring(a) .. ' ' .. tostring(w:isDisabled())", "true false"},
    {"rotate replaces the rotation", "w:rotate(30) w:rotate(30) local a = w:getRotation() w:setRotation(30) return a .. ' ' .. w:getRotation()", "30 30"},
    {"resize keeps the corner", "w:setRect({x = 5, y = 6, width = 1, height = 1}) w:resize(20, 30) return rc(w:getRect())", "5,6 20x30"},
    {"move keeps the size", "w:resize(20, 30) w:move(7, 8) return rc(w:getRect())", "7,8 20x30"},
    {"overflow Scroll", "w:setOverflow('Scroll') return w:getOverflow()", "2"},
    {"overflow SCROLL", "w:setOverflow('SCROLL') return w:getOverflow()", "2"},
    {"overflow words", "local t = {} for _, word in ipairs({'hidden', 'auto', 'clip', 'visible', 'sideways'}) do w:setOverflow(word) "
                       "table.insert(t, w:getOverflow()) end return table.concat(t, ' ')", "1 3 4 0 0"},
    {"a new widget's overflow is hidden", "return UIWidget.create():getOverflow()", "1"},
    {"auto-repeat delay keeps 16 bits", "w:setAutoRepeatDelay(70000) local a = w:getAutoRepeatDelay() w:setAutoRepeatDelay(-1) "
                                       "return a .. ' ' .. w:getAutoRepeatDelay()", "4464 65535"},
    {"the initial auto-repeat delay", "return w:getAutoRepeatDelay()", "500"},
    {"false then true restores flex", "w:setDisplay(4) w:setConditionIf(false) local a = w:getDisplay() .. tostring(w:isVisible()) "
                                     "w:setConditionIf(true) return a .. ' ' .. w:getDisplay() .. tostring(w:isVisible())", "0false 4true"},
    {"true on a shown widget changes nothing", "w:setDisplay(4) w:setConditionIf(false) w:setConditionIf(true) w:setDisplay(1) "
                                              "w:setConditionIf(true) w:setConditionIf(false) w:setConditionIf(true) return w:getDisplay()", "1"},
    {"false twice keeps the first display", "w:setDisplay(4) w:setConditionIf(false) w:setConditionIf(false) w:setConditionIf(true) "
                                            "return w:getDisplay()", "4"},
    {"the initial display comes back", "w:setConditionIf(false) w:setConditionIf(true) return w:getDisplay()", "2"},
    {"hidden otherwise, it stays hidden", "w:setDisplay(0) w:setConditionIf(false) w:setConditionIf(true) return w:getDisplay() .. tostring(w:isVisible())",
     "0false"},
    {"hidden otherwise after a condition", "w:setDisplay(4) w:setConditionIf(false) w:setConditionIf(true) w:setDisplay(0) "
                                          "w:setConditionIf(false) w:setConditionIf(true) return w:getDisplay()", "0"},
    {"shown otherwise between two falses", "w:setDisplay(4) w:setConditionIf(false) w:setDisplay(1) w:setConditionIf(false) "
                                           "w:setConditionIf(true) return w:getDisplay()", "1"},
    {"a visibility handler that shows it again", "w.onVisibilityChange = function(self, visible) if not visible then self.onVisibilityChange = nil "
                                                 "self:setDisplay(1) end end w:setDisplay(4) w:setConditionIf(false) local a = w:getDisplay() "
                                                 "w:setConditionIf(false) w:setConditionIf(true) return a .. ' ' .. w:getDisplay()", "1 1"},
    {"hidden is not effectively visible", "w:hide() local a = tostring(w:isEffectivelyVisible()) w:show() "
                                          "return a .. ' ' .. tostring(w:isEffectivelyVisible())", "false true"},
    {"display none is not effectively visible", "w:setDisplay(0) return tostring(w:isEffectivelyVisible())", "false"},
    {"state tests", "w:setChecked(true) w:setOn(true) return tostring(w:isChecked()) .. tostring(w:isOn()) .. tostring(w:isDragging())",
     "truetruefalse"},
    {"clearText tells the script", "w:setText('abc') w.onTextChange = function(self, text, old) changed = old .. '>' .. text end "
                                   "w:clearText() return changed .. '|' .. w:getText()", "abc>|"},
    {"silent text", "changed = nil w.onTextChange = function() changed = true end w:setText('x', true) return tostring(changed) .. w:getText()",
     "nilx"},
    {"first on style until styled", "local a = tostring(w:isFirstOnStyle()) w:applyStyle({opacity = 1}) return a .. ' ' .. tostring(w:isFirstOnStyle())",
     "true false"},
    {"nothing hovered", "local p = make(1) return tostring(p:isHovered(false)) .. tostring(p:isHovered(true))", "falsefalse"},
};
// No name generator is given, so tests are numbered by row. The stream operator for ScriptCase is
// what puts the readable row name in the output.
INSTANTIATE_TEST_SUITE_P(Settings, WidgetAccessorScriptTest, ::testing::ValuesIn(settingCases));

// Rectangles include their last pixel: x 0 with width 10 ends at column 9, so one starting at 9
// intersects and one starting at 10 does not. A margin of 2 moves that edge to 11 and a padding of
// 2 moves it to 7. The centre of -3 to 0 is -1.5, cut to -1. A background offset moves the near
// edge and leaves the far one, so y 10 turns height 50 into 40. Four-sided results are listed top,
// right, bottom, left. An unset maximum size reads -1 x -1.
const ScriptCase geometryCases[] = {
    {"centre truncates toward zero", "w:setRect({x = -3, y = -3, width = 4, height = 4}) return pt(w:getCenter())", "-1,-1"},
    {"centre of a rectangle never set", "return pt(UIWidget.create():getCenter())", "0,0"},
    {"views of a background never set", "return w:getBackgroundWidth() .. ' ' .. sz(w:getBackgroundSize()) .. ' ' .. w:getIconWidth() .. ' ' .. w:getImageWidth()",
     "0 0x0 0 0"},
    {"background views", "w:setBackgroundRect({x = 5, y = 6, width = 10, height = 20}) "
                         "return pt(w:getBackgroundOffset()) .. ' ' .. w:getBackgroundOffsetX() .. ' ' .. w:getBackgroundOffsetY() .. ' ' .. "
                         "w:getBackgroundWidth() .. ' ' .. w:getBackgroundHeight() .. ' ' .. sz(w:getBackgroundSize()) .. ' ' .. rc(w:getBackgroundRect())",
     "5,6 5 6 10 20 10x20 5,6 10x20"},
    {"background offset on one axis", "w:setBackgroundRect({x = 0, y = 0, width = 100, height = 50}) w:setBackgroundOffsetY(10) "
                                      "return rc(w:getBackgroundRect()) .. ' ' .. w:getBackgroundOffsetX()", "0,10 100x40 0"},
    {"icon views", "w:setIconRect({x = 1, y = 2, width = 3, height = 4}) "
                   "return pt(w:getIconOffset()) .. ' ' .. w:getIconOffsetX() .. w:getIconOffsetY() .. ' ' .. w:getIconWidth() .. w:getIconHeight() .. ' ' .. sz(w:getIconSize())",
     "1,2 12 34 3x4"},
    {"image views", "w:setImageRect({x = 7, y = 8, width = 9, height = 11}) "
                    "return pt(w:getImageOffset()) .. ' ' .. w:getImageOffsetX() .. w:getImageOffsetY() .. ' ' .. w:getImageWidth() .. ' ' .. w:getImageHeight() .. ' ' .. sz(w:getImageSize())",
     "7,8 78 9 11 9x11"},
    {"image borders", "w:setImageBorder(3) w:setImageBorderLeft(5) "
                      "return w:getImageBorderTop() .. w:getImageBorderRight() .. w:getImageBorderBottom() .. w:getImageBorderLeft()", "3335"},
    {"border names as scripts know them", "w:setBorderWidthTop(2) w:setBorderColorTop('#00ff00') "
                                          "return w:getBorderTopWidth() .. ' ' .. w:getBorderTopColor().g .. ' ' .. tostring(w.getBorderWidthTop)",
     "2 255 nil"},
    {"rectangles sharing an edge column", "w:setRect({x = 0, y = 0, width = 10, height = 10}) "
                                          "return tostring(w:intersects({x = 9, y = 0, width = 5, height = 5})) .. tostring(w:intersects({x = 10, y = 0, width = 5, height = 5}))",
     "truefalse"},
    {"margins grow the intersection", "w:setRect({x = 0, y = 0, width = 10, height = 10}) w:setMargin(2) "
                                      "return tostring(w:intersectsMargin({x = 11, y = 0, width = 5, height = 5})) .. tostring(w:intersectsMargin({x = 12, y = 0, width = 5, height = 5}))",
     "truefalse"},
    {"paddings shrink it", "w:setRect({x = 0, y = 0, width = 10, height = 10}) w:setPadding(2) "
                           "return tostring(w:intersectsPadding({x = 7, y = 0, width = 5, height = 5})) .. tostring(w:intersectsPadding({x = 8, y = 0, width = 5, height = 5}))",
     "truefalse"},
    {"margin setters", "w:setMargin(1) w:setMarginHorizontal(4) w:setMarginBottom(6) "
                       "return w:getMarginTop() .. w:getMarginRight() .. w:getMarginBottom() .. w:getMarginLeft()", "1464"},
    {"padding setters", "w:setPaddingVertical(3) w:setPaddingLeft(2) return w:getPaddingTop() .. w:getPaddingRight() .. w:getPaddingBottom() .. w:getPaddingLeft()",
     "3032"},
    {"width as text", "w:setWidth(' 40PX ') w:setHeight('12') return sz(w:getSize())", "40x12"},
    {"size limits", "w:setMinSize({width = 20, height = 30}) w:resize(5, 5) return sz(w:getSize()) .. ' ' .. sz(w:getMinSize()) .. ' ' .. sz(w:getMaxSize())",
     "20x30 20x30 -1x-1"},
};
// All tables share the one test body above; the prefix has to differ for each table so that the
// generated test names do not collide.
INSTANTIATE_TEST_SUITE_P(Geometry, WidgetAccessorScriptTest, ::testing::ValuesIn(geometryCases));

// Layouts are created on w directly. The line count of 600 is more than a byte can hold, so a
// narrower field would not return it intact. The type check works both as a method and through the
// base UILayout table, with the object passed explicitly. The parent comparison needs the widget
// to come back to the script as a value equal to w.
const ScriptCase layoutAndCodeCases[] = {
    {"grid cells", "local g = UIGridLayout.create(w) g:setCellSize({width = 10, height = 5}) g:setCellSpacing(3) g:setNumColumns(4) g:setNumLines(600) "
                   "return sz(g:getCellSize()) .. ' ' .. g:getCellSpacing() .. ' ' .. g:getNumColumns() .. ' ' .. g:getNumLines() .. ' ' .. tostring(g:isUpdating())",
     "10x5 3 4 600 false"},
    {"grid through both tables", "local g = UIGridLayout.create(w) return tostring(g:isUIGridLayout()) .. tostring(UILayout.isUIGridLayout(g))", "truetrue"},
    {"vertical align bottom", "local v = UIVerticalLayout.create(w) local a = tostring(v:isAlignBottom()) v:setAlignBottom(true) "
                              "return a .. ' ' .. tostring(v:isAlignBottom()) .. ' ' .. tostring(v:getParentWidget() == w)", "false true true"},
    {"QR code", "local q = UIQrCode.create() top:addChild(q) q:setCode('hello', 2) q:setCodeBorder(3) return q:getCode() .. ' ' .. q:getCodeBorder()",
     "hello 3"},
};
INSTANTIATE_TEST_SUITE_P(LayoutsAndCodes, WidgetAccessorScriptTest, ::testing::ValuesIn(layoutAndCodeCases));

// For checks that also need C++ state or several steps. There is no ready-made w here, so each
// test creates the widgets it uses.
class WidgetAccessorTest : public WidgetScriptTest
{};

TEST_F(WidgetAccessorTest, MarginsInPixelsAreNoLongerAuto)
{
    if(!ready())
        return;
    run("w = UIWidget.create() top:addChild(w)");
    // The pointer returned by widget() is gone after this statement. The reference stays valid
    // because the widget hangs below top, which keeps it alive for the rest of the test.
    HtmlBox& box = widget("w")->getHtmlBox();
    // Lists the sides that are still auto, in the order top, right, bottom, left, so expected
    // strings must follow that order: "TRB", not "BRT". The box is captured by reference, so each
    // call sees its current flags.
    const auto autos = [&box] {
        return std::string() + (box.marginTopAuto ? "T" : "") + (box.marginRightAuto ? "R" : "") + (box.marginBottomAuto ? "B" : "") +
               (box.marginLeftAuto ? "L" : "");
    };
    // The second text names the sides a call leaves auto. For example, setMarginHorizontal sets
    // right and left in pixels, which leaves "TB"; setMargin touches all four and leaves nothing.
    const std::pair<const char*, const char*> cases[] = {
        {"w:setMarginHorizontal(1)", "TB"}, {"w:setMarginVertical(1)", "RL"}, {"w:setMargin(1)", ""},
        {"w:setMarginTop(1)", "RBL"},       {"w:setMarginLeft(1)", "TRB"},
    };
    for(const auto& [call, left] : cases) {
        // Every call clears some flags, so all four are raised again first; otherwise a row would
        // also show the effect of the rows before it.
        box.marginTopAuto = box.marginRightAuto = box.marginBottomAuto = box.marginLeftAuto = true;
        run(call);
        EXPECT_EQ(autos(), left) << call;
    }
}

TEST_F(WidgetAccessorTest, HtmlOffsetsAndPlacement)
{
    if(!ready())
        return;
    // The values differ per side, so a setter writing to the wrong side would show. Negative
    // offsets are kept as given.
    run("w = UIWidget.create() top:addChild(w) w:setTop(4) w:setRight(-2) w:setBottom(0) w:setLeft(9) w:setPlacement('Center')");
    const UIWidgetPtr w = widget("w");
    const HtmlBox& box = w->getHtmlBox();
    // The insets are indexed top, right, bottom, left. Bottom was set to 0 and must still have the
    // pixel unit: zero is an offset like any other, not a missing one.
    for(int side = 0; side < 4; ++side)
        EXPECT_EQ(box.insets[side].unit, SizeUnit::Px) << side;
    EXPECT_EQ(box.insets[0].value, 4);
    EXPECT_EQ(box.insets[1].value, -2);
    EXPECT_EQ(box.insets[3].value, 9);
    EXPECT_EQ(w->getPlacement(), Fw::AlignCenter);
    // An unknown word falls back to the top left corner, replacing the earlier centre, while
    // 'auto' further down means no alignment at all. The two must not be confused.
    run("w:setPlacement('nowhere')");
    EXPECT_EQ(w->getPlacement(), Fw::AlignTopLeft);
    run("w:setPlacement('auto')");
    EXPECT_EQ(w->getPlacement(), Fw::AlignNone);
}

TEST_F(WidgetAccessorTest, AHoveredChildCountsOnlyWhenAskedFor)
{
    if(!ready())
        return;
    // The root and top get real sizes so that the point lies inside every ancestor. The child
    // covers 10 to 29 on both axes, within its parent's 0 to 99.
    run("g_ui.getRootWidget():setRect({x = 0, y = 0, width = 200, height = 100}) top:setRect({x = 0, y = 0, width = 200, height = 100}) "
        "p = make(1) p:setRect({x = 0, y = 0, width = 100, height = 100}) c = p:getChildById('c1') "
        "c:setRect({x = 10, y = 10, width = 20, height = 20})");
    // The cast is unchecked, so it relies on g_window being a WindowInput in this test program.
    // The point 15,15 lies in both c and p.
    static_cast<WindowInput&>(g_window).fireMouseMove(Point(15, 15));
    // Brings the hover state up to date with the new mouse position before the script asks for it.
    g_ui.updateHoveredWidget(true);
    // Only the innermost widget is hovered itself. Its parent answers true only when the argument
    // asks for children to be counted as well.
    EXPECT_EQ(result("return tostring(c:isHovered(false)) .. ' ' .. tostring(p:isHovered(false)) .. ' ' .. tostring(p:isHovered(true))"),
              "true false true");
}

TEST_F(WidgetAccessorTest, AFreshTextEditIsEditableButNotMultiline)
{
    if(!ready())
        return;
    // e[name](e) looks a method up by its name and passes the object by hand, the same as
    // e:isEditable() for the first name. The answers follow the order of the list, so the first
    // four are true and the last three false.
    EXPECT_EQ(result("local e = UITextEdit.create() top:addChild(e) local t = {} "
                     "for _, name in ipairs({'isEditable', 'isSelectable', 'isCursorVisible', 'isChangingCursorImage', 'isMultiline', "
                     "'isTextHidden', 'isShiftNavigation'}) do table.insert(t, tostring(e[name](e))) end return table.concat(t, ' ')"),
              "true true true true false false false");
}

TEST_F(WidgetAccessorTest, NilObjectsAreSkipped)
{
    if(!ready())
        return;
    // Calling through the class table lets nil take the object's place. Each call is skipped and
    // yields an empty result of its return type: nil for a widget, 0 for a number, false for a
    // flag. nil and booleans need tostring because Lua cannot concatenate them, while the number
    // joins directly.
    EXPECT_EQ(result("return tostring(UIWidget.getChildByIndex(nil, 1)) .. UIWidget.getAutoRepeatDelay(nil) .. tostring(UIWidget.isOnHtml(nil))"),
              "nil0false");
    // One message per skipped call. The count starts at the mark made in SetUp, so another nil
    // call anywhere in this test would change it.
    EXPECT_EQ(logged("member function call skipped because the passed object is nil"), 3);
}

} // namespace
