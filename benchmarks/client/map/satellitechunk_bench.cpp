// Decoding one 512 x 512 satellite chunk (the work of its first draw), beside the floor of
// liblzma alone decoding the same stream and a plain loop turning its BGR rows into RGBA.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include <lzma.h>

#include "../../../tests/client/map/support/satellitechunkwriter.h"
#include "client/map/satellitechunk.h"
#include "graphics/image/image.h"

namespace {

// A row takes 512 * 3 = 1536 bytes, already a multiple of 4, so the BMP rows carry no padding and
// the floor can read the pixels as one unbroken run.
constexpr int Side = 512;

// Built on the first call and kept, so both benchmarks decode the same bytes.
const std::string& chunk()
{
    static const std::string file = satellitetest::chunkFile(satellitetest::bmp(Side, Side, 24));
    return file;
}

void BM_DecodeChunk(benchmark::State& state)
{
    for(auto _ : state) {
        const ImagePtr image = satellitechunk::decodeBmp(satellitechunk::decodeLzma(chunk()));
        if(!image || image->getWidth() != Side) {
            state.SkipWithError("the chunk did not decode");
            return;
        }
        benchmark::DoNotOptimize(image->getPixelData());
    }
}
BENCHMARK(BM_DecodeChunk)->Unit(benchmark::kMillisecond);

void BM_DecodeChunkFloor(benchmark::State& state)
{
    // The LZMA-alone decoder must start on its own header, so the 32 bytes ahead of it are cut
    // off.
    const std::string input = chunk().substr(32);
    // 786432 pixel bytes after 54 of BMP headers, with 4096 spare for a longer output.
    std::vector<uint8_t> bmp(std::size_t(Side) * Side * 3 + 54 + 4096);
    std::vector<uint8_t> rgba(std::size_t(Side) * Side * 4);
    for(auto _ : state) {
        lzma_stream stream = LZMA_STREAM_INIT;
        if(lzma_alone_decoder(&stream, UINT64_MAX) != LZMA_OK) {
            state.SkipWithError("decoder");
            return;
        }
        stream.next_in = reinterpret_cast<const uint8_t*>(input.data());
        stream.avail_in = input.size();
        stream.next_out = bmp.data();
        stream.avail_out = bmp.size();
        // One call can reach LZMA_STREAM_END, as it gets the whole input and room for all the
        // output.
        const lzma_ret ret = lzma_code(&stream, LZMA_FINISH);
        const std::size_t produced = bmp.size() - stream.avail_out;
        // Freed before the check, so the failing path leaks nothing.
        lzma_end(&stream);
        if(ret != LZMA_STREAM_END || produced < std::size_t(Side) * Side * 3 + 54) {
            state.SkipWithError("the stream did not decode");
            return;
        }
        const uint8_t* in = bmp.data() + 54;
        for(std::size_t i = 0; i < std::size_t(Side) * Side; ++i, in += 3) {
            // Swaps blue and red and sets opaque alpha; rows keep the file's order.
            rgba[i * 4] = in[2], rgba[i * 4 + 1] = in[1], rgba[i * 4 + 2] = in[0], rgba[i * 4 + 3] = 255;
        }
        benchmark::DoNotOptimize(rgba.data());
    }
}
BENCHMARK(BM_DecodeChunkFloor)->Unit(benchmark::kMillisecond);

} // namespace
