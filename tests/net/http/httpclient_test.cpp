/*
 * Runs the HTTP client as scripts see it: requests start through g_http in Lua, complete as
 * events, and are checked by the arguments those events carried. Local servers give ordinary
 * answers, redirects and TLS, while a HostilePeer sends raw bytes that a proper server would not,
 * and two Stall gates let a test hold a response at a known point. Starting a request returns only
 * its id, so a test must wait for the event before it reads arguments or files. g_http is shared
 * by the tests, and the fixture's TearDown puts its limits back.
 */
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include "foundation/resources/resourcemanager.h"
#include "net/http/hostlookup.h"
#include "net/http/http.h"
#include "net/http/support/hostilepeer.h"
#include "net/http/support/httpscripttest.h"
#include "net/http/support/silentnameserver.h"
#include "net/http/support/testservers.h"
#include "net/http/urlparts.h"
#include "support/luaeval.h"
#include "support/residentmemory.h"

namespace {

// The text repeats every 23 letters, which no power of two is a multiple of. A 16384-byte piece in
// the wrong place is 8 letters out of step (16384 = 712 * 23 + 8), so a lost, doubled or swapped
// piece changes the body.
std::string pattern(std::size_t size)
{
    std::string body(size, '\0');
    for(std::size_t i = 0; i < size; ++i)
        body[i] = static_cast<char>('a' + i % 23);
    return body;
}

// Lower-case hex without leading zeros, the form in which onDownload reports its checksum. An
// empty body gives "0".
std::string zlibCrc(const std::string& body)
{
    return fmt::format("{:x}", crc32(0L, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
}

// Holds a response half sent until the test lets it go (or ten seconds pass).
class Stall
{
public:
    // The flag stays set once released, so a wait that begins later returns at once and the order
    // of the two calls does not matter.
    void release()
    {
        std::lock_guard lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }
    void wait()
    {
        std::unique_lock lock(m_mutex);
        // The predicate covers a release that came before the wait as well as spurious wakeups.
        // The result is not looked at: after ten seconds the caller goes on as if released.
        m_changed.wait_for(lock, std::chrono::seconds(10), [this] { return m_released; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_released{false};
};

const std::string BigBody = pattern(300000);
// A tenth of BigBody, so while the gate is closed a download of /paced can have reached 10 percent
// at most.
constexpr std::size_t PacedFirstPart = 30000;

class HttpClientTest : public HttpScriptTest
{
protected:
    void SetUp() override
    {
        HttpScriptTest::SetUp();
        auto& routes = plain.routes();
        routes.Get("/hello", [](const localhttp::Request&, localhttp::Response& res) { res.set_content("hello world", "text/plain"); });
        routes.Get("/missing", [](const localhttp::Request&, localhttp::Response& res) {
            res.status = 404;
            res.set_content("nope", "text/plain");
        });
        routes.Get("/agent", [](const localhttp::Request& req, localhttp::Response& res) {
            res.set_content(req.get_header_value("User-Agent"), "text/plain");
        });
        routes.Get("/empty", [](const localhttp::Request&, localhttp::Response& res) { res.status = 204; });
        // Joins method, content type, token and body with bars, so a missing header shows as an
        // empty field: a GET without headers gives "GET|||".
        const auto echo = [](const localhttp::Request& req, localhttp::Response& res) {
            res.set_content(fmt::format("{}|{}|{}|{}", req.method, req.get_header_value("Content-Type"),
                                        req.get_header_value("X-Token"), req.body),
                            "text/plain");
        };
        routes.Get("/echo", echo);
        routes.Post("/echo", echo);
        routes.Get("/big", [](const localhttp::Request&, localhttp::Response& res) {
            // The provider is called again with a growing offset until the declared size is sent.
            // Writing at most 16384 bytes a call makes the body arrive in many pieces.
            res.set_content_provider(BigBody.size(), "application/octet-stream",
                                     [](std::size_t offset, std::size_t length, localhttp::DataSink& sink) {
                                         sink.write(BigBody.data() + offset, std::min<std::size_t>(length, 16384));
                                         return true;
                                     });
        });
        routes.Get("/stall", [this](const localhttp::Request&, localhttp::Response& res) {
            res.set_content_provider(1000000, "application/octet-stream", [this](std::size_t offset, std::size_t, localhttp::DataSink& sink) {
                // The first call sends 1000 of the promised 1000000 bytes. The second holds the
                // connection open without data, and after the gate opens it returns false, which
                // breaks the response off unfinished.
                if(offset > 0) {
                    stall.wait();
                    return false;
                }
                sink.write(BigBody.data(), 1000);
                return true;
            });
        });
        routes.Get("/paced", [this](const localhttp::Request&, localhttp::Response& res) {
            res.set_content_provider(BigBody.size(), "application/octet-stream",
                                     [this](std::size_t offset, std::size_t length, localhttp::DataSink& sink) {
                                         // Everything after the first part waits for the gate.
                                         // pacedStarts counts the responses begun, which tells a
                                         // test that a redirect has been followed to this route.
                                         if(offset > 0)
                                             pace.wait();
                                         else
                                             ++pacedStarts;
                                         sink.write(BigBody.data() + offset, offset == 0 ? PacedFirstPart : length);
                                         return true;
                                     });
        });
        routes.Get("/redirect-same", [](const localhttp::Request&, localhttp::Response& res) { res.set_redirect("/echo"); });
        // The target URL is built when the request comes in, not here, where the other server has
        // not been started yet.
        routes.Get("/redirect-away", [this](const localhttp::Request&, localhttp::Response& res) { res.set_redirect(other.url("/echo")); });
        other.routes().Get("/echo", echo);
        secure.routes().Get("/hello", [](const localhttp::Request&, localhttp::Response& res) { res.set_content("secret hello", "text/plain"); });
        secure.routes().Get("/downgrade", [this](const localhttp::Request&, localhttp::Response& res) { res.set_redirect(plain.url("/hello")); });
        stranger.routes().Get("/hello", [](const localhttp::Request&, localhttp::Response& res) { res.set_content("forged", "text/plain"); });
        plain.start();
        other.start();
        secure.start();
        stranger.start();
    }
    void TearDown() override
    {
        // The gates open first, so that no server thread is left to sit out its ten seconds. The
        // limits are put back because g_http lives on into the next test.
        stall.release();
        pace.release();
        g_http.setMaxResponseSize(HttpRequest::DefaultMaxBodySize);
        g_http.setEnableTimeOutOnReadWrite(false);
        HttpScriptTest::TearDown();
    }

    int get(const std::string& url, int timeout = 5) { return call(fmt::format("return g_http.get('{}', {})", url, timeout)); }
    // A wait that fails is reported but does not stop the test, and the text is then read all the
    // same.
    std::string getError(const std::string& url, int timeout = 5)
    {
        const int id = get(url, timeout);
        EXPECT_TRUE(waitFor("onGet", id)) << url;
        return argument("onGet", id, 3);
    }

    // One operation ("get", "post" or "download") answered by a hostile peer, and what it cost.
    struct PeerOutcome
    {
        // Empty when the operation succeeded.
        std::string error;
        // The body the event gave, or the downloaded file's ("<none>" when none was stored).
        std::string body;
        // How much the process's peak resident size grew meanwhile.
        std::size_t grown;
        // How much of the endless part the peer got rid of before the connection ended.
        std::size_t floodSent;
    };
    // The operation runs against a peer of its own, so the flood count belongs to this one alone.
    // The file name is numbered because downloads stay in the store, and an earlier case's file
    // would otherwise pass for this one's.
    PeerOutcome askPeer(const std::string& kind, const PeerAnswer& answer, bool secure)
    {
        auto peer = secure ? std::make_unique<HostilePeer>(answer, trust.trusted) : std::make_unique<HostilePeer>(answer);
        const std::string url = fmt::format("{}://127.0.0.1:{}/peer", secure ? "https" : "http", peer->port());
        const std::string path = fmt::format("/peer{}.bin", ++m_peerFiles);
        const std::size_t before = residentmemory::currentBytes();
        // The peak is reset right after the current size is read, so that what earlier cases used
        // is not counted as growth of this one.
        residentmemory::resetPeak();
        std::string event;
        int id = 0;
        if(kind == "get") {
            event = "onGet";
            id = get(url);
        } else if(kind == "post") {
            event = "onPost";
            id = call(fmt::format("return g_http.post('{}', 'a=1', 5, false, false)", url));
        } else {
            event = "onDownload";
            id = call(fmt::format("return g_http.download('{}', '{}', 5)", url, path));
        }
        EXPECT_TRUE(waitFor(event, id));
        // The sizes are unsigned. Taking the smaller of the two from the peak gives 0, not a huge
        // number, when the peak reads lower than the size before.
        PeerOutcome outcome{argument(event, id, 3), "", residentmemory::peakBytes() - std::min(before, residentmemory::peakBytes()),
                            peer->lastFloodSent()};
        if(kind != "download")
            outcome.body = argument(event, id, 4);
        else
            outcome.body = g_resources.fileExists("/downloads" + path) ? g_resources.readFileContents("/downloads" + path) : "<none>";
        return outcome;
    }
    // The gates and the counter stand before the servers, so they are built first and destroyed
    // last, and outlive the handlers that use them.
    Stall stall;
    Stall pace;
    std::atomic<int> pacedStarts{0};
    // Has to stay above secure and stranger, whose initialisers read it: members are built in the
    // order they are declared.
    TestTrust trust;
    TestServer plain;
    TestServer other;
    TestServer secure{trust.trusted};
    TestServer stranger{trust.untrusted};

private:
    int m_peerFiles{0};
};

TEST(UrlParts, ReadsWhatARequestNeeds)
{
    struct Case
    {
        const char* url;
        bool valid;
        bool secure;
        const char* host;
        const char* port;
        const char* target;
    };
    // Host names come out in lower case and the path keeps its own. User info, fragment and the
    // brackets of an IPv6 address are dropped, a missing port follows from the scheme, and a query
    // without a path gets a slash, so "?q" becomes "/?q". Only ports that are numbers in range are
    // taken.
    const Case cases[] = {
        {"http://example.org", true, false, "example.org", "80", "/"},
        {"HTTPS://Example.ORG/a/b?c=1#frag", true, true, "example.org", "443", "/a/b?c=1"},
        {"http://127.0.0.1:8080/x", true, false, "127.0.0.1", "8080", "/x"},
        {"http://user:pw@host:81?q", true, false, "host", "81", "/?q"},
        {"https://[::1]:4443/v6", true, true, "::1", "4443", "/v6"},
        {"ftp://host/file", false, false, "", "", ""},
        {"http://:80/", false, false, "", "", ""},
        {"http://host:99999/", false, false, "", "", ""},
        {"http://host:8a/", false, false, "", "", ""},
        {"no scheme", false, false, "", "", ""},
    };
    for(const Case& c : cases) {
        const auto parts = UrlParts::parse(c.url);
        ASSERT_EQ(parts.has_value(), c.valid) << c.url;
        // A refused URL has no parts, and reading through the empty optional would be undefined.
        if(!c.valid)
            continue;
        EXPECT_EQ(parts->secure, c.secure) << c.url;
        EXPECT_EQ(parts->host, c.host) << c.url;
        EXPECT_EQ(parts->port, c.port) << c.url;
        EXPECT_EQ(parts->target, c.target) << c.url;
    }
    EXPECT_TRUE(isLoopbackHost("127.0.0.2"));
    EXPECT_TRUE(isLoopbackHost("::1"));
    EXPECT_TRUE(isLoopbackHost("LocalHost"));
    EXPECT_FALSE(isLoopbackHost("10.0.0.1"));
    EXPECT_FALSE(isLoopbackHost("example.org"));
}

TEST(HttpFormatError, FirstRuleThatApplies)
{
    struct Case
    {
        int status;
        HttpErrorCode code;
        const char* message;
        bool canceled;
        const char* expected;
    };
    // A good status gives no text even when it has a phrase. Cancelling wins over a status of 200
    // and over any message; a transport failure gives its message, or its code's number when there
    // is none.
    const Case cases[] = {
        {200, HttpErrorCode::None, "OK", false, ""},
        {204, HttpErrorCode::None, "", false, ""},
        {404, HttpErrorCode::None, "Not Found", false, "http_status::404 Not Found"},
        {404, HttpErrorCode::None, "", false, "http_status::404"},
        {200, HttpErrorCode::None, "", true, "canceled"},
        {0, HttpErrorCode::Canceled, "whatever", false, "canceled"},
        {0, HttpErrorCode::Connect, "Connection refused", false, "Connection refused"},
        {0, HttpErrorCode::Timeout, "", false, "http_error_code::7"},
    };
    for(const Case& c : cases) {
        HttpResponse response;
        response.statusCode = c.status;
        response.errorCode = c.code;
        response.errorMessage = c.message;
        EXPECT_EQ(Http::formatError(&response, c.canceled), c.expected) << c.status << " " << c.message;
    }
    // Without a response even the cancelled flag does not count: this rule comes first.
    EXPECT_EQ(Http::formatError(nullptr, true), "http_error::no_response");
}

using HttpIds = HttpScriptTest;

TEST_F(HttpIds, FirstOperationOfARunIsOneAndTheKindsShareTheSequence)
{
    // A client of its own, because the ids of g_http depend on how many operations ran before.
    Http client;
    client.init();
    // A post without a body is refused before it takes a number, so the get after it is still 1.
    EXPECT_EQ(client.post("http://127.0.0.1:1/", "", 1, false, false), -1);
    EXPECT_EQ(client.get("http://127.0.0.1:1/", 1), 1);
    EXPECT_EQ(client.download("http://127.0.0.1:1/", "/a", 1), 2);
    EXPECT_EQ(client.post("http://127.0.0.1:1/", "x", 1, false, false), 3);
    // After terminate new operations are refused with -1, while the three accepted ones still owe
    // their events.
    client.terminate();
    EXPECT_EQ(client.get("http://127.0.0.1:1/", 1), -1);
    // Every operation still completes, within this test.
    EXPECT_TRUE(waitFor("onGet", 1) && waitFor("onDownload", 2) && waitFor("onPost", 3));
}

TEST_F(HttpClientTest, GetsArriveWithTheirErrorTextsAndBodies)
{
    struct Case
    {
        std::string path;
        std::string error;
        std::string body;
    };
    const Case cases[] = {
        {"/hello", "", "hello world"},
        {"/missing", "http_status::404 Not Found", "nope"},
        {"/empty", "", ""},
    };
    for(const Case& c : cases) {
        const int id = get(plain.url(c.path));
        ASSERT_TRUE(waitFor("onGet", id)) << c.path;
        // Arguments are counted from 1, and the first is the id: 2 is the URL, 3 the error text
        // and 4 the body.
        EXPECT_EQ(argument("onGet", id, 2), plain.url(c.path));
        EXPECT_EQ(argument("onGet", id, 3), c.error) << c.path;
        EXPECT_EQ(argument("onGet", id, 4), c.body) << c.path;
    }
}

TEST_F(HttpClientTest, StatusErrorsCarryTheReasonPhraseTheServerSent)
{
    struct Case
    {
        std::string statusLine;
        std::string error;
    };
    // An empty phrase must not leave a space at the end of the error text.
    const Case cases[] = {
        {"HTTP/1.1 404 Not Found", "http_status::404 Not Found"},
        {"HTTP/1.1 404 ", "http_status::404"},
        {"HTTP/1.1 500 Broken Here", "http_status::500 Broken Here"},
        {"HTTP/1.1 503 ", "http_status::503"},
        {"HTTP/1.1 204 ", ""},
    };
    for(const Case& c : cases) {
        HostilePeer peer(PeerAnswer{c.statusLine + "\r\nContent-Length: 4\r\n\r\nnope"});
        const int id = get(fmt::format("http://127.0.0.1:{}/status", peer.port()));
        ASSERT_TRUE(waitFor("onGet", id)) << c.statusLine;
        EXPECT_EQ(argument("onGet", id, 3), c.error) << c.statusLine;
        // A 204 has no body by definition, so the four bytes the peer sends after it must not
        // reach the script. The other statuses deliver theirs along with the error.
        EXPECT_EQ(argument("onGet", id, 4), c.statusLine.find(" 204 ") != std::string::npos ? "" : "nope") << c.statusLine;
    }
}

TEST_F(HttpClientTest, TransportFailuresAreErrorTexts)
{
    EXPECT_EQ(getError("http://127.0.0.1:1/closed"), "Connection refused");
    EXPECT_EQ(getError("gopher://127.0.0.1/"), "invalid url");
    // Lowered only now, for the last request: the 300000 bytes of /big are far past 1000.
    g_http.setMaxResponseSize(1000);
    EXPECT_NE(getError(plain.url("/big")).find("body limit"), std::string::npos);
}

TEST_F(HttpClientTest, ReadTimeoutEndsAStalledTransfer)
{
    // The request's one second has to end the transfer, long before the server's gate gives up
    // after ten. The trailing return is there because call expects a number.
    call("g_http.setEnableTimeOutOnReadWrite(true) return 0");
    EXPECT_NE(getError(plain.url("/stall"), 1).find("timeout"), std::string::npos);
}

// A host name whose lookup hangs in the system's resolver (here for ten minutes) fails its request
// at the connect timeout, and the request queued behind it is performed; one still looking up
// holds not the client's end, which the exit calls.
TEST_F(HttpClientTest, AHangingHostNameLookupHoldsNeitherTheQueueNorTheExit)
{
    SilentNameServer names;
    HostLookup::setNameServer({names.port(), 600});
    // The good request is queued while the first still hangs, so it completes only if the hanging
    // lookup gives the worker back.
    const int hanging = get("http://get.hang.test/hello", 1);
    const int next = get(plain.url("/hello"));
    ASSERT_TRUE(waitFor("onGet", hanging));
    EXPECT_EQ(argument("onGet", hanging, 3), "the host name get.hang.test was not looked up in time");
    ASSERT_TRUE(waitFor("onGet", next));
    EXPECT_EQ(argument("onGet", next, 4), "hello world");

    // Taken before the download starts, so that the new lookup can be told from the queries of the
    // first request.
    const int queriesBefore = names.queries();
    const int held = call("return g_http.download('http://get.hang.test/big', 'held.bin', 60)");
    ASSERT_TRUE(terminateWhileLookingUp(names, queriesBefore));
    for(int i = 0; i < 5; ++i)
        pollOnce();
    // The end may or may not still report the cut-off download, but it must not do so twice, and
    // no file may appear.
    EXPECT_LE(count("onDownload", held), 1);
    EXPECT_FALSE(g_resources.fileExists("/downloads/held.bin"));
}

// Interim answers before the final one are dropped for every kind of operation: the script gets
// the answer after them. Their number and their headers together are bounded, so that a peer
// sending them without end ends the operation at once with bounded memory. 101 is a final answer.
TEST_F(HttpClientTest, InterimAnswersAreDroppedWithinTheirBounds)
{
    constexpr std::size_t Flood = 64u * 1024 * 1024;
    const std::string hello = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello";
    const std::string proceed = "HTTP/1.1 100 Continue\r\n\r\n";
    const std::string hints = "HTTP/1.1 103 Early Hints\r\nLink: </style.css>; rel=preload; as=style\r\n\r\n";
    // Each below the header bound, three of them past it.
    const std::string largeHints = "HTTP/1.1 103 Early Hints\r\nLink: <" + std::string(3000, 'a') + ">\r\n\r\n";
    // Text put in front of the answer is sent once; a peer's second and third values are a piece
    // and the total size up to which it is repeated.
    const auto repeated = [](const std::string& text, int times) {
        std::string all;
        for(int i = 0; i < times; ++i)
            all += text;
        return all;
    };
    struct Case
    {
        std::string name;
        std::string kind; // "get", "post" or "download"
        PeerAnswer answer;
        bool secure;
        std::string error;
        std::string body;
    };
    // The count is tested on both sides of its limit: seven plus one interim answers pass, nine
    // fail. Small ones without end hit the count first, large ones the header bound. After the 101
    // the peer sends a complete 200, which must not be taken for the answer.
    const std::vector<Case> cases = {
        {"100 then the answer", "get", {proceed + hello}, false, "", "hello"},
        {"100 then the answer, TLS", "get", {proceed + hello}, true, "", "hello"},
        {"100 then the answer, post", "post", {proceed + hello}, false, "", "hello"},
        {"100 then the answer, download", "download", {proceed + hello}, false, "", "hello"},
        {"103 with headers then the answer", "get", {hints + hello}, false, "", "hello"},
        {"eight interim answers then the answer", "get", {repeated(proceed, 7) + hints + hello}, false, "", "hello"},
        {"two large interim answers then the answer", "get", {repeated(largeHints, 2) + hello}, false, "", "hello"},
        {"nine interim answers then the answer", "get", {repeated(proceed, 9) + hello}, false, "more than 8 interim answers", ""},
        {"101 is final", "get", {"HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\n\r\n" + hello}, false,
         "http_status::101 Switching Protocols", ""},
        {"interim answers without end", "get", {"", proceed, Flood}, false, "more than 8 interim answers", ""},
        {"interim answers without end, TLS", "download", {"", proceed, Flood}, true, "more than 8 interim answers", ""},
        {"large interim answers without end", "get", {"", largeHints, Flood}, false, "header limit exceeded", ""},
        {"large interim answers without end, TLS", "post", {"", largeHints, Flood}, true, "header limit exceeded", ""},
    };
    for(const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PeerOutcome outcome = askPeer(c.kind, c.answer, c.secure);
        EXPECT_EQ(outcome.error, c.error);
        EXPECT_EQ(outcome.body, c.kind == "download" && !c.error.empty() ? "<none>" : c.body);
        // A flood is thousands of times the header bound.
        if(residentmemory::ShowsHeldMemory) {
            EXPECT_LT(outcome.grown, 32u * 1024 * 1024);
        }
        // Some of the flood always fits into socket buffers, so the limit is half of it, not zero.
        // Reaching that would mean the client went on reading after its bound.
        EXPECT_LT(outcome.floodSent, Flood / 2);
    }
}

// Chunk-size lines, their extensions and the trailer fields are read within the framing bound:
// an answer that sends any of them without end, or endless short chunks whose framing adds up
// past it, ends its operation at once with bounded memory, long before its flood is through.
TEST_F(HttpClientTest, ChunkFramingFloodsEndTheOperationWithBoundedMemory)
{
    constexpr std::size_t Flood = 64u * 1024 * 1024;
    const std::string chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    // The letter f is a hex digit, so as a chunk size this is a number that goes on growing and
    // never a syntax error. With no line break in it, it also serves as an extension or a trailer
    // field without end.
    const std::string endless(16 * 1024, 'f');
    const std::string tooLarge = "chunk framing limit exceeded";
    struct Case
    {
        std::string name;
        std::string kind;
        PeerAnswer answer;
        bool secure;
        std::string error;
        // What of the body came before the failure; none where a read's size decides it.
        std::optional<std::string> body;
    };
    // Where the body came complete before a bad trailer, a get still hands over "hello" with the
    // error, while a download stores nothing. In the last two cases each chunk spends 1006 bytes
    // of framing on a single byte of body, so the framing adds up though no line is long.
    const std::vector<Case> cases = {
        {"extensions and trailer fields within the bound", "get",
         {chunked + "2;a=1\r\nhe\r\n3;b=\"x\"\r\nllo\r\n0;last\r\nA: 1\r\nB: " + std::string(30000, 'b') + "\r\n\r\n"}, false, "", "hello"},
        // Longer than the parser keeps a field: it would throw on the transfer's thread.
        {"a trailer field past the bound", "get", {chunked + "5\r\nhello\r\n0\r\nX-Trailer: " + std::string(70000, 'b') + "\r\n\r\n"},
         false, tooLarge, "hello"},
        {"an endless chunk-size line", "get", {chunked, endless, Flood}, false, tooLarge, ""},
        {"an endless chunk-size line, TLS", "get", {chunked, endless, Flood}, true, tooLarge, ""},
        {"an endless chunk extension", "post", {chunked + "5;ext=", endless, Flood}, false, tooLarge, ""},
        {"an endless chunk extension, TLS", "download", {chunked + "5;ext=", endless, Flood}, true, tooLarge, "<none>"},
        {"an endless trailer line", "get", {chunked + "5\r\nhello\r\n0\r\nX-Trailer: ", endless, Flood}, false, tooLarge, "hello"},
        {"endless trailer fields", "get", {chunked + "5\r\nhello\r\n0\r\n", "X-Trailer: 1\r\n", Flood}, false, tooLarge, "hello"},
        {"endless trailer fields, TLS", "download", {chunked + "5\r\nhello\r\n0\r\n", "X-Trailer: 1\r\n", Flood}, true, tooLarge, "<none>"},
        // Each chunk's framing is short, but together they pass the bound long before the body does.
        {"endless one-byte chunks with extensions", "get", {chunked, "1;" + std::string(1000, 'a') + "\r\nx\r\n", Flood}, false, tooLarge,
         std::nullopt},
        {"endless one-byte chunks with extensions, TLS", "download", {chunked, "1;" + std::string(1000, 'a') + "\r\nx\r\n", Flood}, true,
         tooLarge, "<none>"},
    };
    for(const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PeerOutcome outcome = askPeer(c.kind, c.answer, c.secure);
        EXPECT_EQ(outcome.error, c.error);
        // Left unset, the body is not compared: how many one-byte chunks got through depends on
        // how the bytes were split into reads.
        if(c.body) {
            EXPECT_EQ(outcome.body, *c.body);
        }
        // A flood is hundreds of times the framing bound.
        if(residentmemory::ShowsHeldMemory) {
            EXPECT_LT(outcome.grown, 32u * 1024 * 1024);
        }
        EXPECT_LT(outcome.floodSent, Flood / 2);
    }
}

TEST_F(HttpClientTest, PostsSendTheirBodyAndContentType)
{
    // The post's own content type, chosen by the json flag, wins over the custom header. The get
    // has none of its own and sends the custom one, while X-Token goes out with all three.
    call("g_http.addCustomHeader('Content-Type', 'text/custom') g_http.addCustomHeader('X-Token', 'abc') return 0");
    // The doubled braces are fmt's escape; Lua and the server see {"a":1}.
    const int json = call(fmt::format("return g_http.post('{}', '{{\"a\":1}}', 5, true, false)", plain.url("/echo")));
    const int form = call(fmt::format("return g_http.post('{}', 'a=1', 5, false, false)", plain.url("/echo")));
    const int got = get(plain.url("/echo"));
    ASSERT_TRUE(waitFor("onPost", json) && waitFor("onPost", form) && waitFor("onGet", got));
    EXPECT_EQ(argument("onPost", json, 4), "POST|application/json|abc|{\"a\":1}");
    EXPECT_EQ(argument("onPost", form, 4), "POST|application/x-www-form-urlencoded|abc|a=1");
    EXPECT_EQ(argument("onGet", got, 4), "GET|text/custom|abc|");

    // An empty body is refused at once with -1 and a log line, so there is no event to wait for.
    EXPECT_EQ(call(fmt::format("return g_http.post('{}', '', 5, true, false)", plain.url("/echo"))), -1);
    EXPECT_EQ(log.count(fmt::format("Invalid post request for {}, empty data, use get instead", plain.url("/echo"))), 1);
}

TEST_F(HttpClientTest, UserAgentIsTheScriptsChoice)
{
    // This request may still be in the queue when the agent changes on the next line. It must keep
    // the one in force when it was made.
    const int before = get(plain.url("/agent"));
    call("g_http.setUserAgent('KorvoTest/1.0') return 0");
    const int after = get(plain.url("/agent"));
    ASSERT_TRUE(waitFor("onGet", before) && waitFor("onGet", after));
    EXPECT_TRUE(argument("onGet", before, 4).starts_with("Mozilla/5.0 ("));
    EXPECT_EQ(argument("onGet", after, 4), "KorvoTest/1.0");
}

TEST_F(HttpClientTest, RedirectsKeepScriptHeadersOnTheirOrigin)
{
    call("g_http.addCustomHeader('X-Token', 'abc') return 0");
    const int same = get(plain.url("/redirect-same"));
    const int away = get(plain.url("/redirect-away"));
    ASSERT_TRUE(waitFor("onGet", same) && waitFor("onGet", away));
    // On the same origin the token survives the redirect. At the other server its field has to be
    // empty: the text then ends in two bars, the one before the token and the one before the empty
    // body.
    EXPECT_NE(argument("onGet", same, 4).find("|abc|"), std::string::npos);
    EXPECT_TRUE(argument("onGet", away, 4).ends_with("||"));
}

TEST_F(HttpClientTest, HttpsIsVerifiedAndNeverDowngraded)
{
    const int trusted = get(secure.url("/hello"));
    ASSERT_TRUE(waitFor("onGet", trusted));
    EXPECT_EQ(argument("onGet", trusted, 3), "");
    EXPECT_EQ(argument("onGet", trusted, 4), "secret hello");

    const int forged = get(stranger.url("/hello"));
    ASSERT_TRUE(waitFor("onGet", forged));
    // Which text a failed verification gives is left open, but there must be one, and "forged"
    // must not come through as a body.
    EXPECT_NE(argument("onGet", forged, 3), "");
    EXPECT_EQ(argument("onGet", forged, 4), "");

    // The target itself would answer, so the refusal comes from the change of scheme alone.
    EXPECT_EQ(getError(secure.url("/downgrade")), "redirect from https to http refused");
}

TEST_F(HttpClientTest, DownloadsReportProgressAndBecomeFiles)
{
    // The first part arrives, then the rest only once the progress event has been seen.
    const int id = call(fmt::format("return g_http.download('{}', '/big.bin', 5)", plain.url("/paced")));
    ASSERT_TRUE(waitFor("onDownloadProgress", id));
    EXPECT_EQ(argument("onDownloadProgress", id, 2), plain.url("/paced"));
    // Percent of the bytes so far (at most the first part's tenth) and a speed in bytes per second.
    EXPECT_LE(std::stoi(argument("onDownloadProgress", id, 3)), 10);
    EXPECT_GE(std::stoi(argument("onDownloadProgress", id, 4)), 0);
    // The gate stays open from here on, so the rest of the body needs no further step from the
    // test.
    pace.release();
    ASSERT_TRUE(waitFor("onDownload", id));
    EXPECT_EQ(argument("onDownload", id, 3), "");
    EXPECT_EQ(argument("onDownload", id, 4), "/big.bin");
    EXPECT_EQ(argument("onDownload", id, 5), zlibCrc(BigBody));

    EXPECT_TRUE(g_resources.fileExists("/downloads/big.bin"));
    EXPECT_EQ(g_resources.readFileContents("/downloads/big.bin"), BigBody);
    ASSERT_NE(g_http.findDownload("big.bin"), nullptr);
    // Lookup takes the key with or without its leading slash, as storing does.
    EXPECT_EQ(g_http.findDownload("/big.bin")->size, 300000);

    // The same key without the slash: the later success replaces the body.
    const int again = call(fmt::format("return g_http.download('{}', 'big.bin', 5)", plain.url("/hello")));
    ASSERT_TRUE(waitFor("onDownload", again));
    EXPECT_EQ(g_resources.readFileContents("/downloads/big.bin"), "hello world");
}

TEST_F(HttpClientTest, AFollowedRedirectsOwnBodyReportsNoProgress)
{
    // The redirect's body arrives whole; the answer's first part then waits for the test.
    HostilePeer redirect(PeerAnswer{fmt::format("HTTP/1.1 302 Found\r\nLocation: {}\r\nContent-Length: 20000\r\n\r\n", plain.url("/paced")),
                                    std::string(1000, 'x'), 20000});
    // Were the redirect's body counted, its 20000 of 20000 bytes would be reported as 100 percent,
    // well above the 10 allowed below.
    const int id = call(fmt::format("return g_http.download('http://127.0.0.1:{}/moved', '/moved.bin', 5)", redirect.port()));
    // Events are handed out by polling, so the loop polls while it waits for the redirect to be
    // followed, and its limit keeps a failure from hanging the test.
    for(int i = 0; i < 10000 && pacedStarts.load() == 0; ++i)
        pollOnce();
    ASSERT_TRUE(waitFor("onDownloadProgress", id));
    // A few more rounds give a late progress event the chance to arrive before the highest value
    // is taken.
    for(int i = 0; i < 20; ++i)
        pollOnce();
    // Only the answer's own share so far: its first part is a tenth of it.
    EXPECT_LE(evalLua<int>(fmt::format("local most = -1 for _, e in ipairs(events) do "
                                       "if e[1] == 'onDownloadProgress' and e[2] == {} then most = math.max(most, e[4]) end end "
                                       "return most", id)),
              10);
    pace.release();
    ASSERT_TRUE(waitFor("onDownload", id));
    EXPECT_EQ(argument("onDownload", id, 3), "");
    EXPECT_EQ(argument("onDownload", id, 5), zlibCrc(BigBody));
}

TEST_F(HttpClientTest, FailedDownloadsStayOutOfTheStore)
{
    const int id = call(fmt::format("return g_http.download('{}', '/gone.bin', 5)", plain.url("/missing")));
    ASSERT_TRUE(waitFor("onDownload", id));
    EXPECT_EQ(argument("onDownload", id, 3), "http_status::404 Not Found");
    // The checksum is that of the error page's body, although the body is not stored.
    EXPECT_EQ(argument("onDownload", id, 5), zlibCrc("nope"));
    EXPECT_FALSE(g_resources.fileExists("/downloads/gone.bin"));

    const int empty = call(fmt::format("return g_http.download('{}', '/empty.bin', 5)", plain.url("/empty")));
    ASSERT_TRUE(waitFor("onDownload", empty));
    EXPECT_EQ(argument("onDownload", empty, 5), "0");
}

TEST_F(HttpClientTest, CancelDuringATransferReportsCanceled)
{
    // Cancelling from the progress handler makes sure the transfer is under way: the event comes
    // after the first 1000 bytes, with the server then holding back the rest.
    ASSERT_TRUE(evalLua<bool>("g_http.onDownloadProgress = function(id) g_http.cancel(id) end return true"));
    const int id = call(fmt::format("return g_http.download('{}', '/stall.bin', 30)", plain.url("/stall")));
    // Queued behind the stalled one, it completes once the cancel has freed the worker.
    const int next = get(plain.url("/hello"));
    ASSERT_TRUE(waitFor("onDownload", id));
    EXPECT_EQ(argument("onDownload", id, 3), "canceled");
    EXPECT_FALSE(g_resources.fileExists("/downloads/stall.bin"));
    ASSERT_TRUE(waitFor("onGet", next));
    EXPECT_EQ(argument("onGet", next, 4), "hello world");
    // Cancelling an id that was never given out also returns true, so the result does not tell
    // whether anything was stopped.
    EXPECT_TRUE(evalLua<bool>("return g_http.cancel(123456)"));
}

} // namespace
