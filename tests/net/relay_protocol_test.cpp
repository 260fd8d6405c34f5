#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "net/connection.h"
#include "net/inputmessage.h"
#include "net/outputmessage.h"
#include "net/protocol.h"
#include "net/proxymanager.h"
#include "netsupport.h"
#include "proxy_fakerelay.h"
#include "support/heapinuse.h"

using nettest::FakeRelay;
using nettest::pollUntil;

namespace {

class GameSide : public Protocol
{
public:
    bool connected{false};
    std::vector<std::string> bodies;
    std::vector<std::error_code> errors;

protected:
    void onConnect() override { connected = true; }
    void onRecv(const InputMessagePtr& message) override
    {
        bodies.emplace_back(reinterpret_cast<const char*>(message->readPointer()), message->getUnreadSize());
    }
    void onError(const std::error_code& error) override { errors.push_back(error); }
};

} // namespace

TEST(RelayProtocol, AGameSessionRunsOverTwoLinksThroughReorderingDuplicatesAndALostLink)
{
    nettest::GameScope game{1100};
    FakeRelay first, second;
    ProxyManager manager;
    ProxyTimings timings;
    timings.linkCheck = std::chrono::milliseconds(40);
    timings.sessionCheck = std::chrono::milliseconds(10);
    manager.setTimings(timings);
    manager.init();
    manager.addProxy("127.0.0.1", first.port(), 0);
    manager.addProxy("127.0.0.1", second.port(), 10);
    ASSERT_TRUE(nettest::waitUntil([&] { return first.pings() > 0 && second.pings() > 0; }));

    const auto protocol = std::make_shared<GameSide>();
    protocol->connect("proxy", 7172);
    ASSERT_TRUE(pollUntil([&] { return protocol->connected; })) << "without waiting for a link";
    ASSERT_TRUE(nettest::waitUntil([&] { return !first.frames().empty() && !second.frames().empty(); }));
    const uint32_t id = first.frames()[0].session;
    EXPECT_EQ(second.frames()[0].session, id);
    EXPECT_EQ(first.frames()[0].third, 7172u);

    auto message = OutputMessage::create();
    message->addBytes("hi");
    protocol->send(message);
    ASSERT_TRUE(nettest::waitUntil([&] { return first.framesOf(id).size() == 2 && second.framesOf(id).size() == 2; }));
    EXPECT_EQ(first.framesOf(id)[1].payload, std::string("\x02\x00hi", 4)) << "the frame a direct connection would carry";
    EXPECT_EQ(second.framesOf(id)[1].payload, first.framesOf(id)[1].payload);

    second.sendData(id, 2, 1, "s2");
    first.sendData(id, 1, 1, "s1");
    second.sendData(id, 1, 1, "s1");
    ASSERT_TRUE(pollUntil([&] { return protocol->bodies.size() == 2; }));
    second.dropLink();
    first.sendData(id, 3, 1, "s3");
    first.sendData(id, 2, 1, "s2");
    ASSERT_TRUE(pollUntil([&] { return protocol->bodies.size() >= 3; }));
    nettest::pollFor(std::chrono::milliseconds(30));
    EXPECT_EQ(protocol->bodies, (std::vector<std::string>{"s1", "s2", "s3"}));
    EXPECT_TRUE(protocol->errors.empty());

    protocol->disconnect();
    EXPECT_TRUE(nettest::waitUntil([&] { return first.framesOf(id).back().isClose(); }));
    manager.terminate();
    Connection::poll();
}

// A relay floods a game session with numbered 1 KB packets while the game does not poll, for as
// long as the flood runs or at most `pause`; then the game polls again until all have come.
class RelayFlood
{
public:
    static constexpr uint32_t Packets = 40000;

    explicit RelayFlood(ProxyTimings timings)
    {
        timings.linkCheck = std::chrono::milliseconds(40);
        timings.sessionCheck = std::chrono::milliseconds(10);
        manager.setTimings(timings);
        manager.setMaxActiveProxies(1);
        manager.init();
        manager.addProxy("127.0.0.1", relay.port(), 0);
    }
    ~RelayFlood()
    {
        if(flood.joinable())
            flood.join();
        protocol->disconnect();
        manager.terminate();
        Connection::poll();
    }

    void open()
    {
        ASSERT_TRUE(nettest::waitUntil([&] { return relay.pings() > 0; }));
        protocol->connect("proxy", 7172);
        ASSERT_TRUE(pollUntil([&] { return protocol->connected; }));
        ASSERT_TRUE(nettest::waitUntil([&] { return !relay.frames().empty(); }));
    }
    // The heap's growth while the game did not poll.
    std::ptrdiff_t floodWithoutPolling(std::chrono::milliseconds pause)
    {
        const uint32_t id = relay.frames()[0].session;
        flood = std::thread([this, id] {
            for(uint32_t number = 1; number <= Packets; ++number) {
                relay.sendData(id, number, 1, body(number));
                ++sent;
            }
        });
        const std::size_t heapBefore = heapBytesInUse();
        nettest::waitUntil([&] { return sent == Packets; }, pause);
        return static_cast<std::ptrdiff_t>(heapBytesInUse()) - static_cast<std::ptrdiff_t>(heapBefore);
    }
    // Whether every packet reached the game, once and in order, and the session stayed up.
    void expectAllInOrder()
    {
        ASSERT_TRUE(pollUntil([&] { return protocol->bodies.size() == Packets; }, std::chrono::seconds(60)))
            << protocol->bodies.size() << " of " << Packets;
        bool inOrder = true;
        for(uint32_t number = 1; number <= Packets && inOrder; ++number)
            inOrder = protocol->bodies[number - 1] == body(number);
        EXPECT_TRUE(inOrder);
        EXPECT_TRUE(protocol->errors.empty());
        EXPECT_EQ(relay.connections(), 1) << "the link was kept";
    }

    FakeRelay relay;
    ProxyManager manager;
    const std::shared_ptr<GameSide> protocol = std::make_shared<GameSide>();
    std::atomic<uint32_t> sent{0};

private:
    static std::string body(uint32_t number) { return std::to_string(number) + ":" + std::string(1000, 'x'); }

    std::thread flood;
};

TEST(RelayProtocol, ARelayFloodingAGameThatIsNotPolledWaitsInsteadOfQueuingWithoutEnd)
{
    nettest::GameScope game{1100};
    ProxyTimings timings;
    // Ping replies wait behind the flood; this test judges memory, not the ping limit.
    timings.connectLimit = std::chrono::seconds(60);
    timings.pingLimit = std::chrono::seconds(60);
    RelayFlood flood(timings);
    ASSERT_NO_FATAL_FAILURE(flood.open());
    // 40 MB of server packets while the game is busy elsewhere.
    EXPECT_LT(flood.floodWithoutPolling(std::chrono::seconds(5)), 8 * 1024 * 1024) << flood.sent << " packets sent";
    flood.expectAllInOrder();
}

TEST(RelayProtocol, ALinkWaitingForTheGameIsNotDroppedForThePingReplyBehindThePackets)
{
    nettest::GameScope game{1100};
    ProxyTimings timings;
    timings.connectLimit = std::chrono::milliseconds(400);
    timings.pingLimit = std::chrono::milliseconds(240);
    RelayFlood flood(timings);
    ASSERT_NO_FATAL_FAILURE(flood.open());
    // Several ping limits without a poll.
    flood.floodWithoutPolling(std::chrono::seconds(2));
    flood.expectAllInOrder();
}
