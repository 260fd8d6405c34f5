#include <gtest/gtest.h>

#include <string>

#include "net/proxy.h"
#include "net/proxymanager.h"
#include "proxy_fakerelay.h"

using nettest::FakeRelay;
using nettest::waitUntil;

namespace {

// Intervals short enough for tests; their ratios are those of the real ones.
ProxyTimings quickTimings()
{
    ProxyTimings timings;
    timings.linkCheck = std::chrono::milliseconds(40);
    timings.connectLimit = std::chrono::milliseconds(200);
    timings.pingLimit = std::chrono::milliseconds(120);
    timings.sessionCheck = std::chrono::milliseconds(10);
    timings.sessionSilence = std::chrono::milliseconds(2000);
    return timings;
}

std::string key(uint16_t port) { return "127.0.0.1:" + std::to_string(port); }

// A port on which nothing listens: connects are refused at once.
uint16_t closedPort()
{
    const FakeRelay relay;
    return relay.port();
}

class ProxyManagerTest : public ::testing::Test
{
protected:
    ~ProxyManagerTest() override { manager.terminate(); }

    void start(const ProxyTimings& timings = ProxyTimings())
    {
        manager.setTimings(timings);
        manager.init();
    }
    bool waitPing(uint16_t port, const std::function<bool(uint32_t)>& condition)
    {
        return waitUntil([&] {
            const auto proxies = manager.getProxies();
            const auto it = proxies.find(key(port));
            return it != proxies.end() && condition(it->second);
        });
    }

    ProxyManager manager;
};

} // namespace

TEST_F(ProxyManagerTest, ListsEachHostAndPortOnceComparingHostsByteForByte)
{
    start();
    EXPECT_FALSE(manager.isActive());
    manager.addProxy("127.0.0.1", 7000, 10);
    EXPECT_TRUE(manager.isActive()) << "active before any link is up";
    manager.addProxy("127.0.0.1", 7000, 99);
    manager.addProxy("relay.example", 7000, 1);
    manager.addProxy("RELAY.example", 7000, 1);
    manager.addProxy("relay.example", 7001, 1);

    const auto proxies = manager.getProxies();
    EXPECT_EQ(proxies.size(), 4u);
    EXPECT_TRUE(proxies.contains("127.0.0.1:7000"));
    EXPECT_TRUE(proxies.contains("RELAY.example:7000"));
    EXPECT_EQ(manager.getProxiesDebugInfo().at("127.0.0.1:7000").substr(0, 6), "P: 10 ") << "the first priority is kept";

    manager.removeProxy("relay.example", 7000);
    EXPECT_EQ(manager.getProxies().size(), 3u);
    manager.clear();
    EXPECT_TRUE(manager.getProxies().empty());
    EXPECT_FALSE(manager.isActive());
}

TEST_F(ProxyManagerTest, MaxActiveProxiesIsAtLeastOne)
{
    for(const auto& [given, stored] : {std::pair{0, 1}, {-5, 1}, {1, 1}, {3, 3}}) {
        manager.setMaxActiveProxies(given);
        EXPECT_EQ(manager.getMaxActiveProxies(), stored) << given;
    }
}

TEST_F(ProxyManagerTest, DebugTextOfALinkThatNeverConnected)
{
    start();
    const uint16_t port = closedPort();
    manager.addProxy("127.0.0.1", port, -10);
    ASSERT_TRUE(waitUntil([&] { return manager.getProxiesDebugInfo()[key(port)].ends_with("R: 127.0.0.1"); }));
    EXPECT_EQ(manager.getProxiesDebugInfo()[key(port)],
              "P: 4294967286 RP: 0 In: 0 (0)  Out: 0 (0) Conns: 1 Sess: 0 R: 127.0.0.1");
    EXPECT_EQ(manager.getPing(), 0);
}

TEST_F(ProxyManagerTest, DebugTextOfAReadyLink)
{
    FakeRelay relay;
    start();
    manager.addProxy("127.0.0.1", relay.port(), 25);
    // The first ping is 18 bytes out; the reply 14 bytes in.
    ASSERT_TRUE(waitUntil([&] { return manager.getProxiesDebugInfo()[key(relay.port())].find("In: 1 (14)") != std::string::npos; }));
    const uint32_t ping = manager.getProxies()[key(relay.port())];
    EXPECT_EQ(manager.getProxiesDebugInfo()[key(relay.port())],
              "P: " + std::to_string(25 + ping) + " RP: " + std::to_string(ping) +
                  " In: 1 (14)  Out: 1 (18) Conns: 1 Sess: 0 R: 127.0.0.1");
}

TEST_F(ProxyManagerTest, PingIsMeasuredAndTheLowestLiveOneReported)
{
    FakeRelay slow, lost;
    slow.setPingDelay(std::chrono::milliseconds(30));
    start(quickTimings());
    manager.addProxy("127.0.0.1", slow.port(), 0);
    manager.addProxy("127.0.0.1", lost.port(), 0);
    ASSERT_TRUE(waitPing(slow.port(), [](uint32_t ping) { return ping >= 30; }));
    ASSERT_TRUE(waitUntil([&] { return lost.pings() > 0; }));

    lost.setAnswerPings(false);
    ASSERT_TRUE(waitPing(lost.port(), [](uint32_t ping) { return ping == Proxy::LostPing; }));
    const uint32_t slowPing = manager.getProxies()[key(slow.port())];
    EXPECT_LT(slowPing, Proxy::LostPing);
    EXPECT_EQ(manager.getPing(), static_cast<int32_t>(slowPing));
}

TEST_F(ProxyManagerTest, AnUnansweredPingDropsTheLinkAndItReconnects)
{
    FakeRelay relay;
    start(quickTimings());
    manager.addProxy("127.0.0.1", relay.port(), 0);
    ASSERT_TRUE(waitUntil([&] { return relay.pings() >= 2; })) << "pings follow each other while answered";
    relay.setAnswerPings(false);
    ASSERT_TRUE(waitPing(relay.port(), [](uint32_t ping) { return ping == Proxy::LostPing; }));
    EXPECT_TRUE(waitUntil([&] { return relay.connections() >= 2; }));
    relay.setAnswerPings(true);
    EXPECT_TRUE(waitPing(relay.port(), [](uint32_t ping) { return ping < Proxy::LostPing; })) << "measured again";
}

TEST_F(ProxyManagerTest, ABrokenFrameDropsTheLink)
{
    FakeRelay relay;
    start(quickTimings());
    manager.addProxy("127.0.0.1", relay.port(), 0);
    ASSERT_TRUE(waitUntil([&] { return relay.pings() >= 1 && relay.linked(); }));
    relay.sendRaw(nettest::u16le(11) + std::string(11, '\0'));
    EXPECT_TRUE(waitUntil([&] { return relay.connections() >= 2; })) << "a size below 12 breaks the link";
}

TEST_F(ProxyManagerTest, TerminateEndsLinksAndCanStartAgain)
{
    FakeRelay relay;
    start();
    manager.addProxy("127.0.0.1", relay.port(), 0);
    ASSERT_TRUE(waitUntil([&] { return relay.pings() >= 1; }));
    manager.terminate();
    EXPECT_FALSE(manager.isActive());
    EXPECT_TRUE(relay.waitUnlinked());

    manager.init();
    manager.addProxy("127.0.0.1", relay.port(), 0);
    EXPECT_TRUE(waitUntil([&] { return relay.connections() == 2 && relay.pings() >= 2; }));
}
