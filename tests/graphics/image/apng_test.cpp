/*
 * PNG and APNG files are built in memory, decoded, and compared with the expected pixels, delays
 * and play counts; the writers are then checked by reading back what they wrote. Decoded frames
 * are RGBA pictures of the whole canvas, with blending and disposal already applied. A failed read
 * gives -1 and a zeroed record, and a failed write throws. Most tests go through `decode()`, which
 * reads from a stream, while those for a null record or a refusal's text call `readApng` on a view
 * of the bytes.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>

#include <png.h>

#include "foundation/text/exception.h"
#include "graphics/image/apng.h"
#include "graphics/support/pngbuilder.h"

using namespace pngtest;

namespace {

// The pixels in `data` may be read only when `result` is 0, which is why the tests assert on it
// before they call `frame()`.
struct Decoded
{
    int result;
    ApngData data;
};

Decoded decode(const std::string& file)
{
    Decoded d;
    std::istringstream in(file);
    d.result = readApng(in, &d.data);
    return d;
}

// Copies one whole frame, so `index` must be below `frameCount`. The two pointers pick the
// vector's range constructor, since they can't be taken as a list of bytes.
std::vector<uint8_t> framePixels(const ApngData& data, uint32_t index)
{
    return {data.frame(index), data.frame(index) + data.frameBytes()};
}

// What a failed read must leave behind: no buffers, and sizes and counts of 0, so that loops over
// the record do nothing.
void expectZeroed(const ApngData& d)
{
    EXPECT_EQ(d.pixels, nullptr);
    EXPECT_EQ(d.delays, nullptr);
    EXPECT_EQ(d.width, 0u);
    EXPECT_EQ(d.height, 0u);
    EXPECT_EQ(d.frameCount, 0u);
    EXPECT_EQ(d.animationFrames, 0u);
}

// The animation fields of a decoded record, all at once.
void expectAnimation(const ApngData& d, uint32_t frameCount, uint32_t firstFrame, uint32_t plays,
                     const std::vector<uint16_t>& delays)
{
    EXPECT_EQ(d.frameCount, frameCount);
    EXPECT_EQ(d.firstFrame, firstFrame);
    // There is one delay for each animation frame and none for a hidden default image, so the
    // length of `delays` is also the expected frame count of the animation.
    EXPECT_EQ(d.animationFrames, delays.size());
    EXPECT_EQ(d.plays, plays);
    // An ASSERT leaves this helper but not the test that called it. Its job is to keep the next
    // line from reading through a null pointer.
    ASSERT_NE(d.delays, nullptr);
    EXPECT_EQ(std::vector<uint16_t>(d.delays.get(), d.delays.get() + delays.size()), delays);
}

// A frame at the default position, blend and disposal, shown for 1/10 s unless told otherwise.
// `rgba` must hold w * h * 4 bytes; nothing here checks it.
ApngFrame full(uint32_t w, uint32_t h, std::vector<uint8_t> rgba, uint16_t num = 1, uint16_t den = 10)
{
    ApngFrame f;
    f.width = w;
    f.height = h;
    f.rgba = std::move(rgba);
    f.delayNum = num;
    f.delayDen = den;
    return f;
}

} // namespace

struct StillCase
{
    const char* name;
    std::string file;
    std::vector<uint8_t> expected; // RGBA of the 2 x 1 image
};

TEST(Apng, StillFormatsComeOutAsOneRgbaFrame)
{
    // The length is given because the bytes contain zeros, at which a plain C string would end.
    std::string plte{"\xff\x00\x00\x00\x00\xff", 6}; // red, blue
    // One byte for two palette entries: red gets alpha 0x80 = 128, and the entry past the end of
    // the chunk counts as opaque.
    std::string trns{"\x80", 1}; // red half transparent, blue opaque
    // In the 1-bit case 0x80 is binary 10000000, so the first pixel is white and the second black.
    // In the 16-bit case the high byte alone is kept: 0x10ff must give 0x10, where scaling with
    // rounding would give 0x11.
    const std::vector<StillCase> cases = {
        {"grey 1-bit", stillPng(2, 1, 1, 0, {std::string("\x80", 1)}), {255, 255, 255, 255, 0, 0, 0, 255}},
        {"palette with tRNS", stillPng(2, 1, 8, 3, {std::string("\x00\x01", 2)}, chunk("PLTE", plte) + chunk("tRNS", trns)),
         {255, 0, 0, 128, 0, 0, 255, 255}},
        {"rgb 8-bit", stillPng(2, 1, 8, 2, {std::string("\x01\x02\x03\x04\x05\x06", 6)}), {1, 2, 3, 255, 4, 5, 6, 255}},
        {"rgba 16-bit", stillPng(2, 1, 16, 6, {std::string("\x10\xff\x20\xff\x30\xff\x40\xff\x50\x00\x60\x00\x70\x00\x80\x00", 16)}),
         {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80}},
        {"grey alpha 8-bit", stillPng(2, 1, 8, 4, {std::string("\x40\x80\xc0\xff", 4)}), {0x40, 0x40, 0x40, 0x80, 0xc0, 0xc0, 0xc0, 0xff}},
    };
    for(const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Decoded d = decode(c.file);
        ASSERT_EQ(d.result, 0);
        EXPECT_EQ(d.data.width, 2u);
        EXPECT_EQ(d.data.height, 1u);
        EXPECT_EQ(d.data.frameCount, 1u);
        EXPECT_EQ(d.data.firstFrame, 0u);
        EXPECT_EQ(d.data.animationFrames, 1u);
        EXPECT_EQ(d.data.plays, 0u);
        // Whatever the file held, the record describes the decoded pixels: 4 bytes each, and 6 is
        // PNG's colour type for RGBA.
        EXPECT_EQ(d.data.bytesPerPixel, 4);
        EXPECT_EQ(d.data.colorType, 6);
        // A still image counts as one animation frame and yet has no delay array, so code that
        // walks the delays by `animationFrames` must check the pointer first.
        EXPECT_EQ(d.data.delays, nullptr);
        EXPECT_EQ(framePixels(d.data, 0), c.expected);
    }
}

// The image data reaches the decoder as the file splits it: over several IDAT chunks, empty ones
// and foreign chunks between them included; a stream whose own checksum is wrong still fails.
TEST(Apng, StillImageDataOverSeveralChunks)
{
    const std::string data = compressRows({std::string("\x01\x02\x03\x04\x05\x06", 6)});
    const std::string head = signature() + header(2, 1, 8, 2);
    // The cut after 3 bytes falls just behind the 2-byte zlib header, so neither piece is a stream
    // of its own and the decoder has to carry its state across the chunks.
    const std::string pieces = chunk("IDAT", data.substr(0, 3)) + chunk("IDAT", "") + chunk("teXt", "x") +
                               chunk("IDAT", data.substr(3)) + chunk("IEND", "");
    const Decoded d = decode(head + pieces);
    ASSERT_EQ(d.result, 0);
    EXPECT_EQ(framePixels(d.data, 0), (std::vector<uint8_t>{1, 2, 3, 255, 4, 5, 6, 255}));

    std::string badSum = data;
    badSum.back() ^= 0x01; // the last byte of the zlib stream's Adler-32
    // The chunk is built around the altered data, so its CRC fits and the checksum inside the zlib
    // stream is what has to catch the change.
    EXPECT_EQ(decode(head + chunk("IDAT", badSum) + chunk("IEND", "")).result, -1);
}

TEST(Apng, InterlacedImagesDecodeAllPasses)
{
    // Small, but none of the seven Adam7 passes is empty: they hold 2, 1, 3, 4, 10, 16 and 27
    // pixels, 63 in all. Sides that aren't multiples of 8 also give passes that end in the middle
    // of a block.
    const uint32_t w = 9, h = 7;
    std::vector<uint8_t> pixels;
    // i stays below 63, so no value wraps and no two pixels are alike; a pixel put in the wrong
    // place shows.
    for(uint32_t i = 0; i < w * h; ++i)
        pixels.insert(pixels.end(), {uint8_t(i), uint8_t(i * 3), uint8_t(255 - i), uint8_t(200)});
    std::ostringstream out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, [](png_structp p, png_bytep data, png_size_t n) {
        static_cast<std::ostream*>(png_get_io_ptr(p))->write(reinterpret_cast<char*>(data), std::streamsize(n)); }, nullptr);
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_ADAM7, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_bytep> rows(h);
    // libpng gets pointers into `pixels`, and `png_write_image` goes over these rows once for each
    // pass. The vector must not grow until it is done.
    for(uint32_t y = 0; y < h; ++y)
        rows[y] = pixels.data() + y * w * 4;
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);

    const Decoded d = decode(out.str());
    ASSERT_EQ(d.result, 0);
    EXPECT_EQ(framePixels(d.data, 0), pixels);
}

TEST(Apng, HiddenDefaultImageIsAnExtraFrameWithoutDelay)
{
    const auto file = ApngBuilder(4, 4, 7)
                          .hiddenDefault(solid(4, 4, 9, 9, 9, 255))
                          .frame(full(4, 4, solid(4, 4, 255, 0, 0, 255), 1, 10))
                          .frame(full(4, 4, solid(4, 4, 0, 255, 0, 255), 2, 10))
                          .frame(full(4, 4, solid(4, 4, 0, 0, 255, 255), 3, 10))
                          .build();
    const Decoded d = decode(file);
    ASSERT_EQ(d.result, 0);
    // Four frames are stored, the hidden one at index 0, and the animation starts at 1. The delays
    // count from there: `delays[0]` belongs to frame 1.
    expectAnimation(d.data, 4, 1, 7, {100, 200, 300});
    EXPECT_EQ(framePixels(d.data, 0), solid(4, 4, 9, 9, 9, 255));
    EXPECT_EQ(framePixels(d.data, 1), solid(4, 4, 255, 0, 0, 255));
    EXPECT_EQ(framePixels(d.data, 3), solid(4, 4, 0, 0, 255, 255));
}

TEST(Apng, FrameDelaysInMilliseconds)
{
    struct DelayCase { uint16_t num, den, ms; };
    // A denominator of 0 counts as 100, so 1/0 is 1/100 s = 10 ms. 100/1 is 100000 ms, more than
    // 16 bits hold, and is capped at 65535 instead of wrapping round.
    const DelayCase cases[] = {{1, 0, 10}, {0, 100, 0}, {100, 1, 65535}, {1, 10, 100}, {33, 1000, 33}};
    for(const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.num << "/" << c.den);
        const auto file = ApngBuilder(1, 1)
                              .frame(full(1, 1, solid(1, 1, 1, 2, 3, 255), c.num, c.den))
                              .frame(full(1, 1, solid(1, 1, 1, 2, 3, 255)))
                              .build();
        const Decoded d = decode(file);
        ASSERT_EQ(d.result, 0);
        EXPECT_EQ(d.data.firstFrame, 0u);
        EXPECT_EQ(d.data.frameCount, 2u);
        EXPECT_EQ(d.data.delays[0], c.ms);
    }
}

TEST(Apng, FirstFrameBlendsAsSourceAndDisposesPreviousAsBackground)
{
    ApngFrame first = full(2, 2, solid(2, 2, 200, 100, 50, 128));
    // By the integer formula checked further down, blending 200 at alpha 128 over an empty canvas
    // would give 200 * 128 / 255 = 100. Getting 200 back shows that the pixel was copied.
    first.blend = 1;   // over: must act as source on the first frame
    first.dispose = 2; // previous: must act as background on the first frame
    ApngFrame second = full(2, 2, solid(2, 2, 0, 0, 0, 0));
    second.blend = 1;
    const Decoded d = decode(ApngBuilder(2, 2).frame(first).frame(second).build());
    ASSERT_EQ(d.result, 0);
    EXPECT_EQ(framePixels(d.data, 0), solid(2, 2, 200, 100, 50, 128));
    // Had "previous" kept the first frame, the transparent second frame would show it again.
    EXPECT_EQ(framePixels(d.data, 1), solid(2, 2, 0, 0, 0, 0));
}

TEST(Apng, DisposeBackgroundClearsExactlyTheFrameRectangle)
{
    ApngFrame base = full(16, 16, solid(16, 16, 10, 20, 30, 255));
    ApngFrame patch = full(3, 2, solid(3, 2, 255, 255, 255, 255));
    // A rectangle of 3 x 2 at (10, 10) covers x 10 to 12 and y 10 to 11.
    patch.x = 10;
    patch.y = 10;
    // Disposal happens after the frame is shown: frame 1 still has the white patch, and the hole
    // appears in frame 2.
    patch.dispose = 1;
    ApngFrame clear = full(16, 16, solid(16, 16, 0, 0, 0, 0));
    clear.blend = 1; // over with alpha 0 keeps the canvas as disposed
    const Decoded d = decode(ApngBuilder(16, 16).frame(base).frame(patch).frame(clear).build());
    ASSERT_EQ(d.result, 0);
    const uint8_t* patched = d.data.frame(1);
    const uint8_t* after = d.data.frame(2);
    for(uint32_t y = 0; y < 16; ++y) {
        for(uint32_t x = 0; x < 16; ++x) {
            const bool inside = x >= 10 && x < 13 && y >= 10 && y < 12;
            const uint8_t* p = patched + (y * 16 + x) * 4;
            const uint8_t* a = after + (y * 16 + x) * 4;
            // Red tells the white patch (255) from the base (10). The next line reads alpha, which
            // is 0 only where the patch was cleared.
            EXPECT_EQ(p[0], inside ? 255 : 10) << x << "," << y;
            EXPECT_EQ(a[3], inside ? 0 : 255) << x << "," << y;
        }
    }
}

TEST(Apng, DisposePreviousRestoresTheCanvas)
{
    ApngFrame base = full(2, 1, solid(2, 1, 1, 1, 1, 255));
    ApngFrame temp = full(1, 1, solid(1, 1, 9, 9, 9, 255));
    // After the first frame "previous" has its full meaning: the left pixel shows 9 in frame 1 and
    // is back to 1 in frame 2.
    temp.dispose = 2;
    ApngFrame keep = full(2, 1, solid(2, 1, 0, 0, 0, 0));
    // Transparent and blended over, so the last frame shows the canvas just as the disposal left
    // it.
    keep.blend = 1;
    const Decoded d = decode(ApngBuilder(2, 1).frame(base).frame(temp).frame(keep).build());
    ASSERT_EQ(d.result, 0);
    EXPECT_EQ(framePixels(d.data, 1), (std::vector<uint8_t>{9, 9, 9, 255, 1, 1, 1, 255}));
    EXPECT_EQ(framePixels(d.data, 2), solid(2, 1, 1, 1, 1, 255));
}

TEST(Apng, ComposeOverBlendsInIntegers)
{
    // Three pixels for three cases: alpha 128 is blended, alpha 0 leaves the canvas alone, and
    // alpha 255 replaces it, alpha included. Divisions cut off the fraction: 19100 / 255 is 74.9
    // and must give 74. The canvas alpha of 200 counts in the new alpha but not in the colours.
    std::vector<uint8_t> canvas = {100, 100, 100, 200, 7, 7, 7, 7, 1, 2, 3, 4};
    uint8_t* rows[] = {canvas.data()};
    const std::vector<uint8_t> frame = {200, 0, 50, 128, 9, 9, 9, 0, 5, 6, 7, 255};
    composeApngFrame(rows, frame.data(), 3, 3, 1, 0, 0, ApngBlend::Over);
    // (200*128 + 100*127)/255 = 150, (0 + 12700)/255 = 49, (6400 + 12700)/255 = 74, 200*127/255 + 128 = 227
    EXPECT_EQ(canvas, (std::vector<uint8_t>{150, 49, 74, 227, 7, 7, 7, 7, 5, 6, 7, 255}));
}

TEST(Apng, BadInputFailsWithAZeroedRecord)
{
    const std::string good = ApngBuilder(8, 8)
                                 .frame(full(8, 8, solid(8, 8, 1, 2, 3, 255)))
                                 .frame(full(8, 8, solid(8, 8, 4, 5, 6, 255)))
                                 .build();
    std::string badCrc = good;
    // The file ends in a 12-byte IEND, with the 4-byte CRC of the chunk before it in front, so the
    // byte 20 from the end lies in that chunk's data. XOR with a value other than 0 is sure to
    // change it.
    badCrc[good.size() - 20] ^= 0x55;
    // The frame starts at x = 6 and is 4 wide, so it would reach column 10 of a canvas of 8.
    std::string outside = ApngBuilder(8, 8)
                              .frame(full(8, 8, solid(8, 8, 1, 2, 3, 255)))
                              .frame([] { ApngFrame f = full(4, 4, solid(4, 4, 1, 1, 1, 255)); f.x = 6; return f; }())
                              .build();
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty", ""},
        {"not a png", "hello world, this is not a png file"},
        {"truncated", good.substr(0, good.size() / 2)},
        {"damaged data", badCrc},
        {"frame outside the canvas", outside},
        {"claims more frames than it holds",
         ApngBuilder(8, 8).frame(full(8, 8, solid(8, 8, 1, 2, 3, 255))).claimFrames(1000).build()},
        {"zero width", stillPng(0, 1, 8, 6, {std::string(4, 'a')})},
    };
    for(const auto& [name, file] : cases) {
        SCOPED_TRACE(name);
        Decoded d = decode(file);
        // No partial results: the file that claims 1000 frames holds one good frame, and even that
        // one isn't handed out.
        EXPECT_EQ(d.result, -1);
        expectZeroed(d.data);
    }
    // The file itself is good here, so the missing record is the one reason to fail.
    EXPECT_EQ(readApng(std::string_view(good), nullptr), -1);
}

TEST(Apng, HugeDeclaredSizesAreRefusedBeforeAllocating)
{
    // A 100000 x 100000 header would ask for 40 GB; a 16384 x 16384 canvas with 2^31 frames for far
    // more. Both must fail at once instead of allocating.
    std::string actl;
    // The acTL chunk holds the frame count and then the number of plays.
    putU32(actl, 0x7fffffff);
    putU32(actl, 0);
    const std::string huge = signature() + header(100000, 100000, 8, 6) + chunk("IDAT", compressRows({std::string(4, 'a')})) + chunk("IEND", "");
    const std::string manyFrames = signature() + header(16384, 16384, 8, 6) + chunk("acTL", actl) +
                                   chunk("IDAT", compressRows({std::string(4, 'a')})) + chunk("IEND", "");
    // One pixel over the limit of 16384 but just 65540 bytes of pixels, so the refusal can't come
    // from the amount of memory.
    const std::string wideOnly = stillPng(16385, 1, 8, 6, {std::string(16385 * 4, 'a')});
    for(const auto& file : {huge, manyFrames, wideOnly}) {
        const auto start = std::chrono::steady_clock::now();
        const Decoded d = decode(file);
        EXPECT_EQ(d.result, -1);
        // The time limit makes a slow refusal fail as well: filling gigabytes before giving up
        // would pass the check on the result alone.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    }
}

// A refusal for size says why; a file of another form leaves the reason empty.
TEST(Apng, RefusalsForSizeGiveTheirReason)
{
    // 256 MiB are 268435456 bytes, and one more gives the number in the message. The bytes are all
    // zero and so no PNG either; since that alone would leave the reason empty, the size must be
    // checked before the form.
    const std::string file(ApngLimits::MaxDecodedBytes + 1, '\0');
    ApngData data;
    std::string refusal;
    EXPECT_EQ(readApng(std::string_view(file), &data, &refusal), -1);
    EXPECT_EQ(refusal, "the file of 268435457 bytes is larger than 256 MiB");
    const std::string wide = stillPng(16385, 1, 8, 6, {std::string(16385 * 4, 'a')});
    EXPECT_EQ(readApng(std::string_view(wide), &data, &refusal), -1);
    EXPECT_EQ(refusal, "the image of 16385 x 1 pixels is wider or higher than 16384 pixels");
    // `refusal` still holds the text of the call before, so an empty string here shows that the
    // reader clears it.
    EXPECT_EQ(readApng(std::string_view("not a png"), &data, &refusal), -1);
    EXPECT_EQ(refusal, "");
    expectZeroed(data);
}

TEST(Apng, WriteReadRoundTripKeepsPixels)
{
    const uint32_t w = 5, h = 3;
    for(int channels = 1; channels <= 4; ++channels) {
        SCOPED_TRACE(channels);
        std::vector<uint8_t> pixels(w * h * channels);
        // 37 is odd, so the values repeat only after 256 steps. The largest image has 5 * 3 * 4 =
        // 60 bytes, all different, which brings swapped channels or pixels to light.
        for(std::size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = uint8_t(i * 37 + 11);
        std::ostringstream out;
        writePng(out, w, h, channels, pixels.data());
        const Decoded d = decode(out.str());
        ASSERT_EQ(d.result, 0);
        ASSERT_EQ(d.data.width, w);
        for(uint32_t p = 0; p < w * h; ++p) {
            const uint8_t* got = d.data.frame(0) + p * 4;
            const uint8_t* src = pixels.data() + p * channels;
            // One or two channels mean grey, repeated in red, green and blue; the second or fourth
            // channel is alpha, otherwise 255. With two channels the first pixel is 11, 48 and
            // must come back as (11, 11, 11, 48).
            const uint8_t rgb[3] = {src[0], channels >= 3 ? src[1] : src[0], channels >= 3 ? src[2] : src[0]};
            const uint8_t alpha = channels == 2 ? src[1] : channels == 4 ? src[3] : 255;
            EXPECT_EQ(got[0], rgb[0]);
            EXPECT_EQ(got[1], rgb[1]);
            EXPECT_EQ(got[2], rgb[2]);
            EXPECT_EQ(got[3], alpha);
        }
    }
}

TEST(Apng, WriterRefusesBadArguments)
{
    const std::vector<uint8_t> pixels(100, 1);
    std::ostringstream out;
    // The inner catch checks the text and throws again, because EXPECT_THROW has to see the
    // exception leave the block.
    EXPECT_THROW(
        {
            try {
                writePng(out, 2, 2, 5, pixels.data());
            } catch(const PngError& e) {
                EXPECT_STREQ(e.what(), "unsupported channel count");
                throw;
            }
        },
        PngError);
    try {
        writePng(out, 0, 2, 4, pixels.data());
        // Reached only if nothing was thrown; without it the test would pass in silence.
        FAIL();
    } catch(const PngError& e) {
        EXPECT_STREQ(e.what(), "invalid image");
    }
    // `savePng` reports the same error as a `stdext::exception`, with its own words in front of
    // the writer's.
    try {
        savePng(out, 2, 2, 5, pixels.data());
        FAIL();
    } catch(const stdext::exception& e) {
        EXPECT_STREQ(e.what(), "failed to save PNG: unsupported channel count");
    }
    std::ostringstream failing;
    // A stream in this state drops what is written to it without throwing, so the writer has to
    // look at the stream to notice the failure. The arguments are valid.
    failing.setstate(std::ios::badbit);
    EXPECT_THROW(writePng(failing, 2, 2, 4, pixels.data()), PngError);
}

TEST(Apng, AnimationRoundTripKeepsFramesDelaysAndPlays)
{
    const auto red = solid(3, 2, 255, 0, 0, 255);
    const auto clear = solid(3, 2, 0, 0, 0, 0);
    const auto green = solid(3, 2, 0, 255, 0, 128);
    std::ostringstream out;
    // The delays include both ends of the 16-bit range, 0 and 65535 ms, which must come back
    // exactly. The frames are passed as bare pointers, so the three vectors have to live through
    // the call.
    writeApng(out, 3, 2, {red.data(), clear.data(), green.data()}, {100, 0, 65535}, 4);
    const Decoded d = decode(out.str());
    ASSERT_EQ(d.result, 0);
    expectAnimation(d.data, 3, 0, 4, {100, 0, 65535});
    EXPECT_EQ(framePixels(d.data, 0), red);
    EXPECT_EQ(framePixels(d.data, 1), clear); // blend source replaces the frame before
    EXPECT_EQ(framePixels(d.data, 2), green);

    std::ostringstream bad;
    // One frame and no delay: the two lists must be of equal length.
    EXPECT_THROW(writeApng(bad, 3, 2, {red.data()}, {}, 0), PngError);
}
