/*
 * Decodes a PNG or APNG held in memory or in a stream into one block of full-canvas RGBA frames.
 * The readApng overloads turn exceptions into -1 and a zeroed result; decode() does the work
 * between them. It splits the file, checks the announced size against the limits, lets libpng
 * decode each frame through an ApngFrameStream, and composes animation frames over a running
 * canvas. The output structure is filled only after the last frame has succeeded.
 */
#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <png.h>

#include "graphics/image/apng.h"
#include "graphics/image/apngchunks.h"
#include "graphics/image/pngcallbacks.h"

namespace {

// libpng expects the full length or an error; png_error does not return, so a short read never
// continues with unfilled bytes.
void readFromStream(png_structp png, png_bytep out, png_size_t length)
{
    auto* stream = static_cast<ApngFrameStream*>(png_get_io_ptr(png));
    if(!stream || !stream->read(out, length))
        png_error(png, "png reader failure");
}

// Owns the libpng read structures, so that leaving decodeFrame by an exception frees them too.
class PngReadGuard
{
public:
    PngReadGuard()
    {
        png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngCallbacks::error, PngCallbacks::warning);
        if(png)
            info = png_create_info_struct(png);
        if(!png || !info)
            throw PngError("failed to create png reader");
    }
    ~PngReadGuard() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
    PngReadGuard(const PngReadGuard&) = delete;
    PngReadGuard& operator=(const PngReadGuard&) = delete;

    png_structp png{nullptr};
    png_infop info{nullptr};
};

// Decodes frame 'index' into RGBA rows of exactly width x 4 bytes.
void decodeFrame(const ApngChunks& chunks, std::size_t index, uint32_t width, uint32_t height, uint8_t* const* rows)
{
    PngReadGuard guard;
    png_structp png = guard.png;
    png_infop info = guard.info;
    ApngFrameStream stream(chunks, index);
    png_set_read_fn(png, &stream, readFromStream);
    // libpng applies these limits to the size in the rebuilt header, which for an animation frame
    // comes from its fcTL.
    png_set_user_limits(png, ApngLimits::MaxSide, ApngLimits::MaxSide);
    png_read_info(png, info);

    // The transformations below turn every PNG colour type into 8-bit RGBA. A 2-bit grey image
    // without transparency, for instance, is expanded to 8 bits, gets an opaque filler byte and
    // then has its grey spread to three channels: 4 in total.
    const png_byte colorType = png_get_color_type(png, info);
    const png_byte bitDepth = png_get_bit_depth(png, info);
    if(bitDepth == 16)
        png_set_strip_16(png);
    if(colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    else if(colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if(png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(png);
    else if(!(colorType & PNG_COLOR_MASK_ALPHA))
        png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    if(colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    // Has to be requested before png_read_update_info. An interlaced image gives 7 passes, others
    // 1.
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);

    // These checks must precede the reading of rows: libpng writes as many bytes as the image
    // needs, and the rows hold exactly width x 4.
    if(png_get_channels(png, info) != 4)
        throw PngError("unexpected channel count");
    if(png_get_image_width(png, info) != width || png_get_image_height(png, info) != height)
        throw PngError("invalid frame dimensions");

    // Each pass goes over the same rows, as a later one fills in pixels that earlier ones left
    // out.
    for(int pass = 0; pass < passes; ++pass)
        png_read_rows(png, const_cast<png_bytepp>(rows), nullptr, height);
    png_read_end(png, nullptr);
}

// Row pointers into a width x height RGBA block.
std::vector<uint8_t*> rowsOf(uint8_t* pixels, uint32_t width, uint32_t height)
{
    // The pointers borrow the block. Callers pass data() of the temporary vector, which lives
    // until their call returns.
    std::vector<uint8_t*> rows(height);
    for(uint32_t y = 0; y < height; ++y)
        rows[y] = pixels + std::size_t(width) * 4 * y;
    return rows;
}

// Turns the fraction of a second into whole milliseconds, rounded down: 1/30 gives 33. A zero
// denominator counts as 100. The product is at most 65535000 and fits 32 bits; results over 65535
// are capped, so 100/1 becomes 65535.
uint16_t frameDelay(const ApngFrameControl& control)
{
    if(control.delayNum == 0)
        return 0;
    const uint32_t den = control.delayDen == 0 ? 100 : control.delayDen;
    return uint16_t(std::min<uint32_t>(uint32_t(control.delayNum) * 1000 / den, 65535));
}

// Sets the frame's area to transparent black. The rectangle must already be known to fit the
// canvas.
void clearRect(std::vector<uint8_t>& canvas, uint32_t canvasWidth, const ApngFrameControl& c)
{
    for(uint32_t r = 0; r < c.height; ++r)
        std::memset(canvas.data() + (std::size_t(c.yOffset + r) * canvasWidth + c.xOffset) * 4, 0, std::size_t(c.width) * 4);
}

void decode(std::string_view file, ApngData& out)
{
    const ApngChunks chunks = splitApngChunks(file);
    const uint32_t width = chunks.width;
    const uint32_t height = chunks.height;
    if(width == 0 || height == 0)
        throw PngError("invalid image dimensions");
    if(width > ApngLimits::MaxSide || height > ApngLimits::MaxSide)
        throw ApngLimitError(fmt::format("the image of {} x {} pixels is wider or higher than {} pixels", width,
                                         height, ApngLimits::MaxSide));
    // With both sides between 1 and MaxSide this is at most 1 GiB and never 0, so it can divide
    // below.
    const uint64_t frameSize = uint64_t(width) * height * 4;

    const bool animated = chunks.animated;
    const bool hidden = chunks.defaultHidden();
    // A hidden default image is decoded in addition to the announced animation frames. The sum is
    // made in 64 bits because the count comes straight from the file and could wrap.
    const uint64_t framesToRead = animated ? uint64_t(chunks.animationFrames) + (hidden ? 1 : 0) : 1;
    // The whole output must fit the cap before anything is made; frames the file announces
    // but does not hold are refused before that.
    if(framesToRead > ApngLimits::MaxDecodedBytes / frameSize)
        throw ApngLimitError(fmt::format("the {} frames of {} x {} pixels take more than {} MiB", framesToRead, width,
                                         height, ApngLimits::MaxDecodedBytes >> 20));
    // Frames beyond the announced count are tolerated and not decoded.
    if(chunks.frames.size() < framesToRead)
        throw PngError("png reader failure");

    // Every byte is written by the decoder below, so the block is not cleared first.
    std::unique_ptr<uint8_t[]> pixels(new uint8_t[frameSize * framesToRead]);
    if(!animated) {
        // A still image decodes straight into the result.
        decodeFrame(chunks, 0, width, height, rowsOf(pixels.get(), width, height).data());
        out.pixels = std::move(pixels);
        out.width = width;
        out.height = height;
        out.frameCount = 1;
        out.bytesPerPixel = 4;
        out.colorType = 6;
        out.animationFrames = 1;
        return;
    }

    // The canvas holds what the next frame is drawn over; it starts out fully transparent.
    std::vector<uint8_t> canvas(frameSize, 0);
    auto delays = std::make_unique<uint16_t[]>(chunks.animationFrames);
    uint32_t storedDelays = 0;
    bool firstCounted = true;
    std::vector<uint8_t> framePixels;

    for(uint32_t index = 0; index < framesToRead; ++index) {
        const ApngChunkFrame& frame = chunks.frames[index];
        // A frame without its own control covers the whole canvas, with the default operations:
        // replace, then keep.
        ApngFrameControl control;
        control.width = width;
        control.height = height;
        if(frame.hasControl)
            control = frame.control;
        // the default image's data always covers the whole canvas
        const bool defaultImageMismatch = index == 0 && (control.width != width || control.height != height ||
                                                         control.xOffset != 0 || control.yOffset != 0);
        // Offsets are widened before the sum: 4294967295 + 1 would wrap to 0 in 32 bits and pass.
        // The check protects the row arithmetic in composeApngFrame and clearRect.
        if(control.width == 0 || control.height == 0 || uint64_t(control.xOffset) + control.width > width ||
           uint64_t(control.yOffset) + control.height > height || defaultImageMismatch)
            throw PngError("invalid frame dimensions");

        const bool counted = !(hidden && index == 0);
        // The first animation frame has no earlier one to blend with or return to, so it replaces
        // its area, and "previous" is treated as "background".
        if(counted && firstCounted) {
            firstCounted = false;
            control.blendOp = ApngBlend::Source;
            if(control.disposeOp == ApngDispose::Previous)
                control.disposeOp = ApngDispose::Background;
        }

        framePixels.resize(std::size_t(control.width) * control.height * 4);
        decodeFrame(chunks, index, control.width, control.height,
                    rowsOf(framePixels.data(), control.width, control.height).data());
        // Each output frame begins as a copy of the canvas, so the area outside a smaller frame
        // keeps the earlier picture.
        uint8_t* composed = pixels.get() + frameSize * index;
        std::memcpy(composed, canvas.data(), frameSize);
        composeApngFrame(rowsOf(composed, width, height).data(), framePixels.data(), width, control.width,
                         control.height, control.xOffset, control.yOffset, control.blendOp);

        // A hidden default image gets no delay, so with one present delays[0] belongs to output
        // frame 1.
        if(counted && storedDelays < chunks.animationFrames)
            delays[storedDelays++] = frameDelay(control);

        // Disposal prepares the canvas for the next frame and leaves the finished output frame
        // alone. For "previous" the canvas was never touched, so skipping the copy is the restore;
        // for "background" the new picture is kept except for this frame's rectangle.
        if(control.disposeOp != ApngDispose::Previous) {
            std::memcpy(canvas.data(), composed, frameSize);
            if(control.disposeOp == ApngDispose::Background)
                clearRect(canvas, width, control);
        }
    }

    out.pixels = std::move(pixels);
    out.width = width;
    out.height = height;
    out.firstFrame = hidden ? 1 : 0;
    out.frameCount = uint32_t(framesToRead);
    out.bytesPerPixel = 4;
    out.colorType = 6;
    out.animationFrames = chunks.animationFrames;
    out.plays = chunks.plays;
    out.delays = std::move(delays);
}

} // namespace

// Reads the whole stream from its beginning, wherever it stood before. The state is cleared first
// because a seek fails on a stream whose fail bit is set. An unseekable stream reports size -1 and
// is rejected along with an empty one.
int readApng(std::istream& in, ApngData* out)
{
    if(!out)
        return -1;
    freeApngData(*out);
    in.clear();
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if(size <= 0 || uint64_t(size) > ApngLimits::MaxDecodedBytes)
        return -1;
    in.seekg(0, std::ios::beg);
    if(in.fail())
        return -1;
    try {
        std::string file(std::size_t(size), '\0');
        if(!in.read(file.data(), size))
            return -1;
        return readApng(std::string_view(file), out);
    } catch(...) {
        freeApngData(*out);
        return -1;
    }
}

// Both pointers may be null, though a null out only yields -1. The bytes are needed just for the
// call, as the result holds its own pixels.
int readApng(std::string_view bytes, ApngData* out, std::string* refusal)
{
    if(refusal)
        refusal->clear();
    if(!out)
        return -1;
    freeApngData(*out);
    try {
        if(bytes.size() > ApngLimits::MaxDecodedBytes)
            throw ApngLimitError(fmt::format("the file of {} bytes is larger than {} MiB", bytes.size(),
                                             ApngLimits::MaxDecodedBytes >> 20));
        if(bytes.empty())
            return -1;
        decode(bytes, *out);
        // The size refusal has to be caught before the general handler, or its text would be lost.
        // Both then fall through to the clean-up below.
        return 0;
    } catch(const ApngLimitError& e) {
        if(refusal)
            *refusal = e.what();
    } catch(...) {
    }
    freeApngData(*out);
    return -1;
}

// Assigning a fresh value releases the pixel and delay blocks and resets the counts with them, so
// repeating the call does no harm.
void freeApngData(ApngData& data)
{
    data = ApngData{};
}
