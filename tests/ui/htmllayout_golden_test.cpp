/*
 * Lays out a wrapping flex row and a table with spans, built directly as widgets rather than
 * parsed from markup, and compares their drawn outlines with a stored picture. The layout
 * functions are called by hand, then the tree is recorded into the draw pool and drawn. Lua, its
 * widget bindings and the UI are started in that order and ended in reverse.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

#include "graphics/drawpool/drawpoolmanager.h"
#include "graphics/support/drawpooltest.h"
#include "support/goldenimage.h"
#include "lua/bindings/uiwidgetbindings.h"
#include "lua/luainterface.h"
#include "ui/html/htmlnode.h"
#include "ui/support/htmlwidget.h"
#include "ui/uimanager.h"
#include "ui/uiwidget.h"

namespace {

// Layouts drawn as the debug outlines of their widgets: each child's rectangle shows.
class HtmlLayoutGoldenTest : public gltest::DrawPoolTest
{
protected:
    void SetUp() override
    {
        DrawPoolTest::SetUp();
        g_lua.init();
        registerUIWidgetLuaFunctions();
        g_ui.init();
    }
    void TearDown() override
    {
        // The switch belongs to the shared manager, so it is put back for whatever draws next.
        g_ui.setDebugBoxesDrawing(false);
        if(m_root)
            m_root->destroy();
        g_ui.terminate();
        g_lua.terminate();
        DrawPoolTest::TearDown();
    }

    static Image drawOutlines(const UIWidgetPtr& root)
    {
        g_ui.setDebugBoxesDrawing(true);
        // Recording runs on its own thread; the immediate join keeps the captured root valid and
        // completes the recording before draw() starts.
        std::thread([&] {
            g_drawPool.preDraw(DrawPoolType::FOREGROUND, [&] { root->draw(root->getRect(), DrawPoolType::FOREGROUND); });
        }).join();
        g_drawPool.draw();
        return screen();
    }

    // Kept in the fixture so that TearDown can destroy the tree while the manager is still up.
    UIWidgetPtr m_root;
};

TEST_F(HtmlLayoutGoldenTest, AWrappingFlexRowAndATableWithSpans)
{
    const UIWidgetPtr root = m_root = makeHtmlWidget(DisplayBlock, nullptr, Width, Height);

    // left: a wrapping row of 90, items centred on their lines with gaps
    const UIWidgetPtr flex = makeHtmlWidget(DisplayFlex, root);
    flex->setRect(Rect(4, 4, 90, 92));
    flex->setPadding(3);
    HtmlBox& box = flex->getHtmlBox();
    box.width = {SizeUnit::Px, 90};
    box.height = {SizeUnit::Px, 92};
    box.flex.wrap = FlexWrap::Wrap;
    box.flex.columnGap = 4;
    box.flex.rowGap = 4;
    box.flex.justify = JustifyContent::SpaceBetween;
    box.flex.alignItems = AlignItems::Center;
    box.flex.alignContent = AlignContent::FlexStart;
    // With gaps of 4, 30 and 20 take 54, and 40 more would need 98; 40 and 50 would need 94. That
    // makes three lines: 30 and 20, 40 alone, 50 and 16.
    for(const auto& [width, height] : std::vector<std::pair<int, int>>{{30, 10}, {20, 20}, {40, 14}, {50, 8}, {16, 16}}) {
        const UIWidgetPtr item = makeHtmlWidget(DisplayBlock, flex, width, height);
        item->getHtmlBox().height = {SizeUnit::Px, height};
    }
    flex->layoutFlex();

    // right: a table whose first cell spans two columns and whose last spans two rows
    const UIWidgetPtr table = autoSized(makeHtmlWidget(DisplayTable, root));
    table->setRect(Rect(104, 4, 90, 10));
    table->setPadding(2);
    // Each cell is a width and its attributes. The third row lists two cells because the rowspan
    // above fills its third column.
    const std::vector<std::vector<std::pair<int, std::map<std::string, std::string>>>> rows = {
        {{40, {{"colspan", "2"}}}, {20, {}}},
        {{10, {}}, {25, {}}, {15, {{"rowspan", "2"}}}},
        {{30, {}}, {5, {}}},
    };
    for(const auto& cells : rows) {
        const UIWidgetPtr row = autoSized(makeHtmlWidget(DisplayTableRow, table));
        for(const auto& [width, attributes] : cells) {
            const UIWidgetPtr cell = autoSized(makeHtmlWidget(DisplayTableCell, row, width, 18));
            // No parser made these cells, so each gets a node to carry its span attributes.
            cell->getHtmlBox().node = HtmlNode::create();
            for(const auto& [name, value] : attributes)
                cell->getHtmlBox().node->setAttr(name, value);
        }
    }
    table->updateTableLayout();
    // the display pass places rows and cells; here they are put in flow by hand
    int y = table->getY() + table->getPaddingTop();
    // Runs after the table layout, whose sizes it adds up: rows of 18 start at y 6, 24 and 42.
    for(const UIWidgetPtr& row : table->getChildren()) {
        row->move(table->getX() + table->getPaddingLeft(), y);
        int x = row->getX();
        for(const UIWidgetPtr& cell : row->getChildren()) {
            cell->move(x, y);
            x += cell->getWidth();
        }
        y += row->getHeight();
    }
    EXPECT_EQ(table->getSize(), Size(90, 3 * 18)); // the height sums the rows alone

    // outlines are exact pixels
    EXPECT_TRUE(golden::matches(drawOutlines(root), "tests/ui/golden/htmllayouts.png", 0));
}

} // namespace
