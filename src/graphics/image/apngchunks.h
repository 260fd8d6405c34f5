#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Debian's libpng has no APNG support, so animated files are split here into their frames:
// each frame is read as a plain PNG (the file's header with the frame's size, its palette and
// transparency, and the frame's image data as IDAT) that plain libpng decodes.

struct ApngFrameControl
{
    uint32_t width{0};
    uint32_t height{0};
    uint32_t xOffset{0};
    uint32_t yOffset{0};
    uint16_t delayNum{0};
    uint16_t delayDen{100};
    uint8_t disposeOp{0};
    uint8_t blendOp{0};
};

struct ApngChunkFrame
{
    bool hasControl{false};
    ApngFrameControl control;
    std::vector<std::string_view> data; // zlib stream pieces, in order
};

struct ApngChunks
{
    uint32_t width{0};
    uint32_t height{0};
    std::string_view header; // the 13 bytes of IHDR
    std::string_view palette; // PLTE contents, may be empty
    std::string_view transparency; // tRNS contents, may be empty
    bool hasPalette{false};
    bool hasTransparency{false};
    bool animated{false};
    uint32_t animationFrames{0};
    uint32_t plays{0};
    std::vector<ApngChunkFrame> frames; // frames[0] is the default image

    bool defaultHidden() const { return animated && !frames.empty() && !frames[0].hasControl; }
};

// Frame 'index' of split chunks served as a plain PNG file without copying the image data: a
// small rebuilt head, the frame's data pieces as IDAT chunks, IEND.
class ApngFrameStream
{
public:
    ApngFrameStream(const ApngChunks& chunks, std::size_t index);
    ApngFrameStream(const ApngFrameStream&) = delete;
    ApngFrameStream& operator=(const ApngFrameStream&) = delete;

    // Copies the next 'length' bytes; false, copying nothing, when fewer remain.
    bool read(uint8_t* out, std::size_t length);

private:
    std::string m_glue; // the rebuilt chunks and the IDAT chunk frames around the pieces
    std::vector<std::string_view> m_segments; // in stream order, into m_glue or the file
    std::size_t m_segment{0};
    std::size_t m_offset{0}; // into the current segment
    std::size_t m_left{0}; // bytes not yet read
};

inline constexpr std::string_view PngSignature{"\x89PNG\r\n\x1a\n", 8};
// Appends v big-endian, as PNG stores numbers.
void appendU32(std::string& out, uint32_t v);
// Appends a whole chunk: length, type, data and CRC.
void appendChunk(std::string& out, std::string_view type, std::string_view data);

// Splits a whole PNG or APNG file held in memory; throws PngError on malformed input.
// The views point into 'file', which must outlive the result.
ApngChunks splitApngChunks(std::string_view file);
