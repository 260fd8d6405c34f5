#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "lua/luainterface.h"
#include "ui/html/htmlnode.h"
#include "ui/support/htmlwidget.h"
#include "ui/support/uitest.h"
#include "ui/uiwidget.h"

namespace {

// Tables built in C++: each widget gets a display, and cells their size and span attributes.
class HtmlTableTest : public UITest
{
protected:
    UIWidgetPtr table() { return autoSized(makeHtmlWidget(DisplayTable)); }
    UIWidgetPtr row(const UIWidgetPtr& parent) { return autoSized(makeHtmlWidget(DisplayTableRow, parent)); }
    // A cell whose content is width x height, with optional attributes.
    UIWidgetPtr cell(const UIWidgetPtr& row, int width, int height = 10, const std::map<std::string, std::string>& attributes = {})
    {
        const UIWidgetPtr widget = autoSized(makeHtmlWidget(DisplayTableCell, row));
        widget->resize(width, height);
        if(!attributes.empty()) {
            widget->getHtmlBox().node = HtmlNode::create();
            for(const auto& [name, value] : attributes)
                widget->getHtmlBox().node->setAttr(name, value);
        }
        return widget;
    }
    static void px(const UIWidgetPtr& widget, int width)
    {
        widget->getHtmlBox().width = {SizeUnit::Px, width};
        widget->resizeWidth(width);
    }

};

std::vector<int> widths(const std::vector<UIWidgetPtr>& widgets)
{
    std::vector<int> out;
    for(const UIWidgetPtr& widget : widgets)
        out.push_back(widget->getWidth());
    return out;
}

TEST_F(HtmlTableTest, SpansBuildTheGridAndATableWithoutRowsIsLeftAlone)
{
    const UIWidgetPtr t = table();
    t->resize(7, 7);
    t->updateTableLayout();
    EXPECT_EQ(t->getSize(), Size(7, 7));

    // spans 2 and 1 over three single cells: three columns
    const UIWidgetPtr first = row(t), second = row(t);
    const UIWidgetPtr wide = cell(first, 100, 10, {{"colspan", "2"}});
    const UIWidgetPtr narrow = cell(first, 10);
    const UIWidgetPtr a = cell(second, 20), b = cell(second, 30), c = cell(second, 40);
    t->resize(0, 0);
    t->updateTableLayout();
    EXPECT_EQ(widths({a, b, c}), (std::vector<int>{50, 50, 40})); // 100 asks 50 of each spanned column
    EXPECT_EQ(wide->getWidth(), 100);
    EXPECT_EQ(narrow->getWidth(), 40);
    EXPECT_EQ(t->getWidth(), 140);
    EXPECT_EQ(first->getWidth(), 140);
    EXPECT_EQ(t->getHeight(), 20); // two rows of 10
}

TEST_F(HtmlTableTest, ARowSpanPushesTheNextRowsCellsAndIsBoundedByTheRowsLeft)
{
    const UIWidgetPtr t = table();
    const UIWidgetPtr r1 = row(t), r2 = row(t), r3 = row(t);
    cell(r1, 50, 10, {{"rowspan", "2"}});
    const UIWidgetPtr b = cell(r1, 30);
    const UIWidgetPtr c = cell(r2, 70); // column 1: column 0 is still taken
    const UIWidgetPtr tall = cell(r2, 5, 40, {{"colrows", "5"}}); // counts as 2: only two rows are left
    cell(r3, 5, 0);
    t->updateTableLayout();
    EXPECT_EQ(widths({b, c}), (std::vector<int>{70, 70}));
    EXPECT_EQ(tall->getWidth(), 5);
    EXPECT_EQ(r2->getHeight(), 20);
    EXPECT_EQ(r3->getHeight(), 20);
    EXPECT_EQ(tall->getHeight(), 20); // the height of its first row
    EXPECT_EQ(r1->getHeight(), 10);
}

TEST_F(HtmlTableTest, SpanAttributesOutsideTheirRangeCountOneOrTheLimit)
{
    for(const auto& [text, columns] : std::vector<std::pair<std::string, int>>{
            {"0", 1}, {"-3", 1}, {"two", 1}, {"", 1}, {"2.5", 3}, {"5000", 1000}, {"99999999999999999999999", 1000}}) {
        const UIWidgetPtr t = table();
        cell(row(t), 1000, 10, {{"colspan", text}});
        const UIWidgetPtr probe = cell(row(t), 0);
        t->updateTableLayout();
        // the probe sits in the first column, which gets 1000 / columns (rounded up)
        EXPECT_EQ(probe->getWidth(), (1000 + columns - 1) / columns) << text;
    }
}

TEST_F(HtmlTableTest, FreeWidthGoesToColumnsWithoutAFixedWidth)
{
    struct Case
    {
        std::vector<int> needs;
        int fixedColumn; // -1: none
        int tableWidth;
        std::vector<int> expected;
    };
    const std::vector<Case> cases = {
        {{50, 30}, -1, 200, {110, 90}},
        {{50, 30}, 0, 200, {50, 150}},
        {{50, 30}, -2, 200, {110, 90}}, // every column fixed: all share
        {{10, 10, 10}, -1, 37, {13, 12, 12}},
        {{50, 30}, -1, 60, {50, 30}},   // no free width
    };
    for(const Case& c : cases) {
        const UIWidgetPtr t = table();
        t->getHtmlBox().width = {SizeUnit::Px, c.tableWidth};
        t->resize(c.tableWidth, 10);
        const UIWidgetPtr r = row(t);
        std::vector<UIWidgetPtr> cells;
        for(size_t i = 0; i < c.needs.size(); ++i) {
            cells.push_back(cell(r, c.needs[i]));
            if(c.fixedColumn == int(i) || c.fixedColumn == -2)
                px(cells.back(), c.needs[i]);
        }
        t->updateTableLayout();
        std::vector<int> got;
        for(const UIWidgetPtr& w : cells)
            got.push_back(w->getHtmlBox().width.unit == SizeUnit::Px ? -1 : w->getWidth());
        // fixed cells keep their own width; the columns show in the unfixed ones
        std::vector<int> expected = c.expected;
        for(size_t i = 0; i < cells.size(); ++i)
            if(cells[i]->getHtmlBox().width.unit == SizeUnit::Px)
                expected[i] = -1;
        EXPECT_EQ(got, expected) << c.tableWidth << " " << c.fixedColumn;
        EXPECT_EQ(t->getWidth(), c.tableWidth);
        EXPECT_EQ(r->getWidth(), std::max(c.tableWidth, c.needs[0] + c.needs.back() + (c.needs.size() == 3 ? c.needs[1] : 0)));
    }
}

TEST_F(HtmlTableTest, APercentCellAsksItsShareOfTheTablesWidthAndKeepsIt)
{
    const UIWidgetPtr t = table();
    t->getHtmlBox().width = {SizeUnit::Px, 200};
    t->resize(200, 10);
    const UIWidgetPtr r = row(t);
    const UIWidgetPtr quarter = cell(r, 0);
    quarter->getHtmlBox().width = {SizeUnit::Percent, 25};
    const UIWidgetPtr rest = cell(r, 30);
    t->updateTableLayout();
    // 25% of 200 is a fixed 50: the free 120 go to the other column alone
    EXPECT_EQ(widths({quarter, rest}), (std::vector<int>{50, 150}));
}

// Rows take their tallest cell's height with its paddings; auto cells fill their row's height
// inside their paddings; a row with its own height keeps it but gives its group the cells' height.
TEST_F(HtmlTableTest, RowsTakeTheirTallestCellAndAFixedRowKeepsItsOwnHeight)
{
    const UIWidgetPtr t = table();
    const UIWidgetPtr group = autoSized(makeHtmlWidget(DisplayTableRowGroup, t));
    const UIWidgetPtr first = row(group), fixed = row(group);
    const UIWidgetPtr low = cell(first, 10, 15);
    const UIWidgetPtr padded = cell(first, 10, 30);
    padded->setPaddingTop(2);
    padded->setPaddingBottom(3);
    fixed->getHtmlBox().height = {SizeUnit::Px, 50};
    fixed->resize(0, 50);
    const UIWidgetPtr inFixed = cell(fixed, 10, 20);
    t->updateTableLayout();
    EXPECT_EQ(first->getHeight(), 35);
    EXPECT_EQ(low->getHeight(), 35);
    EXPECT_EQ(padded->getHeight(), 30);
    EXPECT_EQ(fixed->getHeight(), 50);
    EXPECT_EQ(inFixed->getHeight(), 20);
    EXPECT_EQ(group->getHeight(), 35 + 20);
    EXPECT_EQ(t->getHeight(), 55);
}

TEST_F(HtmlTableTest, AnAutoTableKeepsItsWidthOnARerun)
{
    const UIWidgetPtr t = table();
    t->setPadding(5);
    const UIWidgetPtr r = row(t);
    cell(r, 120);
    cell(r, 80);
    t->updateTableLayout();
    EXPECT_EQ(t->getWidth(), 210);
    EXPECT_EQ(t->getHtmlBox().width.computed, 210);
    t->updateTableLayout();
    EXPECT_EQ(t->getWidth(), 210);
}

TEST_F(HtmlTableTest, RowGroupsSumTheirRowsAndTheTableSumsItsParts)
{
    const UIWidgetPtr t = table();
    const UIWidgetPtr body = autoSized(makeHtmlWidget(DisplayTableRowGroup, t));
    const UIWidgetPtr caption = autoSized(makeHtmlWidget(DisplayTableCaption, t));
    caption->resize(10, 8);
    const UIWidgetPtr direct = row(t);
    cell(direct, 40, 15);
    const UIWidgetPtr grouped = row(body);
    grouped->setPadding(1);
    cell(grouped, 60, 25);
    t->updateTableLayout();
    EXPECT_EQ(body->getHeight(), 25 + 2); // the direct row is not the group's
    EXPECT_EQ(body->getWidth(), 60);
    EXPECT_EQ(caption->getWidth(), 60);
    EXPECT_EQ(t->getHeight(), 27 + 8 + 15);
}

// The first row's layout runs its handler while the pass widens the row, before the pass reaches
// the second row. Whatever the handler takes out of the tree, the pass goes on with the parts it
// found, the first row's cell still takes its column's width, and every part is freed once it is
// destroyed: the pass keeps none.
TEST_F(HtmlTableTest, AHandlerRunByTheResizeOfAPartMayTakeAnyPartOutOfTheTable)
{
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"destroys the next row", "self:getParent():getChildByIndex(2):destroy()"},
        {"destroys the next row's cell", "self:getParent():getChildByIndex(2):getChildByIndex(1):destroy()"},
        {"destroys the whole table", "self:getParent():destroy()"},
        {"takes the next row out", "local t = self:getParent() t:removeChild(t:getChildByIndex(2))"},
    };
    for(const auto& [name, hostile] : cases) {
        const UIWidgetPtr host = makeHtmlWidget(DisplayBlock);
        std::vector<std::weak_ptr<UIWidget>> parts;
        UIWidget* tableInHost = nullptr;
        UIWidgetPtr firstCell;
        {
            const UIWidgetPtr t = table();
            host->addChild(t);
            tableInHost = t.get();
            const UIWidgetPtr first = row(t);
            firstCell = cell(first, 50);
            const UIWidgetPtr second = row(t);
            parts = {t, first, second, cell(first, 8), cell(second, 70), cell(second, 5)};
            g_lua.pushObject(first);
            g_lua.setGlobal("first");
        }
        run(std::string("fired = false function first:onLayoutUpdate() if not fired then fired = true local function hostile() ")
            + hostile + " end hostile() collectgarbage() end end first = nil");
        // Held by its host alone: only the pass itself keeps the table while the handler runs.
        tableInHost->updateTableLayout();
        EXPECT_TRUE(eval<bool>("return fired")) << name;
        EXPECT_EQ(firstCell->getWidth(), 70) << name;
        poll();
        host->destroy();
        // a row taken out keeps its cells, and they it, until it is destroyed
        for(const std::weak_ptr<UIWidget>& part : parts)
            if(const UIWidgetPtr left = part.lock(); left && !left->isDestroyed() && !left->getParent())
                left->destroy();
        firstCell.reset();
        poll();
        run("collectgarbage() collectgarbage()");
        for(size_t i = 0; i < parts.size(); ++i)
            EXPECT_TRUE(parts[i].expired()) << name << ": part " << i;
    }
}

// The pass of a table on another thread, beside the pass of another table on this one: each sizes
// its own parts alone.
TEST_F(HtmlTableTest, TablesAreLaidOutOnTwoThreadsAtOnce)
{
    const auto build = [this](int widest) {
        const UIWidgetPtr t = table();
        for(int r = 0; r < 20; ++r) {
            const UIWidgetPtr each = row(t);
            cell(each, r == 7 ? widest : 10);
            cell(each, 30);
        }
        return t;
    };
    const UIWidgetPtr here = build(60), there = build(90);
    std::thread other([&] {
        for(int pass = 0; pass < 50; ++pass)
            there->updateTableLayout();
    });
    for(int pass = 0; pass < 50; ++pass)
        here->updateTableLayout();
    other.join();
    EXPECT_EQ(here->getSize(), Size(90, 200));
    EXPECT_EQ(there->getSize(), Size(120, 200));
    EXPECT_EQ(here->getChildByIndex(3)->getChildByIndex(1)->getWidth(), 60);
    EXPECT_EQ(there->getChildByIndex(3)->getChildByIndex(1)->getWidth(), 90);
}

} // namespace
