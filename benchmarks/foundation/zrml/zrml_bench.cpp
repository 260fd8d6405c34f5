#include <benchmark/benchmark.h>

#include <yaml-cpp/yaml.h>

#include <string>

#include <fmt/format.h>

#include "foundation/zrml/zrmldocument.h"

namespace {

// Style-like nested text that is ZRML and YAML at once: sections of widget styles, each with
// properties, a nested state and a short list. About 420 bytes per style.
std::string styleText(int sections, int stylesPerSection)
{
    std::string text;
    for(int s = 0; s < sections; ++s) {
        text += fmt::format("section{}:\n", s);
        for(int w = 0; w < stylesPerSection; ++w) {
            text += fmt::format("  Widget{}:\n", w);
            text += "    color: lightGray\n    font: verdana-11px-antialised\n    size: 120 24\n"
                    "    text-offset: 4 2\n    image-source: /images/ui/button\n    image-border: 3\n"
                    "    text-align: center\n    padding: 2 4 2 4\n    opacity: 0.85\n";
            text += "    $hover:\n      color: white\n      image-clip: 0 24 120 24\n"
                    "      opacity: 1.0\n";
            text += "    flags:\n      - focusable\n      - phantom\n";
        }
    }
    return text;
}

std::string flatText(int children)
{
    std::string text;
    for(int i = 0; i < children; ++i)
        text += fmt::format("key{}: value {}\n", i, i);
    return text;
}

void parseZRML(benchmark::State& state, const std::string& text)
{
    for(auto _ : state)
        benchmark::DoNotOptimize(ZRMLDocument::parseText(text, "/bench.zrml"));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

const std::string& largeText()
{
    static const std::string text = styleText(200, 120); // about 10 MB
    return text;
}

} // namespace

static void BM_ZRMLParseLargeDocument(benchmark::State& state)
{
    parseZRML(state, largeText());
}
BENCHMARK(BM_ZRMLParseLargeDocument)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same text through yaml-cpp, as the yardstick.
static void BM_YamlCppParseLargeDocument(benchmark::State& state)
{
    const std::string& text = largeText();
    for(auto _ : state)
        benchmark::DoNotOptimize(YAML::Load(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_YamlCppParseLargeDocument)->Unit(benchmark::kMillisecond)->Iterations(5);

// One style file of about 1 MB, start-up work.
static void BM_ZRMLParseStyleFile(benchmark::State& state)
{
    static const std::string text = styleText(25, 100);
    parseZRML(state, text);
}
BENCHMARK(BM_ZRMLParseStyleFile)->Unit(benchmark::kMillisecond);

// Unique siblings are looked up one by one, so a wide node costs time quadratic in its width.
static void BM_ZRMLParseFlat10k(benchmark::State& state)
{
    static const std::string text = flatText(10000);
    parseZRML(state, text);
}
BENCHMARK(BM_ZRMLParseFlat10k)->Unit(benchmark::kMillisecond);

static void BM_ZRMLAddUniqueChildren10k(benchmark::State& state)
{
    for(auto _ : state) {
        const ZRMLNodePtr parent = ZRMLNode::create("parent");
        for(int i = 0; i < 10000; ++i)
            parent->writeAt(fmt::format("key{}", i), i);
        benchmark::DoNotOptimize(parent);
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_ZRMLAddUniqueChildren10k)->Unit(benchmark::kMillisecond);

// A clone plus a merge of a tree of about 5000 nodes, as settings and style inheritance do.
static void BM_ZRMLCloneAndMerge5k(benchmark::State& state)
{
    const ZRMLDocumentPtr tree = ZRMLDocument::parseText(styleText(5, 50), "/tree.zrml");
    const ZRMLDocumentPtr other = ZRMLDocument::parseText(styleText(5, 50), "/other.zrml");
    for(auto _ : state) {
        const ZRMLNodePtr copy = tree->clone();
        copy->merge(other);
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_ZRMLCloneAndMerge5k)->Unit(benchmark::kMillisecond);

static void BM_ZRMLEmitStyleFile(benchmark::State& state)
{
    const ZRMLDocumentPtr document = ZRMLDocument::parseText(styleText(25, 100), "/bench.zrml");
    std::size_t bytes = 0;
    for(auto _ : state) {
        const std::string text = document->emit();
        bytes += text.size();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_ZRMLEmitStyleFile)->Unit(benchmark::kMillisecond);
