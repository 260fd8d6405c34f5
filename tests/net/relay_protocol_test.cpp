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

TEST(RelayProtocol, ARelayFloodingAGameThatIsNotPolledWaitsInsteadOfQueuingWithoutEnd)
{
    nettest::GameScope game{1100};
    FakeRelay relay;
    ProxyManager manager;
    ProxyTimings timings;
    timings.linkCheck = std::chrono::milliseconds(40);
    timings.sessionCheck = std::chrono::milliseconds(10);
    manager.setTimings(timings);
    manager.setMaxActiveProxies(1);
    manager.init();
    manager.addProxy("127.0.0.1", relay.port(), 0);
    ASSERT_TRUE(nettest::waitUntil([&] { return relay.pings() > 0; }));

    const auto protocol = std::make_shared<GameSide>();
    protocol->connect("proxy", 7172);
    ASSERT_TRUE(pollUntil([&] { return protocol->connected; }));
    ASSERT_TRUE(nettest::waitUntil([&] { return !relay.frames().empty(); }));
    const uint32_t id = relay.frames()[0].session;

    // 40 MB of server packets while the game is busy elsewhere and does not poll.
    constexpr uint32_t Packets = 40000;
    const std::string filler(1000, 'x');
    std::atomic<uint32_t> sent{0};
    std::thread flood([&] {
        for(uint32_t number = 1; number <= Packets; ++number) {
            relay.sendData(id, number, 1, std::to_string(number) + ":" + filler);
            ++sent;
        }
    });
    const std::size_t heapBefore = heapBytesInUse();
    nettest::waitUntil([&] { return sent == Packets; }, std::chrono::seconds(5));
    const auto heapGrowth = static_cast<std::ptrdiff_t>(heapBytesInUse()) - static_cast<std::ptrdiff_t>(heapBefore);
    EXPECT_LT(heapGrowth, 8 * 1024 * 1024) << sent << " packets sent while the game did not poll";

    // The game polls again: every packet arrives, once and in order.
    ASSERT_TRUE(pollUntil([&] { return protocol->bodies.size() == Packets; }, std::chrono::seconds(60)))
        << protocol->bodies.size() << " of " << Packets;
    flood.join();
    bool inOrder = true;
    for(uint32_t number = 1; number <= Packets && inOrder; ++number)
        inOrder = protocol->bodies[number - 1] == std::to_string(number) + ":" + filler;
    EXPECT_TRUE(inOrder);
    EXPECT_TRUE(protocol->errors.empty());

    protocol->disconnect();
    manager.terminate();
    Connection::poll();
}
