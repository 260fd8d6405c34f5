#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>

#include "ui/support/htmldocumenttest.h"

namespace {

constexpr const char* TableSheet = "<style>table { display: table } tr { display: table-row } td { display: table-cell }</style>";

// Tables as a document declares them, laid out by the passes the document's load queues.
class HtmlTableDocuments : public HtmlDocumentTest
{
protected:
    // Loads one table of that style around the row markup and lays the document out.
    uint32_t loadTable(const std::string& tableStyle, const std::string& row)
    {
        const uint32_t document =
            load(fmt::format("{}<html><table id='t' style='{}'><tr id='r'>{}</tr></table></html>", TableSheet, tableStyle, row));
        for(int i = 0; i < 4; ++i)
            poll();
        return document;
    }
    // The widths of the row's cells, then the row's and the table's heights.
    std::string sizes(uint32_t document)
    {
        const UIWidgetPtr row = find(document, "#r");
        if(!row)
            return "missing";
        std::string out;
        for(const UIWidgetPtr& cell : row->getChildren())
            out += std::to_string(cell->getWidth()) + " ";
        return out + fmt::format("| {} {}", row->getHeight(), find(document, "#t")->getHeight());
    }
};

} // namespace

// A fixed cell's column is its width with its padding, and the padding once more; the cell is its
// column less its padding, and the free columns share what is left.
TEST_F(HtmlTableDocuments, AFixedCellsColumnIsItsRuleAndItsPadding)
{
    const struct
    {
        const char* fixedCell;
        const char* expected;
    } cases[] = {
        {"width: 100px; padding: 0 5px", "110 90 90 "},
        {"padding: 0 5px; width: 100px", "110 90 90 "},
        {"width: 100px", "100 100 100 "},
        {"width: 40px; padding: 0 10px 0 0", "50 120 120 "},
    };
    for(const auto& c : cases) {
        const uint32_t document = loadTable("width: 300px; height: auto",
                                            fmt::format("<td style='{}; height: 10px'></td><td style='height: 10px'></td>"
                                                        "<td style='height: 10px'></td>",
                                                        c.fixedCell));
        EXPECT_EQ(sizes(document), std::string(c.expected) + "| 10 10") << c.fixedCell;
        g_html.destroy(document);
        poll();
    }
}

// A table that declares no height is laid out as one declared "height: auto": its columns share
// its width and it is as high as its rows.
TEST_F(HtmlTableDocuments, ATableIsLaidOutWhateverItsHeightDeclares)
{
    const struct
    {
        const char* tableStyle;
        const char* expected;
    } cases[] = {
        {"width: 200px", "50 150 | 12 12"},
        {"width: 200px; height: auto", "50 150 | 12 12"},
        {"width: 200px; height: 40px", "50 150 | 12 40"},
        {"width: 200px; height: 40px; display: table", "50 150 | 12 40"},
    };
    for(const auto& c : cases) {
        const uint32_t document = loadTable(c.tableStyle, "<td style='width: 50px; height: 12px'></td><td style='height: 12px'></td>");
        EXPECT_EQ(sizes(document), c.expected) << c.tableStyle;
        // A script's new width shares the columns again.
        find(document, "#t")->setWidth("300px");
        poll();
        EXPECT_EQ(sizes(document).substr(0, 6), "50 250") << c.tableStyle;
        g_html.destroy(document);
        poll();
    }
}

// Rows and cells that declare no height are as high as their content, as with "height: auto": the
// rows of text stack and the table holds them all.
TEST_F(HtmlTableDocuments, PartsThatDeclareNoHeightAreAsHighAsTheirContent)
{
    const uint32_t document = load(fmt::format("{}<html><table id='t' style='width: 200px'><tr id='r1'><td>ab</td><td>cd</td></tr>"
                                               "<tr id='r2'><td>x</td><td>y</td></tr></table></html>",
                                               TableSheet));
    for(int i = 0; i < 4; ++i)
        poll();
    const UIWidgetPtr table = find(document, "#t"), first = find(document, "#r1"), second = find(document, "#r2");
    ASSERT_TRUE(table && first && second);
    const int line = first->getFirstChild()->getFirstChild()->getHeight();
    ASSERT_GT(line, 0);
    EXPECT_EQ(first->getHeight(), line);
    EXPECT_EQ(first->getLastChild()->getHeight(), line);
    EXPECT_EQ(second->getY() - first->getY(), line);
    EXPECT_EQ(second->getHeight(), line);
    EXPECT_EQ(second->getLastChild()->getY(), second->getY());
    EXPECT_EQ(table->getHeight(), 2 * line);
}
