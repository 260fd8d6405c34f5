// The program logged into the test world, which then sends one server message again and again
// as fast as the program takes it: the program's timer keeps its beat, and the program ends when
// its script says, while the world still floods it.

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <ostream>
#include <regex>
#include <string>

#include <fmt/format.h>

#include "support/worldprogram.h"
#include "support/sanitizermargin.h"
#include "support/scriptedprogram.h"
#include "support/testworld/testworld.h"
#include "support/testworld/worldmessages.h"

using namespace testworld;

namespace {

using messages::Writer;

// Counts the ticks of a 100 ms timer and the outfit windows, and six seconds after the login
// writes them with how late the report came, and exits. The functions are held by the script:
// the dispatcher holds them weakly.
constexpr const char* Script = R"(
g_gameConfig.setLastSupportedVersion(1600)
g_game.setClientVersion(1100)
g_game.setProtocolVersion(1100)
g_game.enableFeature(42)
g_game.disableFeature(49)
g_game.disableFeature(12)
ticks, windows = 0, 0
tick = function() ticks = ticks + 1 end
g_dispatcher.cycleEvent(tick, 100)
g_game.onOpenOutfitWindow = function(preview, outfits) windows = windows + 1 end
report = function()
  g_logger.info(string.format('flood report: ticks %d, windows %d, late by %d ms', ticks, windows, g_clock.millis() - reportDue))
  g_app.exit()
end
reportDue = g_clock.millis() + 6000
g_dispatcher.scheduleEvent(report, 6000)
g_game.loginWorld('account', 'secret', 'Test', '127.0.0.1', {port}, 'Knight', '', '', '')
)";

struct Flood
{
    const char* name;
    std::string message;
    // Whether each message reaches the script as an outfit window.
    bool windows;
};

void PrintTo(const Flood& flood, std::ostream* out) { *out << flood.name; }

class NetworkFloodProgram : public testing::TestWithParam<Flood>
{};

TEST_P(NetworkFloodProgram, TheTimerKeepsItsBeatAndTheProgramExitsWhileTheWorldFloods)
{
    constexpr auto FloodLimit = std::chrono::seconds(30);
    TestWorld world(0, [] {});
    world.setClientVersion(1100);
    const std::string script = fmt::format(fmt::runtime(Script), fmt::arg("port", world.port()));
    WorldProgram program = startWorldProgram(world, script, 60);
    if(program.noDisplay)
        GTEST_SKIP() << "no Xvfb";
    ASSERT_TRUE(program.failure.empty()) << program.failure;
    const auto floodStart = std::chrono::steady_clock::now();
    const int64_t sent = world.flood(GetParam().message, FloodLimit);
    const auto flooded = std::chrono::steady_clock::now() - floodStart;
    const auto run = program.run.get();
    ASSERT_TRUE(run);
    EXPECT_TRUE(endedCleanly(*run)) << run->out << run->err;
    // The flood ends when the program goes, which its script asks six seconds after the login.
    EXPECT_LT(flooded, std::chrono::seconds(20)) << sent << " messages sent";
    std::smatch report;
    ASSERT_TRUE(std::regex_search(run->out, report, std::regex(R"(flood report: ticks (\d+), windows (\d+), late by (\d+) ms)")))
        << run->out << run->err;
    // Sixty ticks are due; a flood that held the poll left none or one.
    EXPECT_GE(std::stoi(report[1]), 10) << report[0];
    if(GetParam().windows)
        EXPECT_GT(std::stoi(report[2]), 0) << report[0];
    EXPECT_LT(std::stoi(report[3]), 3000) << report[0];
    // What is not yet handed out waits in the system's buffers, not in the program's (which holds
    // 410 to 440 MB under software GL in these runs).
    EXPECT_LT(run->peakResidentKilobytes, 1024 * 1024 * SanitizerMemoryGrowth) << "KB";
    std::cout << report.str(0) << "; " << sent << " messages sent in " << std::chrono::duration<double>(flooded).count()
              << " s; peak resident " << run->peakResidentKilobytes / 1024 << " MB\n";
}

INSTANTIATE_TEST_SUITE_P(
    Floods, NetworkFloodProgram,
    testing::Values(Flood{"SmallMessages", Writer{}.u8(0x82).u8(100).u8(215).bytes, false},
                    // Each makes the 65,536 outfits of a look type range, the most one message may make.
                    Flood{"OutfitWindows", Writer{}.u8(0xC8).u16(0).u16(0).u16(0).u16(0xFFFF).bytes, true}),
    [](const testing::TestParamInfo<Flood>& info) { return std::string(info.param.name); });

} // namespace
