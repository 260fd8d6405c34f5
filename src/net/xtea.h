#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// XTEA with 64-bit blocks, a 128-bit key and 32 cycles, each 8-byte block on its own (no chaining);
// a block is two little-endian 32-bit words, the first four bytes the first word.
namespace Xtea {

using Key = std::array<uint32_t, 4>;

constexpr uint32_t Delta = 0x9E3779B9;
constexpr int Cycles = 32;

// The per-round sums with their key words added, computed once per key.
struct Schedule
{
    std::array<uint32_t, Cycles> first;
    std::array<uint32_t, Cycles> second;
};
Schedule makeSchedule(const Key& key);

// `size` must be a multiple of 8; a trailing partial block is left as it is.
void encrypt(uint8_t* data, std::size_t size, const Key& key);
void decrypt(uint8_t* data, std::size_t size, const Key& key);
void encrypt(uint8_t* data, std::size_t size, const Schedule& schedule);
void decrypt(uint8_t* data, std::size_t size, const Schedule& schedule);

} // namespace Xtea
