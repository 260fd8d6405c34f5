#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <sstream>
#include <string>

#include "foundation/text/color.h"

// Style colours parsed at start-up: a mix of every form.
static void BM_ColorParseMixed(benchmark::State& state)
{
    const std::array<std::string, 8> texts{"#ff0000",        "#f008",        "white",
                                           "darkGray",       "rgb(10, 20, 30)", "rgba(1,2,3,0.5)",
                                           "hsl(120,50%,50%)", "cornflowerblue"};
    std::size_t i = 0;
    std::size_t failed = 0;
    Color last;
    for(auto _ : state) {
        std::istringstream in(texts[i++ % texts.size()]);
        Color color;
        in >> color;
        failed += in.fail() ? 1 : 0;
        last = color;
    }
    // The last text parsed was the eighth form (1,000,000 is a multiple of 8).
    if(failed != 0 || !(last == Color(100, 149, 237)))
        state.SkipWithError("a colour did not parse");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ColorParseMixed)->Iterations(1000000);

// The floor: reading the hexadecimal form alone with the C library.
static void BM_ColorParseHexStrtoul(benchmark::State& state)
{
    const std::string text = "#ff8040";
    unsigned long value = 0;
    for(auto _ : state) {
        value = std::strtoul(text.c_str() + 1, nullptr, 16);
        benchmark::DoNotOptimize(value);
    }
    if(value != 0xff8040)
        state.SkipWithError("the text did not parse");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ColorParseHexStrtoul)->Iterations(1000000);
