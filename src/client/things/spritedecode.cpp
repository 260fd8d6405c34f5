// Decoding one sprite of the sprite file or of a CWM file.
#include <algorithm>
#include <cstring>

#include "client/things/spritemanager.h"
#include "foundation/text/exception.h"
#include "foundation/resources/filestream.h"
#include "graphics/image/image.h"

namespace {

// Most coloured pixels one run may carry.
constexpr uint32_t MaxRunPixels = 4096;

// Positions inside the file are 32-bit; anything beyond the file is refused before reading.
void seekChecked(FileStream& fin, uint64_t position)
{
    // Checked in 64 bits before the cast below, so a large sum cannot wrap to a valid-looking
    // position.
    if(position > fin.size())
        throw stdext::exception("in file '{}': seek failed", fin.name());
    fin.seek(static_cast<uint32_t>(position));
}

// Little-endian: the bytes 0x34 0x12 give 0x1234.
uint16_t readU16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// The width and height in a PNG header, or 0 when the bytes do not start like a PNG.
std::pair<uint32_t, uint32_t> pngDimensions(const std::string& bytes)
{
    static constexpr uint8_t Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // 24 bytes reach just past the height: 8 of signature, 4 of chunk length, 4 of chunk type,
    // then two 32-bit values.
    if(bytes.size() < 24 || std::memcmp(bytes.data(), Signature, 8) != 0 || bytes.compare(12, 4, "IHDR") != 0)
        return {0, 0};
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data()) + 16;
    // PNG stores numbers big-endian: 00 00 00 40 is 64.
    const auto be32 = [](const uint8_t* q) { return uint32_t(q[0]) << 24 | uint32_t(q[1]) << 16 | uint32_t(q[2]) << 8 | q[3]; };
    return {be32(p), be32(p + 4)};
}

} // namespace

// Turns the runs of one sprite into an RGBA image. Null means that the id is out of range or has
// no address; damaged positions throw, and getSpriteImage() catches that.
ImagePtr SpriteManager::decodeSprite(uint32_t id, const FileState& state, FileStream& fin) const
{
    if(id == 0 || id > state.spritesCount)
        return nullptr;

    // Ids start at 1 and each address takes four bytes: with the table at byte 8, the address of
    // id 3 is at 16.
    seekChecked(fin, uint64_t(state.spritesOffset) + (uint64_t(id) - 1) * 4);
    const uint32_t address = fin.getU32();
    if(address == 0)
        return nullptr;

    seekChecked(fin, address);
    fin.skip(3); // colour key
    const uint16_t dataSize = fin.getU16();
    // Kept per thread to save an allocation per sprite; 65536 bytes hold the largest 16-bit
    // dataSize.
    thread_local std::vector<uint8_t> buffer(65536);
    if(fin.read(buffer.data(), 1, dataSize) != dataSize)
        throw stdext::exception("in file '{}': read failed", fin.name());

    const int side = m_spriteSize.load(std::memory_order_relaxed);
    const bool alpha = m_alphaSprites.load(std::memory_order_relaxed);
    const uint32_t bytesPerPixel = alpha ? 4 : 3;
    auto image = std::make_shared<Image>(Size(side, side));
    uint8_t* pixels = image->getPixelData();
    const uint32_t total = uint32_t(side) * side;

    uint32_t written = 0;
    uint32_t transparent = 0;
    bool partialAlpha = false;
    // Each pass needs a four-byte run header inside the data. This test covers the first pass and
    // the one at the loop's end covers the rest. Even an empty run advances read by four, so the
    // loop ends.
    if(dataSize >= 4) {
        uint32_t read = 0;
        while(written < total) {
            const uint16_t transparentCount = readU16(buffer.data() + read);
            const uint16_t colouredCount = readU16(buffer.data() + read + 2);
            read += 4;
            if(written + transparentCount > total)
                break;
            written += transparentCount; // the image starts zeroed
            transparent += transparentCount;

            const uint32_t runPixels = std::min<uint32_t>(colouredCount, MaxRunPixels);
            // A run cut short by the end of the data is dropped whole, leaving its pixels
            // transparent.
            if(read + runPixels * bytesPerPixel > dataSize)
                break;
            // A run may pass the end of the image; only the pixels that fit are copied.
            const uint32_t copied = std::min(runPixels, total - written);
            for(uint32_t i = 0; i < copied; ++i) {
                const uint8_t* source = buffer.data() + read + i * bytesPerPixel;
                uint8_t* target = pixels + std::size_t(written + i) * 4;
                target[0] = source[0];
                target[1] = source[1];
                target[2] = source[2];
                target[3] = alpha ? source[3] : 255;
                partialAlpha |= target[3] != 255;
            }
            written += copied;
            read += runPixels * bytesPerPixel;
            if(read + 4 > dataSize)
                break;
        }
    }
    // Pixels no run reached count as transparent too: for 32x32, stopping at 1000 written adds 24.
    transparent += total - written;
    image->setTransparentPixel(partialAlpha || transparent > 4);
    return image;
}

ImagePtr SpriteManager::decodeCwmSprite(uint32_t id, const FileState& state, FileStream& fin) const
{
    if(!state.cwmEntries)
        return nullptr;
    const auto entry = state.cwmEntries->find(id);
    if(entry == state.cwmEntries->end())
        return nullptr;

    // Entry offsets count from the end of the CWM table, which readCwmFile() stored as
    // spritesOffset.
    const uint64_t start = uint64_t(state.spritesOffset) + entry->second.offset;
    if(start + entry->second.size > fin.size())
        throw stdext::exception("in file '{}': the image passes the end of the file", fin.name());
    seekChecked(fin, start);
    thread_local std::string bytes;
    // The size comes from the file, so it is checked against the file's end above before memory is
    // taken for it.
    bytes.resize(entry->second.size);
    if(fin.read(bytes.data(), 1, entry->second.size) != entry->second.size)
        throw stdext::exception("in file '{}': read failed", fin.name());

    // Only square images of the sprite size fit the texture composer; the header is checked
    // before decoding so that a damaged entry cannot ask for a huge picture.
    const uint32_t side = m_spriteSize.load(std::memory_order_relaxed);
    const auto [width, height] = pngDimensions(bytes);
    if(width != side || height != side)
        throw stdext::exception("the image is {}x{}, not {}x{}", width, height, side, side);
    ImagePtr image = Image::loadPNG(bytes);
    // The decoded image is checked again because the composer also needs four bytes per pixel,
    // which the size check does not cover.
    if(!image || image->getWidth() != int(side) || image->getHeight() != int(side) || image->getBpp() != 4)
        throw stdext::exception("the image is not a {}x{} RGBA PNG", side, side);
    return image;
}
