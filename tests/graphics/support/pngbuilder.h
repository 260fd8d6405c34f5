/*
 * Assembles image files in memory as strings: integers are written byte by byte, wrapped into
 * chunks with length and checksum, and the chunks are joined behind the signature. Still and
 * animated images share the same header and row compression. Sizes and pixel counts are not
 * checked against each other, so callers must pass consistent ones, though that also lets a test
 * describe a malformed file.
 */
#pragma once

// Builds PNG and APNG files for the tests, chunk by chunk with zlib, independently of the
// libpng-based code under test.

#include <cstdint>
#include <string>
#include <vector>

#include <zlib.h>

namespace pngtest {

// PNG integers are big-endian whatever the host's order: 0x01020304 is written as 01 02 03 04.
inline void putU32(std::string& out, uint32_t v)
{
    out.push_back(char(v >> 24));
    out.push_back(char(v >> 16));
    out.push_back(char(v >> 8));
    out.push_back(char(v));
}

inline void putU16(std::string& out, uint16_t v)
{
    out.push_back(char(v >> 8));
    out.push_back(char(v));
}

// The type must be four bytes long. The length field counts the data alone, while the checksum
// runs over type and data but not the length. With empty data, as for IEND, the checksum is that
// of the type alone.
inline std::string chunk(const std::string& type, const std::string& data)
{
    std::string out;
    putU32(out, uint32_t(data.size()));
    out += type;
    out += data;
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type.data()), 4);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(data.data()), uInt(data.size()));
    putU32(out, uint32_t(crc));
    return out;
}

inline std::string signature() { return std::string("\x89PNG\r\n\x1a\n", 8); }

inline std::string header(uint32_t width, uint32_t height, int bitDepth, int colorType, int interlace = 0)
{
    std::string data;
    putU32(data, width);
    putU32(data, height);
    data.push_back(char(bitDepth));
    data.push_back(char(colorType));
    // Compression method and filter method, for both of which PNG defines only 0.
    data.push_back(0);
    data.push_back(0);
    data.push_back(char(interlace));
    return chunk("IHDR", data);
}

// rows: already packed scanlines without filter bytes; each gets filter type 0.
inline std::string compressRows(const std::vector<std::string>& rows)
{
    std::string raw;
    for(const auto& row : rows) {
        raw.push_back(0);
        raw += row;
    }
    // compressBound() gives the worst case for the buffer; compress() then overwrites size with
    // the length really used, and the resize cuts off the unused tail.
    uLongf size = compressBound(uLong(raw.size()));
    std::string out(size, '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.data()), uLong(raw.size()));
    out.resize(size);
    return out;
}

// Rows of an 8-bit RGBA image given as width x height x 4 bytes.
inline std::vector<std::string> rgbaRows(const std::vector<uint8_t>& pixels, uint32_t width, uint32_t height)
{
    // The pixels must hold at least width x height x 4 bytes, as nothing checks it. A 2 pixel wide
    // image gives rows of 8 bytes, with row 1 starting at byte 8.
    std::vector<std::string> rows;
    for(uint32_t y = 0; y < height; ++y)
        rows.emplace_back(reinterpret_cast<const char*>(pixels.data()) + std::size_t(y) * width * 4, std::size_t(width) * 4);
    return rows;
}

// The extra chunks go between IHDR and IDAT and must be complete, as chunk() returns them. The
// rows must be packed to suit the bit depth and colour type.
inline std::string stillPng(uint32_t width, uint32_t height, int bitDepth, int colorType,
                            const std::vector<std::string>& rows, const std::string& extraChunks = {})
{
    return signature() + header(width, height, bitDepth, colorType) + extraChunks +
           chunk("IDAT", compressRows(rows)) + chunk("IEND", "");
}

inline std::vector<uint8_t> solid(uint32_t width, uint32_t height, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    std::vector<uint8_t> pixels;
    for(uint32_t i = 0; i < width * height; ++i)
        pixels.insert(pixels.end(), {r, g, b, a});
    return pixels;
}

// One animation frame, placed at (x, y) on the canvas; rgba holds width x height pixels of the
// frame itself, not of the canvas. The default delay is 1/10 second, and the zero dispose and
// blend values mean leave the canvas as it is and overwrite the region.
struct ApngFrame
{
    uint32_t width{0}, height{0}, x{0}, y{0};
    std::vector<uint8_t> rgba;
    uint16_t delayNum{1}, delayDen{10};
    uint8_t dispose{0}, blend{0};
};

// An 8-bit RGBA APNG; with a hidden default image that image comes first and is not animated.
class ApngBuilder
{
public:
    // In acTL, zero plays means that the animation loops without end.
    ApngBuilder(uint32_t width, uint32_t height, uint32_t plays = 0) : m_width(width), m_height(height), m_plays(plays) {}

    ApngBuilder& hiddenDefault(std::vector<uint8_t> rgba)
    {
        m_hidden = std::move(rgba);
        return *this;
    }
    ApngBuilder& frame(ApngFrame f)
    {
        m_frames.push_back(std::move(f));
        return *this;
    }
    // Overrides the frame count written into acTL (to claim frames the file lacks).
    ApngBuilder& claimFrames(uint32_t count)
    {
        // Zero counts as not set, so build() then writes the real number of frames.
        m_claimed = count;
        return *this;
    }

    std::string build() const
    {
        std::string file = signature() + header(m_width, m_height, 8, 6);
        std::string actl;
        putU32(actl, m_claimed ? m_claimed : uint32_t(m_frames.size()));
        putU32(actl, m_plays);
        file += chunk("acTL", actl);
        // fcTL and fdAT chunks share one counter, and IDAT carries no number. Two frames give fcTL
        // 0, IDAT, fcTL 1, fdAT 2; with a hidden default image they give IDAT, fcTL 0, fdAT 1,
        // fcTL 2, fdAT 3.
        uint32_t sequence = 0;
        if(!m_hidden.empty())
            file += chunk("IDAT", compressRows(rgbaRows(m_hidden, m_width, m_height)));
        for(std::size_t i = 0; i < m_frames.size(); ++i) {
            const ApngFrame& f = m_frames[i];
            std::string fctl;
            putU32(fctl, sequence++);
            putU32(fctl, f.width);
            putU32(fctl, f.height);
            putU32(fctl, f.x);
            putU32(fctl, f.y);
            putU16(fctl, f.delayNum);
            putU16(fctl, f.delayDen);
            fctl.push_back(char(f.dispose));
            fctl.push_back(char(f.blend));
            file += chunk("fcTL", fctl);
            const std::string data = compressRows(rgbaRows(f.rgba, f.width, f.height));
            // Without a hidden image the first frame doubles as the default image, so its data
            // goes into IDAT and its size should be that of the canvas.
            if(i == 0 && m_hidden.empty()) {
                file += chunk("IDAT", data);
            } else {
                std::string fdat;
                putU32(fdat, sequence++);
                file += chunk("fdAT", fdat + data);
            }
        }
        return file + chunk("IEND", "");
    }

private:
    uint32_t m_width, m_height, m_plays;
    uint32_t m_claimed{0};
    std::vector<uint8_t> m_hidden;
    std::vector<ApngFrame> m_frames;
};

} // namespace pngtest
