#pragma once

#include <cstddef>
#include <cstdint>

// The Adler-32 checksum (as zlib computes it) of a byte range.
uint32_t computeAdler32(const uint8_t* data, std::size_t size);
