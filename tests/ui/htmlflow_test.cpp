/*
 * Tests the HTML passes of widgets: the queue that runs them, the reading of CSS lengths and flex
 * shorthands, and the resulting widths, insets and positions. Widgets are put on HTML nodes by
 * hand, given styles through setters or directly in their HTML box, and then resolved. Most cases
 * mark widgets and let poll() or flushHtmlUpdates() run the queued passes; others call a single
 * step such as updateHtmlSize() or fitTableColumns() to leave the queue out of it. Sizes that
 * depend on other widgets are polled several times, which also shows that the result stays put.
 */
#include <fmt/format.h>

#include <string>
#include <vector>

#include "lua/luainterface.h"
#include "ui/html/htmlnode.h"
#include "ui/support/uitest.h"
#include "ui/uiwidget.h"

namespace {

// The helpers are static and build small trees; flow parents sit at 0, 0, so the rectangles of
// their children read as offsets within them.
class HtmlFlowTest : public UITest
{
protected:
    // A widget as documents make them: on a node of its own, optionally under a parent.
    static UIWidgetPtr onHtml(DisplayType display, const UIWidgetPtr& parent = nullptr)
    {
        // The widget joins its parent before its display is set, so that the display is applied
        // with the parent known. The result may be dropped when a parent is given, as the parent
        // holds its children.
        auto widget = std::make_shared<UIWidget>();
        widget->setHtmlNode(HtmlNode::create(), 0);
        if(parent)
            parent->addChild(widget);
        widget->setDisplay(display);
        // As a document's build does for each widget it makes.
        widget->scheduleHtmlUpdate(HtmlPass::Display);
        return widget;
    }
    // Gives the unit as its number, the value, and "pending" while the rule still waits to be
    // resolved. In the cases below 0 is auto, 1 fit-content, 2 pixels, 3 em and 4 percent, so
    // reordering the enum changes the expected strings.
    static std::string ruleOf(const SizeRule& rule)
    {
        return fmt::format("{} {}{}", int(rule.unit), rule.value, rule.dirty ? " pending" : "");
    }
    // An absolute box with left 10 and right 20 in a 200 x 100 block, positioned or not.
    static UIWidgetPtr absoluteBox(bool positioned)
    {
        // The block's own size has no CSS rule. With both insets applied an auto width comes to
        // 200 - 10 - 20 = 170.
        const UIWidgetPtr block = onHtml(DisplayBlock);
        if(positioned)
            block->setPositionType(PositionType::Relative);
        block->resize(200, 100);
        const UIWidgetPtr box = onHtml(DisplayBlock, block);
        box->setPositionType(PositionType::Absolute);
        box->setPositionOffset("left", "10px");
        box->setPositionOffset("right", "20px");
        return box;
    }
    // A 100 pixels high block that lays out its children with a text alignment.
    static UIWidgetPtr flowParent(int width, Fw::AlignmentFlag textAlign)
    {
        const UIWidgetPtr parent = onHtml(DisplayBlock);
        parent->setRect(Rect(0, 0, width, 100));
        parent->setTextAlign(textAlign);
        return parent;
    }
    static UIWidgetPtr sizedChild(const UIWidgetPtr& parent, DisplayType display, int width, int height)
    {
        const UIWidgetPtr widget = onHtml(display, parent);
        widget->resize(width, height);
        return widget;
    }
    // The top left corner and the size, as "x,y WxH".
    static std::string rectOf(const UIWidget& widget)
    {
        const Rect& r = widget.getRect();
        return fmt::format("{},{} {}x{}", r.x1, r.y1, r.width(), r.height());
    }
};

// A flush is bounded, and what it leaves over must stay marked and run with a later one.
TEST_F(HtmlFlowTest, MarksQueueOnceAndAFlushVisitsAtMost2048)
{
    std::vector<UIWidgetPtr> widgets;
    for(int i = 0; i < 3000; ++i) {
        widgets.push_back(onHtml(DisplayBlock));
        // With the mark made by onHtml() each widget is marked three times. Were each mark an
        // entry of its own, 2048 visits would not clear 2048 widgets.
        widgets.back()->scheduleHtmlUpdate(HtmlPass::Size);
        widgets.back()->scheduleHtmlUpdate(HtmlPass::Display);
    }
    const auto pending = [&] {
        int count = 0;
        for(const UIWidgetPtr& widget : widgets)
            count += widget->getHtmlBox().displayPassPending ? 1 : 0;
        return count;
    };
    EXPECT_EQ(pending(), 3000);
    UIWidget::flushHtmlUpdates();
    // 3000 - 2048 = 952 are left for the next flush.
    EXPECT_EQ(pending(), 952);
    // In the order of marking: the first ones went first.
    EXPECT_FALSE(widgets[2047]->getHtmlBox().displayPassPending);
    EXPECT_TRUE(widgets[2048]->getHtmlBox().displayPassPending);
    poll();
    EXPECT_EQ(pending(), 0);
    // A widget not built from HTML is never queued.
    const auto plain = std::make_shared<UIWidget>();
    plain->scheduleHtmlUpdate(HtmlPass::Display);
    EXPECT_FALSE(plain->getHtmlBox().displayPassPending);
}

// A script run by a widget's display pass (its parent's layout handler) asks for the widget's
// size pass: the same flush runs it, and the widget can be marked again later.
TEST_F(HtmlFlowTest, APassAskedForWhileTheWidgetsOwnPassesRunIsRunToo)
{
    const UIWidgetPtr parent = onHtml(DisplayBlock);
    parent->setRect(Rect(0, 0, 200, 100));
    const UIWidgetPtr child = sizedChild(parent, DisplayBlock, 200, 30);
    // Both globals must exist before the script runs, as it hangs its handler on the parent at
    // once.
    g_lua.pushObject(parent);
    g_lua.setGlobal("parent");
    g_lua.pushObject(child);
    g_lua.setGlobal("child");
    // The guard makes the handler ask a single time; without it, each layout the new height causes
    // would ask again.
    run(R"(
        function parent:onLayoutUpdate()
            if not asked then
                asked = true
                child:setHeight('50%')
            end
        end
    )");
    UIWidget::flushHtmlUpdates();
    // Half of the parent's 100, reached within one flush. The flags below must be off again, or a
    // later mark would be taken for one already queued.
    EXPECT_EQ(child->getHeight(), 50);
    EXPECT_FALSE(child->getHtmlBox().sizePassPending);
    EXPECT_FALSE(child->getHtmlBox().displayPassPending);

    // 20% of 100. This fails if the nested request left the child marked but not in the queue.
    child->setHeight("20%");
    UIWidget::flushHtmlUpdates();
    EXPECT_EQ(child->getHeight(), 20);
}

TEST_F(HtmlFlowTest, CssLengthsBecomeSizeRules)
{
    const struct
    {
        const char* name;
        DisplayType display;
        bool absolute;
        const char* width;
        // The text that ruleOf() gives once the width has been set.
        const char* expected;
    } cases[] = {
        {"absolute auto is fit-content", DisplayBlock, true, "auto", "1 0 pending"},
        {"block auto stays auto", DisplayBlock, false, "auto", "0 0 pending"},
        {"inline auto is fit-content", DisplayInline, false, "auto", "1 0 pending"},
        {"a percentage on an inline waits for nobody", DisplayInline, false, "50%", "4 50"},
        {"a percentage on a block is resolved later", DisplayBlock, false, "50%", "4 50 pending"},
        {"em counts as pixels plus the paddings", DisplayBlock, false, " 2EM ", "3 8"},
        {"pixels", DisplayBlock, false, "40px", "2 46"},
        {"calc() is not read as digits", DisplayBlock, false, "calc(100% - 10px)", "2 46"},
        {"exponents are not read as digits", DisplayBlock, false, "1e5px", "2 46"},
    };
    const UIWidgetPtr parent = onHtml(DisplayBlock);
    for(const auto& c : cases) {
        const UIWidgetPtr widget = onHtml(c.display, parent);
        // Paddings come first, since a pixel or em width is stored with them: 40 + 3 + 3 = 46 and
        // 2 + 3 + 3 = 8. A percentage is stored bare.
        widget->setPadding(3);
        // The position type must be known before the width, as it decides whether auto stays auto
        // or means fit-content.
        if(c.absolute)
            widget->setPositionType(PositionType::Absolute);
        // Gives the rule a known state of 46, so a text that is refused shows as that value
        // unchanged instead of as a number picked from its digits.
        widget->setWidth("40px");
        widget->setWidth(c.width);
        EXPECT_EQ(ruleOf(widget->getHtmlBox().width), c.expected) << c.name;
    }
    // The em case is the sixth row and children are counted from 1; a row added before it moves
    // this index. The node keeps the text trimmed and in lower case.
    const UIWidgetPtr em = parent->getChildByIndex(6);
    EXPECT_EQ(em->getWidth(), 8);
    EXPECT_EQ(em->getHtmlNode()->lookupStyleRule("width"), "2em");
}

// Columns with a width of their own keep it while there is room, and the others share the rest.
TEST_F(HtmlFlowTest, TableColumnsShareTheWidth)
{
    const struct
    {
        std::vector<int> fixed; // 0: no width of its own
        // Widths wanted beyond the table's 300 are cut: 200 + 200 leaves nothing for the third
        // column, which still gets 1, and the first two share the other 299. Leftover pixels go to
        // the first columns: 300 over 7 is 42 with 6 over, so six get 43.
        const char* expected;
    } cases[] = {
        {{100, 0, 0}, "100 100 100"},
        {{200, 200, 0}, "149 150 1"},
        {{0, 0, 0}, "100 100 100"},
        {{0, 0, 0, 0, 0, 0, 0}, "43 43 43 43 43 43 42"},
    };
    for(const auto& c : cases) {
        const UIWidgetPtr table = onHtml(DisplayTable);
        table->resize(300, 20);
        const UIWidgetPtr row = onHtml(DisplayTableRow, table);
        for(const int width : c.fixed) {
            const UIWidgetPtr cell = onHtml(DisplayTableCell, row);
            if(width > 0)
                cell->setDimension(true, SizeUnit::Px, width);
        }
        // Called directly, so the widths come from this one step rather than from queued passes.
        table->fitTableColumns();
        std::string widths;
        for(const UIWidgetPtr& cell : row->getChildren())
            widths += (widths.empty() ? "" : " ") + std::to_string(cell->getWidth());
        EXPECT_EQ(widths, c.expected);
        table->destroy();
    }
}

// Ten columns cannot go below a pixel each, so the table's width of 3 is out of reach. The
// shrinking has to stop at that floor instead of going on until the sum fits.
TEST_F(HtmlFlowTest, MoreColumnsThanPixelsStillEnds)
{
    const UIWidgetPtr table = onHtml(DisplayTable);
    table->resize(3, 20);
    const UIWidgetPtr row = onHtml(DisplayTableRow, table);
    for(int i = 0; i < 10; ++i)
        onHtml(DisplayTableCell, row)->setDimension(true, SizeUnit::Px, 5);
    table->fitTableColumns();
    for(const UIWidgetPtr& cell : row->getChildren())
        EXPECT_EQ(cell->getWidth(), 1);
}

// Expected strings are grow, shrink, basis kind and basis. Kind 1 goes with a length and 0 with
// auto: a bare number sets the grow factor and a basis of 0 pixels, while a bare length sets the
// basis and leaves both factors at 1.
TEST_F(HtmlFlowTest, FlexShorthands)
{
    const struct
    {
        const char* text;
        const char* expected;
    } cases[] = {{"2", "2 1 1 0"}, {"10px", "1 1 1 10"}, {"1 0 10px", "1 0 1 10"}, {"auto", "1 1 0 0"}, {"none", "0 0 0 0"}};
    for(const auto& c : cases) {
        const auto widget = std::make_shared<UIWidget>();
        widget->setFlex(c.text);
        const FlexItemStyle& item = widget->getHtmlBox().flexItem;
        EXPECT_EQ(fmt::format("{} {} {} {}", item.grow, item.shrink, int(item.basisKind), item.basis), c.expected) << c.text;
    }
}

TEST_F(HtmlFlowTest, AutoAndPercentWidthsFillTheParentsContentBox)
{
    const UIWidgetPtr parent = onHtml(DisplayBlock);
    parent->setPadding(10);
    // The 280 is the content width; the paddings bring the widget to 300. Children are measured
    // against the 280, so auto gives 280 and 50% gives 140.
    parent->setDimension(true, SizeUnit::Px, 280);
    const UIWidgetPtr block = onHtml(DisplayBlock, parent);
    block->setWidth("auto");
    const UIWidgetPtr half = onHtml(DisplayBlock, parent);
    half->setWidth("50%");
    // Undeclared sizes stay the widgets' own, whichever of their ancestors is resolved.
    const UIWidgetPtr below = onHtml(DisplayBlock, block);
    // No width is declared here or on the next widget. One lies below a widget that is resolved
    // and the other is marked itself, and neither may lose its 5 pixels.
    below->resize(5, 5);
    const UIWidgetPtr beside = onHtml(DisplayBlock, parent);
    beside->resize(5, 5);
    beside->scheduleHtmlUpdate(HtmlPass::Size);
    for(int i = 0; i < 3; ++i)
        poll();
    EXPECT_EQ(parent->getWidth(), 300);
    EXPECT_EQ(block->getWidth(), 280);
    EXPECT_EQ(half->getWidth(), 140);
    EXPECT_EQ(below->getWidth(), 5);
    EXPECT_EQ(beside->getWidth(), 5);
}

TEST_F(HtmlFlowTest, AnAbsoluteWidgetsInsetsDoNotDriftOverFlushes)
{
    // The insets end up in the margins. A pass that added them to the margins already there would
    // give 20 on the second run and a narrower box.
    const UIWidgetPtr box = absoluteBox(true);
    box->setWidth("auto");
    for(int run = 0; run < 3; ++run) {
        box->scheduleHtmlUpdate(HtmlPass::Size);
        poll();
        EXPECT_EQ(box->getWidth(), 170) << run;
        EXPECT_EQ(box->getMarginLeft(), 10) << run;
        EXPECT_EQ(box->getMarginRight(), 20) << run;
    }
    // A half-way inset of a 200-pixel block.
    box->setPositionOffset("left", "50%");
    box->scheduleHtmlUpdate(HtmlPass::Size);
    poll();
    // A percentage inset is taken of the positioned block's width: 50% of 200.
    EXPECT_EQ(box->getMarginLeft(), 100);
}

// With no positioned block there is nothing to measure the insets against, so neither the auto
// width nor the 10 and 20 may be applied.
TEST_F(HtmlFlowTest, AnAbsoluteWidgetWithoutAPositionedAncestorKeepsItsSizeAndMargins)
{
    const UIWidgetPtr box = absoluteBox(false);
    box->resize(5, 5);
    box->setMargin(3);
    box->setWidth("auto");
    box->updateHtmlSize();
    EXPECT_EQ(box->getSize(), Size(5, 5));
    EXPECT_EQ(box->getMarginLeft(), 3);
    EXPECT_EQ(box->getMarginRight(), 3);
}

TEST_F(HtmlFlowTest, AnAbsoluteWidgetWithoutAWidthKeepsItsOwn)
{
    // Its far inset follows from the width it has; becoming absolute applies no undeclared size.
    const UIWidgetPtr box = absoluteBox(true);
    box->setPadding(3);
    box->resize(5, 5);
    // The box is absolute already; setting it again must not touch a size that no style declares.
    // With a padding of 3, a size applied as if declared could show up as 11.
    box->setPositionType(PositionType::Absolute);
    EXPECT_EQ(box->getSize(), Size(5, 5));
    box->scheduleHtmlUpdate(HtmlPass::Size);
    for(int i = 0; i < 3; ++i)
        poll();
    EXPECT_EQ(box->getWidth(), 5);
    EXPECT_EQ(box->getMarginLeft(), 10);
    // Left inset, width and right inset have to add up to the block's 200. The width is kept, so
    // the right margin becomes 185 and the declared 20 gives way.
    EXPECT_EQ(box->getMarginRight(), 200 - 10 - 5);
}

// While the row lays out, an item's width may be a pixel off its content in either direction. 39
// and 41 are kept for a content of 40, whereas 37 and 42 are set back to 40.
TEST_F(HtmlFlowTest, AFlexItemKeepsAWidthWithinAPixelOfItsContent)
{
    const struct
    {
        int current;
        int expected;
    } cases[] = {{41, 41}, {39, 39}, {40, 40}, {42, 40}, {37, 40}};
    for(const auto& c : cases) {
        const UIWidgetPtr row = onHtml(DisplayFlex);
        row->setDimension(true, SizeUnit::Px, 300);
        const UIWidgetPtr item = onHtml(DisplayBlock, row);
        item->setWidth("auto");
        onHtml(DisplayBlock, item)->resize(40, 10);
        // Comes after the content is added, so that the pass starts from exactly this width.
        item->resize(c.current, 10);
        // As while the row's flex layout runs.
        row->getHtmlBox().flexLayoutRunning = true;
        item->updateHtmlSize();
        row->getHtmlBox().flexLayoutRunning = false;
        EXPECT_EQ(item->getWidth(), c.expected) << c.current;
    }
}

// The choice shows in the horizontal auto-resize flag: on when the parent fits its content, off
// when the text is given the parent's width. The height follows the text in both cases.
TEST_F(HtmlFlowTest, TextTakesItsNaturalWidthInAFitContentParentElseTheParentsWidth)
{
    const UIWidgetPtr fit = onHtml(DisplayInline);
    fit->setWidth("auto");
    const UIWidgetPtr fixed = onHtml(DisplayBlock);
    fixed->setDimension(true, SizeUnit::Px, 120);
    // The natural width of a fit-content parent's text follows its glyphs, which need a font.
    const struct
    {
        UIWidgetPtr parent;
        bool horizontal;
        int width; // 0: not checked
    } cases[] = {{fit, true, 0}, {fixed, false, 120}};
    for(const auto& c : cases) {
        const auto text = std::make_shared<UIWidget>();
        // Built by hand instead of with onHtml(), whose node keeps the type it is created with.
        const HtmlNodePtr node = HtmlNode::create();
        node->type = HtmlNodeType::Text;
        text->setHtmlNode(node, 0);
        c.parent->addChild(text);
        // Stands for a text that has been measured, so no font is needed.
        text->getHtmlBox().textSize = Size(24, 14);
        text->updateHtmlSize();
        EXPECT_TRUE(text->isTextVerticalAutoResize()) << c.width;
        EXPECT_EQ(text->isTextHorizontalAutoResize(), c.horizontal) << c.width;
        if(c.width > 0) {
            EXPECT_EQ(text->getWidth(), c.width);
        }
    }
}

// Unlike a CSS length, this value is neither trimmed nor put in lower case before it is compared;
// anything else leaves the element at its 5 pixels.
TEST_F(HtmlFlowTest, OnlyTheExactTrueMakesAnElementTakeItsParentsWidth)
{
    const struct
    {
        const char* value;
        int expected;
    } cases[] = {{"true", 120}, {"TRUE", 5}, {" true", 5}};
    const UIWidgetPtr parent = onHtml(DisplayBlock);
    parent->setDimension(true, SizeUnit::Px, 120);
    for(const auto& c : cases) {
        const UIWidgetPtr element = onHtml(DisplayBlock, parent);
        element->resize(5, 5);
        // Writes straight into the node's styles, so the size pass has to be asked for below.
        element->getHtmlNode()->styles["styles"]["inherit-text"].value = c.value;
        element->scheduleHtmlUpdate(HtmlPass::Size);
        poll();
        EXPECT_EQ(element->getWidth(), c.expected) << c.value;
    }
}

TEST_F(HtmlFlowTest, InlinesLineUpBlocksStackAndFloatsGoToTheirSide)
{
    // Text alignments other than left, right and centre leave inline boxes to the flow.
    const UIWidgetPtr parent = flowParent(200, Fw::AlignTopLeft);
    const auto child = [&](DisplayType display, int width, int height) { return sizedChild(parent, display, width, height); };
    const UIWidgetPtr first = child(DisplayInline, 50, 10);
    const UIWidgetPtr second = child(DisplayInline, 60, 20);
    const UIWidgetPtr block = child(DisplayBlock, 80, 10);
    const UIWidgetPtr right = child(DisplayInline, 30, 30);
    // Set after the widget is made but before the first poll, in time for the passes that read it.
    right->getHtmlBox().floating = FloatType::Right;
    const UIWidgetPtr wide = child(DisplayInline, 150, 10);
    const UIWidgetPtr wrapped = child(DisplayInline, 100, 10);
    for(int i = 0; i < 3; ++i)
        poll();
    // A box below or beside another starts on the pixel after that one's edge.
    EXPECT_EQ(rectOf(*first), "0,0 50x10");
    EXPECT_EQ(rectOf(*second), "50,0 60x20");
    EXPECT_EQ(rectOf(*block), "0,20 80x10");
    EXPECT_EQ(rectOf(*right), "170,0 30x30");
    EXPECT_EQ(rectOf(*wide), "0,30 150x10");
    EXPECT_EQ(rectOf(*wrapped), "0,40 100x10");
}

TEST_F(HtmlFlowTest, AnInlineBoxThatClearsAFloatStaysBelowItOnANewLine)
{
    const UIWidgetPtr parent = flowParent(100, Fw::AlignTopLeft);
    const UIWidgetPtr left = sizedChild(parent, DisplayBlock, 30, 30);
    left->getHtmlBox().floating = FloatType::Left;
    // Wider than the parent: it starts a line of its own, below the float it clears.
    const UIWidgetPtr wide = sizedChild(parent, DisplayInline, 150, 10);
    wide->getHtmlBox().clear = ClearType::Left;
    for(int i = 0; i < 3; ++i)
        poll();
    EXPECT_EQ(rectOf(*left), "0,0 30x30");
    // The float covers 0 to 29, so the first free row is 30; the box starts at the left edge
    // although it is wider than the parent.
    EXPECT_EQ(rectOf(*wide), "0,30 150x10");
}

TEST_F(HtmlFlowTest, ACentredBlockContainerCentresItsInlineBoxes)
{
    const UIWidgetPtr parent = flowParent(200, Fw::AlignCenter);
    const UIWidgetPtr first = sizedChild(parent, DisplayInline, 50, 10);
    const UIWidgetPtr second = sizedChild(parent, DisplayInline, 20, 10);
    poll();
    poll();
    // The run of 70 is centred as a whole about the middle of 0..199.
    EXPECT_EQ(rectOf(*first), "65,0 50x10");
    EXPECT_EQ(rectOf(*second), "115,0 20x10");
}

TEST_F(HtmlFlowTest, APlacementPinsTheWidgetToItsParentsEdges)
{
    const UIWidgetPtr parent = onHtml(DisplayBlock);
    parent->setRect(Rect(0, 0, 200, 100));
    const UIWidgetPtr widget = onHtml(DisplayBlock, parent);
    widget->resize(20, 10);
    widget->setPlacement("bottom-right");
    poll();
    poll();
    // The far corner less the widget's own size: 200 - 20 and 100 - 10.
    EXPECT_EQ(rectOf(*widget), "180,90 20x10");
}

} // namespace
