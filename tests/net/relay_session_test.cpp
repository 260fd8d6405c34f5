#include <gtest/gtest.h>

#include <asio/error.hpp>
#include <mutex>
#include <string>
#include <vector>

#include "net/proxymanager.h"
#include "proxy_fakerelay.h"
#include "support/logsince.h"
#include "support/sanitizermargin.h"

using nettest::FakeRelay;
using nettest::waitUntil;

namespace {

ProxyTimings quickTimings()
{
    ProxyTimings timings;
    timings.linkCheck = std::chrono::milliseconds(40);
    // A ping waits behind the frames before it, and no relay answers the session's frames: the
    // limits outlast the largest test's 16 MB crossing the loopback, which a sanitizer slows.
    timings.connectLimit = withSanitizerMargin(std::chrono::milliseconds(400));
    timings.pingLimit = withSanitizerMargin(std::chrono::milliseconds(240));
    timings.sessionCheck = std::chrono::milliseconds(10);
    timings.sessionSilence = withSanitizerMargin(std::chrono::milliseconds(3000));
    return timings;
}

PacketBytes bytesOf(const std::string& text) { return std::make_shared<std::vector<uint8_t>>(text.begin(), text.end()); }

// What a session hands its protocol, gathered from the manager's thread.
struct SessionEnd
{
    std::mutex mutex;
    std::vector<std::string> packets;
    std::vector<std::error_code> errors;

    SessionRelay::PacketCallback packetCallback()
    {
        return [this](const PacketBytes& packet) {
            const std::lock_guard lock(mutex);
            packets.emplace_back(packet->begin(), packet->end());
        };
    }
    SessionRelay::CloseCallback closeCallback()
    {
        return [this](const std::error_code& error) {
            const std::lock_guard lock(mutex);
            errors.push_back(error);
        };
    }
    std::vector<std::string> received()
    {
        const std::lock_guard lock(mutex);
        return packets;
    }
    std::vector<std::error_code> closes()
    {
        const std::lock_guard lock(mutex);
        return errors;
    }
};

// A relayed server packet as the session hands it on: the 2-byte length, then the body.
std::string relayed(const std::string& body) { return nettest::u16le(static_cast<uint16_t>(body.size())) + body; }

class RelaySessionTest : public ::testing::Test
{
protected:
    RelaySessionTest()
    {
        manager.setTimings(quickTimings());
        manager.init();
    }
    ~RelaySessionTest() override { manager.terminate(); }

    void addReadyRelay(FakeRelay& relay, int32_t priority)
    {
        manager.addProxy("127.0.0.1", relay.port(), priority);
        ASSERT_TRUE(waitUntil([&] { return manager.getProxies()["127.0.0.1:" + std::to_string(relay.port())] < 5000 && relay.pings() > 0; }));
        // A check or two, so that the link is Ready before a session looks.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    uint32_t openSession(uint16_t port = 7172)
    {
        return manager.addSession(port, end.packetCallback(), end.closeCallback());
    }
    // A session open on two ready links, the second less preferred; both hold its open frame.
    void openOnTwoLinks(FakeRelay& first, FakeRelay& second, uint32_t& id)
    {
        addReadyRelay(first, 0);
        addReadyRelay(second, 10);
        id = openSession();
        ASSERT_TRUE(waitFrames(first, id, 1));
        ASSERT_TRUE(waitFrames(second, id, 1)) << "two links by default";
    }
    // A session open on its only link, which holds the open frame.
    void openOnOneLink(FakeRelay& relay, uint32_t& id)
    {
        manager.setMaxActiveProxies(1);
        addReadyRelay(relay, 0);
        id = openSession();
        ASSERT_TRUE(waitFrames(relay, id, 1));
    }
    // Waits until the relay holds `count` frames of the session.
    bool waitFrames(FakeRelay& relay, uint32_t session, std::size_t count)
    {
        return waitUntil([&] { return relay.framesOf(session).size() >= count; });
    }

    ProxyManager manager;
    SessionEnd end;
};

} // namespace

TEST_F(RelaySessionTest, FramesWaitForALinkThenFollowTheOpenFrameInOrder)
{
    manager.setMaxActiveProxies(1);
    const uint32_t id = openSession(7172);
    manager.send(id, bytesOf("first"));
    manager.send(id, bytesOf("second"));

    FakeRelay relay;
    addReadyRelay(relay, 0);
    ASSERT_TRUE(waitFrames(relay, id, 3));
    const auto frames = relay.framesOf(id);
    EXPECT_TRUE(frames[0].isOpen());
    EXPECT_EQ(frames[0].third, 7172u) << "the open frame carries the game port";
    EXPECT_EQ(frames[1].number, 1u);
    EXPECT_EQ(frames[1].third, 0u) << "nothing delivered yet";
    EXPECT_EQ(frames[1].payload, "first");
    EXPECT_EQ(frames[2].number, 2u);
    EXPECT_EQ(frames[2].payload, "second");

    // Once server packet 1 is delivered, the next client frame acknowledges it.
    relay.sendData(id, 1, 2, "hello");
    ASSERT_TRUE(waitUntil([&] { return end.received().size() == 1; }));
    manager.send(id, bytesOf("third"));
    ASSERT_TRUE(waitFrames(relay, id, 4));
    EXPECT_EQ(relay.framesOf(id)[3].number, 3u);
    EXPECT_EQ(relay.framesOf(id)[3].third, 1u);
}

TEST_F(RelaySessionTest, ServerPacketsAreDeliveredInOrderExactlyOnce)
{
    FakeRelay first, second;
    uint32_t id = 0;
    ASSERT_NO_FATAL_FAILURE(openOnTwoLinks(first, second, id));

    first.sendData(id, 1, 0, "p1");
    ASSERT_TRUE(waitUntil([&] { return end.received().size() == 1; }));
    first.sendData(id, 3, 0, "p3");
    second.sendData(id, 1, 0, "p1");      // a duplicate over the other link
    second.sendData(id, 3, 0, "p3");      // already held
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(end.received().size(), 1u) << "3 waits for 2";
    second.sendData(id, 2, 0, "p2");
    first.sendData(id, 2, 0, "p2");
    ASSERT_TRUE(waitUntil([&] { return end.received().size() >= 3; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(end.received(), (std::vector<std::string>{relayed("p1"), relayed("p2"), relayed("p3")}));
    EXPECT_TRUE(end.closes().empty());
}

TEST_F(RelaySessionTest, AcknowledgedFramesAreNotResentToANewLink)
{
    manager.setMaxActiveProxies(2);
    FakeRelay first;
    addReadyRelay(first, 0);
    const uint32_t id = openSession();
    for(const char* packet : {"a", "b", "c"})
        manager.send(id, bytesOf(packet));
    ASSERT_TRUE(waitFrames(first, id, 4));
    // Server packet 1 acknowledges client frames up to 2; a stale duplicate's ack is ignored.
    first.sendData(id, 1, 2, "s1");
    ASSERT_TRUE(waitUntil([&] { return end.received().size() == 1; }));
    first.sendData(id, 1, 3, "s1");

    FakeRelay second;
    addReadyRelay(second, 0);
    ASSERT_TRUE(waitFrames(second, id, 2));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const auto frames = second.framesOf(id);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_TRUE(frames[0].isOpen());
    EXPECT_EQ(frames[1].number, 3u);
    EXPECT_EQ(frames[1].payload, "c");
}

TEST_F(RelaySessionTest, ADroppedLinkIsLeftAndTakenOnAgainWhenBack)
{
    FakeRelay first, second;
    uint32_t id = 0;
    ASSERT_NO_FATAL_FAILURE(openOnTwoLinks(first, second, id));

    second.dropLink();
    // Unacknowledged frames: both go to the first link at once, and to the second once it is back.
    manager.send(id, bytesOf("x"));
    manager.send(id, bytesOf("y"));
    ASSERT_TRUE(waitFrames(first, id, 3));
    first.sendData(id, 1, 0, "s1");
    ASSERT_TRUE(waitUntil([&] { return end.received().size() == 1; }));

    ASSERT_TRUE(waitUntil([&] { return second.connections() == 2; })) << "the link reconnects";
    ASSERT_TRUE(waitUntil([&] { return second.framesOf(id).size() >= 4; }));
    const auto frames = second.framesOf(id);
    EXPECT_TRUE(frames[1].isOpen());
    EXPECT_EQ(frames[2].payload, "x");
    EXPECT_EQ(frames[3].payload, "y");
    second.sendData(id, 2, 0, "s2");
    EXPECT_TRUE(waitUntil([&] { return end.received().size() == 2; }));
}

TEST_F(RelaySessionTest, OnlyTheSessionsOwnLinksSpeakForIt)
{
    manager.setMaxActiveProxies(1);
    FakeRelay used, other;
    addReadyRelay(used, 0);
    addReadyRelay(other, 100);
    const uint32_t id = openSession();
    ASSERT_TRUE(waitFrames(used, id, 1));
    EXPECT_TRUE(other.framesOf(id).empty());

    other.sendData(id, 1, 0, "forged");
    other.sendClose(id);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(end.received().empty());
    EXPECT_TRUE(end.closes().empty());

    used.sendData(id, 1, 0, "real");
    ASSERT_TRUE(waitUntil([&] { return end.received().size() == 1; }));
    EXPECT_EQ(end.received()[0], relayed("real"));
}

TEST_F(RelaySessionTest, ALinkSwappedOutStillDeliversWhatWasOnItsWay)
{
    FakeRelay first, swapped, better;
    addReadyRelay(first, 100);
    addReadyRelay(swapped, 300);
    const uint32_t id = openSession();
    ASSERT_TRUE(waitFrames(first, id, 1));
    ASSERT_TRUE(waitFrames(swapped, id, 1));

    // A link scoring more than 20 better replaces the worst one, which is told the session left.
    addReadyRelay(better, 0);
    ASSERT_TRUE(waitFrames(better, id, 1));
    ASSERT_TRUE(waitUntil([&] { return swapped.framesOf(id).back().isClose(); }));

    // Server packets the relay had sent before it saw the close frame, and its answer to it.
    swapped.sendData(id, 1, 0, "in flight");
    swapped.sendClose(id);
    swapped.sendData(id, 2, 0, "also in flight");
    ASSERT_TRUE(waitUntil([&] { return end.received().size() == 2; }));
    better.sendData(id, 3, 0, "new link");
    ASSERT_TRUE(waitUntil([&] { return end.received().size() == 3; }));
    EXPECT_EQ(end.received(), (std::vector<std::string>{relayed("in flight"), relayed("also in flight"), relayed("new link")}));
    EXPECT_TRUE(end.closes().empty()) << "a link left behind does not end the session";
}

TEST_F(RelaySessionTest, ACloseNoticeEndsTheSessionWhileAnotherLinkIsReady)
{
    FakeRelay first, second;
    uint32_t id = 0;
    ASSERT_NO_FATAL_FAILURE(openOnTwoLinks(first, second, id));
    second.sendClose(id);
    ASSERT_TRUE(waitUntil([&] { return !end.closes().empty(); }));
    EXPECT_EQ(end.closes()[0], std::error_code(asio::error::eof));
    // Each link is told the session is over.
    EXPECT_TRUE(waitUntil([&] { return first.framesOf(id).back().isClose() && second.framesOf(id).back().isClose(); }));
}

TEST_F(RelaySessionTest, PacketsFarAheadDropTheLink)
{
    FakeRelay relay;
    uint32_t id = 0;
    ASSERT_NO_FATAL_FAILURE(openOnOneLink(relay, id));
    relay.sendData(id, 1 + 1023, 0, "last in the window");
    relay.sendData(id, 1 + 1024, 0, "past the window");
    EXPECT_TRUE(waitUntil([&] { return relay.connections() == 2; }));
    EXPECT_TRUE(end.received().empty());
}

TEST_F(RelaySessionTest, APacketRunningPastItsFrameDropsTheLink)
{
    FakeRelay relay;
    uint32_t id = 0;
    ASSERT_NO_FATAL_FAILURE(openOnOneLink(relay, id));
    // The length field claims 100 bytes; the frame holds 3.
    const std::string body = nettest::u32le(id) + nettest::u32le(1) + nettest::u32le(0) + nettest::u16le(100) + "abc";
    relay.sendRaw(nettest::u16le(static_cast<uint16_t>(body.size())) + body);
    EXPECT_TRUE(waitUntil([&] { return relay.connections() == 2; }));
    EXPECT_TRUE(end.received().empty());
}

TEST_F(RelaySessionTest, EmptyAndOversizedPacketsEndTheSession)
{
    for(const std::size_t size : {std::size_t{0}, std::size_t{65522}}) {
        SessionEnd local;
        const uint32_t id = manager.addSession(7172, local.packetCallback(), local.closeCallback());
        manager.send(id, std::make_shared<std::vector<uint8_t>>(size, 'x'));
        ASSERT_TRUE(waitUntil([&] { return !local.closes().empty(); })) << size;
        EXPECT_EQ(local.closes()[0], std::error_code(asio::error::eof));
    }
}

// Relays that never acknowledge would have the session keep every frame it sent: 256 frames of
// the largest packet (65535 bytes each with their header) fit in its 16 MB, the next one ends it.
TEST_F(RelaySessionTest, FramesNoRelayAcknowledgesEndTheSessionPastTheirBound)
{
    FakeRelay relay;
    uint32_t id = 0;
    openOnOneLink(relay, id);
    LogSince log;
    log.mark();
    const auto largest = std::make_shared<std::vector<uint8_t>>(65521, 'x');
    for(int i = 0; i < 256; ++i)
        manager.send(id, largest);
    // 16 MB cross the loopback: a machine busy with other tests may take a while, a sanitizer's
    // several times longer.
    const auto bound = withSanitizerMargin(std::chrono::seconds(30));
    ASSERT_TRUE(waitUntil([&] { return relay.framesOf(id).size() >= 257; }, bound));
    EXPECT_TRUE(end.closes().empty());
    manager.send(id, largest);
    ASSERT_TRUE(waitUntil([&] { return !end.closes().empty(); }, bound));
    EXPECT_EQ(end.closes()[0], std::error_code(asio::error::eof));
    // A link that a busy machine made look slow may have been given the unacknowledged frames
    // again; whatever came twice, the frame past the bound never comes, and the close comes last.
    ASSERT_TRUE(waitUntil([&] { return !relay.framesOf(id).empty() && relay.framesOf(id).back().isClose(); },
                          bound));
    for(const auto& frame : relay.framesOf(id))
        EXPECT_TRUE(frame.isClose() || frame.number <= 256) << "the frame past the bound is not sent; the close is";
    EXPECT_EQ(log.count("the relays stopped acknowledging, closing it"), 1);
}

TEST_F(RelaySessionTest, TheLargestPacketIsCarried)
{
    manager.setMaxActiveProxies(1);
    FakeRelay relay;
    addReadyRelay(relay, 0);
    const uint32_t id = openSession();
    manager.send(id, std::make_shared<std::vector<uint8_t>>(65521, 'x'));
    ASSERT_TRUE(waitFrames(relay, id, 2));
    EXPECT_EQ(relay.framesOf(id)[1].payload.size(), 65521u);
}

TEST_F(RelaySessionTest, SilenceEndsTheSessionWithTimedOut)
{
    ProxyManager quiet;
    ProxyTimings timings = quickTimings();
    timings.sessionSilence = std::chrono::milliseconds(100);
    quiet.setTimings(timings);
    quiet.init();
    SessionEnd local;
    const auto added = std::chrono::steady_clock::now();
    quiet.addSession(7172, local.packetCallback(), local.closeCallback());
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    // A busy machine may oversleep past the silence: only a close seen within it came too early.
    const bool closed = !local.closes().empty();
    if(std::chrono::steady_clock::now() - added < timings.sessionSilence)
        EXPECT_FALSE(closed);
    ASSERT_TRUE(waitUntil([&] { return !local.closes().empty(); }));
    EXPECT_EQ(local.closes()[0], std::error_code(asio::error::timed_out));
    quiet.terminate();
}

TEST_F(RelaySessionTest, RemovingTheSessionClosesItOnEveryLink)
{
    FakeRelay first, second;
    uint32_t id = 0;
    ASSERT_NO_FATAL_FAILURE(openOnTwoLinks(first, second, id));
    EXPECT_NE(manager.getProxiesDebugInfo()["127.0.0.1:" + std::to_string(first.port())].find("Sess: 1"), std::string::npos);
    manager.removeSession(id);
    ASSERT_TRUE(waitFrames(first, id, 2));
    ASSERT_TRUE(waitFrames(second, id, 2));
    EXPECT_TRUE(first.framesOf(id)[1].isClose());
    EXPECT_TRUE(second.framesOf(id)[1].isClose());
    ASSERT_TRUE(waitUntil([&] { return !end.closes().empty(); }));
    EXPECT_EQ(end.closes()[0], std::error_code(asio::error::eof));
    EXPECT_TRUE(waitUntil([&] {
        return manager.getProxiesDebugInfo()["127.0.0.1:" + std::to_string(first.port())].find("Sess: 0") != std::string::npos;
    }));
}

TEST_F(RelaySessionTest, TakesTheBestScoringLinksOnePerCheck)
{
    FakeRelay best, good, poor;
    addReadyRelay(poor, 100);
    addReadyRelay(good, 60);
    addReadyRelay(best, 40);
    const uint32_t id = openSession();
    ASSERT_TRUE(waitFrames(best, id, 1));
    ASSERT_TRUE(waitFrames(good, id, 1));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(poor.framesOf(id).empty()) << "a third link is never taken while two better ones are ready";
}
