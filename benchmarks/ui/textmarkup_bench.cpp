// The text markup scanners on hostile server lines, at three sizes each (linear: each size four
// times the last costs four times as much), beside one plain pass over the same text.

#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "ui/uitextmarkup.h"

namespace {

// Openings whose spans a line break cuts, one closing tag at the end.
std::string brokenSpans(std::size_t bytes)
{
    std::string text;
    text.reserve(bytes + 32);
    while(text.size() < bytes)
        text += "[text-event]a\n";
    return text + "[text-event]b[/text-event]";
}

// Tags split by tags, each level joined again when the one inside it is taken out.
std::string splitTags(std::size_t bytes)
{
    const std::size_t levels = bytes / 12;
    std::string text;
    text.reserve(bytes + 32);
    for(std::size_t i = 0; i < levels; ++i)
        text += "[text-e";
    text += "[text-event]";
    for(std::size_t i = 0; i < levels; ++i)
        text += "vent]";
    return text + "go";
}

void BM_TextEventScanBrokenSpans(benchmark::State& state)
{
    const std::string text = brokenSpans(std::size_t(state.range(0)));
    for(auto _ : state) {
        std::size_t spans = 0;
        std::size_t from = 0;
        while(const auto span = textmarkup::findTextEvent(text, from)) {
            ++spans;
            from = span->end;
        }
        if(spans != 1) {
            state.SkipWithError("the last span was not found");
            break;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_TextEventScanBrokenSpans)->Arg(1 << 16)->Arg(1 << 18)->Arg(1 << 20);

// The floor: every opening found once.
void BM_TextEventScanFloor(benchmark::State& state)
{
    const std::string text = brokenSpans(std::size_t(state.range(0)));
    const std::string_view view = text;
    const std::size_t expected = (text.size() - 26) / 14 + 1; // the units and the last span
    for(auto _ : state) {
        std::size_t openings = 0;
        for(std::size_t at = view.find(textmarkup::EventOpen); at != std::string_view::npos;
            at = view.find(textmarkup::EventOpen, at + 1))
            ++openings;
        if(openings != expected) {
            state.SkipWithError("openings were lost");
            break;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_TextEventScanFloor)->Arg(1 << 16)->Arg(1 << 18)->Arg(1 << 20);

void BM_StripSplitTags(benchmark::State& state)
{
    const std::string text = splitTags(std::size_t(state.range(0)));
    for(auto _ : state) {
        const std::string stripped = textmarkup::stripMarkup(text);
        if(stripped != "go") {
            state.SkipWithError("markup was left");
            break;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_StripSplitTags)->Arg(1 << 16)->Arg(1 << 18)->Arg(1 << 20);

// The floor: the text copied once without its braces.
void BM_StripFloor(benchmark::State& state)
{
    const std::string text = splitTags(std::size_t(state.range(0)));
    for(auto _ : state) {
        std::string out;
        out.reserve(text.size());
        for(const char c : text)
            if(c != '{' && c != '}')
                out += c;
        if(out.size() != text.size()) {
            state.SkipWithError("bytes were lost");
            break;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_StripFloor)->Arg(1 << 16)->Arg(1 << 18)->Arg(1 << 20);

} // namespace
