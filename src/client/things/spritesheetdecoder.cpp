#include "client/things/spritesheetdecoder.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include <lzma.h>

#include "client/things/spritesheet.h"
#include "foundation/text/exception.h"

namespace {

// The bitmap is well below this, so no valid stream refers further back; a larger dictionary
// from the file would only make the decoder allocate more.
constexpr uint32_t MaxDictionarySize = 1u << 20;

struct LzmaHeader
{
    uint8_t properties{0};
    uint32_t dictionarySize{0};
    std::size_t dataStart{0};
};

LzmaHeader readHeader(std::string_view file)
{
    const auto fail = [] { throw stdext::exception("sprite sheet header passes the end of the file"); };
    std::size_t pos = 0;
    while(pos < file.size() && file[pos] == 0)
        ++pos;
    pos += 5; // marker
    // The length is a variable-length integer: bytes with the high bit set, then one without.
    while(pos < file.size() && (uint8_t(file[pos]) & 0x80))
        ++pos;
    ++pos;
    if(pos + 1 + 4 + 8 > file.size())
        fail();
    LzmaHeader header;
    header.properties = uint8_t(file[pos]);
    std::memcpy(&header.dictionarySize, file.data() + pos + 1, 4);
    header.dataStart = pos + 1 + 4 + 8;
    return header;
}

// Decodes into out; returns the number of bytes produced.
std::size_t inflate(std::string_view file, const LzmaHeader& header, uint8_t* out, std::size_t outSize)
{
    lzma_options_lzma options{};
    options.lc = header.properties % 9;
    options.lp = (header.properties / 9) % 5;
    options.pb = header.properties / 45;
    options.dict_size = std::clamp<uint32_t>(header.dictionarySize, LZMA_DICT_SIZE_MIN, MaxDictionarySize);

    const lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    lzma_stream stream = LZMA_STREAM_INIT;
    const lzma_ret init = lzma_raw_decoder(&stream, filters);
    if(init != LZMA_OK)
        throw stdext::exception("failed to initialize lzma raw decoder result: {}", int(init));
    const std::unique_ptr<lzma_stream, void (*)(lzma_stream*)> guard(&stream, lzma_end);

    stream.next_in = reinterpret_cast<const uint8_t*>(file.data()) + header.dataStart;
    stream.avail_in = file.size() - header.dataStart;
    stream.next_out = out;
    stream.avail_out = outSize;
    if(lzma_code(&stream, LZMA_FINISH) != LZMA_STREAM_END)
        throw stdext::exception("LZMA decompression failed");
    return outSize - stream.avail_out;
}

} // namespace

void decodeSpriteSheet(std::string_view file, uint8_t* rgba)
{
    const LzmaHeader header = readHeader(file);
    thread_local std::vector<uint8_t> bitmap(SpriteSheetBitmapLimit);
    const std::size_t produced = inflate(file, header, bitmap.data(), bitmap.size());

    uint32_t pixelOffset = 0;
    if(produced >= 14)
        std::memcpy(&pixelOffset, bitmap.data() + 10, 4);
    // The pixels must be wholly inside what the decoder wrote, not in an earlier sheet's bytes.
    if(produced < 14 || uint64_t(pixelOffset) + SpriteSheet::DataSize > produced)
        throw stdext::exception("sprite sheet image offset out of bounds");

    // Bottom-up BGRA becomes top-down RGBA; magenta is the transparent colour.
    const uint8_t* pixels = bitmap.data() + pixelOffset;
    for(int row = 0; row < SpriteSheet::Side; ++row) {
        const uint8_t* source = pixels + std::size_t(SpriteSheet::Side - 1 - row) * SpriteSheet::RowBytes;
        uint8_t* target = rgba + std::size_t(row) * SpriteSheet::RowBytes;
        for(int x = 0; x < SpriteSheet::RowBytes; x += 4) {
            const uint8_t blue = source[x], green = source[x + 1], red = source[x + 2], alpha = source[x + 3];
            const bool magenta = red == 255 && green == 0 && blue == 255;
            target[x] = magenta ? 0 : red;
            target[x + 1] = green;
            target[x + 2] = magenta ? 0 : blue;
            target[x + 3] = magenta ? 0 : alpha;
        }
    }
}
