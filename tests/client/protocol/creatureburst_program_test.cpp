// The program logged into the test world, which adds a creature and takes it off its tile again
// by id, tens of thousands of times in one burst: the program keeps its timers running, ends when
// its script says, and keeps no more creatures than its bound.

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include <fmt/format.h>

#include "support/sanitizermargin.h"
#include "support/worldprogram.h"
#include "support/scriptedprogram.h"
#include "support/testworld/testworld.h"
#include "support/testworld/worldmessages.h"

using namespace testworld;

namespace {

using messages::Writer;

constexpr uint32_t Creatures = 50'000, PerPacket = 1000, FirstId = 0x40000000;

// Logs in, measures the longest wait of a 100 ms timer, and after eight seconds writes what it
// found and exits. (The memory the creatures held is measured by the session tests: here the
// creatures of the whole burst live on until their disappearance events have run.) The functions are held by the script: the dispatcher holds them weakly.
constexpr const char* Script = R"(
g_gameConfig.setLastSupportedVersion(1600)
g_game.setClientVersion(1100)
g_game.setProtocolVersion(1100)
longest, last = 0, g_clock.millis()
tick = function() local now = g_clock.millis() longest = math.max(longest, now - last) last = now end
g_dispatcher.cycleEvent(tick, 100)
report = function()
  local known = 0
  for id = {first}, {first} + {count} - 1 do
    if g_map.getCreatureById(id) then known = known + 1 end
  end
  g_logger.info(string.format('burst report: known %d, longest wait %d ms, exit late by %d ms', known, longest,
    g_clock.millis() - exitDue))
  g_app.exit()
end
exitDue = g_clock.millis() + 8000
g_dispatcher.scheduleEvent(report, 8000)
g_game.loginWorld('account', 'secret', 'Test', '127.0.0.1', {port}, 'Knight', '', '', '')
)";

TEST(CreatureBurstProgram, TheBoundTheTimersAndTheExitHoldThroughTheBurst)
{
    TestWorld world(0, [] {});
    world.setClientVersion(1100);
    const std::string script = fmt::format(fmt::runtime(Script), fmt::arg("first", FirstId), fmt::arg("count", Creatures),
                                           fmt::arg("port", world.port()));
    WorldProgram program = startWorldProgram(world, script, 60 * SanitizerSlowdown);
    if(program.noDisplay)
        GTEST_SKIP() << "no Xvfb";
    ASSERT_TRUE(program.failure.empty()) << program.failure;
    for(uint32_t first = 0; first < Creatures; first += PerPacket) {
        std::string packet;
        for(uint32_t id = FirstId + first; id < FirstId + first + PerPacket; ++id)
            packet += messages::tileAddThing(100, 100, 7, messages::newCreature(0, id, 1, "rat")) + Writer{}.u8(0x6C).bytes +
                      messages::mappedCreature(id);
        world.send(packet);
    }
    const auto run = program.run.get();
    ASSERT_TRUE(run);
    EXPECT_TRUE(endedCleanly(*run)) << run->out << run->err;
    std::smatch report;
    ASSERT_TRUE(std::regex_search(run->out, report, std::regex(R"(burst report: known (\d+), longest wait (\d+) ms, exit late by (\d+) ms)")))
        << run->out << run->err;
    EXPECT_LE(std::stoi(report[1]), 5000) << report[0];
    // The burst is read in about a second (a sanitizer's few times longer); a look at every known
    // creature at each add held the timer for tens of seconds.
    const int bound = static_cast<int>(withSanitizerMargin(std::chrono::milliseconds(10'000)).count());
    EXPECT_LT(std::stoi(report[2]), bound) << report[0];
    EXPECT_LT(std::stoi(report[3]), bound) << report[0];
}

} // namespace
