// The receive path per packet on 64 KB of traffic (size, checksum, XTEA, inflate), each beside its
// floor: the published XTEA loop, zlib's adler32, the bare copy, checksum and decryption of every
// frame, and zlib inflating the same streams alone.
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
    // Relaxed order is enough, because the counter orders no other data; just its total is read.
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, so an empty request asks for one byte and null is left to mean
    // that memory ran out.
    if(void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
// Both forms must hand back to free what the replaced operator new took from malloc. The array
// forms of new and delete forward to these by default, so vectors and strings are counted too.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr std::size_t TrafficSize = 64 * 1024;
constexpr Xtea::Key Key{0x01234567, 0x89ABCDEF, 0xFEDCBA98, 0x76543210};

std::vector<uint8_t> randomBytes(std::size_t size)
{
    // The fixed seed gives equal bytes for equal sizes, so a path and its floor run on the same
    // data and a failed comparison repeats.
    std::mt19937 random(11);
    std::vector<uint8_t> bytes(size);
    for(auto& b : bytes)
        b = static_cast<uint8_t>(random());
    return bytes;
}

// The published algorithm, written the straightforward way.
void referenceDecrypt(uint8_t* data, std::size_t size, const Xtea::Key& key)
{
    // Only whole blocks of 8 bytes are decrypted. With 20 bytes the loop runs at 0 and 8, stops as
    // 16 + 8 exceeds 20, and leaves the last 4 bytes as they were.
    for(std::size_t i = 0; i + 8 <= size; i += 8) {
        uint32_t v0, v1;
        // memcpy reads the words in the host's byte order without needing data to be aligned for
        // them.
        std::memcpy(&v0, data + i, 4);
        std::memcpy(&v1, data + i + 4, 4);
        // Decryption starts at the sum where encryption ends and steps down to zero, undoing v1
        // before v0, the reverse of encryption. Unsigned arithmetic wraps modulo 2^32, which the
        // cipher relies on.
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
    // Call this after the timed loop, when state.iterations() holds the full count.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * perIteration));
}

// Both decryptions must agree on the traffic.
bool decryptionsAgree()
{
    // Any bytes can stand as ciphertext, so random ones do and nothing is encrypted first. Both
    // sides start from equal copies because each decrypts in place.
    auto ours = randomBytes(TrafficSize);
    auto reference = ours;
    Xtea::decrypt(ours.data(), ours.size(), Xtea::makeSchedule(Key));
    referenceDecrypt(reference.data(), reference.size(), Key);
    return ours == reference;
}

void BM_XteaDecrypt(benchmark::State& state)
{
    // Checked before the timing, so that no speed is reported for a wrong result. The return is
    // needed because SkipWithError does not leave the function.
    if(!decryptionsAgree()) {
        state.SkipWithError("the decryption differs from the published algorithm");
        return;
    }
    auto data = randomBytes(TrafficSize);
    const auto schedule = Xtea::makeSchedule(Key);
    for(auto _ : state) {
        // Works in place: each pass decrypts what the last one left, which saves copying fresh
        // input inside the timing.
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
    // zlib's adler32 takes the running checksum as its first argument, and 1 is the value a new
    // one starts from.
    if(adler32Checksum(data.data(), data.size()) != adler32(1, data.data(), static_cast<uInt>(data.size()))) {
        state.SkipWithError("the checksum differs from zlib's");
        return;
    }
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
    // Sum of the frame sizes, headers included. It ends the filling loop in makeTraffic and is the
    // byte count behind the receive rates.
    std::size_t bytes{0};
};

// Sender and receiver must be configured with the same arguments, or the receiver cannot read the
// frames. The sequence number and the checksum are alternatives.
void configure(PacketFraming& framing, bool sequenced, bool encrypted = true)
{
    if(encrypted) {
        framing.setXteaKey(Key);
        framing.enableXteaEncryption();
    }
    if(sequenced)
        framing.enableSequencedPackets();
    else
        framing.enableChecksum();
}

// Compressed bodies go unencrypted: the inflate benchmarks measure the framing and inflating alone.
FramedTraffic makeTraffic(uint16_t version, std::size_t bodySize, bool sequenced, const std::vector<std::string>& bodies = {})
{
    // The version is captured by value, so the function stays valid after this call returns.
    GameLink::setClientVersionSource([version] { return version; });
    PacketFraming server;
    configure(server, sequenced, bodies.empty());
    FramedTraffic traffic;
    const auto plain = randomBytes(TrafficSize);
    // Without bodies, frames are added until they reach 64 KB: with 8192-byte bodies seven frames
    // fall short and the eighth ends the loop. With bodies, each gets one frame.
    for(std::size_t i = 0; bodies.empty() ? traffic.bytes < TrafficSize : i < bodies.size(); ++i) {
        // The random body starts at traffic.bytes % (TrafficSize - bodySize), so its end stays
        // inside plain. This needs bodySize to be smaller than TrafficSize, or the remainder would
        // divide by zero.
        OutputMessage message;
        if(bodies.empty())
            message.addBytes(std::string_view(reinterpret_cast<const char*>(plain.data()) + traffic.bytes % (TrafficSize - bodySize), bodySize));
        else
            message.addBytes(bodies[i]);
        server.frame(message, version);
        auto frame = message.frameBytes();
        // Byte 5 is the last of the four-byte field that follows the two-byte size. With checksums
        // those bytes would hold the checksum, so traffic with given bodies must be sequenced, as
        // runInflate asks.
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
        // The same message is used for each frame, so the previous one must be cleared before the
        // header size is set and the first two bytes go in.
        message.reset();
        message.setHeaderSize(client.receiveHeaderSize(version));
        message.fillBuffer(frame.data(), 2);
        // The size itself is dropped, since frame.size() is known, but reading it moves the
        // message past the size field before the rest is unframed.
        message.getU16();
        message.fillBuffer(frame.data() + 2, static_cast<int>(frame.size() - 2));
        // A refused frame keeps ok false, yet the remaining frames are still processed.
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
    if(!receiveAll(client, message, traffic, version)) { // warm-up
        state.SkipWithError("the traffic was not received");
        return;
    }
    // Read after the traffic is built and the warm-up has run, so their allocations stay out of
    // the figure.
    const long before = g_allocations.load();
    bool ok = true;
    for(auto _ : state)
        ok &= receiveAll(client, message, traffic, version);
    if(!ok)
        state.SkipWithError("a packet was refused");
    // Averaged over iterations times frames: 1000 iterations of 8 frames with 8000 allocations
    // would show 1.0.
    state.counters["allocs/packet"] =
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations() * traffic.frames.size());
    state.counters["packets"] = static_cast<double>(traffic.frames.size());
    setBytes(state, traffic.bytes);
}

// The argument of each run is the body size in bytes, which runReceive takes from state.range(0).
void BM_ReceiveChecksummed(benchmark::State& state) { runReceive(state, 1100, false); }
BENCHMARK(BM_ReceiveChecksummed)->Arg(256)->Arg(1024)->Arg(8192);

void BM_ReceiveSequenced(benchmark::State& state) { runReceive(state, 1405, true); }
BENCHMARK(BM_ReceiveSequenced)->Arg(256)->Arg(1024)->Arg(8192);

// The floor of receiving: each frame copied into one buffer, its checksum taken by zlib (when the
// protocol has one) and its encrypted part decrypted, with nothing else around it.
void runReceiveFloor(benchmark::State& state, uint16_t version, bool sequenced)
{
    const FramedTraffic traffic = makeTraffic(version, static_cast<std::size_t>(state.range(0)), sequenced);
    const auto schedule = Xtea::makeSchedule(Key);
    // Allocated once outside the timing; it must hold the largest frame, here an 8192-byte body
    // with its framing.
    std::vector<uint8_t> buffer(65536);
    constexpr std::size_t Header = 6; // size and checksum or sequence field
    uint32_t checksums = 0;
    for(auto _ : state) {
        for(const auto& frame : traffic.frames) {
            std::memcpy(buffer.data(), frame.data(), frame.size());
            const std::size_t body = frame.size() - Header;
            if(!sequenced)
                checksums += static_cast<uint32_t>(adler32(1, buffer.data() + Header, static_cast<uInt>(body)));
            // The encrypted part is the largest multiple of 8 that ends at the frame's end. For a
            // body of 265 bytes, 265 / 8 * 8 is 264, so the first byte after the header is
            // skipped.
            Xtea::decrypt(buffer.data() + frame.size() - body / 8 * 8, body / 8 * 8, schedule);
        }
        benchmark::DoNotOptimize(checksums);
        benchmark::ClobberMemory();
    }
    // Sequenced frames never add to the sum, so zero is an error for checksummed traffic alone.
    if(!sequenced && checksums == 0)
        state.SkipWithError("no checksum was taken");
    state.counters["packets"] = static_cast<double>(traffic.frames.size());
    setBytes(state, traffic.bytes);
}

void BM_ReceiveChecksummedFloor(benchmark::State& state) { runReceiveFloor(state, 1100, false); }
BENCHMARK(BM_ReceiveChecksummedFloor)->Arg(256)->Arg(1024)->Arg(8192);

void BM_ReceiveSequencedFloor(benchmark::State& state) { runReceiveFloor(state, 1405, true); }
BENCHMARK(BM_ReceiveSequencedFloor)->Arg(256)->Arg(1024)->Arg(8192);

// Compressed packets of 1 to 16 KB, each a whole stream or all one continuing stream.
std::string packetText(std::size_t size)
{
    std::string text;
    // The changing number keeps the text from being one repeated phrase. The loop may overshoot,
    // and the resize then cuts the text to the exact size.
    for(int i = 0; text.size() < size; ++i)
        text += "the creature at " + std::to_string(i % 97) + " moves north; ";
    text.resize(size);
    return text;
}

std::vector<std::string> compressedBodies(const std::string& text, bool continuing)
{
    const std::size_t size = text.size();

    // A fresh stream per run, as every protocol starts its own.
    std::vector<std::string> bodies;
    z_stream stream{};
    // Negative window bits select raw deflate, without zlib's header and trailer, over a 32 KB
    // window. The inflating side must use the same form.
    deflateInit2(&stream, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    // deflate is called once per body, so the buffer must hold a whole body's output. The extra
    // bytes leave room for what a flush adds.
    std::string out(deflateBound(&stream, size) + 16, '\0');
    for(int i = 0; i < 16; ++i) {
        // The reset drops the history, so each body can be inflated alone. Without it, later
        // bodies refer back to earlier text and must be inflated in order by one stream.
        if(!continuing)
            deflateReset(&stream);
        stream.next_in = const_cast<Bytef*>(reinterpret_cast<const Bytef*>(text.data()));
        stream.avail_in = static_cast<uInt>(text.size());
        stream.next_out = reinterpret_cast<Bytef*>(out.data());
        stream.avail_out = static_cast<uInt>(out.size());
        // A sync flush puts out all input so far up to a byte boundary and leaves the stream open;
        // finishing closes it with a final block.
        deflate(&stream, continuing ? Z_SYNC_FLUSH : Z_FINISH);
        bodies.emplace_back(out.data(), out.size() - stream.avail_out);
    }
    deflateEnd(&stream);
    return bodies;
}

void runInflate(benchmark::State& state, bool continuing)
{
    const auto size = static_cast<std::size_t>(state.range(0));
    const std::string text = packetText(size);
    const std::vector<std::string> bodies = compressedBodies(text, continuing);
    // The body size of 0 is not used here, because the bodies are given.
    const FramedTraffic traffic = makeTraffic(1405, 0, true, bodies);
    std::size_t inflated = 0;
    bool ok = true;
    InputMessage message;
    for(auto _ : state) {
        PacketFraming client; // the continuing stream must start over with its first packet
        configure(client, true, false);
        ok &= receiveAll(client, message, traffic, 1405);
        // The rate counts inflated bytes, not received ones: 16 packets of 1024 bytes add 16384
        // per iteration.
        inflated += size * traffic.frames.size();
    }
    // After the loop the message still holds the last packet. Its text is searched for rather than
    // compared, which allows for other bytes around it.
    const std::string last(reinterpret_cast<const char*>(message.readPointer()), static_cast<std::size_t>(message.getUnreadSize()));
    if(!ok || last.find(text.substr(0, 64)) == std::string::npos)
        state.SkipWithError("the packets were not inflated");
    state.SetBytesProcessed(static_cast<int64_t>(inflated));
    state.counters["packets"] = static_cast<double>(traffic.frames.size());
}

void BM_InflateWholeStreams(benchmark::State& state) { runInflate(state, false); }
BENCHMARK(BM_InflateWholeStreams)->Arg(1024)->Arg(4096)->Arg(16384);

void BM_InflateContinuingStream(benchmark::State& state) { runInflate(state, true); }
BENCHMARK(BM_InflateContinuingStream)->Arg(1024)->Arg(4096)->Arg(16384);

// The floor of inflating: zlib alone on the same bodies, into one buffer, with a fresh stream
// for each run as the path's new framing has.
void runInflateFloor(benchmark::State& state, bool continuing)
{
    const auto size = static_cast<std::size_t>(state.range(0));
    const std::string text = packetText(size);
    const std::vector<std::string> bodies = compressedBodies(text, continuing);
    // The 64 spare bytes let a packet that inflates to more than size show in the length check
    // instead of being cut to fit.
    std::string out(size + 64, '\0');
    std::size_t inflated = 0;
    bool ok = true;
    for(auto _ : state) {
        z_stream stream{};
        inflateInit2(&stream, -15);
        for(const std::string& body : bodies) {
            // A finished stream gives nothing more until it is reset, while a continuing one must
            // keep its window for the next body.
            if(!continuing)
                inflateReset(&stream);
            stream.next_in = const_cast<Bytef*>(reinterpret_cast<const Bytef*>(body.data()));
            stream.avail_in = static_cast<uInt>(body.size());
            stream.next_out = reinterpret_cast<Bytef*>(out.data());
            stream.avail_out = static_cast<uInt>(out.size());
            const int result = inflate(&stream, Z_SYNC_FLUSH);
            // Whole streams end with Z_STREAM_END and continuing ones with Z_OK, as they have no
            // final block. Each packet's length is checked here; the text is compared once, for
            // the last packet.
            ok &= (result == Z_OK || result == Z_STREAM_END) && out.size() - stream.avail_out == size;
            inflated += size;
        }
        inflateEnd(&stream);
    }
    if(!ok || out.compare(0, size, text) != 0)
        state.SkipWithError("zlib did not inflate the packets");
    state.SetBytesProcessed(static_cast<int64_t>(inflated));
}

void BM_InflateWholeStreamsZlibAlone(benchmark::State& state) { runInflateFloor(state, false); }
BENCHMARK(BM_InflateWholeStreamsZlibAlone)->Arg(1024)->Arg(4096)->Arg(16384);

void BM_InflateContinuingStreamZlibAlone(benchmark::State& state) { runInflateFloor(state, true); }
BENCHMARK(BM_InflateContinuingStreamZlibAlone)->Arg(1024)->Arg(4096)->Arg(16384);

} // namespace
