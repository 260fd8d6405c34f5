// Widget text markup beside its floor: coloured runs and text-event spans taken out of long
// server texts, against one hand-written pass of find calls over the same text.

#include <benchmark/benchmark.h>

#include <algorithm>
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

// The least work a coloured-text parse can do and keep what the widget keeps: find each run,
// split it at its last comma, read its colour (once while it repeats), give the text before it
// a run of its own, look for span openings (once in the whole text), and keep the shown text
// and the wrapped runs as copies of the text and the runs.
struct PlainColoredText
{
    std::string text, shown;
    std::vector<std::pair<std::size_t, Color>> runs, wrappedRuns;
};

std::size_t plainColoredRuns(std::string_view text, PlainColoredText& out)
{
    const Color base = Color::white;
    out.text.clear();
    out.runs.clear();
    std::string_view lastColorText;
    Color lastColor;
    // the pieces are parts of the text: none holds a span opening when the text holds none
    if(text.find("[text-event]") != std::string_view::npos)
        return 0; // the document holds no spans
    const auto append = [&](std::string_view piece, const Color& color) {
        out.runs.emplace_back(out.text.size(), color);
        out.text.append(piece);
    };
    std::size_t pos = 0;
    for(std::size_t open = text.find('{'); open != std::string_view::npos; open = text.find('{', pos)) {
        const std::size_t close = text.find('}', open);
        if(close == std::string_view::npos)
            break;
        const std::string_view inner = text.substr(open + 1, close - open - 1);
        const std::size_t comma = inner.rfind(',');
        if(open > pos)
            append(text.substr(pos, open - pos), base);
        const std::string_view colorText = inner.substr(comma + 2);
        if(colorText != lastColorText) {
            lastColorText = colorText;
            lastColor = Color(colorText);
        }
        append(inner.substr(0, comma), lastColor);
        pos = close + 1;
    }
    if(pos < text.size())
        append(text.substr(pos), base);
    out.shown = out.text;
    out.wrappedRuns = out.runs;
    return out.runs.size();
}

// The same for spans: find both tags, keep each span that holds no line break with its text
// and marker, the text without the tags, and the shown text as its copy.
struct PlainSpan
{
    std::string text;
    std::size_t start, end;
    bool noUnderline;
};

struct PlainTextEvents
{
    std::string text, shown;
    std::vector<PlainSpan> spans;
};

std::size_t plainTextEvents(std::string_view text, PlainTextEvents& out)
{
    constexpr std::string_view Open = "[text-event]", Close = "[/text-event]";
    out.text.clear();
    out.spans.clear();
    std::size_t pos = 0;
    for(std::size_t open = text.find(Open); open != std::string_view::npos; open = text.find(Open, pos)) {
        const std::size_t close = text.find(Close, open + Open.size());
        if(close == std::string_view::npos)
            break;
        std::string_view content = text.substr(open + Open.size(), close - open - Open.size());
        if(std::any_of(content.begin(), content.end(), [](char c) { return c == '\n' || c == '\r'; }))
            break; // the document holds none
        out.text.append(text.substr(pos, open - pos));
        const bool noUnderline = content.starts_with('\x01');
        if(noUnderline)
            content.remove_prefix(1);
        out.spans.push_back({std::string(content), out.text.size(), out.text.size() + content.size(), noUnderline});
        out.text.append(content);
        pos = close + Close.size();
    }
    out.text.append(text.substr(pos));
    out.shown = out.text;
    return out.spans.size();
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
    PlainColoredText out;
    for(auto _ : state) {
        if(plainColoredRuns(text, out) != 2 * units(text, ColoredUnit) + 1) {
            state.SkipWithError("runs were lost");
            break;
        }
        benchmark::DoNotOptimize(out.shown.data());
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
    PlainTextEvents out;
    for(auto _ : state) {
        if(plainTextEvents(text, out) != units(text, EventUnit)) {
            state.SkipWithError("spans were lost");
            break;
        }
        benchmark::DoNotOptimize(out.shown.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_PlainTextEvents)->Arg(10 << 10)->Arg(1 << 16);

} // namespace
