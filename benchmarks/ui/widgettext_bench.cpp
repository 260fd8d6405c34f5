// Widget text markup beside its floor: coloured runs and text-event spans taken out of long
// server texts, against one hand-written pass of find calls over the same text.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "support/uibench.h"
#include "ui/uiwidget.h"

namespace {

constexpr std::string_view ColoredUnit = "You see {a sword, #ffaa00} and ";
constexpr std::string_view EventUnit = "Walk [text-event]north[/text-event] now. ";

std::string repeated(std::string_view unit, std::size_t bytes)
{
    std::string text;
    while(text.size() < bytes)
        text += unit;
    return text;
}

// The least work a coloured-text parse can do: find each run, split it at its last comma and
// keep its text and position.
std::size_t plainColoredRuns(std::string_view text, std::string& out, std::vector<std::pair<std::size_t, std::string_view>>& runs)
{
    out.clear();
    runs.clear();
    std::size_t pos = 0;
    for(std::size_t open = text.find('{'); open != std::string_view::npos; open = text.find('{', pos)) {
        const std::size_t close = text.find('}', open);
        if(close == std::string_view::npos)
            break;
        const std::string_view inner = text.substr(open + 1, close - open - 1);
        const std::size_t comma = inner.rfind(',');
        out.append(text.substr(pos, open - pos));
        runs.emplace_back(out.size(), inner.substr(comma + 2));
        out.append(inner.substr(0, comma));
        pos = close + 1;
    }
    out.append(text.substr(pos));
    return runs.size();
}

// The same for spans: find both tags and keep the enclosed text.
std::size_t plainTextEvents(std::string_view text, std::string& out, std::vector<std::pair<std::size_t, std::size_t>>& spans)
{
    constexpr std::string_view Open = "[text-event]", Close = "[/text-event]";
    out.clear();
    spans.clear();
    std::size_t pos = 0;
    for(std::size_t open = text.find(Open); open != std::string_view::npos; open = text.find(Open, pos)) {
        const std::size_t close = text.find(Close, open);
        if(close == std::string_view::npos)
            break;
        out.append(text.substr(pos, open - pos));
        spans.emplace_back(out.size(), close - open - Open.size());
        out.append(text.substr(open + Open.size(), close - open - Open.size()));
        pos = close + Close.size();
    }
    out.append(text.substr(pos));
    return spans.size();
}

std::size_t units(std::string_view text, std::string_view unit)
{
    return (text.size() + unit.size() - 1) / unit.size();
}

void BM_WidgetColoredText(benchmark::State& state)
{
    ensureLua();
    const std::string text = repeated(ColoredUnit, std::size_t(state.range(0)));
    const auto widget = std::make_shared<UIWidget>();
    for(auto _ : state) {
        widget->setColoredText(text, true);
        // the plain text before each run, the run, and the tail after the last one
        if(widget->getTextColorRuns().size() != 2 * units(text, ColoredUnit) + 1) {
            state.SkipWithError("runs were lost");
            break;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    widget->destroy();
}
BENCHMARK(BM_WidgetColoredText)->Arg(1 << 10)->Arg(1 << 16);

void BM_PlainColoredText(benchmark::State& state)
{
    const std::string text = repeated(ColoredUnit, std::size_t(state.range(0)));
    std::string out;
    std::vector<std::pair<std::size_t, std::string_view>> runs;
    for(auto _ : state) {
        if(plainColoredRuns(text, out, runs) != units(text, ColoredUnit)) {
            state.SkipWithError("runs were lost");
            break;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_PlainColoredText)->Arg(1 << 10)->Arg(1 << 16);

void BM_WidgetTextEvents(benchmark::State& state)
{
    ensureLua();
    // two texts in turn, since setting the same one again does nothing
    const std::string texts[2] = {repeated(EventUnit, std::size_t(state.range(0))), repeated(EventUnit, std::size_t(state.range(0))) + "."};
    const auto widget = std::make_shared<UIWidget>();
    widget->setEventListener(EVENT_TEXT_CLICK);
    std::size_t turn = 0;
    for(auto _ : state) {
        widget->setText(texts[++turn % 2], true);
        if(widget->getTextEvents().size() != units(texts[0], EventUnit)) {
            state.SkipWithError("spans were lost");
            break;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(texts[0].size()));
    widget->destroy();
}
BENCHMARK(BM_WidgetTextEvents)->Arg(10 << 10)->Arg(1 << 16);

void BM_PlainTextEvents(benchmark::State& state)
{
    const std::string text = repeated(EventUnit, std::size_t(state.range(0)));
    std::string out;
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    for(auto _ : state) {
        if(plainTextEvents(text, out, spans) != units(text, EventUnit)) {
            state.SkipWithError("spans were lost");
            break;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_PlainTextEvents)->Arg(10 << 10)->Arg(1 << 16);

} // namespace
