/*
 * Encodes raw pixels of 8 bits per channel as a still PNG through libpng, writing straight into a
 * C++ stream. Stream failures are handed to libpng as errors, which come back as PngError through
 * the shared callbacks, and a guard frees the libpng structures on the way out. Output may
 * therefore be partly written when an error is thrown.
 */
#include <vector>

#include <png.h>

#include "foundation/text/exception.h"
#include "graphics/image/apng.h"
#include "graphics/image/pngcallbacks.h"

namespace {

void writeToStream(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::ostream*>(png_get_io_ptr(png));
    if(out)
        out->write(reinterpret_cast<const char*>(data), std::streamsize(length));
    // png_error does not return: the error callback throws from inside it, which ends the encoding
    // at the first failed write.
    if(!out || out->fail())
        png_error(png, "png writer failure");
}

void flushStream(png_structp png)
{
    if(auto* out = static_cast<std::ostream*>(png_get_io_ptr(png)))
        out->flush();
}

int colorTypeFor(int channels)
{
    switch(channels) {
        case 1: return PNG_COLOR_TYPE_GRAY;
        case 2: return PNG_COLOR_TYPE_GRAY_ALPHA;
        case 3: return PNG_COLOR_TYPE_RGB;
        case 4: return PNG_COLOR_TYPE_RGBA;
        default: throw PngError("unsupported channel count");
    }
}

// Owns the libpng write structures for one encoding; copying is forbidden because two owners would
// free them twice.
class PngWriteGuard
{
public:
    PngWriteGuard()
    {
        png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngCallbacks::error, PngCallbacks::warning);
        if(!png)
            throw PngError("failed to create png writer");
        info = png_create_info_struct(png);
        if(!info) {
            // A constructor that throws gets no destructor call, so the first structure has to be
            // freed here.
            png_destroy_write_struct(&png, nullptr);
            throw PngError("failed to create png info");
        }
    }
    ~PngWriteGuard() { png_destroy_write_struct(&png, &info); }
    PngWriteGuard(const PngWriteGuard&) = delete;
    PngWriteGuard& operator=(const PngWriteGuard&) = delete;

    png_structp png{nullptr};
    png_infop info{nullptr};
};

} // namespace

void writePng(std::ostream& out, uint32_t width, uint32_t height, int channels, const uint8_t* pixels)
{
    if(width == 0 || height == 0 || !pixels)
        throw PngError("invalid image");
    // Created before the channel check, so the guard also cleans up when that check throws.
    PngWriteGuard guard;
    const int colorType = colorTypeFor(channels);
    png_set_write_fn(guard.png, &out, writeToStream, flushStream);
    png_set_IHDR(guard.png, guard.info, width, height, 8, colorType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_bytep> rows(height);
    const std::size_t rowBytes = std::size_t(width) * channels;
    for(uint32_t i = 0; i < height; ++i)
        rows[i] = const_cast<png_bytep>(pixels + rowBytes * i);
    png_write_info(guard.png, guard.info);
    png_write_image(guard.png, rows.data());
    png_write_end(guard.png, nullptr);
}

// Same encoding as writePng, but failures arrive as stdext::exception.
void savePng(std::ostream& out, uint32_t width, uint32_t height, int channels, const uint8_t* pixels)
{
    try {
        writePng(out, width, height, channels, pixels);
    } catch(const std::exception& e) {
        throw stdext::exception("failed to save PNG: {}", e.what());
    }
}
