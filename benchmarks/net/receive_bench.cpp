// The receive path per packet on 64 KB of traffic (size, checksum, XTEA, inflate), beside the
// reference: the published XTEA loop and zlib's adler32 on the same bytes.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <random>
#include <string>
#include <vector>

#include <zlib.h>

#include "foundation/log/logger.h"
#include "net/adler32.h"
#include "net/gamelink.h"
#include "net/inputmessage.h"
#include "net/outputmessage.h"
#include "net/packetframing.h"
#include "net/xtea.h"

// Shared with the other benchmarks of this program.
std::atomic<long> g_allocations{0};

// Counts allocations, to show that the receive path makes none once warm. (GCC takes the free
// of a replaced operator delete, once inlined, for a mismatch.)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if(void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr std::size_t TrafficSize = 64 * 1024;
constexpr Xtea::Key Key{0x01234567, 0x89ABCDEF, 0xFEDCBA98, 0x76543210};

std::vector<uint8_t> randomBytes(std::size_t size)
{
    std::mt19937 random(11);
    std::vector<uint8_t> bytes(size);
    for(auto& b : bytes)
        b = static_cast<uint8_t>(random());
    return bytes;
}

// The published algorithm, written the straightforward way.
void referenceDecrypt(uint8_t* data, std::size_t size, const Xtea::Key& key)
{
    for(std::size_t i = 0; i + 8 <= size; i += 8) {
        uint32_t v0, v1;
        std::memcpy(&v0, data + i, 4);
        std::memcpy(&v1, data + i + 4, 4);
        uint32_t sum = Xtea::Delta * Xtea::Cycles;
        for(int r = 0; r < Xtea::Cycles; ++r) {
            v1 -= (((v0 << 4) ^ (v0 >> 5)) + v0) ^ (sum + key[(sum >> 11) & 3]);
            sum -= Xtea::Delta;
            v0 -= (((v1 << 4) ^ (v1 >> 5)) + v1) ^ (sum + key[sum & 3]);
        }
        std::memcpy(data + i, &v0, 4);
        std::memcpy(data + i + 4, &v1, 4);
    }
}

void setBytes(benchmark::State& state, std::size_t perIteration)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * perIteration));
}

void BM_XteaDecrypt(benchmark::State& state)
{
    auto data = randomBytes(TrafficSize);
    const auto schedule = Xtea::makeSchedule(Key);
    for(auto _ : state) {
        Xtea::decrypt(data.data(), data.size(), schedule);
        benchmark::ClobberMemory();
    }
    setBytes(state, TrafficSize);
}
BENCHMARK(BM_XteaDecrypt);

void BM_XteaDecryptReference(benchmark::State& state)
{
    auto data = randomBytes(TrafficSize);
    for(auto _ : state) {
        referenceDecrypt(data.data(), data.size(), Key);
        benchmark::ClobberMemory();
    }
    setBytes(state, TrafficSize);
}
BENCHMARK(BM_XteaDecryptReference);

void BM_Adler32(benchmark::State& state)
{
    const auto data = randomBytes(TrafficSize);
    for(auto _ : state)
        benchmark::DoNotOptimize(adler32Checksum(data.data(), data.size()));
    setBytes(state, TrafficSize);
}
BENCHMARK(BM_Adler32);

void BM_Adler32Zlib(benchmark::State& state)
{
    const auto data = randomBytes(TrafficSize);
    for(auto _ : state)
        benchmark::DoNotOptimize(adler32(1, data.data(), static_cast<uInt>(data.size())));
    setBytes(state, TrafficSize);
}
BENCHMARK(BM_Adler32Zlib);

// Framing of the test traffic as a server would send it, in packets of the given body size.
struct FramedTraffic
{
    std::vector<std::vector<uint8_t>> frames;
    std::size_t bytes{0};
};

void configure(PacketFraming& framing, bool sequenced)
{
    framing.setXteaKey(Key);
    framing.enableXteaEncryption();
    if(sequenced)
        framing.enableSequencedPackets();
    else
        framing.enableChecksum();
}

FramedTraffic makeTraffic(uint16_t version, std::size_t bodySize, bool sequenced, const std::vector<std::string>& bodies = {})
{
    GameLink::setClientVersionSource([version] { return version; });
    PacketFraming server;
    configure(server, sequenced);
    FramedTraffic traffic;
    const auto plain = randomBytes(TrafficSize);
    for(std::size_t i = 0; bodies.empty() ? traffic.bytes < TrafficSize : i < bodies.size(); ++i) {
        OutputMessage message;
        if(bodies.empty())
            message.addBytes(std::string_view(reinterpret_cast<const char*>(plain.data()) + traffic.bytes % (TrafficSize - bodySize), bodySize));
        else
            message.addBytes(bodies[i]);
        server.frame(message, version);
        auto frame = message.frameBytes();
        if(!bodies.empty())
            frame[5] |= 0x80; // compressed
        traffic.frames.emplace_back(frame.begin(), frame.end());
        traffic.bytes += frame.size();
    }
    return traffic;
}

// What the protocol does with each packet: header, rest of the frame, unframing.
bool receiveAll(PacketFraming& client, InputMessage& message, const FramedTraffic& traffic, uint16_t version)
{
    bool ok = true;
    for(const auto& frame : traffic.frames) {
        message.reset();
        message.setHeaderSize(client.receiveHeaderSize(version));
        message.fillBuffer(frame.data(), 2);
        message.getU16();
        message.fillBuffer(frame.data() + 2, static_cast<int>(frame.size() - 2));
        ok &= client.unframe(message, version);
    }
    return ok;
}

void runReceive(benchmark::State& state, uint16_t version, bool sequenced)
{
    const FramedTraffic traffic = makeTraffic(version, static_cast<std::size_t>(state.range(0)), sequenced);
    PacketFraming client;
    configure(client, sequenced);
    InputMessage message;
    receiveAll(client, message, traffic, version); // warm-up
    const long before = g_allocations.load();
    for(auto _ : state)
        benchmark::DoNotOptimize(receiveAll(client, message, traffic, version));
    state.counters["allocs/packet"] =
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations() * traffic.frames.size());
    state.counters["packets"] = static_cast<double>(traffic.frames.size());
    setBytes(state, traffic.bytes);
}

void BM_ReceiveChecksummed(benchmark::State& state) { runReceive(state, 1100, false); }
BENCHMARK(BM_ReceiveChecksummed)->Arg(256)->Arg(1024)->Arg(8192);

void BM_ReceiveSequenced(benchmark::State& state) { runReceive(state, 1405, true); }
BENCHMARK(BM_ReceiveSequenced)->Arg(256)->Arg(1024)->Arg(8192);

// Compressed packets of 1 to 16 KB, each a whole stream or all one continuing stream.
void runInflate(benchmark::State& state, bool continuing)
{
    const auto size = static_cast<std::size_t>(state.range(0));
    std::string text;
    for(int i = 0; text.size() < size; ++i)
        text += "the creature at " + std::to_string(i % 97) + " moves north; ";
    text.resize(size);

    // A fresh stream per run, as every protocol starts its own.
    std::vector<std::string> bodies;
    z_stream stream{};
    deflateInit2(&stream, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, size) + 16, '\0');
    for(int i = 0; i < 16; ++i) {
        if(!continuing)
            deflateReset(&stream);
        stream.next_in = reinterpret_cast<Bytef*>(text.data());
        stream.avail_in = static_cast<uInt>(text.size());
        stream.next_out = reinterpret_cast<Bytef*>(out.data());
        stream.avail_out = static_cast<uInt>(out.size());
        deflate(&stream, continuing ? Z_SYNC_FLUSH : Z_FINISH);
        bodies.emplace_back(out.data(), out.size() - stream.avail_out);
    }
    deflateEnd(&stream);

    const FramedTraffic traffic = makeTraffic(1405, 0, true, bodies);
    std::size_t inflated = 0;
    for(auto _ : state) {
        state.PauseTiming();
        PacketFraming client; // the continuing stream must start over with its first packet
        configure(client, true);
        InputMessage message;
        state.ResumeTiming();
        benchmark::DoNotOptimize(receiveAll(client, message, traffic, 1405));
        inflated += size * traffic.frames.size();
    }
    state.SetBytesProcessed(static_cast<int64_t>(inflated));
    state.counters["packets"] = static_cast<double>(traffic.frames.size());
}

void BM_InflateWholeStreams(benchmark::State& state) { runInflate(state, false); }
BENCHMARK(BM_InflateWholeStreams)->Arg(1024)->Arg(4096)->Arg(16384);

void BM_InflateContinuingStream(benchmark::State& state) { runInflate(state, true); }
BENCHMARK(BM_InflateContinuingStream)->Arg(1024)->Arg(4096)->Arg(16384);

} // namespace
