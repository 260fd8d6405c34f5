/*
 * Compares the engine's colour parsing with a hand-written parser over the same eight texts, taken
 * in turn. The engine's side counts failed casts and checks the last colour; the hand-written side
 * is compared with Color's own reading of each text once its loop is over. parseByHand tries the
 * forms in order: hex digits, framework names, rgb, hsl and finally the CSS names.
 */
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "foundation/text/color.h"
#include "foundation/text/csscolors.h"
#include "foundation/zrml/zrmlcast.h"

// Style colours parsed at start-up, a mix of every form, through the cast the styles read
// their values with.
static void BM_ColorParseMixed(benchmark::State& state)
{
    const std::array<std::string, 8> texts{"#ff0000",        "#f008",        "white",
                                           "darkGray",       "rgb(10, 20, 30)", "rgba(1,2,3,0.5)",
                                           "hsl(120,50%,50%)", "cornflowerblue"};
    std::size_t i = 0;
    std::size_t failed = 0;
    Color last;
    for(auto _ : state) {
        Color color;
        failed += zrml::castValue(texts[i++ % texts.size()], color) ? 0 : 1;
        last = color;
    }
    // The last text parsed was the eighth form (1,000,000 is a multiple of 8).
    if(failed != 0 || !(last == Color(100, 149, 237)))
        state.SkipWithError("a colour did not parse");
    state.SetItemsProcessed(state.iterations());
}
// The count is fixed because the check relies on it: the last index is 999,999 % 8 = 7,
// cornflowerblue. A count that is not a multiple of 8 would end on another colour and report an
// error.
BENCHMARK(BM_ColorParseMixed)->Iterations(1000000);

// The floor: the same mixed forms parsed by plain hand-written code, with the same name tables.
namespace {

// Setting bit 0x20 folds upper case to lower, so 'F' and 'f' both give 15. The character must
// already be a hex digit; nothing here rejects others.
int hexDigit(char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }

// The numbers between the parentheses, as many as there are (at most four).
int arguments(std::string_view text, std::array<double, 4>& out)
{
    const char* p = text.data() + text.find('(') + 1;
    int count = 0;
    while(count < 4) {
        char* end = nullptr;
        out[count++] = std::strtod(p, &end);
        // Skipping to the next comma passes over a '%' or blanks left after the number. In
        // "hsl(120,50%,50%)" no comma follows the third number, so the count is 3.
        p = std::strchr(end, ',');
        if(!p)
            break;
        ++p;
    }
    return count;
}

double hueChannel(double p, double q, double t)
{
    // The caller shifts the hue by a third of a turn either way, so one step brings it back into 0
    // to 1.
    t = t < 0 ? t + 1 : t > 1 ? t - 1 : t;
    return t < 1.0 / 6 ? p + (q - p) * 6 * t : t < 0.5 ? q : t < 2.0 / 3 ? p + (q - p) * (2.0 / 3 - t) * 6 : p;
}

// The addresses are stored rather than the colours, so the values are read at look-up and do not
// depend on the order in which static objects are initialised.
const std::array<std::pair<std::string_view, const Color*>, 19> FrameworkNames{{
    {"alpha", &Color::alpha}, {"black", &Color::black}, {"white", &Color::white}, {"red", &Color::red},
    {"darkRed", &Color::darkRed}, {"green", &Color::green}, {"darkGreen", &Color::darkGreen}, {"blue", &Color::blue},
    {"darkBlue", &Color::darkBlue}, {"pink", &Color::pink}, {"darkPink", &Color::darkPink}, {"yellow", &Color::yellow},
    {"darkYellow", &Color::darkYellow}, {"teal", &Color::teal}, {"darkTeal", &Color::darkTeal}, {"gray", &Color::gray},
    {"darkGray", &Color::darkGray}, {"lightGray", &Color::lightGray}, {"orange", &Color::orange}}};

Color parseByHand(std::string_view text)
{
    if(text[0] == '#') {
        const std::string_view digits = text.substr(1);
        // Up to four digits means one per channel, doubled by the factor 17: in "#f008" the 'f'
        // becomes 255 and the alpha '8' becomes 136.
        const bool shortForm = digits.size() <= 4;
        const auto channel = [&](std::size_t i) {
            return shortForm ? hexDigit(digits[i]) * 17 : hexDigit(digits[2 * i]) * 16 + hexDigit(digits[2 * i + 1]);
        };
        const bool withAlpha = digits.size() == 4 || digits.size() == 8;
        return Color(channel(0), channel(1), channel(2), withAlpha ? channel(3) : 255);
    }
    // These names come before the CSS table, so a name found in both takes the framework's colour.
    // The comparison is case-sensitive.
    for(const auto& [name, color] : FrameworkNames)
        if(name == text)
            return *color;
    std::array<double, 4> n{};
    if(text.starts_with("rgb")) {
        const int count = arguments(text, n);
        // Alpha is a fraction, unlike the other channels: 0.5 * 255 = 127.5 rounds to 128. Without
        // a fourth number the colour is opaque.
        return Color(int(n[0]), int(n[1]), int(n[2]), count == 4 ? int(std::lround(n[3] * 255)) : 255);
    }
    if(text.starts_with("hsl")) {
        const int count = arguments(text, n);
        const double h = n[0] / 360.0, sat = n[1] / 100.0, l = n[2] / 100.0;
        // For "hsl(120,50%,50%)" q is 0.75 and p is 0.25, which gives the channels 64, 191 and 64.
        const double q = l < 0.5 ? l * (1 + sat) : l + sat - l * sat, p = 2 * l - q;
        const auto byte = [](double c) { return int(std::lround(c * 255.0)); };
        return Color(byte(hueChannel(p, q, h + 1.0 / 3)), byte(hueChannel(p, q, h)), byte(hueChannel(p, q, h - 1.0 / 3)),
                     count == 4 ? int(std::lround(n[3] * 255)) : 255);
    }
    // A name missing from both tables returns this default colour, with no sign of failure.
    Color color;
    if(const auto packed = stdext::cssNamedColor(text))
        color.setRGBA(*packed);
    return color;
}

} // namespace

static void BM_ColorParseMixedByHand(benchmark::State& state)
{
    const std::array<std::string, 8> texts{"#ff0000",        "#f008",        "white",
                                           "darkGray",       "rgb(10, 20, 30)", "rgba(1,2,3,0.5)",
                                           "hsl(120,50%,50%)", "cornflowerblue"};
    std::size_t i = 0;
    Color last;
    for(auto _ : state) {
        last = parseByHand(texts[i++ % texts.size()]);
        benchmark::DoNotOptimize(last);
    }
    // Every form must come out as the engine's parser reads it.
    for(const std::string& text : texts)
        if(!(parseByHand(text) == Color(text)))
            state.SkipWithError(("the hand parser read another colour from " + text).c_str());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ColorParseMixedByHand)->Iterations(1000000);
