// The ZRMM file: a header, then one zlib-compressed record per seen block, then an end record.
#include <cstring>
#include <zlib.h>

#include "client/map/minimap.h"
#include "foundation/log/logger.h"
#include "foundation/resources/filestream.h"
#include "foundation/resources/resourcemanager.h"
#include "foundation/text/exception.h"

namespace {

constexpr uint32_t Signature = 0x4D4D525A; // "ZRMM" read as one little-endian number
constexpr uint16_t Version = 1;
constexpr const char* Description = "ZRMM 1.0";
// Blocks are written at multiples of 64, so x and y stay at or below 65472 and no written block
// looks like the end.
constexpr uint16_t EndXY = 0xFFFF;
constexpr uint8_t EndZ = 0xFF;
constexpr int CompressionLevel = 3;

// Little-endian values appended to a byte string.
class ByteSink
{
public:
    void u8(uint8_t v) { m_bytes.push_back(char(v)); }
    // Low byte first whatever the host: 0x0102 is stored as 02 01.
    void u16(uint16_t v) { u8(uint8_t(v)); u8(uint8_t(v >> 8)); }
    void u32(uint32_t v) { u16(uint16_t(v)); u16(uint16_t(v >> 16)); }
    void bytes(const void* data, std::size_t size) { m_bytes.append(static_cast<const char*>(data), size); }
    // The length takes 16 bits, so the text must stay within 65535 bytes.
    void string(std::string_view text) { u16(uint16_t(text.size())); bytes(text.data(), text.size()); }
    // Overwrites two bytes already written; at + 1 must lie inside them.
    void patchU16(std::size_t at, uint16_t v)
    {
        m_bytes[at] = char(uint8_t(v));
        m_bytes[at + 1] = char(uint8_t(v >> 8));
    }
    std::size_t size() const { return m_bytes.size(); }
    const std::string& text() const { return m_bytes; }

private:
    std::string m_bytes;
};

} // namespace

bool Minimap::loadZrmm(const std::string& fileName)
{
    try {
        // Blocks read before a failure stay in the minimap, although the answer is false.
        readZrmm(fileName);
    } catch(const std::exception& e) {
        g_logger.errorFormatted("Failed to load ZRMM minimap: {}", e.what());
        return false;
    }
    return true;
}

void Minimap::readZrmm(const std::string& fileName)
{
    const FileStreamPtr file = g_resources.openFile(fileName);
    if(!file)
        throw stdext::exception("unable to open file");
    file->cache();

    if(file->getU32() != Signature)
        throw stdext::exception("invalid ZRMM file");
    const uint16_t dataStart = file->getU16();
    const uint16_t version = file->getU16();
    file->getU32(); // flags, none defined
    if(version != Version)
        throw stdext::exception("ZRMM version not supported");
    file->getString();
    // Jumps to the stored offset, so the header's length may differ from what the reads above
    // consumed.
    file->seek(dataStart);

    // compressBound is the most compress2 can yield for one block of 64 * 64 * 3 = 12288 bytes, so
    // a record longer than this is refused.
    std::vector<uint8_t> compressed(compressBound(MinimapBlock::ByteCount));
    std::vector<uint8_t> inflated(MinimapBlock::ByteCount);
    while(true) {
        const uint16_t x = file->getU16();
        const uint16_t y = file->getU16();
        const uint8_t z = file->getU8();
        // Tested before anything else, because the end record has no length after it and its z may
        // lie past the last floor.
        if(x == EndXY && y == EndXY && z == EndZ)
            break;
        if(z >= m_floors.size())
            throw stdext::exception("block at ({}, {}) on floor {} beyond the last floor", x, y, int(z));
        const uint16_t length = file->getU16();
        if(length > compressed.size())
            throw stdext::exception("block at ({}, {}, {}) of {} bytes is too large", x, y, int(z), length);
        if(file->read(compressed.data(), 1, length) != length)
            throw stdext::exception("block at ({}, {}, {}) is cut short", x, y, int(z));
        // Goes in as the room in the buffer and comes back as the bytes written. A record that
        // inflates to less than a full block is refused as well.
        uLongf size = inflated.size();
        if(uncompress(inflated.data(), &size, compressed.data(), length) != Z_OK || size != inflated.size())
            throw stdext::exception("block at ({}, {}, {}) does not inflate to {} bytes", x, y, int(z),
                                    MinimapBlock::ByteCount);
        // A block is made only for a record that decoded whole, so a damaged one leaves no trace.
        Lock lock(m_lock);
        MinimapBlock& block = blockLocked(z, blockIndex(x, y));
        // Replaces the whole block, tiles already seen in it included.
        std::memcpy(block.data(), inflated.data(), inflated.size());
        block.setMustUpdate();
        // Without this the next save would drop the block.
        block.markSeen();
    }
    file->close();
}

void Minimap::saveZrmm(const std::string& fileName)
{
    try {
        const std::string bytes = writeZrmm();
        if(!g_resources.writeFileBuffer(fileName, reinterpret_cast<const uint8_t*>(bytes.data()),
                                        static_cast<uint32_t>(bytes.size())))
            throw stdext::exception("unable to write '{}'", fileName);
    } catch(const std::exception& e) {
        // Failures only reach the log; the caller gets no answer.
        g_logger.errorFormatted("Failed to save ZRMM minimap: {}", e.what());
    }
}

// The whole file in memory first, so that a failure leaves the previous file as it was.
std::string Minimap::writeZrmm() const
{
    ByteSink out;
    out.u32(Signature);
    out.u16(0); // the data start, known once the header is written
    out.u16(Version);
    out.u32(0);
    out.string(Description);
    // The header is 4 + 2 + 2 + 4 bytes and the 2 + 8 of the string, so 22 goes to offset 4, right
    // behind the signature.
    out.patchU16(4, static_cast<uint16_t>(out.size()));

    std::vector<uint8_t> compressed(compressBound(MinimapBlock::ByteCount));
    for(std::size_t z = 0; z < m_floors.size(); ++z) {
        for(const auto& [index, block] : m_floors[z]) {
            if(!block || !block->wasSeen())
                continue;
            // Reset for each block, as compress2 overwrites it with the size produced.
            uLongf length = compressed.size();
            if(compress2(compressed.data(), &length, block->data(), MinimapBlock::ByteCount, CompressionLevel) != Z_OK)
                throw stdext::exception("unable to compress a block");
            // Turns the index back into the block's corner: tile (1000, 2000) lies in index 31 *
            // 1024 + 15 = 31759, which gives x 15 * 64 = 960 and y 31 * 64 = 1984.
            out.u16(static_cast<uint16_t>(index % MaxBlockColumns * MinimapBlock::Side));
            out.u16(static_cast<uint16_t>(index / MaxBlockColumns * MinimapBlock::Side));
            out.u8(static_cast<uint8_t>(z));
            out.u16(static_cast<uint16_t>(length));
            out.bytes(compressed.data(), length);
        }
    }
    out.u16(EndXY);
    out.u16(EndXY);
    out.u8(EndZ);
    return out.text();
}
