#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include <lzma.h>

#include "bytewriter.h"

namespace assetgen {

constexpr int SheetSide = 384;

// A 32-bit bitmap file of the sheet: a 122-byte header, then BGRA rows from the bottom.
inline std::string writeSheetBitmap(const std::vector<uint8_t>& rgba)
{
    ByteWriter bmp;
    const uint32_t pixelBytes = SheetSide * SheetSide * 4;
    bmp.raw("BM").u32(122 + pixelBytes).u32(0).u32(122);
    bmp.u32(108).u32(SheetSide).u32(SheetSide).u16(1).u16(32).u32(3).u32(pixelBytes).u32(2835).u32(2835).u32(0).u32(0);
    bmp.u32(0x00ff0000).u32(0x0000ff00).u32(0x000000ff).u32(0xff000000).raw("BGRs");
    bmp.bytes.resize(122, '\0');
    for(int row = SheetSide - 1; row >= 0; --row)
        for(int x = 0; x < SheetSide; ++x) {
            const uint8_t* p = rgba.data() + (std::size_t(row) * SheetSide + x) * 4;
            bmp.u8(p[2]).u8(p[1]).u8(p[0]).u8(p[3]);
        }
    return bmp.bytes;
}

// Raw LZMA1 (with an end marker) of the bytes, and the properties byte and dictionary used.
inline std::string lzmaCompress(const std::string& input, uint8_t& properties, uint32_t dictionarySize)
{
    lzma_options_lzma options;
    lzma_lzma_preset(&options, 6);
    options.dict_size = dictionarySize;
    properties = uint8_t((options.pb * 5 + options.lp) * 9 + options.lc);
    const lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    lzma_stream stream = LZMA_STREAM_INIT;
    if(lzma_raw_encoder(&stream, filters) != LZMA_OK)
        throw std::runtime_error("lzma encoder");
    std::string out(input.size() + input.size() / 2 + 4096, '\0');
    stream.next_in = reinterpret_cast<const uint8_t*>(input.data());
    stream.avail_in = input.size();
    stream.next_out = reinterpret_cast<uint8_t*>(out.data());
    stream.avail_out = out.size();
    const lzma_ret ret = lzma_code(&stream, LZMA_FINISH);
    out.resize(out.size() - stream.avail_out);
    lzma_end(&stream);
    if(ret != LZMA_STREAM_END)
        throw std::runtime_error("lzma encode");
    return out;
}

// A sheet file around a compressed stream: padding, a marker, a length and the LZMA header.
inline std::string wrapSheetStream(const std::string& packed, uint8_t properties, uint32_t dictionarySize,
                                   uint64_t bitmapSize, int padding = 3)
{
    ByteWriter out;
    out.bytes.assign(std::size_t(padding), '\0');
    out.u8(0x70).u32(0x0a0b0c0d);
    out.u8(0x85).u8(0x81).u8(0x03); // length, variable length
    out.u8(properties).u32(dictionarySize).u64(bitmapSize);
    out.raw(packed);
    return out.bytes;
}

// A sheet file of the bitmap bytes.
inline std::string writeSheetBytes(const std::string& bitmap, uint32_t dictionarySize = 1u << 20)
{
    uint8_t properties = 0;
    const std::string packed = lzmaCompress(bitmap, properties, dictionarySize);
    return wrapSheetStream(packed, properties, dictionarySize, bitmap.size());
}

// A sheet file of the RGBA pixels (rows from the top).
inline std::string writeSheetFile(const std::vector<uint8_t>& rgba, uint32_t dictionarySize = 1u << 20)
{
    return writeSheetBytes(writeSheetBitmap(rgba), dictionarySize);
}

// A sheet whose pixel (x, y) is f(x, y) -> {r, g, b, a}.
template<typename F>
std::vector<uint8_t> makeSheet(F f)
{
    std::vector<uint8_t> rgba(std::size_t(SheetSide) * SheetSide * 4);
    for(int y = 0; y < SheetSide; ++y)
        for(int x = 0; x < SheetSide; ++x) {
            const auto [r, g, b, a] = f(x, y);
            uint8_t* p = rgba.data() + (std::size_t(y) * SheetSide + x) * 4;
            p[0] = r, p[1] = g, p[2] = b, p[3] = a;
        }
    return rgba;
}

} // namespace assetgen
