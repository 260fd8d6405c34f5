/*
 * Takes a PNG or APNG file apart into per-frame views and serves a chosen frame back as a plain
 * PNG byte stream. ChunkSplitter walks the chunks once, checks lengths, CRCs and order, and
 * collects views into the file's memory. ApngFrameStream then rebuilds the small chunks around a
 * frame's image data and hands out the bytes through read(). Image data is not copied until
 * read(), so the file's bytes must stay in place as long as a result or a stream is in use.
 */
#include "graphics/image/apngchunks.h"

#include <algorithm>
#include <cstring>

#include <zlib.h>

#include "graphics/image/apng.h"

namespace {

// Reads big-endian. The cast to unsigned char matters: a plain char of 0x80 or more may be
// negative and would spread its sign over the higher bits.
uint32_t readU32(const char* p)
{
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | uint32_t(b[3]);
}

uint16_t readU16(const char* p)
{
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return uint16_t(b[0] << 8 | b[1]);
}

// The sum runs over the type and then the data, not over the length field. The type must hold at
// least 4 bytes.
uint32_t chunkCrc(std::string_view type, std::string_view data)
{
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type.data()), 4);
    if(data.empty())
        return uint32_t(crc); // zlib answers 0 for a null buffer instead of keeping the sum
    // zlib takes 32-bit lengths; chunk lengths are below 2^31 by the format.
    return uint32_t(crc32(crc, reinterpret_cast<const Bytef*>(data.data()), uInt(data.size())));
}

// The 26 bytes are the sequence number (4), size and offsets (16), delay fraction (4) and the two
// operations (2). Only the operations are range-checked here; whether the frame fits the canvas is
// checked by the decoder.
ApngFrameControl parseFrameControl(std::string_view data)
{
    if(data.size() != 26)
        throw PngError("invalid fcTL chunk");
    const char* p = data.data() + 4; // after the sequence number
    ApngFrameControl c;
    c.width = readU32(p);
    c.height = readU32(p + 4);
    c.xOffset = readU32(p + 8);
    c.yOffset = readU32(p + 12);
    c.delayNum = readU16(p + 16);
    c.delayDen = readU16(p + 18);
    c.disposeOp = uint8_t(p[20]);
    c.blendOp = uint8_t(p[21]);
    if(c.disposeOp > ApngDispose::Previous || c.blendOp > ApngBlend::Over)
        throw PngError("invalid fcTL chunk");
    return c;
}

// Walks the chunks in file order and keeps the APNG sequence numbers honest.
class ChunkSplitter
{
public:
    explicit ChunkSplitter(std::string_view file) : m_file(file) {}

    // Works once per splitter, since the result is moved out at the end. Bytes after IEND are not
    // looked at.
    ApngChunks run()
    {
        if(m_file.substr(0, PngSignature.size()) != PngSignature)
            throw PngError("not a png file");
        std::size_t pos = PngSignature.size();
        bool ended = false;
        while(!ended) {
            // A chunk takes 12 bytes besides its data: length, type and CRC. pos never passes the
            // end of the file, so the subtraction cannot wrap, and comparing what remains avoids
            // adding an untrusted length to pos.
            if(m_file.size() - pos < 12)
                throw PngError("png reader failure");
            const uint32_t length = readU32(m_file.data() + pos);
            if(length > 0x7fffffffu || m_file.size() - pos - 12 < length)
                throw PngError("png reader failure");
            const std::string_view type = m_file.substr(pos + 4, 4);
            const std::string_view data = m_file.substr(pos + 8, length);
            const uint32_t crc = readU32(m_file.data() + pos + 8 + length);
            pos += 12 + std::size_t(length);
            // Bit 0x20 is the lower-case bit of the first letter: clear in IDAT (critical), set in
            // tRNS (ancillary). The animation chunks are ancillary by name, yet dropping one would
            // break the sequence numbers, so their damage is an error too.
            const bool critical = (type[0] & 0x20) == 0;
            const bool animation = type == "acTL" || type == "fcTL" || type == "fdAT";
            if(chunkCrc(type, data) != crc) {
                if(critical || animation)
                    throw PngError(std::string(type) + ": CRC error");
                continue; // like libpng: a damaged ancillary chunk is dropped
            }
            ended = handle(type, data);
        }
        // frames[0] may have been made by an fcTL alone, so its data is checked as well: a file
        // without IDAT fails here.
        if(!m_seenHeader || m_out.frames.empty() || m_out.frames[0].data.empty())
            throw PngError("png reader failure");
        if(m_pendingControl)
            throw PngError("fcTL without image data");
        return std::move(m_out);
    }

private:
    // Returns true at IEND, which ends the walk. IHDR has to come first and once; chunk types not
    // named here are skipped.
    bool handle(std::string_view type, std::string_view data)
    {
        if(!m_seenHeader && type != "IHDR")
            throw PngError("missing IHDR before " + std::string(type));
        if(type == "IHDR") {
            if(m_seenHeader || data.size() != 13)
                throw PngError("invalid IHDR chunk");
            m_seenHeader = true;
            m_out.header = data;
            m_out.width = readU32(data.data());
            m_out.height = readU32(data.data() + 4);
        } else if(type == "PLTE") {
            m_out.palette = data;
            m_out.hasPalette = true;
        } else if(type == "tRNS") {
            m_out.transparency = data;
            m_out.hasTransparency = true;
        } else if(type == "acTL") {
            handleAnimationControl(data);
        } else if(type == "fcTL") {
            // Before a valid acTL, or without one, frame chunks are ignored and their sequence
            // numbers are not counted.
            if(m_out.animated)
                handleFrameControl(data);
        } else if(type == "IDAT") {
            handleImageData(data);
        } else if(type == "fdAT") {
            if(m_out.animated)
                handleFrameData(data);
        } else if(type == "IEND") {
            return true;
        }
        return false;
    }

    // The 8 bytes are the frame count and the number of plays. A second acTL is ignored, so the
    // first one decides.
    void handleAnimationControl(std::string_view data)
    {
        // An acTL after the image data, or one with no frames, leaves the file a still image.
        if(m_seenImageData || m_out.animated || data.size() != 8)
            return;
        const uint32_t frames = readU32(data.data());
        if(frames == 0)
            return;
        m_out.animated = true;
        m_out.animationFrames = frames;
        m_out.plays = readU32(data.data() + 4);
    }

    // fcTL and fdAT share one counter that starts at 0: for example fcTL 0, IDAT, fcTL 1, fdAT 2,
    // fdAT 3. A gap, repeat or swap is refused.
    void checkSequence(std::string_view data)
    {
        if(data.size() < 4 || readU32(data.data()) != m_nextSequence)
            throw PngError("out-of-order sequence number");
        ++m_nextSequence;
    }

    void handleFrameControl(std::string_view data)
    {
        checkSequence(data);
        // The control before this one has not received any data yet, so its frame would stay
        // empty.
        if(m_pendingControl)
            throw PngError("fcTL without image data");
        if(m_seenImageData)
            m_imageDataClosed = true;
        else
            m_defaultControlled = true; // fcTL before IDAT: the default image is the first animation frame
        m_out.frames.emplace_back();
        m_out.frames.back().hasControl = true;
        m_out.frames.back().control = parseFrameControl(data);
        m_pendingControl = true;
    }

    // IDAT pieces go to frames[0]. The first piece creates that entry unless an fcTL already did;
    // an entry made here has no control, which is what defaultHidden() looks for.
    void handleImageData(std::string_view data)
    {
        // Once a later fcTL or an fdAT has been seen the default image is complete, and more IDAT
        // would add to the wrong frame.
        if(m_imageDataClosed)
            throw PngError("IDAT after animation data");
        if(!m_seenImageData) {
            m_seenImageData = true;
            if(!m_defaultControlled)
                m_out.frames.emplace_back();
            m_pendingControl = false;
        }
        m_out.frames[0].data.push_back(data);
    }

    // Data belongs to the latest fcTL. At least two frames must exist, because frames[0] takes its
    // data from IDAT.
    void handleFrameData(std::string_view data)
    {
        checkSequence(data);
        if(!m_seenImageData || m_out.frames.size() < 2)
            throw PngError("fdAT before fcTL");
        m_imageDataClosed = true;
        m_pendingControl = false;
        // The first 4 bytes are the sequence number; what follows is the same zlib data an IDAT
        // would hold.
        m_out.frames.back().data.push_back(data.substr(4));
    }

    std::string_view m_file;
    ApngChunks m_out;
    uint32_t m_nextSequence{0};
    bool m_seenHeader{false};
    bool m_seenImageData{false};
    bool m_imageDataClosed{false};
    bool m_defaultControlled{false};
    bool m_pendingControl{false};
};

} // namespace

void appendU32(std::string& out, uint32_t v)
{
    const char bytes[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    out.append(bytes, 4);
}

// The type must be exactly four characters, as nothing here pads or checks it.
void appendChunk(std::string& out, std::string_view type, std::string_view data)
{
    appendU32(out, uint32_t(data.size()));
    out.append(type);
    out.append(data);
    appendU32(out, chunkCrc(type, data));
}

// Keeps views into the file and into m_glue; an index out of range throws from at().
ApngFrameStream::ApngFrameStream(const ApngChunks& chunks, std::size_t index)
{
    const ApngChunkFrame& frame = chunks.frames.at(index);
    std::string header(chunks.header);
    if(frame.hasControl) {
        std::string size;
        appendU32(size, frame.control.width);
        appendU32(size, frame.control.height);
        // Replaces width and height only. The last 5 header bytes, such as bit depth and colour
        // type, hold for every frame of the file.
        header.replace(0, 8, size);
    }
    m_glue.append(PngSignature);
    appendChunk(m_glue, "IHDR", header);
    if(chunks.hasPalette)
        appendChunk(m_glue, "PLTE", chunks.palette);
    if(chunks.hasTransparency)
        appendChunk(m_glue, "tRNS", chunks.transparency);
    // Where each stretch of glue ends; the pieces go between them.
    std::vector<std::size_t> glueEnds;
    // Glue is cut after each "IDAT" so that the piece can follow it, and its CRC opens the next
    // stretch. The CRC is computed anew because an fdAT sum also covers another type and the
    // sequence number.
    for(const auto& piece : frame.data) {
        appendU32(m_glue, uint32_t(piece.size()));
        m_glue.append("IDAT");
        glueEnds.push_back(m_glue.size());
        appendU32(m_glue, chunkCrc("IDAT", piece));
    }
    appendChunk(m_glue, "IEND", {});
    glueEnds.push_back(m_glue.size());

    // Views are taken only now that m_glue has its final length; appending later could move its
    // buffer and leave them dangling. Two pieces give five segments: glue, piece, glue, piece,
    // glue.
    const std::string_view glue(m_glue);
    std::size_t from = 0;
    for(std::size_t i = 0; i < glueEnds.size(); ++i) {
        m_segments.push_back(glue.substr(from, glueEnds[i] - from));
        if(i < frame.data.size())
            m_segments.push_back(frame.data[i]);
        from = glueEnds[i];
    }
    for(const auto& segment : m_segments)
        m_left += segment.size();
}

// The check against m_left comes first, so the loop cannot run past the last segment. A read may
// span segments: with 6 bytes left in one, a request for 9 takes those 6 and 3 from the next.
bool ApngFrameStream::read(uint8_t* out, std::size_t length)
{
    if(length > m_left)
        return false;
    m_left -= length;
    while(length > 0) {
        const std::string_view segment = m_segments[m_segment];
        const std::size_t count = std::min(length, segment.size() - m_offset);
        std::memcpy(out, segment.data() + m_offset, count);
        out += count;
        length -= count;
        m_offset += count;
        if(m_offset == segment.size()) {
            ++m_segment;
            m_offset = 0;
        }
    }
    return true;
}

ApngChunks splitApngChunks(std::string_view file)
{
    return ChunkSplitter(file).run();
}
