#include "net/xtea.h"

#include <cstring>

namespace Xtea {

namespace {

// Inlined into each processor's copy of encrypt and decrypt, so that each is built for it; no
// vector then crosses a call, whose convention GCC warns would differ between the copies (the
// build silences that note for this file).
#define XTEA_INLINE inline __attribute__((always_inline))

// Consecutive blocks share vectors of 32-bit words, one block's words in one lane: eight blocks
// to an AVX2 register (two SSE2 ones where the processor has no AVX2), sixteen to an AVX-512
// one. Several vectors run per pass: each round waits on the one before, so independent vectors
// keep the pipeline busy.
using Words8 = uint32_t __attribute__((vector_size(32)));
using Words16 = uint32_t __attribute__((vector_size(64)));
constexpr std::size_t WideVectors = 4;

template<typename Words>
constexpr std::size_t lanesOf = sizeof(Words) / sizeof(uint32_t);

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

// The first and second words of consecutive blocks.
template<typename Words, std::size_t Vectors>
struct Halves
{
    static constexpr std::size_t Lanes = lanesOf<Words>;
    Words v0[Vectors];
    Words v1[Vectors];

    XTEA_INLINE explicit Halves(const uint8_t* data)
    {
        for(std::size_t k = 0; k < Vectors; ++k)
            for(std::size_t j = 0; j < Lanes; ++j) {
                const uint8_t* block = data + 8 * (k * Lanes + j);
                v0[k][j] = loadWord(block);
                v1[k][j] = loadWord(block + 4);
            }
    }
    XTEA_INLINE void store(uint8_t* data) const
    {
        for(std::size_t k = 0; k < Vectors; ++k)
            for(std::size_t j = 0; j < Lanes; ++j) {
                uint8_t* block = data + 8 * (k * Lanes + j);
                storeWord(block, v0[k][j]);
                storeWord(block + 4, v1[k][j]);
            }
    }
};

template<typename Words, std::size_t Vectors>
XTEA_INLINE void encryptWide(uint8_t* data, const Schedule& s)
{
    Halves<Words, Vectors> h(data);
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

template<typename Words, std::size_t Vectors>
XTEA_INLINE void decryptWide(uint8_t* data, const Schedule& s)
{
    Halves<Words, Vectors> h(data);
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

using BlockFunction = void (*)(uint8_t*, const Schedule&);

// Takes the blocks in the widest pass that they fill, then in one vector, then in one narrow
// vector; the last few blocks go through a narrow vector too, padded in a copy, which costs one
// block's rounds rather than one block's rounds each.
template<std::size_t WideBlocks, BlockFunction Wide, std::size_t VectorBlocks, BlockFunction Vector,
         std::size_t NarrowBlocks, BlockFunction Narrow>
XTEA_INLINE void run(uint8_t* data, std::size_t size, const Schedule& schedule)
{
    const std::size_t blocks = size / 8;
    std::size_t b = 0;
    for(; b + WideBlocks <= blocks; b += WideBlocks)
        Wide(data + 8 * b, schedule);
    for(; b + VectorBlocks <= blocks; b += VectorBlocks)
        Vector(data + 8 * b, schedule);
    for(; b + NarrowBlocks <= blocks; b += NarrowBlocks)
        Narrow(data + 8 * b, schedule);
    if(b < blocks) {
        uint8_t padded[8 * NarrowBlocks] = {};
        const std::size_t rest = 8 * (blocks - b);
        std::memcpy(padded, data + 8 * b, rest);
        Narrow(padded, schedule);
        std::memcpy(data + 8 * b, padded, rest);
    }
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

template<bool Encrypting, typename Words, std::size_t Vectors>
XTEA_INLINE void cipherWide(uint8_t* data, const Schedule& s)
{
    if constexpr(Encrypting)
        encryptWide<Words, Vectors>(data, s);
    else
        decryptWide<Words, Vectors>(data, s);
}

template<bool Encrypting, typename Words>
XTEA_INLINE void runIn(uint8_t* data, std::size_t size, const Schedule& schedule)
{
    constexpr std::size_t Lanes = lanesOf<Words>;
    run<WideVectors * Lanes, cipherWide<Encrypting, Words, WideVectors>, Lanes, cipherWide<Encrypting, Words, 1>,
        lanesOf<Words8>, cipherWide<Encrypting, Words8, 1>>(data, size, schedule);
}

// A copy for processors with AVX-512, one with AVX2 and one for any, chosen by a test made once.
// (Not an ifunc: its resolver runs while the program is still being relocated, before a
// sanitizer's runtime is ready for the calls it instruments the resolver with.)
__attribute__((target("avx512f"))) void encryptAvx512(uint8_t* data, std::size_t size, const Schedule& schedule)
{
    runIn<true, Words16>(data, size, schedule);
}

__attribute__((target("avx512f"))) void decryptAvx512(uint8_t* data, std::size_t size, const Schedule& schedule)
{
    runIn<false, Words16>(data, size, schedule);
}

__attribute__((target("avx2"))) void encryptAvx2(uint8_t* data, std::size_t size, const Schedule& schedule)
{
    runIn<true, Words8>(data, size, schedule);
}

__attribute__((target("avx2"))) void decryptAvx2(uint8_t* data, std::size_t size, const Schedule& schedule)
{
    runIn<false, Words8>(data, size, schedule);
}

void encryptPlain(uint8_t* data, std::size_t size, const Schedule& schedule)
{
    runIn<true, Words8>(data, size, schedule);
}

void decryptPlain(uint8_t* data, std::size_t size, const Schedule& schedule)
{
    runIn<false, Words8>(data, size, schedule);
}

using CipherFunction = void (*)(uint8_t*, std::size_t, const Schedule&);

struct Ciphers
{
    CipherFunction encrypt;
    CipherFunction decrypt;
};

const Ciphers ciphers = [] {
    __builtin_cpu_init();
    if(__builtin_cpu_supports("avx512f"))
        return Ciphers{encryptAvx512, decryptAvx512};
    if(__builtin_cpu_supports("avx2"))
        return Ciphers{encryptAvx2, decryptAvx2};
    return Ciphers{encryptPlain, decryptPlain};
}();

} // namespace

void encrypt(uint8_t* data, std::size_t size, const Schedule& schedule)
{
    ciphers.encrypt(data, size, schedule);
}

void decrypt(uint8_t* data, std::size_t size, const Schedule& schedule)
{
    ciphers.decrypt(data, size, schedule);
}

void encrypt(uint8_t* data, std::size_t size, const Key& key) { encrypt(data, size, makeSchedule(key)); }
void decrypt(uint8_t* data, std::size_t size, const Key& key) { decrypt(data, size, makeSchedule(key)); }

} // namespace Xtea
