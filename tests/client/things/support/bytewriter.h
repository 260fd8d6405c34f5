/*
 * Appends integers low byte first, and strings with or without a 16-bit length, in chained calls:
 * u16(0x0102) adds 02 01.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace assetgen {

// Little-endian bytes of a generated asset file.
struct ByteWriter
{
    std::string bytes;

    ByteWriter& u8(uint8_t v) { bytes.push_back(char(v)); return *this; }
    ByteWriter& u16(uint16_t v) { return u8(uint8_t(v)).u8(uint8_t(v >> 8)); }
    ByteWriter& u32(uint32_t v) { return u16(uint16_t(v)).u16(uint16_t(v >> 16)); }
    ByteWriter& u64(uint64_t v) { return u32(uint32_t(v)).u32(uint32_t(v >> 32)); }
    ByteWriter& str(std::string_view s) { u16(uint16_t(s.size())); bytes.append(s); return *this; }
    ByteWriter& raw(std::string_view s) { bytes.append(s); return *this; }
    // Overwrites four bytes that already exist, such as a table slot reserved earlier, so pos + 4
    // must not exceed bytes.size().
    void putU32At(std::size_t pos, uint32_t v)
    {
        for(int i = 0; i < 4; ++i)
            bytes[pos + i] = char(uint8_t(v >> (8 * i)));
    }
};

} // namespace assetgen
