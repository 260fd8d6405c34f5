/*
 * Turns the bytes of a chunk file into an RGBA picture in two separate steps: decodeLzma drops the
 * leading header and unpacks the stream into a string, and decodeBmp reads such a string as a BMP.
 * Neither keeps state between calls, and both report failure through the result, an empty string
 * or a null image. Offsets, sizes and masks come from the data itself, so each step checks lengths
 * before it reads what they point to.
 */
#include "client/map/satellitechunk.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include <lzma.h>

#include "foundation/log/logger.h"
#include "graphics/image/image.h"

namespace satellitechunk {

namespace {

constexpr std::size_t HeaderSize = 32;
constexpr std::size_t LzmaHeaderSize = 13;
constexpr std::size_t Step = 65536;

// Checks no bounds: the caller must know that offset + 4 lies within the string. The copy through
// memcpy is needed because fields such as the one at offset 10 need not be aligned for a 32-bit
// read.
uint32_t u32At(const std::string& d, std::size_t offset)
{
    uint32_t v;
    std::memcpy(&v, d.data() + offset, 4);
    return v; // little-endian hosts only, as the rest of the readers
}

uint16_t u16At(const std::string& d, std::size_t offset)
{
    uint16_t v;
    std::memcpy(&v, d.data() + offset, 2);
    return v;
}

// Moves the masked bits down to bit 0: pixel 0x11223344 with mask 0x00FF0000 gives 0x22. A zero
// mask is answered first, as countr_zero would return 32 and a shift by the full width is
// undefined.
uint8_t channel(uint32_t pixel, uint32_t mask)
{
    return mask == 0 ? 0 : uint8_t((pixel & mask) >> std::countr_zero(mask));
}

} // namespace

std::string decodeLzma(const std::string& file)
{
    if(file.size() <= HeaderSize + LzmaHeaderSize)
        return {};
    std::string input = file.substr(HeaderSize);
    // Five bytes of properties and dictionary size come before the eight-byte size field, and all
    // ones there mean "unknown" to the decoder. The length check above guarantees that these 13
    // bytes exist.
    std::memset(input.data() + 5, 0xFF, 8); // the stored size is not trusted: read to the end marker
    lzma_stream stream = LZMA_STREAM_INIT;
    if(const lzma_ret started = lzma_alone_decoder(&stream, DecoderMemoryLimit); started != LZMA_OK) {
        g_logger.warning(started == LZMA_MEMLIMIT_ERROR ? "SatelliteMap: LZMA decoder init failed: memory limit exceeded"
                                                        : "SatelliteMap: failed to init LZMA decoder");
        return {};
    }
    std::string output;
    output.reserve(512 * 512 * 4 + 2048);
    stream.next_in = reinterpret_cast<const uint8_t*>(input.data());
    stream.avail_in = input.size();
    while(true) {
        const std::size_t start = output.size();
        output.resize(start + Step);
        stream.next_out = reinterpret_cast<uint8_t*>(output.data() + start);
        stream.avail_out = Step;
        const lzma_ret result = lzma_code(&stream, LZMA_FINISH);
        // Cuts off the part of the step the decoder left unused: with 60000 bytes still available,
        // only 5536 of the 65536 stay.
        output.resize(start + Step - stream.avail_out);
        // Tested after every step, so the output passes the limit by at most one step before it is
        // dropped.
        if(output.size() > OutputLimit) {
            lzma_end(&stream);
            g_logger.warning("SatelliteMap: decompressed size exceeds limit, aborting 'chunk'");
            return {};
        }
        if(result == LZMA_STREAM_END) {
            lzma_end(&stream);
            return output;
        }
        // A stream cut short ends here too: with no input left and no progress, liblzma returns
        // LZMA_BUF_ERROR, so the loop cannot spin. What was unpacked so far is discarded.
        if(result != LZMA_OK) {
            lzma_end(&stream);
            g_logger.warning(fmt::format("SatelliteMap: LZMA decompression error ({})", int(result)));
            return {};
        }
    }
}

ImagePtr decodeBmp(const std::string& d)
{
    // 54 bytes hold the two BMP headers, which covers every fixed field read below.
    if(d.size() <= 53 || d[0] != 'B' || d[1] != 'M')
        return nullptr;
    const uint64_t offset = u32At(d, 10);
    const int32_t width = int32_t(u32At(d, 18));
    const int32_t height = int32_t(u32At(d, 22));
    const uint16_t bpp = u16At(d, 28);
    const uint32_t compression = u32At(d, 30);
    if(offset >= d.size() || width < 1 || width > MaxSide || height == 0 || height < -MaxSide || height > MaxSide
       || (bpp != 24 && bpp != 32) || (compression != 0 && compression != 3))
        return nullptr;
    const bool bitFields = compression == 3;
    if(bitFields && d.size() < 66)
        return nullptr;
    // A negative height marks a picture stored top row first. Widening before the negation keeps
    // it free of overflow, and the range check has already limited the value.
    const uint64_t rows = uint64_t(height < 0 ? -int64_t(height) : height);
    const uint64_t bytesPerPixel = bpp / 8;
    // BMP rows are padded to a multiple of four bytes: 5 pixels of 24 bits take 15 bytes and a
    // stride of 16.
    const uint64_t stride = (uint64_t(width) * bytesPerPixel + 3) & ~uint64_t(3);
    // in 64 bits: an offset near 4 GiB would wrap a 32-bit sum past the check
    if(offset + rows * stride > d.size())
        return nullptr;
    const uint32_t red = bitFields ? u32At(d, 54) : 0, green = bitFields ? u32At(d, 58) : 0,
                   blue = bitFields ? u32At(d, 62) : 0;
    // Alpha gets whatever bits the three colour masks leave over: masks for the low 24 bits leave
    // 0xFF000000. If nothing is left, the pixels are made opaque below.
    const uint32_t alpha = ~(red | green | blue);
    auto image = std::make_shared<Image>(Size(width, int(rows)), 4);
    uint8_t* out = image->getPixelData();
    for(uint64_t row = 0; row < rows; ++row) {
        // Bottom-up pictures are flipped here: with 512 rows, output row 0 reads source row 511.
        const uint64_t sourceRow = height < 0 ? row : rows - 1 - row;
        const auto* in = reinterpret_cast<const uint8_t*>(d.data() + offset + sourceRow * stride);
        for(int x = 0; x < width; ++x, in += bytesPerPixel, out += 4) {
            if(bpp == 24) {
                out[0] = in[2], out[1] = in[1], out[2] = in[0], out[3] = 255;
            } else if(!bitFields) {
                out[0] = in[2], out[1] = in[1], out[2] = in[0], out[3] = in[3];
            } else {
                uint32_t pixel;
                std::memcpy(&pixel, in, 4);
                out[0] = channel(pixel, red), out[1] = channel(pixel, green), out[2] = channel(pixel, blue);
                out[3] = alpha == 0 ? 255 : channel(pixel, alpha);
            }
        }
    }
    return image;
}

} // namespace satellitechunk
