#include <benchmark/benchmark.h>

#include <array>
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
    for(auto _ : state) {
        std::istringstream in(texts[i++ % texts.size()]);
        Color color;
        in >> color;
        benchmark::DoNotOptimize(color);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ColorParseMixed)->Iterations(1000000);
