/*
 * Times a regular expression search over about a megabyte of text against the same search done by
 * hand. Both build a list holding, for each match, the whole match and its digits, and both pass
 * the last list to checkResult, so the two are held to the same answer.
 */
#include <benchmark/benchmark.h>

#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/text/regexmatch.h"

namespace {

// A megabyte of text holding 10,000 numbered needles, the scripts' largest result.
const std::string& megabyteText()
{
    static const std::string text = [] {
        std::string out;
        out.reserve(1 << 20);
        // The 10,000 needles with their padding take 998,890 bytes, so all of them fit before the
        // size limit ends the loop; "hay" pieces fill the rest.
        for(int i = 0; out.size() < (1u << 20); ++i) {
            out.append(i < 10000 ? "needle" + std::to_string(i) : std::string("hay"));
            out.append(90, 'x');
        }
        return out;
    }();
    return text;
}

void checkResult(benchmark::State& state, const std::vector<std::vector<std::string>>& matches)
{
    // The count is tested first, so back() is never called on an empty list.
    if(matches.size() != 10000 || matches.back().size() != 2 || matches.back()[1] != "9999")
        state.SkipWithError("the needles were not all found");
}

} // namespace

static void BM_RegexMatchMegabyte(benchmark::State& state)
{
    std::vector<std::vector<std::string>> matches;
    for(auto _ : state) {
        matches = stdext::regexMatch(megabyteText(), "needle([0-9]+)");
        benchmark::DoNotOptimize(matches.data());
    }
    checkResult(state, matches);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(megabyteText().size()));
}
BENCHMARK(BM_RegexMatchMegabyte);

// The floor: the same search written by hand, a substring search and a digit run per match,
// into a new list each time as the path returns one.
static void BM_RegexMatchHandWrittenFloor(benchmark::State& state)
{
    std::vector<std::vector<std::string>> matches;
    for(auto _ : state) {
        std::vector<std::vector<std::string>> found;
        std::string_view rest = megabyteText();
        while(found.size() < 10000) {
            const std::size_t at = rest.find("needle");
            if(at == std::string_view::npos)
                break;
            std::size_t end = at + 6;
            // isdigit is undefined for negative values, hence the cast to unsigned char.
            while(end < rest.size() && std::isdigit(static_cast<unsigned char>(rest[end])))
                ++end;
            // The pattern asks for at least one digit, so a bare "needle" is skipped, not
            // recorded.
            if(end == at + 6) {
                rest.remove_prefix(end);
                continue;
            }
            // For "needle42" this stores "needle42" and "42", as copies that do not depend on the
            // moving view.
            found.push_back({std::string(rest.substr(at, end - at)), std::string(rest.substr(at + 6, end - at - 6))});
            rest.remove_prefix(end);
        }
        matches = std::move(found);
        benchmark::DoNotOptimize(matches.data());
    }
    checkResult(state, matches);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(megabyteText().size()));
}
BENCHMARK(BM_RegexMatchHandWrittenFloor);
