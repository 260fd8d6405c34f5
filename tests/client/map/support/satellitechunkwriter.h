#pragma once

// Satellite chunk files made for tests and benchmarks: BMP pictures in ".lzma" (alone) streams.

#include <cstdlib>
#include <stdexcept>
#include <string>

#include <lzma.h>

#include "../../things/support/bytewriter.h"

namespace satellitetest {

// A BMP of solid colour: 24 bits, or 32 bits with bit fields (the alpha byte 0x80).
inline std::string bmp(int width, int height, int bpp, uint32_t compression = 0)
{
    const int headerSize = compression == 3 ? 66 : 54;
    const int stride = (width * (bpp / 8) + 3) & ~3;
    assetgen::ByteWriter out;
    out.u8('B').u8('M').u32(uint32_t(headerSize + stride * std::abs(height))).u32(0).u32(uint32_t(headerSize));
    out.u32(40).u32(uint32_t(width)).u32(uint32_t(height)).u16(1).u16(uint16_t(bpp)).u32(compression);
    out.u32(0).u32(0).u32(0).u32(0).u32(0);
    if(compression == 3)
        out.u32(0x00FF0000).u32(0x0000FF00).u32(0x000000FF);
    for(int y = 0; y < std::abs(height); ++y) {
        for(int x = 0; x < width; ++x) {
            out.u8(10).u8(20).u8(y == 0 ? 200 : 30); // B G R: the first stored row is redder
            if(bpp == 32)
                out.u8(0x80);
        }
        for(int pad = width * (bpp / 8); pad < stride; ++pad)
            out.u8(0);
    }
    return out.bytes;
}

// A chunk file: 32 header bytes and the picture in an ".lzma" (alone) stream.
inline std::string chunkFile(const std::string& picture)
{
    lzma_options_lzma options;
    lzma_lzma_preset(&options, 1);
    lzma_stream stream = LZMA_STREAM_INIT;
    if(lzma_alone_encoder(&stream, &options) != LZMA_OK)
        throw std::runtime_error("lzma encoder");
    std::string packed(picture.size() + 4096, '\0');
    stream.next_in = reinterpret_cast<const uint8_t*>(picture.data());
    stream.avail_in = picture.size();
    stream.next_out = reinterpret_cast<uint8_t*>(packed.data());
    stream.avail_out = packed.size();
    const lzma_ret ret = lzma_code(&stream, LZMA_FINISH);
    packed.resize(packed.size() - stream.avail_out);
    lzma_end(&stream);
    if(ret != LZMA_STREAM_END)
        throw std::runtime_error("lzma encode");
    return std::string(32, 'h') + packed;
}

} // namespace satellitetest
