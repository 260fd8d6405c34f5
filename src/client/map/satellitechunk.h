#pragma once

#include <string>

#include "graphics/declarations.h"

// Decoding of satellite chunk files, which come from outside: 32 header bytes, an ".lzma" stream
// (decoded under a memory and an output limit) holding a BMP picture of 24 or 32 bits.
namespace satellitechunk {

constexpr uint64_t DecoderMemoryLimit = 64ull << 20;
constexpr std::size_t OutputLimit = (64u << 20) + 2048;
constexpr int MaxSide = 4096;

// The decoded stream of a whole chunk file, empty on failure (logged).
std::string decodeLzma(const std::string& file);
// The picture as RGBA, null when the data is no acceptable BMP.
ImagePtr decodeBmp(const std::string& data);

} // namespace satellitechunk
