#include <gtest/gtest.h>

#include "net/http/http.h"
#include "net/http/support/echoserver.h"
#include "net/http/support/httpscripttest.h"
#include "net/http/support/testservers.h"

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

} // namespace
