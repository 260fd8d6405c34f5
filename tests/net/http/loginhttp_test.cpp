#include <algorithm>
#include <atomic>
#include <climits>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "net/http/hostlookup.h"
#include "net/http/http.h"
#include "net/http/loginhttp.h"
#include "net/http/support/headerflood.h"
#include "net/http/support/hostilepeer.h"
#include "net/http/support/httpscripttest.h"
#include "net/http/support/silentnameserver.h"
#include "net/http/support/testservers.h"
#include "support/luaeval.h"
#include "support/process.h"
#include "support/residentmemory.h"
#include "support/tempdir.h"

namespace {

constexpr const char* Password = "hunter2-very-secret";

// A service that answers a gigabyte, one byte every half second: within any read timeout, never done.
PeerAnswer tricklingAnswer()
{
    return {"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 1073741824\r\n\r\n", "x", 1u << 30, "",
            std::chrono::milliseconds(500)};
}

std::string answerOf(const std::string& statusLine, const std::string& body)
{
    return fmt::format("{}\r\nContent-Type: application/json\r\nContent-Length: {}\r\n\r\n{}", statusLine, body.size(), body);
}

struct Answer
{
    int status;
    std::string body;
};

// A login service: canned answers by path, and what it was sent.
class LoginService
{
public:
    explicit LoginService(TestServer& server) : m_server(server)
    {
        server.routes().Post(R"(/.*)", [this](const localhttp::Request& req, localhttp::Response& res) {
            std::lock_guard lock(m_mutex);
            ++m_hits;
            m_lastBody = req.body;
            m_lastHeaders = req.get_header_value("User-Agent") + "|" + req.get_header_value("Content-Type");
            const auto answer = m_answers.find(req.path);
            res.status = answer == m_answers.end() ? 404 : answer->second.status;
            res.set_content(answer == m_answers.end() ? "" : answer->second.body, "application/json");
        });
    }
    void answer(const std::string& path, Answer answer) { m_answers[path] = std::move(answer); }
    int hits() const
    {
        std::lock_guard lock(m_mutex);
        return m_hits;
    }
    std::string lastBody() const
    {
        std::lock_guard lock(m_mutex);
        return m_lastBody;
    }
    std::string lastHeaders() const
    {
        std::lock_guard lock(m_mutex);
        return m_lastHeaders;
    }
    int port() const { return m_server.port(); }

private:
    TestServer& m_server;
    std::map<std::string, Answer> m_answers;
    mutable std::mutex m_mutex;
    int m_hits{0};
    std::string m_lastBody;
    std::string m_lastHeaders;
};

class LoginHttpTest : public HttpScriptTest
{
protected:
    void SetUp() override
    {
        HttpScriptTest::SetUp();
        secureService.answer("/ok", {200, R"({"session":{"key":"abc","n":1},"playdata":{"characters":[],"worlds":[]}})"});
        plainService.answer("/ok", {200, R"({"session":"s","playdata":{"characters":[{"name":"Ünïcode"}],"worlds":[1]}})"});
        secure.start();
        plain.start();
        stranger.start();
    }

    // Starts a login and waits for its event; returns "loginSuccess" or "loginFailed".
    std::string login(int port, const std::string& path, int id, bool httpOnly = false, const std::string& token = "",
                      const std::string& password = Password)
    {
        startLogin(port, path, id, httpOnly, token, password);
        return outcomeOf(id);
    }
    void startLogin(int port, const std::string& path, int id, bool httpOnly = false, const std::string& token = "",
                    const std::string& password = Password)
    {
        evalLua<bool>(fmt::format("LoginHttp.create():httpLogin('127.0.0.1', '{}', {}, 'me@example.org', '{}', {}, {}, '{}') "
                                  "collectgarbage() return true",
                                  path, port, password, id, httpOnly ? "true" : "false", token));
    }
    // Waits for the event of a login started; "nothing" when none came.
    std::string outcomeOf(int id)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while(std::chrono::steady_clock::now() < end) {
            if(count("loginSuccess", id) > 0)
                return "loginSuccess";
            if(count("loginFailed", id) > 0)
                return "loginFailed";
            pollOnce();
        }
        return "nothing";
    }

    TestTrust trust;
    TestServer secure{trust.trusted};
    TestServer plain;
    TestServer stranger{trust.untrusted};
    LoginService secureService{secure};
    LoginService plainService{plain};
    LoginService strangerService{stranger};
};

TEST_F(LoginHttpTest, AcceptedAnswerGivesCompactJsonTexts)
{
    ASSERT_EQ(login(secure.port(), "/ok", 7), "loginSuccess");
    EXPECT_EQ(argument("loginSuccess", 7, 2), R"({"key":"abc","n":1})");
    EXPECT_EQ(argument("loginSuccess", 7, 3), "[]");
    EXPECT_EQ(argument("loginSuccess", 7, 4), "[]");
    EXPECT_EQ(secureService.lastBody(),
              fmt::format(R"({{"email":"me@example.org","password":"{}","stayloggedin":true,"type":"login"}})", Password));
    EXPECT_EQ(secureService.lastHeaders(), "Mozilla/5.0|application/json");
}

TEST_F(LoginHttpTest, AnAddressWithAControlCharacterOrASpaceNeverConnects)
{
    int id = 40;
    for(const char* path : {"/ok\\r\\nX-Injected: 1", "/ok HTTP/1.0", "/ok\\0"}) {
        SCOPED_TRACE(path);
        ASSERT_EQ(login(plain.port(), path, ++id, true), "loginFailed");
        EXPECT_EQ(argument("loginFailed", id, 2), "Invalid login address: it holds a control character or a space");
    }
    EXPECT_EQ(plainService.hits(), 0);
}

TEST_F(LoginHttpTest, RefusedAnswersGiveTheirMessageAndCode)
{
    struct Case
    {
        std::string path;
        Answer answer;
        std::string message;
        int code;
    };
    const std::vector<Case> cases = {
        {"/token", {200, R"({"errorCode":6})"}, "Authenticator token required.", 6},
        {"/wrong", {200, R"({"errorCode":3,"errorMessage":"Wrong password.","session":{},"playdata":{"characters":[],"worlds":[]}})"}, "Wrong password.", 3},
        {"/playarray", {200, R"({"session":{},"playdata":[]})"}, "Missing characters or worlds.", 200},
        {"/noworlds", {200, R"({"session":{},"playdata":{"characters":[]}})"}, "Missing characters or worlds.", 200},
        {"/nosession", {200, R"({"playdata":{"characters":[],"worlds":[]}})"}, "Missing session or playdata.", 200},
        {"/toparray", {200, "[1,2]"}, "Missing session or playdata.", 200},
        {"/html", {200, "<html>session=abc</html>"}, "Invalid response received from server (expected JSON).", 200},
        {"/badcode", {200, R"({"errorCode":"x"})"}, "Invalid response received from server (expected JSON).", 200},
        {"/badmessage", {200, R"({"errorCode":2,"errorMessage":5})"}, "Invalid response received from server (expected JSON).", 2},
        // A valid answer, then a zero byte and more: the whole body is no JSON.
        {"/zerobyte", {200, R"({"session":{},"playdata":{"characters":[],"worlds":[]}})" + std::string(1, '\0') + "garbage"},
         "Invalid response received from server (expected JSON).", 200},
        // The service's own text, even an empty one.
        {"/emptymessage", {200, R"({"errorCode":3,"errorMessage":""})"}, "", 3},
        {"/e500", {500, R"({"errorCode":9})"}, "HTTP 500 - Internal Server Error", 9},
        {"/huge", {500, R"({"errorCode":1e30})"}, "HTTP 500 - Internal Server Error", INT_MAX},
        {"/deny", {401, "{}"}, "HTTP 401 - Unauthorized", 401},
        // Nested far deeper than any answer: writing it back out would exhaust the stack.
        {"/deep", {200, R"({"session":)" + std::string(100000, '[') + std::string(100000, ']') + R"(,"playdata":{"characters":[],"worlds":[]}})"},
         "Invalid response received from server (expected JSON).", 200},
    };
    int id = 100;
    for(const Case& c : cases)
        secureService.answer(c.path, c.answer);
    for(const Case& c : cases) {
        ++id;
        ASSERT_EQ(login(secure.port(), c.path, id), "loginFailed") << c.path;
        EXPECT_EQ(argument("loginFailed", id, 2), c.message) << c.path;
        EXPECT_EQ(argument("loginFailed", id, 3), std::to_string(c.code)) << c.path;
    }
    // Refused logins are never retried, over HTTPS or in clear.
    EXPECT_EQ(secureService.hits(), static_cast<int>(cases.size()));
    EXPECT_EQ(plainService.hits(), 0);
}

TEST_F(LoginHttpTest, TokenTravelsUnderBothKeysOverHttpsOnly)
{
    ASSERT_EQ(login(secure.port(), "/ok", 1, false, "123456"), "loginSuccess");
    EXPECT_EQ(secureService.lastBody(),
              fmt::format(R"({{"authenticatorToken":"123456","email":"me@example.org","password":"{}","stayloggedin":true,"token":"123456","type":"login"}})",
                          Password));

    ASSERT_EQ(login(plain.port(), "/ok", 2, true, "123456"), "loginSuccess");
    EXPECT_EQ(plainService.lastBody(),
              fmt::format(R"({{"email":"me@example.org","password":"{}","stayloggedin":true,"token":"123456","type":"login"}})", Password));
    EXPECT_EQ(argument("loginSuccess", 2, 2), R"("s")");
    EXPECT_EQ(argument("loginSuccess", 2, 3), "[1]");
    EXPECT_EQ(argument("loginSuccess", 2, 4), R"([{"name":"Ünïcode"}])");
    EXPECT_EQ(secureService.hits(), 1);
    EXPECT_EQ(plainService.hits(), 1);
}

TEST_F(LoginHttpTest, FailedHttpsNeverFallsBackToPlainHttp)
{
    struct Case
    {
        int port;
        bool httpOnly;
        std::string message;
    };
    const Case cases[] = {
        // A server that speaks no TLS, a certificate nobody vouches for, nothing listening.
        {plain.port(), false, "Failed to connect to server (HTTPS). Check the address and port."},
        {stranger.port(), false, "Failed to connect to server (HTTPS). Check the address and port."},
        {1, false, "Failed to connect to server (HTTPS). Check the address and port."},
        {1, true, "Failed to connect to server (HTTP). Check the address and port."},
    };
    int id = 200;
    for(const Case& c : cases) {
        ++id;
        ASSERT_EQ(login(c.port, "/ok", id, c.httpOnly), "loginFailed") << c.port;
        EXPECT_EQ(argument("loginFailed", id, 2), c.message) << c.port;
        EXPECT_EQ(argument("loginFailed", id, 3), "-1") << c.port;
    }
    EXPECT_EQ(plainService.hits(), 0);
    EXPECT_EQ(strangerService.hits(), 0);
    EXPECT_GE(log.count("HTTPS error: "), 3);
}

// The warning of a login that got no answer names the address asked and why, after the client's
// name for the failure.
TEST_F(LoginHttpTest, AnUnansweredLoginLogsTheAddressAskedAndWhy)
{
    struct Case
    {
        bool httpOnly;
        std::string warning;
    };
    const Case cases[] = {
        {true, "HTTP error: Connection asking http://127.0.0.1:1/ok (no connection: nothing listens on the port"},
        {false, "HTTPS error: Connection asking https://127.0.0.1:1/ok (no connection: nothing listens on the port"},
    };
    int id = 400;
    for(const Case& c : cases) {
        log.mark();
        ASSERT_EQ(login(1, "/ok", ++id, c.httpOnly), "loginFailed");
        EXPECT_EQ(log.count(c.warning), 1) << c.warning;
    }
}

TEST_F(LoginHttpTest, ASilentServiceTimesOutWithoutARetry)
{
    std::mutex mutex;
    std::condition_variable released;
    bool done = false;
    int hits = 0;
    TestServer silent{trust.trusted};
    silent.routes().Post("/silent", [&](const localhttp::Request&, localhttp::Response& res) {
        std::unique_lock lock(mutex);
        ++hits;
        released.wait_for(lock, std::chrono::seconds(10), [&] { return done; });
        res.set_content("{}", "application/json");
    });
    silent.start();
    LoginHttp::setTimeouts({10, 1, 10});
    const std::string outcome = login(silent.port(), "/silent", 9);
    LoginHttp::setTimeouts({});
    {
        std::lock_guard lock(mutex);
        done = true;
        released.notify_all();
    }
    ASSERT_EQ(outcome, "loginFailed");
    EXPECT_EQ(argument("loginFailed", 9, 2), "Failed to connect to server (HTTPS). Check the address and port.");
    EXPECT_EQ(argument("loginFailed", 9, 3), "-1");
    EXPECT_EQ(log.count("HTTPS error: Read"), 1);
    std::lock_guard lock(mutex);
    EXPECT_EQ(hits, 1);
}

TEST_F(LoginHttpTest, CredentialsThatAreNotUtf8FailTheLogin)
{
    ASSERT_EQ(login(secure.port(), "/ok", 5, false, "", "bad\\255password"), "loginFailed");
    EXPECT_NE(argument("loginFailed", 5, 2).find("UTF-8"), std::string::npos);
    EXPECT_EQ(argument("loginFailed", 5, 3), "-1");
    EXPECT_EQ(secureService.hits(), 0);
}

TEST_F(LoginHttpTest, PasswordNeverReachesTheLog)
{
    secureService.answer("/deny", {401, "{}"});
    ASSERT_EQ(login(secure.port(), "/deny", 1), "loginFailed");
    ASSERT_EQ(login(plain.port(), "/ok", 2, false), "loginFailed");
    ASSERT_EQ(login(plain.port(), "/ok", 3, true), "loginSuccess");
    EXPECT_GE(log.messages().size(), 2u);
    EXPECT_EQ(log.count(Password), 0);
    EXPECT_EQ(log.count("abc"), 0);
}

TEST_F(LoginHttpTest, HeaderLinesPastTheBoundEndTheLoginWithBoundedMemory)
{
    constexpr std::size_t Flood = 64u * 1024 * 1024;
    struct Case
    {
        bool secure;
        std::size_t floodBytes;
        std::string message;
        std::string code;
        std::string logged;
    };
    const Case cases[] = {
        {false, Flood, "Invalid response received from server (header limit exceeded).", "-1", "HTTP error: header limit exceeded"},
        {true, Flood, "Invalid response received from server (header limit exceeded).", "-1", "HTTPS error: header limit exceeded"},
        // Headers below the bound are read, and the body after them.
        {false, 48u * 1024, "Missing session or playdata.", "200", ""},
        {true, 48u * 1024, "Missing session or playdata.", "200", ""},
    };
    int id = 300;
    for(const Case& c : cases) {
        ++id;
        auto flood = c.secure ? std::make_unique<HeaderFloodServer>("HTTP/1.1 200 OK", c.floodBytes, trust.trusted)
                              : std::make_unique<HeaderFloodServer>("HTTP/1.1 200 OK", c.floodBytes);
        const std::size_t before = residentmemory::currentBytes();
        residentmemory::resetPeak();
        ASSERT_EQ(login(flood->port(), "/flood", id, !c.secure), "loginFailed") << id;
        const std::size_t grown = residentmemory::peakBytes() - std::min(before, residentmemory::peakBytes());
        EXPECT_EQ(argument("loginFailed", id, 2), c.message) << id;
        EXPECT_EQ(argument("loginFailed", id, 3), c.code) << id;
        if(!c.logged.empty()) {
            EXPECT_EQ(log.count(c.logged), 1) << id;
        }
        // The flood is a thousand times the bound; what it may leave is a wide margin above it.
        if(residentmemory::ShowsHeldMemory) {
            EXPECT_LT(grown, 32u * 1024 * 1024) << id;
        }
        EXPECT_LT(flood->lastFloodSent(), c.floodBytes / 2 + 64 * 1024) << id;
    }
}

// Answers written byte for byte by a peer: refusals, chunked bodies with trailers, and framing
// sent without end. Each ends in its event, and what the client holds meanwhile stays bounded.
TEST_F(LoginHttpTest, RawAnswersEndInTheirEventWithBoundedMemory)
{
    constexpr std::size_t Flood = 64u * 1024 * 1024;
    const std::string chunked = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n";
    // 15 bytes: one chunk of size "f".
    const std::string refusal = R"({"errorCode":3})";
    const std::string tooLarge = "Invalid response received from server (answer too large).";
    const std::string endless(16 * 1024, 'f');
    struct Case
    {
        std::string name;
        PeerAnswer answer;
        bool secure;
        std::string message;
        int code;
    };
    const std::vector<Case> cases = {
        {"refused with its own message",
         {answerOf("HTTP/1.1 401 Unauthorized", R"({"errorCode":3,"errorMessage":"Account name or password is not correct."})")},
         false, "Account name or password is not correct.", 3},
        {"refused without a reason phrase", {answerOf("HTTP/1.1 503", "")}, false, "HTTP 503 - Unknown status", 503},
        {"refused with an empty message", {answerOf("HTTP/1.1 500 Internal Server Error", R"({"errorMessage":""})")}, false,
         "HTTP 500 - Internal Server Error", 500},
        {"refused with a message that is no text", {answerOf("HTTP/1.1 403 Forbidden", R"({"errorCode":7,"errorMessage":5})")}, false,
         "HTTP 403 - Forbidden", 7},
        {"refused, nested without end", {answerOf("HTTP/1.1 500 Internal Server Error", std::string(LoginHttp::MaxAnswerSize, '['))},
         false, "HTTP 500 - Internal Server Error", 500},
        {"chunked with a trailer field", {chunked + "f\r\n" + refusal + "\r\n0\r\nX-Trailer: 1\r\n\r\n"}, false,
         "Authenticator token required.", 3},
        {"chunked with a trailer field, TLS", {chunked + "f\r\n" + refusal + "\r\n0\r\nX-Trailer: 1\r\n\r\n"}, true,
         "Authenticator token required.", 3},
        {"chunked with extensions and two trailer fields",
         {chunked + "7;a=1\r\n" + refusal.substr(0, 7) + "\r\n8\r\n" + refusal.substr(7) + "\r\n0;last=\"yes\"\r\nA: 1\r\nB: 2\r\n\r\n"},
         false, "Authenticator token required.", 3},
        {"an endless chunk-size line", {chunked, endless, Flood}, false, tooLarge, -1},
        {"an endless chunk-size line, TLS", {chunked, endless, Flood}, true, tooLarge, -1},
        {"an endless chunk extension", {chunked + "1;", endless, Flood}, false, tooLarge, -1},
        {"an endless chunk extension, TLS", {chunked + "1;", endless, Flood}, true, tooLarge, -1},
        {"an endless trailer line", {chunked + "f\r\n" + refusal + "\r\n0\r\nX-Trailer: ", endless, Flood}, false, tooLarge, -1},
        {"an endless trailer line, TLS", {chunked + "f\r\n" + refusal + "\r\n0\r\nX-Trailer: ", endless, Flood}, true, tooLarge, -1},
        {"a trailer field longer than the parser keeps one",
         {chunked + "f\r\n" + refusal + "\r\n0\r\nX-Trailer: " + std::string(70000, 'a') + "\r\n\r\n"}, false, tooLarge, -1},
        // Each chunk's framing is short, but together they pass the bound long before the body does.
        {"endless one-byte chunks with extensions", {chunked, "1;" + std::string(1000, 'a') + "\r\nx\r\n", Flood}, false, tooLarge, -1},
        {"endless one-byte chunks with extensions, TLS", {chunked, "1;" + std::string(1000, 'a') + "\r\nx\r\n", Flood}, true, tooLarge, -1},
    };
    int id = 500;
    for(const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++id;
        auto peer = c.secure ? std::make_unique<HostilePeer>(c.answer, trust.trusted) : std::make_unique<HostilePeer>(c.answer);
        const std::size_t before = residentmemory::currentBytes();
        residentmemory::resetPeak();
        ASSERT_EQ(login(peer->port(), "/login", id, !c.secure), "loginFailed");
        const std::size_t grown = residentmemory::peakBytes() - std::min(before, residentmemory::peakBytes());
        EXPECT_EQ(argument("loginFailed", id, 2), c.message);
        EXPECT_EQ(argument("loginFailed", id, 3), std::to_string(c.code));
        // A flood is ten times the bound; what the answer may leave is a wide margin above it.
        if(residentmemory::ShowsHeldMemory) {
            EXPECT_LT(grown, 32u * 1024 * 1024);
        }
        EXPECT_LT(peer->lastFloodSent(), Flood / 2);
    }
}

// Answers that break the framing rules, each sent whole before the peer hangs up: every one ends
// in its event (the no-answer text when its length or framing cannot be read), none holds the
// login until a timeout.
TEST_F(LoginHttpTest, MalformedFramingEndsTheLoginCleanly)
{
    const std::string refusal = R"({"errorCode":3})";
    const std::string chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    const std::string noAnswer = "Failed to connect to server (HTTP). Check the address and port.";
    const std::string refused = "Authenticator token required.";
    const std::string nul(1, '\0');
    struct Case
    {
        std::string name;
        std::string answer;
        std::string message;
        int code;
    };
    const std::vector<Case> cases = {
        {"a chunk size that is no hex number", chunked + "zz\r\n" + refusal + "\r\n0\r\n\r\n", noAnswer, -1},
        {"a chunk size past 64 bits", chunked + "1" + std::string(16, '0') + "\r\n" + refusal + "\r\n0\r\n\r\n", noAnswer, -1},
        {"a chunk of 2^64 - 1 bytes cut short", chunked + std::string(16, 'f') + "\r\n" + refusal, noAnswer, -1},
        {"a zero byte in the chunk size", chunked + "f" + nul + "\r\n" + refusal + "\r\n0\r\n\r\n", noAnswer, -1},
        {"a chunk without its line end", chunked + "f\r\n" + refusal + "XX0\r\n\r\n", noAnswer, -1},
        {"a negative length", "HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n" + refusal, noAnswer, -1},
        {"a length past 64 bits", "HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999999\r\n\r\n" + refusal, noAnswer, -1},
        {"a length of 2^64 - 1 cut short", "HTTP/1.1 200 OK\r\nContent-Length: 18446744073709551615\r\n\r\n" + refusal, noAnswer, -1},
        {"two lengths that differ", "HTTP/1.1 200 OK\r\nContent-Length: 15\r\nContent-Length: 16\r\n\r\n" + refusal, noAnswer, -1},
        {"a length and chunks", "HTTP/1.1 200 OK\r\nContent-Length: 15\r\nTransfer-Encoding: chunked\r\n\r\nf\r\n" + refusal + "\r\n0\r\n\r\n",
         noAnswer, -1},
        {"a zero byte in a header", "HTTP/1.1 200 OK\r\nX-A: a" + nul + "b\r\nContent-Length: 15\r\n\r\n" + refusal, noAnswer, -1},
        {"a zero byte in the status line", "HTTP/1.1 2" + nul + "0 OK\r\nContent-Length: 15\r\n\r\n" + refusal, noAnswer, -1},
        {"no status line at all", refusal, noAnswer, -1},
        {"nothing at all", "", noAnswer, -1},
        {"a header without its end", "HTTP/1.1 200 OK\r\nContent-Length: 15\r\n", noAnswer, -1},
        // Read to the peer's close: the body is all there is.
        {"neither length nor chunks", "HTTP/1.1 200 OK\r\n\r\n" + refusal, refused, 3},
        {"neither length nor chunks, HTTP/1.0", "HTTP/1.0 200 OK\r\n\r\n" + refusal, refused, 3},
        {"a folded header line", "HTTP/1.1 200 OK\r\nX-A: 1\r\n 2\r\nContent-Length: 15\r\n\r\n" + refusal, refused, 3},
    };
    int id = 800;
    for(const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++id;
        HostilePeer peer(PeerAnswer{c.answer});
        log.mark();
        LoginHttp::setTimeouts({10, 20, 10});
        ASSERT_EQ(login(peer.port(), "/login", id, true), "loginFailed");
        LoginHttp::setTimeouts({});
        EXPECT_EQ(argument("loginFailed", id, 2), c.message);
        EXPECT_EQ(argument("loginFailed", id, 3), std::to_string(c.code));
        // The answer ended the login, not a timeout.
        EXPECT_EQ(log.count("timeout"), 0);
    }
}

// Interim answers before the final one, asked for or not, are read and dropped: the login takes the
// answer after them. Their number and their headers together are bounded, so that a peer sending
// them without end fails the login at once with bounded memory. 101 is a final answer.
TEST_F(LoginHttpTest, InterimAnswersAreDroppedWithinTheirBounds)
{
    constexpr std::size_t Flood = 64u * 1024 * 1024;
    const std::string accepted = answerOf("HTTP/1.1 200 OK", R"({"session":"s1","playdata":{"characters":[],"worlds":[]}})");
    const std::string proceed = "HTTP/1.1 100 Continue\r\n\r\n";
    const std::string hints = "HTTP/1.1 103 Early Hints\r\nLink: </style.css>; rel=preload; as=style\r\nLink: </app.js>; rel=preload\r\n\r\n";
    // Each below the header bound, three of them past it.
    const std::string largeHints = "HTTP/1.1 103 Early Hints\r\nLink: <" + std::string(30 * 1024, 'a') + ">\r\n\r\n";
    const auto repeated = [](const std::string& text, int times) {
        std::string all;
        for(int i = 0; i < times; ++i)
            all += text;
        return all;
    };
    const std::string tooMany = "Invalid response received from server (too many interim answers).";
    const std::string headerLimit = "Invalid response received from server (header limit exceeded).";
    struct Case
    {
        std::string name;
        PeerAnswer answer;
        bool secure;
        std::string outcome;
        std::string message; // of a refusal
        int code;
    };
    const std::vector<Case> cases = {
        {"100 then the login", {proceed + accepted}, false, "loginSuccess", "", 0},
        {"100 then the login, TLS", {proceed + accepted}, true, "loginSuccess", "", 0},
        {"103 with headers then the login", {hints + accepted}, false, "loginSuccess", "", 0},
        {"eight interim answers then the login", {repeated(proceed, 7) + hints + accepted}, false, "loginSuccess", "", 0},
        {"two large interim answers then the login", {repeated(largeHints, 2) + accepted}, false, "loginSuccess", "", 0},
        {"nine interim answers then the login", {repeated(proceed, 9) + accepted}, false, "loginFailed", tooMany, -1},
        {"an interim answer without a reason, then a refusal", {"HTTP/1.1 100\r\n\r\n" + answerOf("HTTP/1.1 401 Unauthorized", "")},
         false, "loginFailed", "HTTP 401 - Unauthorized", 401},
        {"an interim answer, then a refusal without a reason", {proceed + answerOf("HTTP/1.1 503", "")}, false, "loginFailed",
         "HTTP 503 - Unknown status", 503},
        {"101 is final", {"HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\n\r\n" + accepted}, false, "loginFailed",
         "HTTP 101 - Switching Protocols", 101},
        {"an interim answer, then the close", {proceed}, false, "loginFailed",
         "Failed to connect to server (HTTP). Check the address and port.", -1},
        {"interim answers without end", {"", proceed, Flood}, false, "loginFailed", tooMany, -1},
        {"interim answers without end, TLS", {"", proceed, Flood}, true, "loginFailed", tooMany, -1},
        {"large interim answers without end", {"", largeHints, Flood}, false, "loginFailed", headerLimit, -1},
        {"large interim answers without end, TLS", {"", largeHints, Flood}, true, "loginFailed", headerLimit, -1},
    };
    int id = 900;
    for(const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++id;
        auto peer = c.secure ? std::make_unique<HostilePeer>(c.answer, trust.trusted) : std::make_unique<HostilePeer>(c.answer);
        log.mark();
        const std::size_t before = residentmemory::currentBytes();
        residentmemory::resetPeak();
        ASSERT_EQ(login(peer->port(), "/login", id, !c.secure), c.outcome);
        const std::size_t grown = residentmemory::peakBytes() - std::min(before, residentmemory::peakBytes());
        if(c.outcome == "loginSuccess") {
            EXPECT_EQ(argument("loginSuccess", id, 2), R"("s1")");
        } else {
            EXPECT_EQ(argument("loginFailed", id, 2), c.message);
            EXPECT_EQ(argument("loginFailed", id, 3), std::to_string(c.code));
        }
        if(c.message == tooMany) {
            EXPECT_EQ(log.count(fmt::format("{} error: more than 8 interim answers from", c.secure ? "HTTPS" : "HTTP")), 1);
        }
        // The answer ended the login, not a timeout; a flood is a thousand times the header bound.
        EXPECT_EQ(log.count("timeout"), 0);
        if(residentmemory::ShowsHeldMemory) {
            EXPECT_LT(grown, 32u * 1024 * 1024);
        }
        EXPECT_LT(peer->lastFloodSent(), Flood / 2);
    }
}

// A service that trickles its answer within the read timeout ends the login at its deadline, the
// connect, read and write timeouts together; another login meanwhile gets its own outcome.
TEST_F(LoginHttpTest, ATricklingAnswerEndsAtTheDeadlineAndHoldsNoOtherLogin)
{
    HostilePeer trickle(tricklingAnswer());
    LoginHttp::setTimeouts({1, 2, 1});
    startLogin(trickle.port(), "/login", 1, true);
    const std::string other = login(plain.port(), "/ok", 2, true);
    const std::string stalled = outcomeOf(1);
    LoginHttp::setTimeouts({});
    EXPECT_EQ(other, "loginSuccess");
    ASSERT_EQ(stalled, "loginFailed");
    EXPECT_EQ(argument("loginFailed", 1, 2), "The login server did not answer within 4 seconds.");
    EXPECT_EQ(argument("loginFailed", 1, 3), "-1");
    EXPECT_EQ(log.count("HTTP error: no whole answer from http://127.0.0.1:"), 1);
    EXPECT_GT(trickle.lastFloodSent(), 0u);
}

// Logins held by services that trickle their answers hold no other: a fifth, to a service that
// answers at once, ends while the four are still in flight (with the default bounds they may take
// most of a minute; the wait for the fifth gives up well before).
TEST_F(LoginHttpTest, LoginsHeldByTricklingServicesHoldNoOther)
{
    std::vector<std::unique_ptr<HostilePeer>> trickles;
    for(int i = 0; i < 4; ++i) {
        trickles.push_back(std::make_unique<HostilePeer>(tricklingAnswer()));
        startLogin(trickles.back()->port(), "/login", 600 + i, true);
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    const auto allTrickling = [&] {
        return std::all_of(trickles.begin(), trickles.end(), [](const auto& peer) { return peer->lastFloodSent() > 0; });
    };
    while(!allTrickling() && std::chrono::steady_clock::now() < end)
        pollOnce();
    ASSERT_TRUE(allTrickling());

    EXPECT_EQ(login(secure.port(), "/ok", 610), "loginSuccess");
    for(int i = 0; i < 4; ++i) {
        EXPECT_EQ(count("loginSuccess", 600 + i) + count("loginFailed", 600 + i), 0) << i;
    }
}

// A host name is looked up (here in the system's hosts file) and is the name the certificate
// must carry; the certificate of the tests names localhost.
TEST_F(LoginHttpTest, AHostNameIsLookedUpAndCheckedAgainstTheCertificate)
{
    struct Case
    {
        int port;
        bool httpOnly;
        std::string outcome;
    };
    const Case cases[] = {{secure.port(), false, "loginSuccess"}, {plain.port(), true, "loginSuccess"}, {stranger.port(), false, "loginFailed"}};
    int id = 720;
    for(const Case& c : cases) {
        ++id;
        evalLua<bool>(fmt::format("LoginHttp.create():httpLogin('localhost', '/ok', {}, 'me@example.org', 'x', {}, {}, '') return true",
                                  c.port, id, c.httpOnly ? "true" : "false"));
        EXPECT_EQ(outcomeOf(id), c.outcome) << c.port;
    }
    EXPECT_EQ(secureService.hits(), 1);
    EXPECT_EQ(plainService.hits(), 1);
    EXPECT_EQ(strangerService.hits(), 0);
}

// The system's lookup of a host name cannot be interrupted: one that hangs holds neither its
// login past the connect timeout nor the client's end (the program's exit), which both stop
// waiting for it. The lookups here would hang for two minutes.
TEST_F(LoginHttpTest, AHangingHostNameLookupHoldsNeitherItsLoginNorTheExit)
{
    SilentNameServer names;
    HostLookup::setNameServer({names.port(), 120});
    const auto startLoginByName = [&](int id) {
        evalLua<bool>(fmt::format("LoginHttp.create():httpLogin('login.hang.test', '/ok', {}, 'me@example.org', 'x', {}, false, '') "
                                  "return true",
                                  secure.port(), id));
    };
    LoginHttp::setTimeouts({1, 1, 1});
    startLoginByName(700);
    const std::string timedOut = outcomeOf(700);
    LoginHttp::setTimeouts({});
    EXPECT_GT(names.queries(), 0);
    EXPECT_EQ(timedOut, "loginFailed");
    EXPECT_EQ(argument("loginFailed", 700, 2), "Failed to connect to server (HTTPS). Check the address and port.");
    EXPECT_EQ(argument("loginFailed", 700, 3), "-1");
    EXPECT_EQ(log.count("HTTPS error: Connection asking https://login.hang.test:"), 1);
    EXPECT_EQ(log.count("the host name was not looked up in time"), 1);

    const int queriesBefore = names.queries();
    startLoginByName(701);
    const auto took = terminateWhileLookingUp(names, queriesBefore);
    ASSERT_TRUE(took);
    EXPECT_LT(*took, std::chrono::seconds(30));
    for(int i = 0; i < 5; ++i)
        pollOnce();
    EXPECT_EQ(count("loginSuccess", 701) + count("loginFailed", 701), 0);
}

// Each lookup that hangs keeps a thread: past a bound of them, a login by name fails at once
// rather than add one more.
TEST_F(LoginHttpTest, HangingLookupsAreBounded)
{
    auto names = std::make_unique<SilentNameServer>();
    HostLookup::setNameServer({names->port(), 120});
    const int last = 760 + HostLookup::MaxPending + 1;
    for(int id = 761; id <= last; ++id)
        evalLua<bool>(fmt::format("LoginHttp.create():httpLogin('login.hang.test', '/ok', {}, 'me@example.org', 'x', {}, false, '') "
                                  "return true",
                                  secure.port(), id));
    const std::string refused = outcomeOf(last);
    const int pendingWhenRefused = count("loginFailed", 761);
    // The name server's end refuses the lookups it was asked, and the logins waiting for them end.
    const auto asked = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while(names->queries() < HostLookup::MaxPending && std::chrono::steady_clock::now() < asked)
        pollOnce();
    names.reset();
    HostLookup::setNameServer({});
    for(int id = 761; id < last; ++id) {
        EXPECT_EQ(outcomeOf(id), "loginFailed") << id;
    }
    EXPECT_EQ(refused, "loginFailed");
    EXPECT_EQ(pendingWhenRefused, 0);
    EXPECT_EQ(argument("loginFailed", last, 2), "Failed to connect to server (HTTPS). Check the address and port.");
    EXPECT_EQ(log.count("too many host name lookups are still running"), 1);
    // With the lookups ended, a name is looked up again.
    evalLua<bool>(fmt::format("LoginHttp.create():httpLogin('localhost', '/ok', {}, 'me@example.org', 'x', 790, false, '') return true",
                              secure.port()));
    EXPECT_EQ(outcomeOf(790), "loginSuccess");
}

// The program's exit closes a login in flight: with the default timeouts the trickle would hold
// it for most of a minute.
TEST(LoginExitTest, ExitDuringATricklingLoginEndsTheProgram)
{
    HostilePeer trickle(tricklingAnswer());
    TempDir dir;
    dir.write("init.lua", fmt::format(R"(
EnterGame = {{loginSuccess = function() g_logger.info('login ended') end, loginFailed = function() g_logger.info('login ended') end}}
g_app.onRun = function()
  LoginHttp.create():httpLogin('127.0.0.1', '/login', {}, 'me@example.org', 'secret', 1, true, '')
  g_dispatcher.scheduleEvent(function() g_logger.info('exit asked') g_app.exit() end, 1500)
end
)", trickle.port()));
    ProcessOptions options;
    options.workingDirectory = dir.path();
    options.timeoutSeconds = 30;
    const ProcessResult result = runProcess(KORVO_PROGRAM, {}, options);
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_NE(result.out.find("exit asked"), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("login ended"), std::string::npos) << result.out;
    EXPECT_GT(trickle.lastFloodSent(), 0u);
}

} // namespace
