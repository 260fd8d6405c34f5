#pragma once

#include <cstdint>
#include <cstring>

#include "graphics/geometry.h"

// The hash arithmetic of the draw pools: FNV-1a over a value's bytes and a seed combiner.
namespace DrawHash {

constexpr uint64_t FnvOffset = 0xcbf29ce484222325ull;
constexpr uint64_t FnvPrime = 0x100000001b3ull;

inline uint64_t bytes(const void* data, std::size_t size)
{
    const auto* p = static_cast<const unsigned char*>(data);
    uint64_t h = FnvOffset;
    for(std::size_t i = 0; i < size; ++i) {
        h ^= p[i];
        h *= FnvPrime;
    }
    return h;
}

template<typename T>
uint64_t value(const T& v)
{
    return bytes(&v, sizeof(T));
}

// -0.0 and 0.0 draw alike, so they hash alike.
inline uint64_t value(float v)
{
    if(v == 0.0f)
        v = 0.0f;
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof(bits));
    return bytes(&bits, sizeof(bits));
}

inline void combine(uint64_t& seed, uint64_t v)
{
    seed ^= v + 0x9e3779b9ull + (seed << 6) + (seed >> 2);
}

inline uint64_t point(const Point& p)
{
    const auto px = uint64_t(int64_t(int32_t(uint32_t(p.x) * 76963u)));
    const auto qy = uint64_t(int64_t(int32_t(uint32_t(p.y) * 76963u)));
    return ((px ^ 0x1e8537ull) * 54059ull) ^ qy;
}

// Both corners: rectangles that share a corner but differ in size draw differently.
inline uint64_t rect(const Rect& r)
{
    uint64_t h = point(r.topLeft());
    combine(h, point(r.bottomRight()));
    return h;
}

// Folds both corners of a rectangle into the seed, a multiply and a shift for each: the pools
// fold two rectangles of every primitive they record.
inline void foldRect(uint64_t& seed, const Rect& r)
{
    constexpr uint64_t Multiplier = 0x9e3779b97f4a7c15ull;
    const auto corner = [](int x, int y) { return (uint64_t(uint32_t(x)) << 32) | uint32_t(y); };
    seed = (seed ^ corner(r.x1, r.y1)) * Multiplier;
    seed ^= seed >> 32;
    seed = (seed ^ corner(r.x2, r.y2)) * Multiplier;
    seed ^= seed >> 32;
}

} // namespace DrawHash
