// The program's exit with WebSocket sessions open to peers that never answer the close, or that
// flood it: every close runs at the same time and is cut short after a second, whatever timeout
// the script gave, and the flood is not drained meanwhile.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "net/http/support/echoserver.h"
#include "support/residentmemory.h"
#include "support/scriptedprogram.h"

namespace {

#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
// A sanitizer slows the rest of the exit several times over: only the bytes tell there.
constexpr bool ExitTimeShows = false;
#else
constexpr bool ExitTimeShows = true;
#endif

struct ExitCase
{
    const char* name;
    int peers;
    int timeoutSeconds; // given to g_http.ws, 0 for the default
    const char* command; // sent to every peer once all are open
    const char* exitOn;  // the exit is asked once every peer has sent a message starting so
};

// Closed one after another, each up to its timeout while reading what the peer sends, these held
// the exit for 16, 20, 10 and 16 seconds, and 4.5 and 7.3 GB of the floods were read.
const ExitCase Cases[] = {
    {"eight silent peers", 8, 0, "silent", "silent"},
    {"three silent peers given 10 s", 3, 10, "silent", "silent"},
    {"a flooding peer given 10 s", 1, 10, "flood:2000000000:65536", "f"},
    {"eight flooding peers", 8, 0, "flood:2000000000:65536", "f"},
};

TEST(WebSocketExit, EveryCloseRunsAtOnceBoundedWhateverThePeersDo)
{
    for(const ExitCase& exitCase : Cases) {
        SCOPED_TRACE(exitCase.name);
        std::vector<std::unique_ptr<EchoServer>> peers;
        std::string urls;
        for(int i = 0; i < exitCase.peers; ++i) {
            peers.push_back(std::make_unique<EchoServer>());
            urls += fmt::format("'{}', ", peers.back()->url());
        }
        const std::string script = fmt::format(R"(
urls = {{ {} }}
ids, opened, answered, seen = {{}}, 0, 0, {{}}
g_http.onWsOpen = function(id)
  opened = opened + 1
  if opened == #urls then
    for _, each in ipairs(ids) do g_http.wsSend(each, '{}') end
  end
end
g_http.onWsMessage = function(id, text)
  if seen[id] or text:sub(1, #'{}') ~= '{}' then return end
  seen[id] = true
  answered = answered + 1
  if answered == #urls then g_logger.info('exit asked') g_app.exit() end
end
for _, url in ipairs(urls) do table.insert(ids, g_http.ws(url, {})) end
)",
                                               urls, exitCase.command, exitCase.exitOn, exitCase.exitOn, exitCase.timeoutSeconds);
        const auto run = runScriptedProgram(script, 90);
        const auto ended = std::chrono::steady_clock::now();
        if(!run)
            GTEST_SKIP() << "no Xvfb";
        ASSERT_TRUE(endedCleanly(*run)) << run->out << run->err;
        ASSERT_NE(run->out.find("exit asked"), std::string::npos) << run->out;

        // From the last command a peer took, just before the exit was asked, to the program's end:
        // the exit's other work and one bounded close, well inside the ten seconds and more that a
        // close held by its peer took.
        auto asked = peers.front()->lastMessageAt();
        long long sentBytes = 0;
        for(const auto& peer : peers) {
            asked = std::max(asked, peer->lastMessageAt());
            sentBytes += peer->payloadSent();
        }
        if(ExitTimeShows) {
            EXPECT_LT(ended - asked, std::chrono::seconds(6));
        }
        // A flooding peer writes on until the connection ends; what it got out is what the
        // program took in, or at most what the sockets buffer besides.
        EXPECT_LT(sentBytes, 256LL * 1024 * 1024 * exitCase.peers);
        if(residentmemory::ShowsHeldMemory) {
            EXPECT_LT(run->peakResidentKilobytes, 1024L * 1024) << "peak resident size in kB";
        }
    }
}

} // namespace
