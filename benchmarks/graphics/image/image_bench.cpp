/*
 * Times PNG decoding and encoding, frame blending, mipmap reduction and blitting on generated RGBA
 * pixels. Inputs come from a generator with a fixed seed, so a check can build the expected pixels
 * again instead of keeping them. Every benchmark tests its result after the timed loop and reports
 * a wrong one through SkipWithError, so a broken routine cannot pass as a fast one. The two
 * decoders read the same encoded bytes, which makes their throughput comparable.
 */
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <sstream>

#include <png.h>

#include "graphics/image/apng.h"
#include "graphics/image/image.h"

namespace {

// The seed is set on every call, so equal dimensions give equal bytes; the checks below depend on
// that.
std::vector<uint8_t> noise(int width, int height)
{
    std::vector<uint8_t> pixels(std::size_t(width) * height * 4);
    uint32_t state = 12345;
    for(auto& byte : pixels) {
        state = state * 1664525u + 1013904223u;
        // The shift binds before the mask, so this keeps bits 24 to 29 and each byte, alpha
        // included, lies between 0 and 63.
        byte = uint8_t(state >> 24 & 0x3f); // some redundancy, like real art
    }
    return pixels;
}

std::string encoded(int side)
{
    const auto pixels = noise(side, side);
    std::ostringstream out;
    writePng(out, side, side, 4, pixels.data());
    return out.str();
}

// A still RGBA PNG through our reader, beside libpng alone reading the same file from memory
// into one block; both must give back the pixels that were encoded.
void decodePng(benchmark::State& state)
{
    const int side = int(state.range(0));
    const std::string file = encoded(side);
    ApngData data;
    for(auto _ : state) {
        if(readApng(std::string_view(file), &data) != 0) {
            state.SkipWithError("decoding failed");
            return;
        }
    }
    const auto expected = noise(side, side);
    // The frame count is tested first, so the pixels are compared only when there is exactly one
    // frame.
    if(data.frameCount != 1 || std::memcmp(data.frame(0), expected.data(), expected.size()) != 0)
        state.SkipWithError("decoded pixels differ");
    state.SetBytesProcessed(int64_t(state.iterations()) * side * side * 4);
}
BENCHMARK(decodePng)->Arg(64)->Arg(512);

struct MemoryFile
{
    // Held by reference: the string must outlive the reads, as it does in libpngDecode, where the
    // caller owns it.
    const std::string& bytes;
    std::size_t position{0};
};

void readMemory(png_structp png, png_bytep out, png_size_t length)
{
    auto* file = static_cast<MemoryFile*>(png_get_io_ptr(png));
    // Position never passes the size, so this unsigned subtraction cannot wrap. png_error does not
    // return; it jumps to the setjmp branch of libpngDecode.
    if(file->bytes.size() - file->position < length)
        png_error(png, "truncated");
    std::memcpy(out, file->bytes.data() + file->position, length);
    file->position += length;
}

// The floor: libpng's own reading of an 8-bit RGBA file, which needs no transformations.
std::unique_ptr<uint8_t[]> libpngDecode(const std::string& bytes)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::unique_ptr<uint8_t[]> pixels;
    if(setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return nullptr;
    }
    MemoryFile file{bytes};
    png_set_read_fn(png, &file, readMemory);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    // Plain new[] leaves the bytes unset, where make_unique would add the cost of zeroing them.
    // Four bytes per pixel holds only for 8-bit RGBA input: side 512 takes 1,048,576 bytes.
    pixels.reset(new uint8_t[std::size_t(width) * height * 4]);
    std::vector<png_bytep> rows(height);
    // Each row pointer aims into the one block, so libpng writes the rows in their final place and
    // no copy follows.
    for(png_uint_32 y = 0; y < height; ++y)
        rows[y] = pixels.get() + std::size_t(width) * 4 * y;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return pixels;
}

void libpngAloneDecodePng(benchmark::State& state)
{
    const int side = int(state.range(0));
    const std::string file = encoded(side);
    std::unique_ptr<uint8_t[]> pixels;
    for(auto _ : state)
        pixels = libpngDecode(file);
    const auto expected = noise(side, side);
    if(!pixels || std::memcmp(pixels.get(), expected.data(), expected.size()) != 0)
        state.SkipWithError("decoded pixels differ");
    state.SetBytesProcessed(int64_t(state.iterations()) * side * side * 4);
}
BENCHMARK(libpngAloneDecodePng)->Arg(64)->Arg(512);

void encodePng(benchmark::State& state)
{
    const auto pixels = noise(512, 512);
    std::string file;
    for(auto _ : state) {
        // A fresh stream per pass keeps files from piling up; its creation and the copy made by
        // str() are part of the measured time.
        std::ostringstream out;
        writePng(out, 512, 512, 4, pixels.data());
        file = out.str();
    }
    ApngData data;
    if(readApng(std::string_view(file), &data) != 0 || std::memcmp(data.frame(0), pixels.data(), pixels.size()) != 0)
        state.SkipWithError("the written file does not read back");
    state.SetBytesProcessed(int64_t(state.iterations()) * 512 * 512 * 4);
}
BENCHMARK(encodePng);

// The canvas is not restored between passes, so each one blends onto the result of the last. The
// final check shows only that the canvas changed, not that the blend is exact.
void composeOver(benchmark::State& state)
{
    const int side = 256;
    std::vector<uint8_t> canvas = noise(side, side);
    const std::vector<uint8_t> frame = noise(side, side);
    std::vector<uint8_t*> rows(side);
    for(int y = 0; y < side; ++y)
        rows[y] = canvas.data() + y * side * 4;
    for(auto _ : state) {
        composeApngFrame(rows.data(), frame.data(), side, side, side, 0, 0, ApngBlend::Over);
        benchmark::ClobberMemory();
    }
    if(canvas == noise(side, side))
        state.SkipWithError("the canvas was not blended");
    state.SetBytesProcessed(int64_t(state.iterations()) * side * side * 4);
}
BENCHMARK(composeOver);

void mipmapChain(benchmark::State& state)
{
    const auto pixels = noise(512, 512);
    int levels = 0;
    for(auto _ : state) {
        // Reducing changes the image, so every pass needs a new one, and building it is timed too.
        Image image(Size(512, 512), 4, pixels.data());
        levels = 0;
        while(image.nextMipmap())
            ++levels;
        if(image.getWidth() != 1)
            state.SkipWithError("the chain stopped early");
    }
    // 512 is 2 to the 9th, so halving down to 1 takes nine steps: 256, 128, 64, 32, 16, 8, 4, 2,
    // 1.
    if(levels != 9)
        state.SkipWithError("wrong number of mipmap levels");
    // Counts the base level only, not the smaller levels made from it.
    state.SetBytesProcessed(int64_t(state.iterations()) * 512 * 512 * 4);
}
BENCHMARK(mipmapChain);

void blit(benchmark::State& state)
{
    Image target(Size(512, 512));
    auto stamp = std::make_shared<Image>(Size(256, 256), 4, noise(256, 256).data());
    for(auto _ : state) {
        target.blit(Point(100, 100), stamp);
        benchmark::ClobberMemory();
    }
    // The stamp lands at (100, 100), so target pixel (117, 105) must equal stamp pixel (17, 5).
    // This samples a single pixel.
    if(std::memcmp(target.getPixel(100 + 17, 100 + 5), stamp->getPixel(17, 5), 4) != 0)
        state.SkipWithError("the stamp was not copied");
    state.SetBytesProcessed(int64_t(state.iterations()) * 256 * 256 * 4);
}
BENCHMARK(blit);

} // namespace
