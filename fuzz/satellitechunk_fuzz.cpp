// Satellite-map chunk files come with the map data from outside: any file is refused, or its
// LZMA stream decodes within the output limit into a picture that is refused or read within the
// bounds. The first byte's lowest bit has the harness compress the rest behind a chunk header
// itself, so that the fuzzer reaches the picture reader as well as the stream decoder.
#include <cstdint>
#include <cstdlib>
#include <string>

#include <lzma.h>

#include "client/map/satellitechunk.h"
#include "foundation/log/logger.h"
#include "graphics/image/image.h"

namespace {

constexpr std::size_t ChunkHeaderSize = 32;

std::string compressed(const uint8_t* data, std::size_t size)
{
    lzma_options_lzma options;
    lzma_lzma_preset(&options, 0);
    lzma_stream stream = LZMA_STREAM_INIT;
    if(lzma_alone_encoder(&stream, &options) != LZMA_OK)
        std::abort();
    std::string out(ChunkHeaderSize + size + size / 2 + 1024, '\0');
    stream.next_in = data;
    stream.avail_in = size;
    stream.next_out = reinterpret_cast<uint8_t*>(out.data() + ChunkHeaderSize);
    stream.avail_out = out.size() - ChunkHeaderSize;
    lzma_ret result = LZMA_OK;
    while(result == LZMA_OK)
        result = lzma_code(&stream, LZMA_FINISH);
    if(result != LZMA_STREAM_END)
        std::abort();
    out.resize(out.size() - stream.avail_out);
    lzma_end(&stream);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if(size < 1)
        return 0;
    g_logger.setLevel(Fw::LogFatal);
    const std::string file = (data[0] & 1) ? compressed(data + 1, size - 1)
                                           : std::string(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string picture = satellitechunk::decodeLzma(file);
    if(picture.size() > satellitechunk::OutputLimit)
        std::abort();
    if(const ImagePtr image = satellitechunk::decodeBmp(picture)) {
        const Size side = image->getSize();
        if(side.width() < 1 || side.height() < 1 || side.width() > satellitechunk::MaxSide || side.height() > satellitechunk::MaxSide)
            std::abort();
    }
    return 0;
}
