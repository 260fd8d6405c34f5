#include "foundation/resources/resourcemanager.h"

#include <array>

#include <lzma.h>

#include "foundation/log/logger.h"

bool ResourceManager::decompressLzma(const std::string& input, std::string& output)
{
    lzma_stream stream = LZMA_STREAM_INIT;
    // The memory limit refuses streams whose dictionary alone would take more than the output may.
    const lzma_ret started = lzma_auto_decoder(&stream, LzmaMemoryLimit, 0);
    if(started != LZMA_OK) {
        g_logger.errorFormatted("Unable to initialize LZMA decoder: {}", static_cast<int>(started));
        return false;
    }

    output.clear();
    stream.next_in = reinterpret_cast<const uint8_t*>(input.data());
    stream.avail_in = input.size();
    std::array<uint8_t, 8192> buffer;
    while(true) {
        stream.next_out = buffer.data();
        stream.avail_out = buffer.size();
        const lzma_ret result = lzma_code(&stream, LZMA_FINISH);
        if(result != LZMA_OK && result != LZMA_STREAM_END) {
            lzma_end(&stream);
            g_logger.errorFormatted("LZMA decompression failed: {}", static_cast<int>(result));
            return false;
        }
        const std::size_t produced = buffer.size() - stream.avail_out;
        if(output.size() + produced > LzmaOutputLimit) {
            lzma_end(&stream);
            g_logger.errorFormatted("LZMA decompression output exceeded limit ({} bytes)", LzmaOutputLimit);
            return false;
        }
        output.append(reinterpret_cast<const char*>(buffer.data()), produced);
        if(result == LZMA_STREAM_END) {
            lzma_end(&stream);
            return true;
        }
    }
}
