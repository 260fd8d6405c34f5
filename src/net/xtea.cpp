#include "net/xtea.h"

namespace Xtea {

namespace {

// Inlined into each processor's copy of encrypt and decrypt, so that each is built for it; no
// vector then crosses a call, whose convention GCC warns would differ between the copies.
#define XTEA_INLINE inline __attribute__((always_inline))
#pragma GCC diagnostic ignored "-Wpsabi"

// Eight blocks share a vector of 32-bit words (one AVX2 register, or two SSE2 ones where the
// processor has no AVX2), and several such vectors run per pass: each round waits on the one
// before, so independent vectors keep the pipeline busy.
using Words = uint32_t __attribute__((vector_size(32)));
constexpr std::size_t WordLanes = 8;
constexpr std::size_t WideVectors = 4;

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

template<typename T>
XTEA_INLINE T mix(T v)
{
    return ((v << 4) ^ (v >> 5)) + v;
}

// The first and second words of consecutive blocks, a block's words in one lane.
template<std::size_t Vectors>
struct Halves
{
    Words v0[Vectors];
    Words v1[Vectors];

    explicit Halves(const uint8_t* data)
    {
        for(std::size_t k = 0; k < Vectors; ++k)
            for(std::size_t j = 0; j < WordLanes; ++j) {
                const uint8_t* block = data + 8 * (k * WordLanes + j);
                v0[k][j] = loadWord(block);
                v1[k][j] = loadWord(block + 4);
            }
    }
    void store(uint8_t* data) const
    {
        for(std::size_t k = 0; k < Vectors; ++k)
            for(std::size_t j = 0; j < WordLanes; ++j) {
                uint8_t* block = data + 8 * (k * WordLanes + j);
                storeWord(block, v0[k][j]);
                storeWord(block + 4, v1[k][j]);
            }
    }
};

template<std::size_t Vectors>
XTEA_INLINE void encryptWide(uint8_t* data, const Schedule& s)
{
    Halves<Vectors> h(data);
    for(int i = 0; i < Cycles; ++i) {
#pragma GCC unroll 8
        for(std::size_t k = 0; k < Vectors; ++k)
            h.v0[k] += mix(h.v1[k]) ^ s.first[i];
#pragma GCC unroll 8
        for(std::size_t k = 0; k < Vectors; ++k)
            h.v1[k] += mix(h.v0[k]) ^ s.second[i];
    }
    h.store(data);
}

template<std::size_t Vectors>
XTEA_INLINE void decryptWide(uint8_t* data, const Schedule& s)
{
    Halves<Vectors> h(data);
    for(int i = Cycles - 1; i >= 0; --i) {
#pragma GCC unroll 8
        for(std::size_t k = 0; k < Vectors; ++k)
            h.v1[k] -= mix(h.v0[k]) ^ s.second[i];
#pragma GCC unroll 8
        for(std::size_t k = 0; k < Vectors; ++k)
            h.v0[k] -= mix(h.v1[k]) ^ s.first[i];
    }
    h.store(data);
}

XTEA_INLINE void encryptBlock(uint8_t* data, const Schedule& s)
{
    uint32_t v0 = loadWord(data), v1 = loadWord(data + 4);
    for(int i = 0; i < Cycles; ++i) {
        v0 += mix(v1) ^ s.first[i];
        v1 += mix(v0) ^ s.second[i];
    }
    storeWord(data, v0);
    storeWord(data + 4, v1);
}

XTEA_INLINE void decryptBlock(uint8_t* data, const Schedule& s)
{
    uint32_t v0 = loadWord(data), v1 = loadWord(data + 4);
    for(int i = Cycles - 1; i >= 0; --i) {
        v1 -= mix(v0) ^ s.second[i];
        v0 -= mix(v1) ^ s.first[i];
    }
    storeWord(data, v0);
    storeWord(data + 4, v1);
}

using BlockFunction = void (*)(uint8_t*, const Schedule&);

template<BlockFunction Wide, BlockFunction Narrow, BlockFunction Single>
XTEA_INLINE void run(uint8_t* data, std::size_t size, const Schedule& schedule)
{
    const std::size_t blocks = size / 8;
    std::size_t b = 0;
    for(; b + WideVectors * WordLanes <= blocks; b += WideVectors * WordLanes)
        Wide(data + 8 * b, schedule);
    for(; b + WordLanes <= blocks; b += WordLanes)
        Narrow(data + 8 * b, schedule);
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

namespace {

// A copy of each for processors with AVX2, chosen by a test made once. (Not an ifunc: its
// resolver runs while the program is still being relocated, before a sanitizer's runtime is
// ready for the calls it instruments the resolver with.)
__attribute__((target("avx2"))) void encryptAvx2(uint8_t* data, std::size_t size, const Schedule& schedule)
{
    run<encryptWide<WideVectors>, encryptWide<1>, encryptBlock>(data, size, schedule);
}

__attribute__((target("avx2"))) void decryptAvx2(uint8_t* data, std::size_t size, const Schedule& schedule)
{
    run<decryptWide<WideVectors>, decryptWide<1>, decryptBlock>(data, size, schedule);
}

void encryptPlain(uint8_t* data, std::size_t size, const Schedule& schedule)
{
    run<encryptWide<WideVectors>, encryptWide<1>, encryptBlock>(data, size, schedule);
}

void decryptPlain(uint8_t* data, std::size_t size, const Schedule& schedule)
{
    run<decryptWide<WideVectors>, decryptWide<1>, decryptBlock>(data, size, schedule);
}

const bool processorHasAvx2 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}();

} // namespace

void encrypt(uint8_t* data, std::size_t size, const Schedule& schedule)
{
    (processorHasAvx2 ? encryptAvx2 : encryptPlain)(data, size, schedule);
}

void decrypt(uint8_t* data, std::size_t size, const Schedule& schedule)
{
    (processorHasAvx2 ? decryptAvx2 : decryptPlain)(data, size, schedule);
}

void encrypt(uint8_t* data, std::size_t size, const Key& key) { encrypt(data, size, makeSchedule(key)); }
void decrypt(uint8_t* data, std::size_t size, const Key& key) { decrypt(data, size, makeSchedule(key)); }

} // namespace Xtea
