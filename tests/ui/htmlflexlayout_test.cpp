/*
 * Tests flex layout and size resets on hand-built widget trees, without parsing any HTML. A flex
 * case builds a container and its items, calls layoutFlex() itself and compares the geometry,
 * mostly as one string per container, so a failure shows every item at once. The size-reset cases
 * use UIWidget's queue instead: they queue widgets, flush, and read which width and height rules
 * became dirty. That queue is shared by all widgets, so each case flushes what it has queued
 * before it checks the flags.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/support/htmlwidget.h"
#include "ui/support/uitest.h"
#include "ui/uiwidget.h"

namespace {

// What one item brings to a layout. The tables fill it by position, so the order of the fields
// matters: {100, 0, 1, 50, 0, 90} is basis 100, no grow, shrink 1, width 50, order 0 and minimum
// width 90. Fields left out keep the defaults below, which give a 50 pixels wide item that may
// shrink but not grow.
struct ItemSpec
{
    double basis{-1}; // -1: auto (the current width)
    float grow{0};
    float shrink{1};
    int width{50};
    int order{0};
    int minWidth{-1};
};

// A fixed-size flex row with items of height 20 (or columns, as the case says).
class HtmlFlexTest : public UITest
{
protected:
    // The offset of 10, 20 is there so that a layout that forgets the container's position shows
    // up. The size is given twice, as the rectangle and as pixel rules, because the layout ends
    // with the container's own size pass, which goes by the rules.
    UIWidgetPtr container(int width, int height, FlexWrap wrap = FlexWrap::NoWrap)
    {
        const UIWidgetPtr box = makeHtmlWidget(DisplayFlex);
        box->setRect(Rect(10, 20, width, height));
        box->getHtmlBox().width = {SizeUnit::Px, width};
        box->getHtmlBox().height = {SizeUnit::Px, height};
        box->getHtmlBox().flex.wrap = wrap;
        return box;
    }

    // Adds one block child per spec, in the order of the specs, and returns them in that order.
    // Tests index the result by document order, whatever order the layout then places the items
    // in.
    std::vector<UIWidgetPtr> items(const UIWidgetPtr& box, const std::vector<ItemSpec>& specs)
    {
        std::vector<UIWidgetPtr> out;
        for(const ItemSpec& spec : specs) {
            const UIWidgetPtr item = makeHtmlWidget(DisplayBlock, box);
            item->resize(spec.width, 20);
            FlexItemStyle& style = item->getHtmlBox().flexItem;
            // A basis of 0 is a real one and must be set, as in the "grow by factor" case; a
            // negative one leaves the style's default kind, for which the layout starts from the
            // width given to resize().
            if(spec.basis >= 0) {
                style.basisKind = FlexBasisKind::Px;
                style.basis = float(spec.basis);
            }
            style.grow = spec.grow;
            style.shrink = spec.shrink;
            style.order = spec.order;
            item->setMinWidth(spec.minWidth);
            out.push_back(item);
        }
        return out;
    }

};

// "x width" of each item, x relative to the container's content box.
std::string placement(const UIWidgetPtr& box, const std::vector<UIWidgetPtr>& items)
{
    // The items are joined as x+width@y, so "100+50@20" is an item 50 wide at x 100 and y 20.
    // Heights are not part of it; a test that cares for them checks them apart.
    std::string out;
    for(const UIWidgetPtr& item : items)
        out += (out.empty() ? "" : ", ") + std::to_string(item->getX() - box->getX() - box->getPaddingLeft()) + "+"
            + std::to_string(item->getWidth()) + "@" + std::to_string(item->getY() - box->getY() - box->getPaddingTop());
    return out;
}

// Covers how free space along the row is shared out and when a line breaks. Widths and positions
// are rounded to whole pixels, so neighbours may differ by one from a plain sum.
TEST_F(HtmlFlexTest, GrowShrinkAndWrapAlongARow)
{
    struct Case
    {
        const char* name;
        int width;
        FlexWrap wrap;
        std::vector<ItemSpec> items;
        std::string expected;
    };
    // Worked numbers: shrinking 300 into 250 takes 16.67 from each item, so they start at 0, 83.33
    // and 166.67, shown as 0, 83 and 167. With a minimum of 90 the first would fall below it, is
    // held at 90, and the other two share the remaining 160. On wrapping, 100 + 150.4 exceeds 250
    // by less than half a pixel and still fits on one line, while a third 100 does not.
    const std::vector<Case> cases = {
        {"no free space", 300, FlexWrap::NoWrap, {{100, 1}, {100, 1}, {100, 1}}, "0+100@0, 100+100@0, 200+100@0"},
        {"grow by 50 each", 300, FlexWrap::NoWrap, {{50, 1}, {50, 1}, {50, 1}}, "0+100@0, 100+100@0, 200+100@0"},
        {"grow by factor", 300, FlexWrap::NoWrap, {{0, 1}, {0, 2}}, "0+100@0, 100+200@0"},
        {"shrink by basis", 250, FlexWrap::NoWrap, {{100}, {100}, {100}}, "0+83@0, 83+83@0, 167+83@0"},
        {"shrink with a min freeze", 250, FlexWrap::NoWrap,
         {{100, 0, 1, 50, 0, 90}, {100}, {100}}, "0+90@0, 90+80@0, 170+80@0"},
        {"no shrink", 250, FlexWrap::NoWrap, {{100, 0, 0}, {100, 0, 0}, {100, 0, 0}}, "0+100@0, 100+100@0, 200+100@0"},
        {"wrap", 250, FlexWrap::Wrap, {{100}, {100}, {100}}, "0+100@0, 100+100@0, 0+100@20"},
        {"half a pixel of room", 250, FlexWrap::Wrap, {{100}, {150.4}}, "0+100@0, 100+150@0"},
        {"auto basis takes the width", 300, FlexWrap::NoWrap, {{-1, 1, 1, 40}, {-1, 1, 1, 60}}, "0+140@0, 140+160@0"},
    };
    for(const Case& c : cases) {
        const UIWidgetPtr box = container(c.width, 40, c.wrap);
        // Lines are packed at the top, so the second line of the wrap case starts at 20, the
        // height of the first.
        box->getHtmlBox().flex.alignContent = AlignContent::FlexStart;
        const std::vector<UIWidgetPtr> placed = items(box, c.items);
        box->layoutFlex();
        EXPECT_EQ(placement(box, placed), c.expected) << c.name;
    }
}

TEST_F(HtmlFlexTest, JustifyOrderAndReversal)
{
    struct Case
    {
        const char* name;
        JustifyContent justify;
        FlexDirection direction;
        std::vector<int> orders;
        std::string expected;
    };
    // Two items of 50 in 300 leave 200 free. space-around gives each item 100, half on either
    // side, hence 50 and 200; space-evenly makes three gaps of 66.67, hence 67 and 183. A single
    // item under space-between has no gap to widen and stays at the start. Items of equal order
    // keep their document order, so with 2, 1, 1 the first goes last.
    const std::vector<Case> cases = {
        {"space-between, one item", JustifyContent::SpaceBetween, FlexDirection::Row, {0}, "0+50@0"},
        {"space-between", JustifyContent::SpaceBetween, FlexDirection::Row, {0, 0, 0}, "0+50@0, 125+50@0, 250+50@0"},
        {"space-around", JustifyContent::SpaceAround, FlexDirection::Row, {0, 0}, "50+50@0, 200+50@0"},
        {"space-evenly", JustifyContent::SpaceEvenly, FlexDirection::Row, {0, 0}, "67+50@0, 183+50@0"},
        {"center", JustifyContent::Center, FlexDirection::Row, {0, 0}, "100+50@0, 150+50@0"},
        {"flex-end", JustifyContent::FlexEnd, FlexDirection::Row, {0}, "250+50@0"},
        {"order 2, 1, 1", JustifyContent::FlexStart, FlexDirection::Row, {2, 1, 1}, "100+50@0, 0+50@0, 50+50@0"},
        {"row-reverse", JustifyContent::FlexStart, FlexDirection::RowReverse, {0, 0}, "250+50@0, 200+50@0"},
    };
    for(const Case& c : cases) {
        const UIWidgetPtr box = container(300, 20);
        box->getHtmlBox().flex.justify = c.justify;
        box->getHtmlBox().flex.direction = c.direction;
        std::vector<ItemSpec> specs;
        for(const int order : c.orders)
            specs.push_back({-1, 0, 1, 50, order});
        const std::vector<UIWidgetPtr> placed = items(box, specs);
        box->layoutFlex();
        EXPECT_EQ(placement(box, placed), c.expected) << c.name;
    }
}

TEST_F(HtmlFlexTest, CrossAlignmentPaddingsAndGaps)
{
    const UIWidgetPtr box = container(300, 60);
    box->setPadding(5);
    // With items of 50 the gap puts them at 0, 60, 120 and 180.
    box->getHtmlBox().flex.columnGap = 10;
    const std::vector<UIWidgetPtr> placed = items(box, {{}, {}, {}, {}});
    placed[1]->getHtmlBox().flexItem.alignSelf = AlignSelf::Center;
    placed[2]->getHtmlBox().flexItem.alignSelf = AlignSelf::FlexEnd;
    // A height of its own exempts the item from stretching. The two aligned ones keep their 20 as
    // well: centred at (50 - 20) / 2 = 15, and at the end at 50 - 20 = 30.
    placed[3]->getHtmlBox().height = {SizeUnit::Px, 20};
    box->layoutFlex();
    // the first stretches over the inner 50, the fixed-height last does not
    EXPECT_EQ(placement(box, placed), "0+50@0, 60+50@15, 120+50@30, 180+50@0");
    EXPECT_EQ(placed[0]->getHeight(), 50);
    EXPECT_EQ(placed[3]->getHeight(), 20);
}

TEST_F(HtmlFlexTest, AContentSizedColumnTakesTheSizeOfItsItems)
{
    // The box starts at 0 x 0 with no size rules set here, so its final size can come from its
    // items alone.
    const UIWidgetPtr box = makeHtmlWidget(DisplayInlineFlex);
    box->setRect(Rect(0, 0, 0, 0));
    box->setPadding(2);
    box->getHtmlBox().flex.direction = FlexDirection::Column;
    box->getHtmlBox().flex.rowGap = 4;
    const std::vector<UIWidgetPtr> placed = items(box, {{-1, 0, 1, 30}, {-1, 0, 1, 70}});
    // A declared width keeps the narrower item at 30 rather than leaving it open to stretching
    // across the column.
    for(const UIWidgetPtr& item : placed)
        item->getHtmlBox().width = {SizeUnit::Px, item->getWidth()};
    box->layoutFlex();
    // The width is that of the widest item plus paddings, 74; the height adds up both items, the
    // one gap between them and the paddings, 48.
    EXPECT_EQ(box->getSize(), Size(2 + 70 + 2, 2 + 20 + 4 + 20 + 2));
    EXPECT_EQ(placed[1]->getY(), 2 + 20 + 4);
}

// The pass ends with the container's own size pass, with items or without: a height of half
// its parent's is resolved by it.
TEST_F(HtmlFlexTest, TheContainerRunsItsOwnSizePassWithOrWithoutItems)
{
    const UIWidgetPtr parent = makeHtmlWidget(DisplayBlock, nullptr, 300, 200);
    for(const bool withItem : {false, true}) {
        const UIWidgetPtr box = makeHtmlWidget(DisplayFlex, parent, 100, 10);
        box->getHtmlBox().width = {SizeUnit::Px, 100};
        // Half of the parent's 200 is 100, while the box starts at a height of 10, so a skipped
        // size pass cannot go unnoticed.
        box->getHtmlBox().height = {SizeUnit::Percent, 50, -1, -1, true};
        if(withItem)
            items(box, {{}});
        box->layoutFlex();
        EXPECT_EQ(box->getSize(), Size(100, 100)) << (withItem ? "with an item" : "without items");
    }
}

TEST_F(HtmlFlexTest, NestingDeeperThanTheLimitIsSkippedWithAWarning)
{
    // The top container counts as a level too: 31 nested ones make 32 passes, 32 make 33.
    for(const int nested : {31, 32}) {
        UIWidgetPtr outer = container(300, 100);
        const UIWidgetPtr top = outer;
        for(int depth = 1; depth <= nested; ++depth) {
            const UIWidgetPtr inner = makeHtmlWidget(DisplayFlex, outer);
            inner->resize(300 - depth, 10);
            outer = inner;
        }
        const UIWidgetPtr item = items(outer, {{}}).front();
        // The log keeps the messages of the earlier round, so the warnings are counted as a
        // difference.
        const int before = logged("LayoutFlex: maximum nesting depth (32) exceeded, skipping layout");
        top->layoutFlex();
        const int warnings = logged("LayoutFlex: maximum nesting depth (32) exceeded, skipping layout") - before;
        EXPECT_FALSE(top->getHtmlBox().flexLayoutRunning);
        if(nested == 31) { // 32 passes deep: all laid out
            EXPECT_EQ(warnings, 0);
            // No container has paddings, so each sits at its parent's corner and the innermost
            // item ends at the top's 10, 20. A skipped innermost pass leaves the item at 0, 0.
            EXPECT_EQ(item->getPosition(), top->getPosition());
        } else { // the 33rd pass is skipped each time it is asked for
            EXPECT_GE(warnings, 1);
            EXPECT_EQ(item->getPosition(), Point(0, 0));
        }
    }
}

TEST_F(HtmlFlexTest, SizeResetsCoverSubtreesOnceAndMarkOnlyFlexibleSizes)
{
    const UIWidgetPtr top = makeHtmlWidget(DisplayBlock);
    const UIWidgetPtr middle = makeHtmlWidget(DisplayBlock, top);
    const UIWidgetPtr autoChild = makeHtmlWidget(DisplayBlock, middle);
    const UIWidgetPtr percentChild = makeHtmlWidget(DisplayBlock, middle);
    percentChild->getHtmlBox().width = {SizeUnit::Percent, 50};
    percentChild->getHtmlBox().height = {SizeUnit::Px, 10};
    const UIWidgetPtr hidden = makeHtmlWidget(DisplayNone, middle);
    const UIWidgetPtr belowHidden = makeHtmlWidget(DisplayBlock, hidden);
    // One pair of letters per widget, from top to belowHidden: w for a dirty width, h for a dirty
    // height.
    const auto dirty = [&] {
        std::string out;
        for(const UIWidgetPtr& w : {top, middle, autoChild, percentChild, hidden, belowHidden})
            out += std::string(w->getHtmlBox().width.dirty ? "w" : "-") + (w->getHtmlBox().height.dirty ? "h" : "-") + " ";
        return out;
    };

    UIWidget::queueSizeReset(autoChild);
    UIWidget::queueSizeReset(middle); // takes the place of its queued descendant
    UIWidget::queueSizeReset(percentChild); // covered by its queued ancestor
    UIWidget::flushSizeResets();
    // A reset marks the descendants, not the queued widget itself, so middle stays unmarked. A
    // pixel height is not marked, and nothing at or below a display-none widget is.
    EXPECT_EQ(dirty(), "-- -- wh w- -- -- ");

    UIWidget::flushSizeResets(); // the level is empty again
    UIWidget::queueSizeReset(top);
    hidden->destroy();
    UIWidget::flushSizeResets();
    // Nothing here clears the earlier marks; what the second round adds is middle, now below the
    // queued widget. The destroyed widget is still held by the test, so its flags can be read.
    EXPECT_EQ(dirty(), "-- wh wh w- -- -- ");
}

TEST_F(HtmlFlexTest, AQueuedWidgetTakesThePlaceOfItsQueuedDescendantsHoweverDeep)
{
    // The descendants are sought below the widget when the queue is larger than its subtree,
    // else from each queued widget upwards: the same entries go either way.
    for(const int others : {0, 8}) {
        const UIWidgetPtr middle = makeHtmlWidget(DisplayBlock);
        const UIWidgetPtr autoChild = makeHtmlWidget(DisplayBlock, middle);
        const UIWidgetPtr hidden = makeHtmlWidget(DisplayNone, middle);
        const UIWidgetPtr belowHidden = makeHtmlWidget(DisplayBlock, hidden);
        const UIWidgetPtr leaf = makeHtmlWidget(DisplayBlock, belowHidden);
        const UIWidgetPtr elsewhere = makeHtmlWidget(DisplayBlock);
        std::vector<UIWidgetPtr> unrelated;
        for(int i = 0; i < others; ++i) {
            unrelated.push_back(makeHtmlWidget(DisplayBlock, elsewhere));
            UIWidget::queueSizeReset(unrelated.back());
        }
        // With no others the queue holds this one entry when middle arrives, fewer than middle's
        // subtree; with 8 it holds 9, more than the subtree. Each way of searching is thus taken
        // once.
        UIWidget::queueSizeReset(belowHidden);
        UIWidget::queueSizeReset(middle);
        UIWidget::queueSizeReset(leaf); // covered by a queued ancestor
        UIWidget::flushSizeResets();
        // the reset of the middle passes by the hidden subtree: the leaf stays as it was
        std::string out;
        for(const UIWidgetPtr& w : {autoChild, hidden, belowHidden, leaf})
            out += std::string(w->getHtmlBox().width.dirty ? "w" : "-") + (w->getHtmlBox().height.dirty ? "h" : "-") + " ";
        // Had belowHidden kept its own entry, its reset would have marked leaf.
        EXPECT_EQ(out, "wh -- -- -- ") << others;
        middle->destroy();
        elsewhere->destroy();
    }
}

} // namespace
