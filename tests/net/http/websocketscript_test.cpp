#include <chrono>
#include <thread>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "net/http/hostlookup.h"
#include "net/http/http.h"
#include "net/http/support/echoserver.h"
#include "net/http/support/httpscripttest.h"
#include "net/http/support/silentnameserver.h"
#include "net/http/support/testservers.h"
#include "support/residentmemory.h"

namespace {

using WebSocketScriptTest = HttpScriptTest;

TEST_F(WebSocketScriptTest, ScriptsOpenSendAndCloseSessions)
{
    EchoServer server;
    const int get = call("return g_http.get('http://127.0.0.1:1/', 1)");
    const int id = call("return g_http.ws('" + server.url() + "', 0)");
    EXPECT_EQ(id, get + 1); // one id sequence for requests and sessions
    EXPECT_EQ(call("return g_http.wsSend(" + std::to_string(id) + ", 'early') and 1 or 0"), 1); // before the open
    ASSERT_TRUE(waitFor("onWsOpen", id));
    EXPECT_EQ(argument("onWsOpen", id, 2), "code::websocket_open");
    ASSERT_TRUE(waitFor("onWsMessage", id));
    EXPECT_EQ(argument("onWsMessage", id, 2), "early");

    call("g_http.wsSend(" + std::to_string(id) + ", 'close') return 0"); // the peer closes with 4000
    ASSERT_TRUE(waitFor("onWsClose", id));
    EXPECT_EQ(argument("onWsClose", id, 2), "close_code::normal");
    EXPECT_EQ(call("return g_http.wsSend(" + std::to_string(id) + ", 'late') and 1 or 0"), 0);
    EXPECT_EQ(count("onWsError", id), 0);

    const int closed = call("return g_http.ws('" + server.url() + "', 5)");
    ASSERT_TRUE(waitFor("onWsOpen", closed));
    EXPECT_EQ(call("return g_http.wsClose(" + std::to_string(closed) + ") and 1 or 0"), 1);
    ASSERT_TRUE(waitFor("onWsClose", closed));
    EXPECT_EQ(call("return g_http.wsClose(9999) and 1 or 0"), 1); // unknown: nothing happens
}

TEST_F(WebSocketScriptTest, ARefusedSessionIsOneErrorWithoutAnOpen)
{
    const int id = call("return g_http.ws('ws://127.0.0.1:1/', 1)");
    ASSERT_TRUE(waitFor("onWsError", id));
    EXPECT_TRUE(argument("onWsError", id, 2).starts_with("close_code::error ")) << argument("onWsError", id, 2);
    EXPECT_EQ(count("onWsOpen", id), 0);
    EXPECT_EQ(call("return g_http.wsSend(" + std::to_string(id) + ", 'x') and 1 or 0"), 0);
    for(int i = 0; i < 20; ++i)
        pollOnce();
    EXPECT_EQ(count("onWsError", id), 1); // no second attempt
}

TEST_F(WebSocketScriptTest, SecureSessionsAndTheUserAgent)
{
    TestTrust trust;
    EchoServer server(trust.trusted);
    call("g_http.setUserAgent('Korvo script') return 0");
    const int id = call("return g_http.ws('" + server.url() + "', 0)");
    ASSERT_TRUE(waitFor("onWsOpen", id));
    EXPECT_EQ(server.lastUserAgent(), "Korvo script");
    call("g_http.wsClose(" + std::to_string(id) + ") return 0");
    EXPECT_TRUE(waitFor("onWsClose", id));
}

TEST_F(WebSocketScriptTest, TerminateEndsOpenSessions)
{
    EchoServer server;
    const int id = call("return g_http.ws('" + server.url() + "', 0)");
    ASSERT_TRUE(waitFor("onWsOpen", id));
    g_http.terminate(); // joins the session's thread here, with nothing left running
    EXPECT_EQ(call("return g_http.ws('" + server.url() + "', 0)"), -1);
    g_http.init();
}

// A session whose host name lookup hangs in the system's resolver (here for two minutes) ends at
// its timeout, and one still looking up holds not the client's end (what the exit calls): it ends
// with its close or no event at all.
TEST_F(WebSocketScriptTest, AHangingHostNameLookupHoldsNeitherTheSessionNorTheExit)
{
    SilentNameServer names;
    HostLookup::setNameServer({names.port(), 120});
    const int timedOut = call("return g_http.ws('ws://ws.hang.test/', 1)");
    ASSERT_TRUE(waitFor("onWsError", timedOut));
    EXPECT_EQ(argument("onWsError", timedOut, 2), "close_code::error the host name ws.hang.test was not looked up in time");
    EXPECT_EQ(count("onWsOpen", timedOut), 0);

    const int queriesBefore = names.queries();
    const int id = call("return g_http.ws('wss://ws.hang.test/', 60)");
    const auto took = terminateWhileLookingUp(names, queriesBefore);
    ASSERT_TRUE(took);
    EXPECT_LT(*took, std::chrono::seconds(10));
    for(int i = 0; i < 5; ++i)
        pollOnce();
    EXPECT_EQ(count("onWsOpen", id), 0);
    EXPECT_LE(count("onWsError", id) + count("onWsClose", id), 1);
}

// A peer flooding messages faster than the script takes them: the session stops reading, so what
// waits for the script stays near the session's bound, and every message still arrives in order.
TEST_F(WebSocketScriptTest, AFloodingPeerWaitsForTheScriptWithBoundedMemory)
{
    constexpr int Messages = 256;
    constexpr int Bytes = 1024 * 1024;
    call(R"(
        taken, takenBytes, floodEnded = 0, 0, false
        g_http.onWsMessage = function(id, text)
            if text == 'flooded' then floodEnded = true
            elseif #text == )" + std::to_string(Bytes) + R"( and not floodEnded then taken = taken + 1 end
            takenBytes = takenBytes + #text
        end
        return 0)");
    EchoServer server;
    const int id = call("return g_http.ws('" + server.url() + "', 0)");
    // The open arrives through the dispatcher, as the messages do: poll for it alone.
    ASSERT_TRUE(waitFor("onWsOpen", id));
    const std::size_t before = residentmemory::currentBytes();
    residentmemory::resetPeak();
    call(fmt::format("g_http.wsSend({}, 'flood:{}:{}') return 0", id, Messages, Bytes));
    // The script takes nothing for a while: without a pause the whole flood would be read by now.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while(server.floodSent() < Messages && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const auto stopped = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while(call("return floodEnded and 1 or 0") == 0 && std::chrono::steady_clock::now() < stopped)
        pollOnce();
    const std::size_t grown = residentmemory::peakBytes() - std::min(before, residentmemory::peakBytes());
    EXPECT_EQ(call("return taken"), Messages);
    // A quarter of the flood is a wide margin above the session's bound.
    if(residentmemory::ShowsHeldMemory) {
        EXPECT_LT(grown, std::size_t(Messages) * Bytes / 4);
    }
    call("g_http.wsClose(" + std::to_string(id) + ") return 0");
    EXPECT_TRUE(waitFor("onWsClose", id));
}

} // namespace
