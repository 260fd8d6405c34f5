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

// Fails the benchmark unless the last parse gave the expected number of top-level nodes.
void parseZRML(benchmark::State& state, const std::string& text, int topLevelNodes)
{
    ZRMLDocumentPtr document;
    for(auto _ : state)
        document = ZRMLDocument::parseText(text, "/bench.zrml");
    if(!document || document->size() != topLevelNodes)
        state.SkipWithError("the document lost nodes");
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
    parseZRML(state, largeText(), 200);
}
BENCHMARK(BM_ZRMLParseLargeDocument)->Unit(benchmark::kMillisecond);

// The same text through yaml-cpp, as the yardstick.
static void BM_YamlCppParseLargeDocument(benchmark::State& state)
{
    const std::string& text = largeText();
    YAML::Node document;
    for(auto _ : state)
        document = YAML::Load(text);
    if(document.size() != 200)
        state.SkipWithError("yaml-cpp lost nodes");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_YamlCppParseLargeDocument)->Unit(benchmark::kMillisecond);

// One style file of about 1 MB, start-up work.
static void BM_ZRMLParseStyleFile(benchmark::State& state)
{
    static const std::string text = styleText(25, 100);
    parseZRML(state, text, 25);
}
BENCHMARK(BM_ZRMLParseStyleFile)->Unit(benchmark::kMillisecond);

// Reading must grow with the text alone: each of the next three shapes at two sizes, four times
// apart, should take about four times as long.

// A wide node: every key is checked against the earlier siblings of its tag.
static void BM_ZRMLParseFlatKeys(benchmark::State& state)
{
    const int keys = static_cast<int>(state.range(0));
    const std::string text = flatText(keys);
    parseZRML(state, text, keys);
}
BENCHMARK(BM_ZRMLParseFlatKeys)->Arg(40000)->Arg(80000)->Arg(160000)->Unit(benchmark::kMillisecond);

// A chain of inherited variables, each naming the one before: "v0" holds "end", "v<i>" holds "$v<i-1>".
ZRMLVariables variableChain(int length)
{
    ZRMLVariables chain;
    chain.set("v0", "end");
    for(int i = 1; i < length; ++i)
        chain.set(fmt::format("v{}", i), fmt::format("$v{}", i - 1));
    return chain;
}

// The chain followed from its far end.
static void BM_ZRMLFollowVariableChain(benchmark::State& state)
{
    const int length = static_cast<int>(state.range(0));
    const ZRMLVariables chain = variableChain(length);
    const std::string text = fmt::format("x: $v{}\n", length - 1);
    std::string value;
    for(auto _ : state)
        value = ZRMLDocument::parseText(text, "/chain.zrml", chain)->valueAt<std::string>("x");
    if(value != "end")
        state.SkipWithError("the chain was not followed to its end");
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * length);
}
BENCHMARK(BM_ZRMLFollowVariableChain)->Arg(25000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Its floor: the same table walked by hand, one look-up a step. Its own growth at each doubling
// is what the table's size costs on this machine once it leaves the caches.
static void BM_ZRMLFollowVariableChainFloor(benchmark::State& state)
{
    const int length = static_cast<int>(state.range(0));
    const ZRMLVariables chain = variableChain(length);
    const std::string start = fmt::format("v{}", length - 1);
    std::string value;
    for(auto _ : state) {
        std::string_view name = start;
        for(;;) {
            const std::string_view found = *chain.find(name);
            if(!found.starts_with('$')) {
                value = found;
                break;
            }
            name = found.substr(1);
        }
    }
    if(value != "end")
        state.SkipWithError("the chain was not followed to its end");
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * length);
}
BENCHMARK(BM_ZRMLFollowVariableChainFloor)->Arg(25000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);

// As many nodes defining a variable of their own as there are top-level variables above them.
static void BM_ZRMLParseDefiningNodes(benchmark::State& state)
{
    const int nodes = static_cast<int>(state.range(0));
    std::string text;
    for(int i = 0; i < nodes; ++i)
        text += fmt::format("&g{}: {}\n", i, i);
    for(int i = 0; i < nodes; ++i)
        text += fmt::format("n{}:\n  &own: {}\n  x: $own\n  y: $g{}\n", i, i, i);
    ZRMLDocumentPtr document;
    for(auto _ : state)
        document = ZRMLDocument::parseText(text, "/defining.zrml");
    const std::string last = std::to_string(nodes - 1);
    const ZRMLNodePtr node = document->get("n" + last);
    if(!node || node->valueAt<std::string>("x") != last || node->valueAt<std::string>("y") != last)
        state.SkipWithError("the variables were not resolved");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ZRMLParseDefiningNodes)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

static void BM_ZRMLAddUniqueChildren10k(benchmark::State& state)
{
    for(auto _ : state) {
        const ZRMLNodePtr parent = ZRMLNode::create("parent");
        for(int i = 0; i < 10000; ++i)
            parent->writeAt(fmt::format("key{}", i), i);
        if(parent->size() != 10000)
            state.SkipWithError("children were lost");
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
        if(copy->size() != 5)
            state.SkipWithError("the merge lost sections");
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
    if(bytes < static_cast<std::size_t>(state.iterations()) * 100000)
        state.SkipWithError("the emitted text is too short");
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_ZRMLEmitStyleFile)->Unit(benchmark::kMillisecond);
