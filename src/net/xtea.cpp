#include "net/xtea.h"

namespace Xtea {

namespace {

// Blocks interleaved per pass, so that independent rounds keep the pipeline busy.
constexpr std::size_t Lanes = 4;

inline uint32_t loadWord(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

inline void storeWord(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

inline uint32_t mix(uint32_t v) { return ((v << 4) ^ (v >> 5)) + v; }

template<std::size_t N>
void encryptBlocks(uint8_t* data, const Schedule& s)
{
    uint32_t v0[N], v1[N];
    for(std::size_t b = 0; b < N; ++b) {
        v0[b] = loadWord(data + 8 * b);
        v1[b] = loadWord(data + 8 * b + 4);
    }
    for(int i = 0; i < Cycles; ++i) {
        for(std::size_t b = 0; b < N; ++b)
            v0[b] += mix(v1[b]) ^ s.first[i];
        for(std::size_t b = 0; b < N; ++b)
            v1[b] += mix(v0[b]) ^ s.second[i];
    }
    for(std::size_t b = 0; b < N; ++b) {
        storeWord(data + 8 * b, v0[b]);
        storeWord(data + 8 * b + 4, v1[b]);
    }
}

template<std::size_t N>
void decryptBlocks(uint8_t* data, const Schedule& s)
{
    uint32_t v0[N], v1[N];
    for(std::size_t b = 0; b < N; ++b) {
        v0[b] = loadWord(data + 8 * b);
        v1[b] = loadWord(data + 8 * b + 4);
    }
    for(int i = Cycles - 1; i >= 0; --i) {
        for(std::size_t b = 0; b < N; ++b)
            v1[b] -= mix(v0[b]) ^ s.second[i];
        for(std::size_t b = 0; b < N; ++b)
            v0[b] -= mix(v1[b]) ^ s.first[i];
    }
    for(std::size_t b = 0; b < N; ++b) {
        storeWord(data + 8 * b, v0[b]);
        storeWord(data + 8 * b + 4, v1[b]);
    }
}

template<void (*Wide)(uint8_t*, const Schedule&), void (*Single)(uint8_t*, const Schedule&)>
void run(uint8_t* data, std::size_t size, const Schedule& schedule)
{
    const std::size_t blocks = size / 8;
    std::size_t b = 0;
    for(; b + Lanes <= blocks; b += Lanes)
        Wide(data + 8 * b, schedule);
    for(; b < blocks; ++b)
        Single(data + 8 * b, schedule);
}

} // namespace

Schedule makeSchedule(const Key& key)
{
    Schedule s{};
    uint32_t sum = 0;
    for(int i = 0; i < Cycles; ++i) {
        s.first[i] = sum + key[sum & 3];
        sum += Delta;
        s.second[i] = sum + key[(sum >> 11) & 3];
    }
    return s;
}

void encrypt(uint8_t* data, std::size_t size, const Schedule& schedule)
{
    run<encryptBlocks<Lanes>, encryptBlocks<1>>(data, size, schedule);
}

void decrypt(uint8_t* data, std::size_t size, const Schedule& schedule)
{
    run<decryptBlocks<Lanes>, decryptBlocks<1>>(data, size, schedule);
}

void encrypt(uint8_t* data, std::size_t size, const Key& key) { encrypt(data, size, makeSchedule(key)); }
void decrypt(uint8_t* data, std::size_t size, const Key& key) { decrypt(data, size, makeSchedule(key)); }

} // namespace Xtea
