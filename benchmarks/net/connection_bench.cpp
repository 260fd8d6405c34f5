// Round trips of small packets through a connection, and through a protocol, to a loopback echo
// peer: packets per second, and the allocations each round trip makes once the buffers are warm.
#include <benchmark/benchmark.h>

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <thread>

#include "loopbacklistener.h"
#include "net/connection.h"
#include "net/gamelink.h"
#include "net/inputmessage.h"
#include "net/outputmessage.h"
#include "net/protocol.h"

extern std::atomic<long> g_allocations;

namespace {

// Echoes everything back on its own thread with blocking calls.
class EchoPeer
{
public:
    EchoPeer()
    {
        m_listener = listenOnLoopback(m_port);
        m_thread = std::thread([this] {
            const int peer = ::accept(m_listener, nullptr, nullptr);
            char buffer[4096];
            for(;;) {
                const ssize_t n = ::recv(peer, buffer, sizeof(buffer), 0);
                if(n <= 0 || ::send(peer, buffer, static_cast<std::size_t>(n), MSG_NOSIGNAL) != n)
                    break;
            }
            ::close(peer);
        });
    }
    ~EchoPeer()
    {
        m_thread.join();
        ::close(m_listener);
    }
    uint16_t port() const { return m_port; }

private:
    int m_listener;
    uint16_t m_port{0};
    std::thread m_thread;
};

void BM_LoopbackRoundTrip(benchmark::State& state)
{
    const auto size = static_cast<uint16_t>(state.range(0));
    EchoPeer peer;
    auto connection = std::make_shared<Connection>();
    bool connected = false;
    connection->connect("127.0.0.1", peer.port(), [&] { connected = true; });
    while(!connected)
        Connection::poll();

    std::vector<uint8_t> packet(size, 0x5A);
    bool answered = false;
    auto roundTrip = [&] {
        answered = false;
        connection->read(size, [&answered](const uint8_t*, uint16_t) { answered = true; });
        connection->write(packet.data(), packet.size());
        while(!answered && connection->isConnected())
            Connection::poll();
    };
    for(int i = 0; i < 100; ++i)
        roundTrip(); // warm-up: buffers grown, handler memory recycled
    const long before = g_allocations.load();
    for(auto _ : state)
        roundTrip();
    state.counters["allocs/roundtrip"] = static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations());
    state.counters["packets/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    connection->close();
    Connection::poll();
}
BENCHMARK(BM_LoopbackRoundTrip)->Arg(64)->Arg(1024)->UseRealTime();

// Counts what it receives and keeps the receive chain going, as the game protocol does.
class EchoedProtocol : public Protocol
{
public:
    bool connected{false};
    long received{0};

protected:
    void onConnect() override { connected = true; }
    void onRecv(const InputMessagePtr&) override
    {
        ++received;
        recv();
    }
};

// A framed, checksummed and encrypted packet out and back in through a protocol: the echoed
// frame is a valid server frame of the same form.
void BM_ProtocolRoundTrip(benchmark::State& state)
{
    GameLink::setClientVersionSource([] { return uint16_t{1100}; });
    EchoPeer peer;
    auto protocol = std::make_shared<EchoedProtocol>();
    protocol->setXteaKey(1, 2, 3, 4);
    protocol->enableXteaEncryption();
    protocol->enableChecksum();
    protocol->connect("127.0.0.1", peer.port());
    while(!protocol->connected)
        Connection::poll();
    protocol->recv();

    const auto message = OutputMessage::create();
    const std::string body(static_cast<std::size_t>(state.range(0)), 'b');
    auto roundTrip = [&] {
        const long expected = protocol->received + 1;
        message->addBytes(body);
        protocol->send(message);
        while(protocol->received < expected && protocol->isConnected())
            Connection::poll();
    };
    for(int i = 0; i < 100; ++i)
        roundTrip();
    const long before = g_allocations.load();
    for(auto _ : state)
        roundTrip();
    state.counters["allocs/roundtrip"] = static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations());
    state.counters["packets/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    protocol->disconnect();
    Connection::poll();
}
BENCHMARK(BM_ProtocolRoundTrip)->Arg(64)->Arg(1024)->UseRealTime();

} // namespace
