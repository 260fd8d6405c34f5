/*
 * Measures how fast the CSS parser handles a large generated sheet, next to a plain splitter that
 * shows the cost of scanning and copying alone. Both work on the same string, built once on first
 * use, and report bytes per second over its size. Each checks its last result after the timing, so
 * an empty result is reported as an error.
 */
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <vector>

#include "ui/html/cssparser.h"

namespace {

// About 200 KB of a typical global sheet: state rules, selector lists, comments and a media block.
const std::string& globalSheet()
{
    static const std::string css = [] {
        std::string out;
        int rules = 0;
        for(int i = 0; out.size() < 200'000; ++i) {
            const std::string n = std::to_string(i);
            out += "/* panel " + n + " */\n.panel-" + n + " > .title, #w" + n + " span:hover:not(:disabled) {\n"
                   "  color: #c0c0c0; background-color: rgba(0, 0, 0, 0.5) !important;\n"
                   "  font: 11px 'Verdana;Bold'; margin: 2px 4px; --accent: red;\n}\n";
            ++rules;
            if(i % 50 == 0) {
                out += "@media screen { .m" + n + " { width: 100%; height: auto } }\n";
                ++rules;
            }
        }
        return out;
    }();
    return css;
}

void parseGlobalSheet(benchmark::State& state)
{
    const std::string& css = globalSheet();
    size_t declarations = 0;
    size_t rules = 0;
    for(auto _ : state) {
        const css::StyleSheet sheet = css::parse(css);
        rules = sheet.rules.size();
        // Restarted for each parse, so the check below sees the counts of one sheet.
        declarations = 0;
        for(const css::Rule& rule : sheet.rules)
            declarations += rule.declarations.size();
    }
    // The generated panel rules have five declarations and the media rules two, so two per rule is
    // the least a complete parse can give.
    if(rules == 0 || declarations < rules * 2)
        state.SkipWithError("rules or declarations missing");
    state.SetBytesProcessed(int64_t(state.iterations() * css.size()));
}
BENCHMARK(parseGlobalSheet)->Unit(benchmark::kMillisecond);

// The floor: comments dropped and every block cut at its braces and semicolons into copied
// strings, with no selector or value analysis.
void splitSheetFloor(benchmark::State& state)
{
    const std::string& css = globalSheet();
    std::vector<std::string> pieces;
    for(auto _ : state) {
        pieces.clear();
        std::string current;
        for(size_t i = 0; i < css.size(); ++i) {
            const char c = css[i];
            if(c == '/' && i + 1 < css.size() && css[i + 1] == '*') {
                // Lands on the closing slash, and the loop's ++i then steps past it. Each comment
                // must be closed, as those of globalSheet are.
                i = css.find("*/", i + 2) + 1;
                continue;
            }
            if(c == '{' || c == '}' || c == ';' || c == ',') {
                pieces.push_back(std::move(current));
                // A moved-from string has an unspecified value, so it is cleared before the next
                // piece.
                current.clear();
            } else {
                current += c;
            }
        }
        benchmark::DoNotOptimize(pieces.data());
    }
    if(pieces.empty())
        state.SkipWithError("nothing was split");
    state.SetBytesProcessed(int64_t(state.iterations() * css.size()));
}
BENCHMARK(splitSheetFloor)->Unit(benchmark::kMillisecond);

} // namespace
