#pragma once

#include <cstddef>
#include <cstdint>

// The Adler-32 checksum (modulus 65521) with the initial value 1, as packets carry it.
uint32_t adler32Checksum(const uint8_t* data, std::size_t size);
