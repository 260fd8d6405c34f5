/*
 * Checks the XTEA code against known pairs of plain and cipher blocks, and the Adler-32 code
 * against zlib. The pairs settle what a single block gives; the test of longer runs then takes
 * single-block encryption as its reference.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include <zlib.h>

#include "net/adler32.h"
#include "net/xtea.h"

namespace {

// A block as the published vectors write it: two big-endian words.
std::vector<uint8_t> blockOf(uint64_t value)
{
    std::vector<uint8_t> block(8);
    const uint32_t words[2] = {static_cast<uint32_t>(value >> 32), static_cast<uint32_t>(value)};
    // 0x4142434445464748 splits into the words 0x41424344 and 0x45464748 and is stored as 44 43 42
    // 41 48 47 46 45.
    for(int w = 0; w < 2; ++w)
        for(int i = 0; i < 4; ++i)
            block[4 * w + i] = static_cast<uint8_t>(words[w] >> (8 * i)); // our blocks are little-endian words
    return block;
}

} // namespace

TEST(Xtea, MatchesThePublishedVectors)
{
    const Xtea::Key counting{0x00010203, 0x04050607, 0x08090a0b, 0x0c0d0e0f};
    const Xtea::Key zero{0, 0, 0, 0};
    struct Vector
    {
        Xtea::Key key;
        uint64_t plain;
        uint64_t cipher;
    };
    for(const Vector& v : {Vector{counting, 0x4142434445464748, 0x497df3d072612cb5}, Vector{counting, 0x4141414141414141, 0xe78f2d13744341d8},
                           Vector{counting, 0x5a5b6e278948d77f, 0x4141414141414141}, Vector{zero, 0x4142434445464748, 0xa0390589f8b8efa5},
                           Vector{zero, 0x4141414141414141, 0xed23375a821a8c2d}, Vector{zero, 0x70e1225d6e4e7655, 0x4141414141414141}}) {
        auto block = blockOf(v.plain);
        Xtea::encrypt(block.data(), block.size(), v.key);
        EXPECT_EQ(block, blockOf(v.cipher)) << std::hex << v.plain;
        // Both directions work in place, so this undoes the encryption just checked.
        Xtea::decrypt(block.data(), block.size(), v.key);
        EXPECT_EQ(block, blockOf(v.plain));
    }
}

TEST(Xtea, EncryptsEveryBlockOnItsOwn)
{
    // Vector and single blocks must agree, block by block, whatever the block count: the counts
    // reach every width the blocks are taken in, with remainders of each.
    const Xtea::Key key{0x11111111, 0x22222222, 0x33333333, 0x44444444};
    for(std::size_t blocks : {1u, 3u, 4u, 5u, 7u, 8u, 9u, 15u, 16u, 17u, 23u, 24u, 31u, 32u, 33u, 45u, 63u, 64u, 65u, 77u, 88u, 95u, 130u}) {
        std::vector<uint8_t> data(blocks * 8);
        // Block b starts with 57 * b modulo 256, which differs for all of up to 130 blocks. With i
        // * 7 alone, block 32 would equal block 0, and a mix-up of the two would go unseen.
        for(std::size_t i = 0; i < data.size(); ++i)
            data[i] = static_cast<uint8_t>(i * 7 + i / 8); // every block different
        // Kept because the encryption overwrites data; the single blocks and the decrypted result
        // are both measured against it.
        const std::vector<uint8_t> plain = data;
        Xtea::encrypt(data.data(), data.size(), key);
        for(std::size_t b = 0; b < blocks; ++b) {
            std::vector<uint8_t> alone(plain.begin() + static_cast<std::ptrdiff_t>(8 * b), plain.begin() + static_cast<std::ptrdiff_t>(8 * b + 8));
            Xtea::encrypt(alone.data(), alone.size(), key);
            ASSERT_EQ(std::memcmp(alone.data(), data.data() + 8 * b, 8), 0) << blocks << " blocks, block " << b;
        }
        Xtea::decrypt(data.data(), data.size(), key);
        ASSERT_EQ(data, plain) << blocks;
    }
}

TEST(Adler32, MatchesZlib)
{
    // The fixed seed gives the same bytes in every run, so a failure can be repeated.
    std::mt19937 random(7);
    // 5552 is the longest run of bytes zlib adds up before its 32-bit sums must be reduced, so the
    // sizes next to it test that border.
    for(std::size_t size : {0u, 1u, 7u, 8u, 5551u, 5552u, 5553u, 65536u, 200000u}) {
        std::vector<uint8_t> data(size);
        for(auto& byte : data)
            byte = static_cast<uint8_t>(random());
        // Adler-32 starts from 1, so the empty input must give 1.
        EXPECT_EQ(adler32Checksum(data.data(), size), adler32(1, data.data(), static_cast<uInt>(size))) << size;
    }
    // The sums are largest with every byte at 255.
    std::vector<uint8_t> full(100000, 0xFF);
    EXPECT_EQ(adler32Checksum(full.data(), full.size()), adler32(1, full.data(), static_cast<uInt>(full.size())));
}
