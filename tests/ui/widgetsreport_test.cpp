#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/stats/stats.h"
#include "foundation/text/stringutils.h"
#include "ui/support/uitest.h"

namespace {

class WidgetsReportTest : public UITest
{
protected:
    // The report's lines, and the numbers of its first line.
    static std::vector<std::string> lines(const std::string& report) { return stdext::split(report, "\n"); }
    static std::vector<std::string> fields(const std::string& line) { return stdext::split(line, "|"); }
    static int unreachable(const std::string& report) { return std::stoi(fields(lines(report)[0])[3]); }

    // The rows of the section that follows the given title, up to the next title or the end.
    static std::vector<std::string> section(const std::string& report, const std::string& title)
    {
        std::vector<std::string> rows;
        bool in = false;
        for(const std::string& line : lines(report)) {
            if(line.ends_with("|Source|Widgets|UseCount") || line.starts_with("Active widgets")) {
                in = line.starts_with(title);
                continue;
            }
            if(in && !line.empty())
                rows.push_back(line);
        }
        return rows;
    }
};

// A parent of 60 children under the root, each made on one line of the script, and 30 widgets
// with no parent, made on another.
constexpr const char* Widgets = R"(
    big = g_ui.createWidget('UIWidget', g_ui.getRootWidget()) big:setId('big')
    for i = 1, 60 do g_ui.createWidget('UIWidget', big) end
    orphans = {} for i = 1, 30 do orphans[i] = g_ui.createWidget('UIWidget') end
)";

} // namespace

TEST_F(WidgetsReportTest, CountsTheUnreachableAndListsLargeSubtreesAndGroups)
{
    const int before = unreachable(g_stats.getWidgetsInfo(5, false));
    run(Widgets);
    const std::string report = g_stats.getWidgetsInfo(5, false);
    EXPECT_EQ(unreachable(report), before + 30) << report;

    // The root and "big" have 50 descendants or more; the children, none.
    const std::vector<std::string> tree = section(report, "Active widgets");
    ASSERT_EQ(tree.size(), 2u) << report;
    EXPECT_GE(std::stoi(fields(tree[0])[1]), 61) << report;
    EXPECT_EQ(tree[1], "-big|60") << report;

    // The 60 children (more than 20) and the 30 orphans, most first; the orphans alone are unused.
    const std::vector<std::string> all = section(report, "AllWidgets");
    ASSERT_GE(all.size(), 2u) << report;
    EXPECT_EQ(fields(all[0])[1], "60") << report;
    EXPECT_EQ(fields(all[1])[1], "30") << report;
    const std::vector<std::string> unused = section(report, "UnusedWidgets");
    ASSERT_FALSE(unused.empty()) << report;
    EXPECT_EQ(fields(unused[0])[1], "30") << report;
    EXPECT_EQ(fields(unused[0])[0], fields(all[1])[0]) << "the orphans' source";
    // Each orphan is held by its place in the script's table, at least.
    EXPECT_GE(std::stoi(fields(unused[0])[2]), 30) << report;
}

TEST_F(WidgetsReportTest, LimitsCutTheTreeByDepthAndTheGroupsByRows)
{
    run(Widgets);
    // Limit 0: no tree line, but still the first row of each group list.
    const std::string none = g_stats.getWidgetsInfo(0, false);
    EXPECT_TRUE(section(none, "Active widgets").empty()) << none;
    EXPECT_EQ(section(none, "AllWidgets").size(), 1u) << none;
    EXPECT_EQ(section(none, "UnusedWidgets").size(), 1u) << none;
    // Limit 1: the root alone, whose depth is 0.
    EXPECT_EQ(section(g_stats.getWidgetsInfo(1, false), "Active widgets").size(), 1u);

    const std::string pretty = g_stats.getWidgetsInfo(5, true);
    EXPECT_TRUE(pretty.starts_with("Widgets: ")) << pretty;
    EXPECT_NE(pretty.find("\nTextures: "), std::string::npos) << pretty;
    EXPECT_NE(pretty.find("\n\nAll Widgets (Source|Widgets|UseCount)\n\n"), std::string::npos) << pretty;
    EXPECT_NE(pretty.find("\n\nUnused Widgets (Source|Widgets|UseCount)\n\n"), std::string::npos) << pretty;
    EXPECT_NE(pretty.find("\n-big|60\n"), std::string::npos) << pretty;
}
