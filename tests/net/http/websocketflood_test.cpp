// A peer that floods a WebSocket session while the script's handler is slow: the program's timers
// keep their beat and its exit ends it, whatever the peer sends.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <regex>
#include <string>

#include "net/http/support/echoserver.h"
#include "support/scriptedprogram.h"

namespace {

struct Flood
{
    const char* name;
    int messageBytes;
    int handlerMillis;
};

const Flood Floods[] = {
    {"small messages, 1 ms each", 16, 1},
    {"64 KB messages, 5 ms each", 64 * 1024, 5},
    {"1 MB messages, 5 ms each", 1024 * 1024, 5},
};

TEST(WebSocketFlood, TimersKeepTheirBeatAndTheExitEndsTheProgram)
{
    for(const Flood& flood : Floods) {
        SCOPED_TRACE(flood.name);
        EchoServer peer;
        // Once the flood is under way, ten beats of a 100 ms cycle, then the exit.
        const std::string script = fmt::format(R"(
beats, messages = 0, 0
-- Held here: the dispatcher holds the functions it is given only weakly.
beat = function()
  beats = beats + 1
  if beats == 10 then g_logger.info('exit asked after messages: ' .. messages) g_app.exit() end
end
g_http.onWsOpen = function(id) g_http.wsSend(id, 'flood:2000000000:{}') end
g_http.onWsMessage = function(id, text)
  messages = messages + 1
  if messages == 1 then g_dispatcher.cycleEvent(beat, 100) end
  local done = g_clock.realMillis() + {}
  while g_clock.realMillis() < done do end
end
g_http.ws('{}', 0)
)", flood.messageBytes, flood.handlerMillis, peer.url());
        // Without a bound the beats wait behind the whole backlog: a minute and more.
        const auto run = runScriptedProgram(script, 40);
        if(!run)
            GTEST_SKIP() << "no Xvfb";
        EXPECT_TRUE(endedCleanly(*run)) << run->out << run->err;
        std::smatch taken;
        ASSERT_TRUE(std::regex_search(run->out, taken, std::regex(R"(exit asked after messages: (\d+))"))) << run->out;
        EXPECT_GT(std::stoi(taken[1]), 1) << "messages kept arriving between the beats";
    }
}

} // namespace
