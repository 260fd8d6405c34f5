/*
 * Checks that URLs holding control characters or spaces are refused before a connection is made,
 * both when a script passes them and when a redirect supplies them. Requests go through the Lua
 * interface of HttpScriptTest, while CapturingServer plays the other end by hand: takeRequest
 * accepts a connection and returns the raw head, and answer replies on it. The last test checks
 * UrlParts directly, without a network.
 */
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "net/http/support/httpscripttest.h"
#include "net/http/urlparts.h"
#include "support/loopbackpeer.h"

namespace {

// A server on 127.0.0.1 that keeps the raw bytes of each request it takes, so a test sees what a
// client wrote, header lines and all.
class CapturingServer
{
public:
    std::string origin() const { return fmt::format("127.0.0.1:{}", m_peer.port()); }

    // The head of the next request (up to its blank line), or empty when none came.
    std::string takeRequest()
    {
        // Drops the previous client first, so that answer() then speaks to the newly accepted one.
        m_peer.closePeer();
        if(!m_peer.accept())
            return {};
        std::string head;
        while(head.find("\r\n\r\n") == std::string::npos) {
            const std::string more = m_peer.receiveOnce();
            // Nothing more came, so the head is returned as far as it got.
            if(more.empty())
                break;
            head += more;
        }
        return head;
    }
    void answer(const std::string& response) { m_peer.send(response); }

private:
    nettest::LoopbackPeer m_peer;
};

class UrlRefusalTest : public HttpScriptTest
{
protected:
    // Runs a request through the script interface and gives the error text of its event.
    std::string errorOf(const std::string& call, const std::string& event, int errorArgument)
    {
        // this-> is needed because the parameter call hides the method of that name.
        const int id = this->call("return " + call);
        EXPECT_TRUE(waitFor(event, id)) << call;
        return argument(event, id, errorArgument);
    }

    // The first request the server takes after a refused one is a later, clean one: the refused
    // request never connected, so none of its bytes went out.
    void expectNothingWasSent()
    {
        // Had the refused request connected, it would have been first in the queue, and
        // takeRequest would return its bytes instead of "GET /clean".
        const int id = call(fmt::format("return g_http.get('http://{}/clean', 5)", server.origin()));
        const std::string head = server.takeRequest();
        EXPECT_TRUE(head.starts_with("GET /clean HTTP/1.1\r\n")) << head;
        server.answer("HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n");
        EXPECT_TRUE(waitFor("onGet", id));
    }

    CapturingServer server;
};

TEST_F(UrlRefusalTest, ControlCharactersAndSpacesInAUrlNeverReachTheWire)
{
    struct Case
    {
        const char* name;
        std::string call; // {} is the server's host and port
        const char* event;
        // Counted as in argument(), where 1 is the id: the HTTP events carry the error third,
        // onWsError second.
        int errorArgument;
        const char* error;
    };
    // The cases keep pointers into this string, so it has to outlive them.
    const std::string refused = std::string("invalid url: ") + UrlParts::ForbiddenCharsError;
    // The calls are raw strings, so \r\n, \t and \0 reach Lua as escapes, and Lua turns them into
    // the real bytes inside the URL.
    const Case cases[] = {
        {"injected header in a get", R"(g_http.get('http://{}/a\r\nX-Injected: 1', 5))", "onGet", 3, refused.c_str()},
        {"injected header in a post", R"(g_http.post('http://{}/a\r\nX-Injected: 1', 'data', 5, false, false))", "onPost", 3, refused.c_str()},
        {"injected header in a download", R"(g_http.download('http://{}/a\nX-Injected: 1', 'a.bin', 5))", "onDownload", 3, refused.c_str()},
        {"space in the target", R"(g_http.get('http://{}/a b HTTP/1.0', 5))", "onGet", 3, refused.c_str()},
        {"tab in the query", R"(g_http.get('http://{}/a?b=\tc', 5))", "onGet", 3, refused.c_str()},
        {"zero byte in the target", R"(g_http.get('http://{}/a\0b', 5))", "onGet", 3, refused.c_str()},
        {"line break in the host", R"(g_http.get('http://127.0.0.1\r\nX-Injected: 1@{}/', 5))", "onGet", 3, refused.c_str()},
        {"injected header in a WebSocket handshake", R"(g_http.ws('ws://{}/a\r\nX-Injected: 1', 5))", "onWsError", 2,
         "close_code::error invalid WebSocket URL: it holds a control character or a space"},
    };
    for(const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The format text comes from the table at run time, which fmt accepts only through
        // fmt::runtime.
        EXPECT_EQ(errorOf(fmt::format(fmt::runtime(c.call), server.origin()), c.event, c.errorArgument), c.error);
        expectNothingWasSent();
    }
}

TEST_F(UrlRefusalTest, AnEscapedLineBreakTravelsAsItsEscape)
{
    const int id = call(fmt::format("return g_http.get('http://{}/a%0D%0AX-Injected:%201', 5)", server.origin()));
    const std::string head = server.takeRequest();
    EXPECT_TRUE(head.starts_with("GET /a%0D%0AX-Injected:%201 HTTP/1.1\r\n")) << head;
    // The escape must not be decoded on the way: a decoded %0D%0A would start a header line of its
    // own.
    EXPECT_EQ(head.find("\r\nX-Injected"), std::string::npos) << head;
    server.answer("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
    ASSERT_TRUE(waitFor("onGet", id));
    EXPECT_EQ(argument("onGet", id, 3), "");
    EXPECT_EQ(argument("onGet", id, 4), "ok");
}

TEST_F(UrlRefusalTest, ARedirectToAUrlWithABlankIsRefused)
{
    // A space and a tab in the path, and a space in the host.
    for(const char* location : {"/next step", "/next\tstep", "http://127.0.0.1 X/next"}) {
        SCOPED_TRACE(location);
        const int id = call(fmt::format("return g_http.get('http://{}/moved', 5)", server.origin()));
        // The first request is valid and has to arrive; the refusal concerns the Location it is
        // answered with.
        ASSERT_TRUE(server.takeRequest().starts_with("GET /moved HTTP/1.1\r\n"));
        server.answer(fmt::format("HTTP/1.1 302 Found\r\nLocation: {}\r\nContent-Length: 0\r\nConnection: close\r\n\r\n", location));
        ASSERT_TRUE(waitFor("onGet", id));
        EXPECT_EQ(argument("onGet", id, 3), std::string("invalid redirect location: ") + UrlParts::ForbiddenCharsError);
        expectNothingWasSent();
    }
}

TEST(UrlParts, RefusesControlCharactersAndSpacesAnywhere)
{
    for(const std::string& url : {std::string("http://host/a\r\nb"), std::string("http://ho st/"), std::string("http://host/\x7f"),
                                 std::string("http://host:80\n/"), std::string("http://host/a\0b", 15), std::string("http://host/a b")}) {
        EXPECT_FALSE(UrlParts::parse(url).has_value()) << url;
        EXPECT_TRUE(UrlParts::hasForbiddenChars(url)) << url;
    }
    // The base parses, so a failing resolve below is due to the location alone.
    const auto origin = UrlParts::parse("http://host/");
    ASSERT_TRUE(origin.has_value());
    for(const char* location : {"/a b", "//other\t/", "http://other/\r\nX: 1", "/a\x01"})
        EXPECT_FALSE(origin->resolve(location).has_value()) << location;
    // Both bytes are above 0x7F and negative where char is signed, so a plain comparison with the
    // space character would wrongly refuse them.
    EXPECT_EQ(UrlParts::parse("http://host/caf\xC3\xA9")->target, "/caf\xC3\xA9") << "UTF-8 bytes are no control characters";
}

} // namespace
