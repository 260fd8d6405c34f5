/*
 * Times opening a generated HTML screen, making the same widgets by hand, and appending rows to a
 * loaded screen. Each benchmark owns a Screen, which writes the page into a temporary module
 * folder, starts the global resource and UI managers and holds the parent widget. Every pass makes
 * its widgets, polls the dispatcher so that layout runs, then checks the result with the timer
 * paused. The hand-built pass borrows its style nodes from one real load, so both work from the
 * same sheet.
 */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "support/uibench.h"
#include "ui/html/cssmatch.h"
#include "ui/html/htmlmanager.h"
#include "ui/uimanager.h"
#include "ui/uiwidget.h"

namespace {

constexpr int Rows = 200;
constexpr int CellsPerRow = 9;
// The extra one per row is the row itself: 200 * (9 + 1) = 2000. The enclosing screen div is not
// counted, hence the + 1 where totals are checked.
constexpr int Elements = Rows * (CellsPerRow + 1);
// Rule pairs: a plain rule and a hover rule each, 300 rules with the rows' own.
constexpr int RulePairs = 150;

// 300 rules over 2,000 elements: a class per cell column and row kind, inheritable colours and
// fonts, sizes and state blocks.
std::string screenDocument()
{
    std::string html = "<style>\n.row { display: block; width: auto; height: 14px; color: #d0d0d0; }\n";
    // The 150 pairs share 40 class names, so a class is declared three or four times and the
    // cascade has to settle it. Class c0 comes from i = 0, 40, 80 and 120 with widths 10, 20, 30
    // and 10. No width exceeds 39, so nine cells need at most 351 of the 800 pixels.
    for(int i = 0; i < RulePairs; ++i)
        html += fmt::format(".c{} {{ display: inline-block; width: {}px; height: 12px; color: #{:06x}; font-scale: 1; }}\n"
                            ".c{}:hover {{ background-color: #{:06x}; }}\n",
                            i % 40, 10 + i % 30, i * 4099 % 0xffffff, i % 40, i * 131 % 0xffffff);
    html += "</style><html><div id='screen' style='display: block; width: 800px; height: 600px'>";
    for(int r = 0; r < Rows; ++r) {
        html += "<div class='row'>";
        // The classes shift by one per row and wrap: row 35 uses c35 to c39, then c0 to c3.
        for(int c = 0; c < CellsPerRow; ++c)
            html += fmt::format("<span class='c{}'></span>", (r + c) % 40);
        html += "</div>";
    }
    return html + "</div></html>";
}

struct Screen
{
    Screen()
    {
        ensureLua();
        // mkdtemp replaces the six trailing X characters in place, so the path must be a writable
        // string that ends with them.
        std::string pattern = (std::filesystem::temp_directory_path() / "korvo-htmlbench-XXXXXX").string();
        if(!mkdtemp(pattern.data()))
            std::abort();
        dir = pattern;
        std::filesystem::create_directories(dir / "modules" / "b");
        // The temporary stream closes at the end of this statement, so the page is fully written
        // before anything loads it.
        std::ofstream(dir / "modules" / "b" / "screen.html") << screenDocument();
        g_resources.init(nullptr);
        g_resources.addSearchPath(dir.string());
        g_ui.init();
        g_ui.importStyleFromZRML(ZRMLNode::create("UIHTML < UIWidget"));
        parent = std::make_shared<UIWidget>();
        parent->setRect(Rect(0, 0, 800, 600));
    }
    // The widgets go before the managers they were made with, the poll then runs what the teardown
    // queued, and the folder is removed last, once the resources are shut down.
    ~Screen()
    {
        parent->destroy();
        g_html.terminate();
        g_ui.terminate();
        g_dispatcher.poll();
        g_resources.terminate();
        std::filesystem::remove_all(dir);
    }
    // A copy would shut down the same globals and delete the same folder a second time.
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    static void flush()
    {
        // The number of polls is fixed, not run until idle; the position checks after a flush
        // catch a layout that has not happened by then.
        for(int i = 0; i < 4; ++i)
            g_dispatcher.poll();
    }

    std::filesystem::path dir;
    UIWidgetPtr parent;
};

int countWidgets(const UIWidgetPtr& widget)
{
    int count = 1;
    for(const UIWidgetPtr& child : widget->getChildren())
        count += countWidgets(child);
    return count;
}

// Parse, cascade, build and the first layout flush of the whole screen, as a module opening it.
void loadHtmlScreen(benchmark::State& state)
{
    Screen screen;
    int built = 0;
    for(auto _ : state) {
        const uint32_t id = g_html.load("b", "screen.html", screen.parent);
        Screen::flush();
        state.PauseTiming();
        built = countWidgets(screen.parent->getChildByIndex(1));
        // Child indexes start at 1, so Rows names the last row, which must lie below the top edge.
        if(screen.parent->getChildByIndex(1)->getChildByIndex(Rows)->getY() <= 0)
            state.SkipWithError("the rows were not laid out");
        // The parent has to be empty again before the next pass, or index 1 would find the old
        // screen.
        g_html.destroy(id);
        g_dispatcher.poll();
        state.ResumeTiming();
    }
    // Only the last pass is counted here: 2000 elements and the screen div make 2001.
    if(built != Elements + 1)
        state.SkipWithError(fmt::format("{} widgets built", built).c_str());
}
BENCHMARK(loadHtmlScreen)->Unit(benchmark::kMillisecond);

// The floor: the same widgets made from the same style, each given its finished style node (as
// the cascade leaves it) and anchored below or beside its sibling by hand, then laid out once.
void handBuiltScreenFloor(benchmark::State& state)
{
    Screen screen;
    // The style nodes the cascade makes, taken from one real load.
    const uint32_t id = g_html.load("b", "screen.html", screen.parent);
    Screen::flush();
    std::vector<std::vector<ZRMLNodePtr>> rows;
    const UIWidgetPtr built = screen.parent->getChildByIndex(1);
    for(const UIWidgetPtr& row : built->getChildren()) {
        // A new map for each row, handed to the row before its cells, keeps what one row collects
        // from reaching the next.
        std::map<std::string, std::string> inherited;
        rows.push_back({HtmlManager::buildStyleNode(*row->getHtmlNode(), inherited)});
        for(const UIWidgetPtr& cell : row->getChildren())
            rows.back().push_back(HtmlManager::buildStyleNode(*cell->getHtmlNode(), inherited));
    }
    // The loaded screen leaves before timing starts; the style nodes live on through the pointers
    // in rows.
    g_html.destroy(id);
    g_dispatcher.poll();

    int made = 0;
    for(auto _ : state) {
        const UIWidgetPtr top = g_ui.createWidget("UIHTML", screen.parent);
        top->resize(800, 600);
        UIWidgetPtr previousRow;
        for(const std::vector<ZRMLNodePtr>& styles : rows) {
            const UIWidgetPtr row = g_ui.createWidget("UIHTML", top);
            row->mergeStyle(styles[0]);
            // The sheet gives rows an automatic width, so the hand-built row is told the screen's
            // 800 pixels.
            row->resizeWidth(800);
            row->addAnchor(Fw::AnchorLeft, "parent", Fw::AnchorLeft);
            if(previousRow)
                row->addAnchor(Fw::AnchorTop, previousRow->getId(), Fw::AnchorBottom);
            else
                row->addAnchor(Fw::AnchorTop, "parent", Fw::AnchorTop);
            UIWidgetPtr previousCell;
            // Entry 0 is the row's own style, so the cells start at 1.
            for(size_t c = 1; c < styles.size(); ++c) {
                const UIWidgetPtr cell = g_ui.createWidget("UIHTML", row);
                cell->mergeStyle(styles[c]);
                cell->addAnchor(Fw::AnchorTop, "parent", Fw::AnchorTop);
                if(previousCell)
                    cell->addAnchor(Fw::AnchorLeft, previousCell->getId(), Fw::AnchorRight);
                else
                    cell->addAnchor(Fw::AnchorLeft, "parent", Fw::AnchorLeft);
                previousCell = cell;
            }
            previousRow = row;
        }
        Screen::flush();
        state.PauseTiming();
        made = countWidgets(top);
        if(top->getChildByIndex(Rows)->getY() <= 0)
            state.SkipWithError("the rows were not laid out");
        top->destroy();
        g_dispatcher.poll();
        state.ResumeTiming();
    }
    if(made != Elements + 1)
        state.SkipWithError(fmt::format("{} widgets made", made).c_str());
}
BENCHMARK(handBuiltScreenFloor)->Unit(benchmark::kMillisecond);

// Rows appended one by one to a loaded screen, then laid out, at three counts (linear: each
// count twice the last costs twice as much).
void appendHtmlRows(benchmark::State& state)
{
    Screen screen;
    const auto count = int(state.range(0));
    for(auto _ : state) {
        // Each pass loads a fresh screen off the clock, so appended rows never pile up and only
        // the appends and their layout are timed.
        state.PauseTiming();
        const uint32_t id = g_html.load("b", "screen.html", screen.parent);
        Screen::flush();
        const UIWidgetPtr list = screen.parent->getChildByIndex(1);
        state.ResumeTiming();
        for(int i = 0; i < count; ++i)
            list->append("<div class='row'><span class='c1'></span></div>");
        Screen::flush();
        state.PauseTiming();
        // With a count of 100 the list must hold 300 rows, the last one below the last loaded row.
        if(list->getChildCount() != Rows + count || list->getLastChild()->getY() <= list->getChildByIndex(Rows)->getY())
            state.SkipWithError("the rows were not appended and laid out");
        g_html.destroy(id);
        g_dispatcher.poll();
        state.ResumeTiming();
    }
    // With linear cost, the items per second stay about level across the three counts.
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(appendHtmlRows)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);

} // namespace
