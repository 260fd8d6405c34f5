#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "net/http/support/echoserver.h"
#include "net/http/support/headerflood.h"
#include "net/http/support/hostilepeer.h"
#include "net/http/support/silentnameserver.h"
#include "net/http/support/testservers.h"
#include "net/http/hostlookup.h"
#include "net/http/websocketsession.h"
#include "support/loopbackpeer.h"
#include "support/residentmemory.h"

namespace {

using namespace std::chrono_literals;

// What a session reported, in order, as "open", "message:<text>", "error:<reason>" or "close".
class EventLog
{
public:
    WebSocketSession::Callbacks callbacks()
    {
        return {[this] { add("open"); }, [this](std::string text) { add("message:" + text); },
                [this](std::string reason) { add("error:" + reason); }, [this] { add("close"); }};
    }
    // The next event, or "none" when nothing came within the limit.
    std::string next(std::chrono::milliseconds limit = 10s)
    {
        std::unique_lock lock(m_mutex);
        if(!m_changed.wait_for(lock, limit, [&] { return !m_events.empty(); }))
            return "none";
        std::string event = std::move(m_events.front());
        m_events.pop_front();
        return event;
    }

private:
    void add(std::string event)
    {
        {
            std::lock_guard lock(m_mutex);
            m_events.push_back(std::move(event));
        }
        m_changed.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::string> m_events;
};

std::unique_ptr<WebSocketSession> open(const std::string& url, EventLog& log, std::map<std::string, std::string> headers = {},
                                       std::chrono::milliseconds timeout = 2s)
{
    auto session = std::make_unique<WebSocketSession>(url, timeout, std::move(headers), log.callbacks());
    session->start();
    return session;
}

TEST(WebSocketSession, EchoesAndClosesNormally)
{
    EchoServer server;
    EventLog log;
    const auto session = open(server.url(), log, {{"User-Agent", "Korvo test"}});
    session->send("sent before the open"); // queued until the session is open
    EXPECT_EQ(log.next(), "open");
    EXPECT_EQ(log.next(), "message:sent before the open");
    session->send("hello");
    EXPECT_EQ(log.next(), "message:hello");
    EXPECT_EQ(server.lastUserAgent(), "Korvo test");
    session->stop();
    EXPECT_EQ(log.next(), "close");
    session->send("after the end");
    EXPECT_EQ(log.next(200ms), "none");
}

TEST(WebSocketSession, APeerCloseWithAnyCodeIsANormalClose)
{
    EchoServer server;
    EventLog log;
    const auto session = open(server.url(), log);
    EXPECT_EQ(log.next(), "open");
    session->send("close");
    EXPECT_EQ(log.next(), "close");
}

// A connection that ends without a close frame leaves the stream's idle timer armed; the session
// is still released at once, and the processing thread that releases it is not held.
TEST(WebSocketSession, APeerGoneWithoutACloseFrameIsReleasedAtOnce)
{
    EchoServer server;
    EventLog log;
    auto session = open(server.url(), log);
    ASSERT_EQ(log.next(), "open");
    session->send("drop");
    const std::string event = log.next();
    EXPECT_TRUE(event.starts_with("error:")) << event;
    const auto start = std::chrono::steady_clock::now();
    session.reset();
    // Held, it took until the first ping was due.
    EXPECT_LT(std::chrono::steady_clock::now() - start, WebSocketSession::PingInterval / 2);
}

TEST(WebSocketSession, ARefusedConnectionIsOneErrorAndNoRetry)
{
    uint16_t port;
    {
        EchoServer gone;
        port = uint16_t(std::stoi(gone.url().substr(gone.url().rfind(':') + 1)));
    }
    EventLog log;
    const auto session = open("ws://127.0.0.1:" + std::to_string(port) + "/", log);
    const std::string event = log.next();
    EXPECT_TRUE(event.starts_with("error:")) << event;
    EXPECT_EQ(log.next(300ms), "none");
}

TEST(WebSocketSession, BadUrlsAndOversizedMessagesEndInAnError)
{
    EventLog log;
    const auto bad = open("http://127.0.0.1/", log);
    EXPECT_EQ(log.next(), "error:invalid WebSocket URL");

    EchoServer server;
    const auto session = open(server.url(), log);
    EXPECT_EQ(log.next(), "open");
    session->send("big");
    const std::string event = log.next();
    EXPECT_TRUE(event.starts_with("error:")) << event;
}

TEST(WebSocketSession, AStopWhileConnectingEndsWithoutAnOpen)
{
    EchoServer server;
    EventLog log;
    WebSocketSession session(server.url(), 2s, {}, log.callbacks());
    session.stop(); // queued before the start: it runs first
    session.start();
    EXPECT_EQ(log.next(), "close");
    EXPECT_EQ(log.next(200ms), "none");
}

TEST(WebSocketSession, SecureSessionsVerifyTheServer)
{
    TestTrust trust;
    EventLog log;
    {
        EchoServer trusted(trust.trusted);
        const auto session = open(trusted.url(), log);
        EXPECT_EQ(log.next(), "open");
        session->send("over tls");
        EXPECT_EQ(log.next(), "message:over tls");
        session->stop();
        EXPECT_EQ(log.next(), "close");
    }
    EchoServer stranger(trust.untrusted);
    const auto refused = open(stranger.url(), log);
    const std::string event = log.next();
    EXPECT_TRUE(event.starts_with("error:")) << event;
    EXPECT_EQ(stranger.sessions(), 0);
}

TEST(WebSocketSession, HandshakeHeadersPastTheBoundEndInAnErrorWithBoundedMemory)
{
    constexpr std::size_t Flood = 64u * 1024 * 1024;
    TestTrust trust;
    struct Case
    {
        bool secure;
        std::size_t floodBytes;
        std::string event;
    };
    const Case cases[] = {
        {false, Flood, "error:header limit exceeded"},
        {true, Flood, "error:header limit exceeded"},
        // Below the bound the answer is read to its end, and refused for what it lacks.
        {false, 2048, "error:The WebSocket handshake Connection field is missing"},
    };
    for(const Case& c : cases) {
        auto flood = c.secure ? std::make_unique<HeaderFloodServer>("HTTP/1.1 101 Switching Protocols", c.floodBytes, trust.trusted)
                              : std::make_unique<HeaderFloodServer>("HTTP/1.1 101 Switching Protocols", c.floodBytes);
        const std::size_t before = residentmemory::currentBytes();
        residentmemory::resetPeak();
        EventLog log;
        const auto session = open(fmt::format("{}://127.0.0.1:{}/", c.secure ? "wss" : "ws", flood->port()), log);
        EXPECT_EQ(log.next(), c.event) << c.secure << " " << c.floodBytes;
        const std::size_t grown = residentmemory::peakBytes() - std::min(before, residentmemory::peakBytes());
        if(residentmemory::ShowsHeldMemory) {
            EXPECT_LT(grown, 32u * 1024 * 1024) << c.secure;
        }
    }
}

// Interim answers before the 101 are dropped, as HTTP has a client do, within their bounds: their
// number, and their headers counted with the 101's.
TEST(WebSocketSession, InterimAnswersBeforeTheUpgradeAreDroppedWithinTheirBounds)
{
    TestTrust trust;
    EchoServer plain;
    EchoServer secure(trust.trusted);
    struct Case
    {
        std::string url;
        std::string event;
    };
    const Case cases[] = {
        {plain.url("/interim/1"), "open"},
        {secure.url("/interim/2"), "open"},
        {plain.url("/interim/8"), "open"},
        {plain.url("/interim/9"), "error:more than 8 interim answers"},
    };
    for(const Case& c : cases) {
        EventLog log;
        const auto session = open(c.url, log);
        ASSERT_EQ(log.next(), c.event) << c.url;
        if(c.event != "open")
            continue;
        session->send("after interim answers");
        EXPECT_EQ(log.next(), "message:after interim answers") << c.url;
        session->stop();
        EXPECT_EQ(log.next(), "close") << c.url;
    }
}

// A handshake answer other than 101 is declined once its header is read: its body, chunk framing
// and trailers are never read, so that no flood of them holds the handshake or grows its memory.
// Interim answers without end end it at their bounds.
TEST(WebSocketSession, AHandshakeAnswerIsReadWithinItsBoundsWhateverThePeerSends)
{
    constexpr std::size_t Flood = 64u * 1024 * 1024;
    const std::string declined = "error:The WebSocket handshake was declined by the remote peer";
    const std::string chunked = "HTTP/1.1 403 Forbidden\r\nTransfer-Encoding: chunked\r\n\r\n";
    const std::string endless(16 * 1024, 'f');
    TestTrust trust;
    struct Case
    {
        std::string name;
        PeerAnswer answer;
        bool secure;
        std::string event;
    };
    const std::vector<Case> cases = {
        {"declined without a body", {"HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n"}, false, declined},
        // A length past the parser's body bound is refused as soon as it is read.
        {"declined with a long body", {"HTTP/1.1 403 Forbidden\r\nContent-Length: 67108864\r\n\r\n", endless, Flood}, false,
         "error:body limit exceeded"},
        {"an endless chunk-size line", {chunked, endless, Flood}, false, declined},
        {"an endless chunk-size line, TLS", {chunked, endless, Flood}, true, declined},
        {"an endless chunk extension", {chunked + "5;ext=", endless, Flood}, false, declined},
        {"endless trailer fields", {chunked + "5\r\nhello\r\n0\r\n", "X-Trailer: 1\r\n", Flood}, false, declined},
        {"endless trailer fields, TLS", {chunked + "5\r\nhello\r\n0\r\n", "X-Trailer: 1\r\n", Flood}, true, declined},
        {"interim answers without end", {"", "HTTP/1.1 100 Continue\r\n\r\n", Flood}, false, "error:more than 8 interim answers"},
        {"large interim answers without end", {"", "HTTP/1.1 103 Early Hints\r\nLink: <" + std::string(3000, 'a') + ">\r\n\r\n", Flood},
         false, "error:header limit exceeded"},
    };
    for(const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto peer = c.secure ? std::make_unique<HostilePeer>(c.answer, trust.trusted) : std::make_unique<HostilePeer>(c.answer);
        const std::size_t before = residentmemory::currentBytes();
        residentmemory::resetPeak();
        EventLog log;
        // A handshake timeout far longer than the test waits for its event.
        const auto session = open(fmt::format("{}://127.0.0.1:{}/", c.secure ? "wss" : "ws", peer->port()), log, {}, 60s);
        EXPECT_EQ(log.next(), c.event);
        const std::size_t grown = residentmemory::peakBytes() - std::min(before, residentmemory::peakBytes());
        if(residentmemory::ShowsHeldMemory) {
            EXPECT_LT(grown, 32u * 1024 * 1024);
        }
        EXPECT_LT(peer->lastFloodSent(), Flood / 2);
    }
}

// Messages the owner has not taken stop the reading once they hold more than the bound; each one
// taken lets the session read on, up to the last.
TEST(WebSocketSession, ReadingPausesWhileMessagesAreUndelivered)
{
    struct Case
    {
        int count;
        int bytes;
    };
    const Case cases[] = {
        {40, 1024 * 1024},
        // Empty messages are charged for their own keeping.
        {WebSocketSession::MaxUndeliveredBytes / WebSocketSession::MessageCharge + 1000, 0},
    };
    for(const Case& c : cases) {
        EchoServer server;
        EventLog log;
        const auto session = open(server.url(), log);
        ASSERT_EQ(log.next(), "open");
        session->send(fmt::format("flood:{}:{}", c.count, c.bytes));
        const std::size_t charge = std::size_t(c.bytes) + WebSocketSession::MessageCharge;
        const int beforePause = int(WebSocketSession::MaxUndeliveredBytes / charge) + 1;
        const std::string expected = "message:" + std::string(std::size_t(c.bytes), 'f');
        // Compared, not printed: a failure would show a megabyte.
        for(int i = 0; i < beforePause; ++i)
            ASSERT_TRUE(log.next() == expected) << c.bytes << " " << i;
        EXPECT_EQ(log.next(500ms).substr(0, 20), "none") << c.bytes;
        // The rest, one taken at a time; then the end of the flood.
        for(int i = beforePause; i < c.count; ++i) {
            session->delivered(std::size_t(c.bytes));
            ASSERT_TRUE(log.next() == expected) << c.bytes << " " << i;
        }
        session->delivered(std::size_t(c.bytes));
        EXPECT_EQ(log.next(), "message:flooded") << c.bytes;
        session->stop();
        EXPECT_EQ(log.next(), "close") << c.bytes;
    }
}

// A paused session reads nothing, so a peer's pings go unanswered until the idle timeout ends the
// connection; the messages read before still reach the owner as it takes them, then the error.
TEST(WebSocketSession, APausedSessionThatTimesOutStillEnds)
{
    constexpr int Messages = 40;
    EchoServer server;
    EventLog log;
    const auto session = open(server.url(), log);
    ASSERT_EQ(log.next(), "open");
    session->send(fmt::format("flood:{}:{}", Messages, 1024 * 1024));
    int arrived = 0;
    while(log.next(3s).starts_with("message:"))
        ++arrived;
    ASSERT_GT(arrived, 0);
    ASSERT_LT(arrived, Messages);
    // The idle timeout is twice the ping interval; the peer sees the connection end.
    const auto end = std::chrono::steady_clock::now() + WebSocketSession::PingInterval * 6;
    while(server.endedSessions() == 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(50ms);
    ASSERT_EQ(server.endedSessions(), 1);
    std::string event = "message:";
    for(int taken = 0; event.starts_with("message:") && taken < Messages + 1; ++taken) {
        session->delivered(1024 * 1024);
        event = log.next();
    }
    EXPECT_TRUE(event.starts_with("error:")) << event.substr(0, 80);
}

} // namespace

// A peer that declares a frame past the message bound and streams its payload: the session ends
// with an error at once, whatever size the header gives, and reads little of the stream.
TEST(WebSocketSession, AFrameDeclaredPastTheBoundEndsTheSessionWhateverItsSize)
{
    TestTrust trust;
    // The last has the top bit set, which no frame may have.
    const unsigned long long declared[] = {1ULL << 30, (1ULL << 63) - 1, ~0ULL};
    for(int run = 0; run < 2 * int(std::size(declared)); ++run) {
        const bool secure = run >= int(std::size(declared));
        const unsigned long long bytes = declared[run % std::size(declared)];
        SCOPED_TRACE(fmt::format("{}{}", bytes, secure ? " over TLS" : ""));
        const auto peer = secure ? std::make_unique<EchoServer>(trust.trusted) : std::make_unique<EchoServer>();
        EchoServer& server = *peer;
        EventLog log;
        auto session = open(server.url(), log, {}, 10s);
        ASSERT_EQ(log.next(), "open");
        session->send(fmt::format("frame:{}", bytes));
        const auto start = std::chrono::steady_clock::now();
        const std::string event = log.next(30s);
        EXPECT_TRUE(event.starts_with("error:")) << event;
        session.reset();
        // Well inside the ten seconds the session was given for a close.
        EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
        EXPECT_LT(server.payloadSent(), 64LL * 1024 * 1024);
    }
}

// The exit's close of a session given ten seconds, to a peer that answers nothing or streams a
// frame it declared too large for any bound, ends within the exit's bound, reading little.
TEST(WebSocketSession, AnExitCloseEndsWithinItsBoundWhateverThePeerSends)
{
    TestTrust trust;
    const std::string endlessFrame = fmt::format("frame:{}", (1ULL << 63) - 1);
    // The last: the frame's header waits behind messages that a paused session has not read.
    // And a peer that reads nothing more while the session writes it a message larger than the
    // sockets hold: the close frame waits behind that write.
    const std::string unread(64 * 1024 * 1024, 'u');
    const std::vector<std::string> commands[] = {{"silent"}, {"flood:2000000000:65536"}, {endlessFrame}, {"flood:24:1048576", endlessFrame},
                                                 {"silent", unread}};
    for(int run = 0; run < 2 * int(std::size(commands)); ++run) {
        const bool secure = run >= int(std::size(commands));
        const std::vector<std::string>& sent = commands[run % std::size(commands)];
        SCOPED_TRACE(fmt::format("{} ({} commands){}", sent.back().substr(0, 32), sent.size(), secure ? " over TLS" : ""));
        const auto peer = secure ? std::make_unique<EchoServer>(trust.trusted) : std::make_unique<EchoServer>();
        EchoServer& server = *peer;
        EventLog log;
        auto session = open(server.url(), log, {}, 10s);
        ASSERT_EQ(log.next(), "open");
        // Read nothing more before the close: what the peer gets out is what the close took in
        // and what the sockets hold.
        session->stopReading();
        for(const std::string& command : sent)
            session->send(command);
        std::this_thread::sleep_for(200ms);
        const long long before = server.payloadSent();
        const auto start = std::chrono::steady_clock::now();
        session->closeAtExit();
        session.reset();
        EXPECT_LT(std::chrono::steady_clock::now() - start, WebSocketSession::ExitCloseTime * 5);
        EXPECT_LT(server.payloadSent() - before, 32LL * 1024 * 1024);
    }
}

// A session given ten seconds and still opening at a peer that answers nothing (the connection
// only queued by the peer's kernel, or taken and the upgrade request or the TLS hello read) ends
// at once when closed, at exit or by the script, with a close and no open.
TEST(WebSocketSession, ACloseWhileOpeningEndsAtOnceWhateverStepIsUnderWay)
{
    TestTrust trust;
    struct Step
    {
        const char* name;
        bool secure;
        bool taken;
    };
    const Step steps[] = {{"connection queued", false, false}, {"upgrade request read", false, true}, {"TLS hello read", true, true}};
    for(const bool atExit : {true, false}) {
        for(const Step& step : steps) {
            SCOPED_TRACE(fmt::format("{}{}", step.name, atExit ? ", closed at exit" : ", stopped"));
            nettest::LoopbackPeer peer;
            EventLog log;
            auto session = open(fmt::format("{}://127.0.0.1:{}/", step.secure ? "wss" : "ws", peer.port()), log, {}, 10s);
            if(step.taken) {
                ASSERT_TRUE(peer.accept());
                ASSERT_FALSE(peer.receiveOnce().empty());
            } else {
                std::this_thread::sleep_for(200ms);
            }
            const auto start = std::chrono::steady_clock::now();
            if(atExit)
                session->closeAtExit();
            else
                session->stop();
            EXPECT_EQ(log.next(), "close");
            session.reset();
            EXPECT_LT(std::chrono::steady_clock::now() - start, WebSocketSession::ExitCloseTime * 5);
            EXPECT_EQ(log.next(100ms), "none");
        }
    }
}

namespace {

// A name is looked up apart from the session: "localhost" (from the hosts file) opens as an
// address does.
TEST(WebSocketSession, AHostNameIsLookedUp)
{
    EchoServer server;
    std::string url = server.url();
    const auto at = url.find("127.0.0.1");
    ASSERT_NE(at, std::string::npos) << url;
    url.replace(at, 9, "localhost");
    EventLog log;
    auto session = open(url, log);
    ASSERT_EQ(log.next(), "open");
    session->send("hello");
    EXPECT_EQ(log.next(), "message:hello");
    session->stop();
    EXPECT_EQ(log.next(), "close");
}

// The system's lookup of a host name cannot be interrupted: one that hangs (here for two minutes)
// holds the session neither past its timeout nor past a close, at exit or by the script.
TEST(WebSocketSession, AHangingHostNameLookupHoldsNeitherTheSessionNorItsClose)
{
    SilentNameServer names;
    HostLookup::setNameServer({names.port(), 120});
    struct Case
    {
        const char* name;
        std::chrono::milliseconds timeout;
        bool atExit;
        bool stop;
        const char* ending;
    };
    const Case cases[] = {
        {"timed out", 1s, false, false, "error:the host name ws.hang.test was not looked up in time"},
        {"closed at exit", 60s, true, false, "close"},
        {"stopped", 60s, false, true, "close"},
    };
    for(const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int queriesBefore = names.queries();
        EventLog log;
        auto session = open("ws://ws.hang.test:80/", log, {}, c.timeout);
        const auto asked = std::chrono::steady_clock::now() + 20s;
        while(names.queries() == queriesBefore && std::chrono::steady_clock::now() < asked)
            std::this_thread::sleep_for(10ms);
        ASSERT_GT(names.queries(), queriesBefore);
        const auto start = std::chrono::steady_clock::now();
        if(c.atExit)
            session->closeAtExit();
        if(c.stop)
            session->stop();
        EXPECT_EQ(log.next(), c.ending);
        session.reset();
        EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
        EXPECT_EQ(log.next(100ms), "none");
    }
    HostLookup::setNameServer({});
}

} // namespace
