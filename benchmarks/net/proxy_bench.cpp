// Relay frames are built once per client packet and shared by every link; server packets arrive
// over several links, out of order and twice, and are delivered once.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <optional>

#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "loopbacklistener.h"
#include "net/proxyframes.h"
#include "net/proxymanager.h"

namespace {

// Low byte first: 0x1234 becomes the bytes 34 12.
std::string u16le(uint16_t v) { return {static_cast<char>(v), static_cast<char>(v >> 8)}; }
// Low half first, so 0x12345678 becomes 78 56 34 12.
std::string u32le(uint32_t v) { return u16le(static_cast<uint16_t>(v)) + u16le(static_cast<uint16_t>(v >> 16)); }

void BM_DataFrameBuild(benchmark::State& state)
{
    const std::vector<uint8_t> packet(static_cast<std::size_t>(state.range(0)), 0x5a);
    uint32_t number = 0;
    PacketBytes frame;
    for(auto _ : state) {
        ++number;
        frame = ProxyFrames::makeData(7, number, number - 1, packet);
    }
    // The packet must be the tail of the frame. The null and size checks come first because
    // stepping back by the packet's size from the end of a shorter frame would leave the vector.
    if(!frame || frame->size() < packet.size() || !std::equal(packet.begin(), packet.end(), frame->end() - long(packet.size())))
        state.SkipWithError("the frame does not hold the packet");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_DataFrameBuild)->Arg(64)->Arg(1024)->Arg(65521);

// The floor of building a frame: a header of the same size and the packet copied into a new vector.
void BM_DataFrameCopy(benchmark::State& state)
{
    const std::vector<uint8_t> packet(static_cast<std::size_t>(state.range(0)), 0x5a);
    // 2 + 4 + 4 + 4 = 14 bytes. With the largest packet, 65521 bytes, the frame comes to 65535.
    const std::string header = u16le(0) + u32le(7) + u32le(1) + u32le(0);
    std::shared_ptr<std::vector<uint8_t>> frame;
    for(auto _ : state) {
        frame = std::make_shared<std::vector<uint8_t>>(header.begin(), header.end());
        frame->insert(frame->end(), packet.begin(), packet.end());
    }
    if(frame->size() != header.size() + packet.size())
        state.SkipWithError("the frame does not hold the packet");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_DataFrameCopy)->Arg(64)->Arg(1024)->Arg(65521);

void BM_FrameParse(benchmark::State& state)
{
    // The frame without its leading size field: session 7, number 1, a zero, then the packet. The
    // packet starts with a length of its own, which parse leaves in place, hence the 1026 bytes
    // expected below: 2 + 1024.
    const std::string body = u32le(7) + u32le(1) + u32le(0) + u16le(1024) + std::string(1024, 'x');
    const std::vector<uint8_t> bytes(body.begin(), body.end());
    std::optional<ProxyFrames::Received> received;
    for(auto _ : state)
        received = ProxyFrames::parse(bytes);
    if(!received || received->sessionId != 7 || received->number != 1 || received->packet.size() != 1026)
        state.SkipWithError("the frame was not parsed");
}
BENCHMARK(BM_FrameParse);

// A relay that answers pings and learns the sessions opened over its one link.
class BenchRelay
{
public:
    BenchRelay()
    {
        // Listening starts before the thread does, so the port is known when the constructor
        // returns and a link may connect before run() accepts it.
        m_listener = listenOnLoopback(port);
        m_thread = std::thread([this] { run(); });
    }
    ~BenchRelay()
    {
        // run() waits in steps of 10 ms and sees the flag after at most about one of them. The
        // join comes before the closes because the thread uses both descriptors.
        m_stop = true;
        m_thread.join();
        ::close(m_client);
        ::close(m_listener);
    }
    // Called by run() to answer pings and by the benchmark to feed packets. A send may take only
    // part of the bytes, so the loop continues from where it stopped; on a failure the rest is
    // dropped.
    void sendAll(const std::string& bytes)
    {
        for(std::size_t sent = 0; sent < bytes.size();) {
            const ssize_t n = ::send(m_client, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if(n <= 0)
                return;
            sent += static_cast<std::size_t>(n);
        }
    }

    uint16_t port{0};
    // Written by the relay's thread and polled by the benchmark's. m_client is a plain int, but it
    // is set before any id is stored here, so a thread that has read an id may call sendAll.
    std::atomic<uint32_t> session{0};

private:
    void run()
    {
        // Polls instead of blocking in accept, so the thread can still be stopped when no link
        // ever connects.
        pollfd entry{m_listener, POLLIN, 0};
        while(!m_stop && ::poll(&entry, 1, 10) <= 0) {}
        if(m_stop)
            return;
        m_client = ::accept(m_listener, nullptr, nullptr);
        const int on = 1;
        ::setsockopt(m_client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
        std::string pending;
        char chunk[65536];
        pollfd client{m_client, POLLIN, 0};
        while(!m_stop) {
            if(::poll(&client, 1, 10) <= 0)
                continue;
            const ssize_t n = ::recv(m_client, chunk, sizeof(chunk), 0);
            if(n <= 0)
                return;
            // TCP keeps no frame boundaries: one read may hold part of a frame or several, so
            // bytes gather here until a frame is complete.
            pending.append(chunk, static_cast<std::size_t>(n));
            // 14 bytes are the size field and three 4-byte numbers, the length of a ping. The size
            // does not count its own two bytes: a ping says 12 and takes 14.
            while(pending.size() >= 14) {
                const std::size_t size = static_cast<uint8_t>(pending[0]) | (static_cast<uint8_t>(pending[1]) << 8);
                if(pending.size() < 2 + size)
                    break;
                uint32_t id = 0;
                for(int i = 0; i < 4; ++i)
                    id |= static_cast<uint32_t>(static_cast<uint8_t>(pending[2 + i])) << (8 * i);
                // Session 0 marks a ping, answered with a frame of the same form. Any other id is
                // noted as the session, and the rest of the frame is ignored.
                if(id == 0)
                    sendAll(u16le(12) + u32le(0) + u32le(0) + u32le(0));
                else
                    session = id;
                pending.erase(0, 2 + size);
            }
        }
    }

    int m_listener{-1};
    int m_client{-1};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// Server packets over two links: one sends them in order, the other with each pair swapped;
// every packet thus arrives twice and half of them early.
void BM_RelayedThroughTwoLinks(benchmark::State& state)
{
    const auto packets = static_cast<uint32_t>(state.range(0));
    const std::string body(256, 'g');
    BenchRelay first, second;
    ProxyManager manager;
    ProxyTimings timings;
    timings.linkCheck = std::chrono::milliseconds(20);
    timings.sessionCheck = std::chrono::milliseconds(5);
    manager.setTimings(timings);
    manager.init();
    manager.addProxy("127.0.0.1", first.port, 0);
    manager.addProxy("127.0.0.1", second.port, 1);

    for(auto _ : state) {
        std::atomic<uint32_t> delivered{0};
        // Cleared before addSession: clearing afterwards could wipe an id the relay has just
        // learned, and the wait below would not end.
        first.session = 0;
        second.session = 0;
        const uint32_t id = manager.addSession(7172, [&](const PacketBytes&) { ++delivered; }, [](const std::error_code&) {});
        // Both relays must have seen the session before packets are sent, which also means that
        // both have accepted their link.
        while(first.session != id || second.session != id)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::string inOrder, swapped;
        for(uint32_t n = 1; n <= packets; ++n) {
            // Swaps neighbours: 1, 2, 3, 4 is sent as 2, 1, 4, 3. With an odd total the last
            // packet has no partner, and min keeps its own number.
            const uint32_t other = n % 2 ? std::min(n + 1, packets) : n - 1;
            const auto frameOf = [&](uint32_t number) {
                // 4 + 4 + 4 + 2 + 256 = 270 bytes, which the size field put in front brings to
                // 272.
                const std::string frame = u32le(id) + u32le(number) + u32le(0) + u16le(static_cast<uint16_t>(body.size())) + body;
                return u16le(static_cast<uint16_t>(frame.size())) + frame;
            };
            inOrder += frameOf(n);
            swapped += frameOf(other);
        }
        // The second link is fed from its own thread, so both copies of the stream arrive at the
        // same time instead of one after the other.
        std::thread feeder([&] { second.sendAll(swapped); });
        first.sendAll(inOrder);
        feeder.join();
        while(delivered < packets)
            std::this_thread::yield();
        manager.removeSession(id);
        // The wait ends at `packets` or above, so a difference here means that extra copies got
        // through.
        if(delivered != packets)
            state.SkipWithError("a packet was delivered twice");
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * packets);
    manager.terminate();
}
BENCHMARK(BM_RelayedThroughTwoLinks)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
