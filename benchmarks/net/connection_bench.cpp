// Round trips of small packets through a connection, and through a protocol, to a loopback echo
// peer: packets per second, and the allocations each round trip makes once the buffers are warm.
#include <benchmark/benchmark.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <memory>
#include <thread>
#include <vector>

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
    long answers = 0;
    for(auto _ : state) {
        roundTrip();
        answers += answered ? 1 : 0;
    }
    if(answers != state.iterations() || !connection->isConnected())
        state.SkipWithError("packets were not echoed");
    state.counters["allocs/roundtrip"] = static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations());
    state.counters["packets/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    connection->close();
    Connection::poll();
}
BENCHMARK(BM_LoopbackRoundTrip)->Arg(64)->Arg(1024)->UseRealTime();

// The floor of a round trip: the same bytes through a blocking socket to the same peer.
void BM_RawSocketRoundTrip(benchmark::State& state)
{
    const auto size = static_cast<std::size_t>(state.range(0));
    EchoPeer peer;
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(peer.port());
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if(::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(socket);
        state.SkipWithError("no loopback connection");
        return;
    }
    const int noDelay = 1;
    ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof(noDelay));
    std::vector<uint8_t> packet(size, 0x5A);
    std::vector<uint8_t> answer(size);
    bool echoed = true;
    for(auto _ : state) {
        echoed &= ::send(socket, packet.data(), size, MSG_NOSIGNAL) == static_cast<ssize_t>(size);
        std::size_t got = 0;
        // Polled without blocking, as the connection's own loop does.
        for(int spins = 0; got < size && spins < 100'000'000; ++spins) {
            const ssize_t n = ::recv(socket, answer.data() + got, size - got, MSG_DONTWAIT);
            if(n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK))
                break;
            if(n > 0)
                got += static_cast<std::size_t>(n);
        }
        echoed &= got == size;
    }
    ::close(socket);
    if(!echoed || answer != packet)
        state.SkipWithError("packets were not echoed");
    state.counters["packets/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RawSocketRoundTrip)->Arg(64)->Arg(1024)->UseRealTime();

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
    const long receivedBefore = protocol->received;
    for(auto _ : state)
        roundTrip();
    // Every echoed frame passed the checksum and decryption, or it would not count as received.
    if(protocol->received - receivedBefore != state.iterations() || !protocol->isConnected())
        state.SkipWithError("frames were not echoed back intact");
    state.counters["allocs/roundtrip"] = static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations());
    state.counters["packets/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    protocol->disconnect();
    Connection::poll();
}
BENCHMARK(BM_ProtocolRoundTrip)->Arg(64)->Arg(1024)->UseRealTime();

} // namespace
