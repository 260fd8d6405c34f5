/*
 * Builds small images in memory, runs one image operation on them and compares the resulting bytes
 * with values worked out by hand. Helpers fill an image by repeating the bytes of one pixel and
 * read a single pixel back as a byte vector, so a failure prints the channels. One pair of helpers
 * assumes four bytes per pixel, while the other takes the pixel size from its data and serves the
 * table of 1 to 4 byte formats. PNG loading, animation frames and QR codes are checked the same
 * way, through size and pixels.
 */
#include <gtest/gtest.h>

#include "foundation/text/exception.h"
#include "graphics/image/image.h"
#include "graphics/support/pngbuilder.h"
#include "support/logsince.h"

using namespace pngtest;

namespace {

// The index modulo 4 picks the channel, so this relies on the size-only constructor giving four
// bytes per pixel. Tests then alter single bytes: byte 3 is the first pixel's alpha, byte 4 the
// second pixel's red.
ImagePtr filled(int w, int h, std::array<uint8_t, 4> rgba)
{
    auto image = std::make_shared<Image>(Size(w, h));
    for(std::size_t i = 0; i < image->getPixels().size(); ++i)
        image->getPixels()[i] = rgba[i % 4];
    return image;
}

// Reads four bytes whatever the format, so the image must be RGBA and the position inside it. For
// other pixel sizes use pixelOf, which asks the image for its own size.
std::vector<uint8_t> pixelAt(const ImagePtr& image, int x, int y)
{
    const uint8_t* p = image->getPixel(x, y);
    return {p, p + 4};
}

} // namespace

TEST(Image, ConstructorZeroesOrCopies)
{
    Image empty(Size(2, 3), 3);
    // 2 x 3 pixels of 3 bytes each make 18 bytes, all zero when no source is given.
    EXPECT_EQ(empty.getPixels(), std::vector<uint8_t>(18, 0));
    const uint8_t source[4] = {1, 2, 3, 4};
    Image copy(Size(1, 1), 4, source);
    EXPECT_EQ(copy.getPixels(), (std::vector<uint8_t>{1, 2, 3, 4}));
}

TEST(Image, MipmapsHalveDownToOnePixel)
{
    auto image = filled(4, 4, {10, 20, 30, 255});
    ASSERT_TRUE(image->nextMipmap());
    EXPECT_EQ(image->getSize(), Size(2, 2));
    ASSERT_TRUE(image->nextMipmap());
    EXPECT_EQ(image->getSize(), Size(1, 1));
    EXPECT_EQ(pixelAt(image, 0, 0), (std::vector<uint8_t>{10, 20, 30, 255}));
    // A single pixel can't be halved further, so the call returns false, which lets a caller loop
    // until it fails.
    EXPECT_FALSE(image->nextMipmap());
}

TEST(Image, MipmapIgnoresTransparentPixelsButLowersAlpha)
{
    auto image = filled(2, 2, {255, 0, 0, 255});
    image->getPixels()[3] = 0; // first pixel fully transparent (and black)
    image->getPixels()[0] = 0;
    ASSERT_TRUE(image->nextMipmap());
    // Alpha is averaged over all four pixels: (0 + 3 * 255) / 4 = 191, rounded down. Colour is
    // averaged over the three visible ones and stays at 255; counting the black pixel too would
    // darken red to 191.
    EXPECT_EQ(pixelAt(image, 0, 0), (std::vector<uint8_t>{255, 0, 0, 191}));

    // Alpha 15 is already low enough for a pixel to be ignored, although it is not zero. With no
    // pixel left to average, the result is all zeroes.
    auto invisible = filled(2, 2, {50, 50, 50, 15});
    ASSERT_TRUE(invisible->nextMipmap());
    EXPECT_EQ(pixelAt(invisible, 0, 0), (std::vector<uint8_t>{0, 0, 0, 0})); // every pixel ignored

    auto strip = filled(4, 1, {1, 2, 3, 4}); // one pixel high: left opaque white
    ASSERT_TRUE(strip->nextMipmap());
    EXPECT_EQ(strip->getSize(), Size(2, 1));
    EXPECT_EQ(pixelAt(strip, 1, 0), (std::vector<uint8_t>{255, 255, 255, 255}));
}

TEST(Image, BlitCopiesVisiblePixelsInsideTheImageOnly)
{
    auto target = filled(100, 100, {1, 1, 1, 255});
    auto stamp = filled(10, 10, {200, 100, 50, 255});
    stamp->getPixels()[3] = 0; // its top-left pixel is see-through
    target->blit(Point(95, 95), stamp);
    int changed = 0;
    for(int y = 0; y < 100; ++y)
        for(int x = 0; x < 100; ++x)
            if(pixelAt(target, x, y)[0] != 1)
                ++changed;
    // Placed at 95, a 10 x 10 stamp keeps 5 x 5 = 25 pixels inside the 100 x 100 target. One of
    // them is the see-through corner, which leaves 24.
    EXPECT_EQ(changed, 24);
    EXPECT_EQ(pixelAt(target, 95, 95)[0], 1);
    EXPECT_EQ(pixelAt(target, 99, 99), (std::vector<uint8_t>{200, 100, 50, 255}));
    target->blit(Point(-5, -5), stamp);
    // With the offset -5, target pixel (4, 4) receives stamp pixel (9, 9), the last one that still
    // lands inside.
    EXPECT_EQ(pixelAt(target, 4, 4)[0], 200);
}

// Grey, grey-alpha, RGB and RGBA images: every operation walks pixels of their own size.
struct PixelSizeCase
{
    int bpp;
    std::vector<uint8_t> opaque, transparent; // transparent equals opaque where there is no alpha
};

const PixelSizeCase pixelSizeCases[] = {
    {1, {200}, {200}},
    {2, {200, 255}, {200, 0}},
    {3, {200, 100, 50}, {200, 100, 50}},
    {4, {200, 100, 50, 255}, {200, 100, 50, 0}},
};

// The pixel's length sets the image's bytes per pixel, so one table row describes both format and
// colour. An empty pixel would divide by zero in the modulo.
ImagePtr filledWith(int w, int h, const std::vector<uint8_t>& pixel)
{
    auto image = std::make_shared<Image>(Size(w, h), int(pixel.size()));
    for(std::size_t i = 0; i < image->getPixels().size(); ++i)
        image->getPixels()[i] = pixel[i % pixel.size()];
    return image;
}

std::vector<uint8_t> pixelOf(const Image& image, int x, int y)
{
    const uint8_t* p = image.getPixel(x, y);
    return {p, p + image.getBpp()};
}

TEST(Image, BlitFlipAlphaAndMipmapsWalkPixelsOfTheImagesOwnSize)
{
    for(const PixelSizeCase& c : pixelSizeCases) {
        SCOPED_TRACE(c.bpp);
        const bool hasAlpha = c.transparent != c.opaque;
        const std::vector<uint8_t> blank(std::size_t(c.bpp), 0);
        auto target = std::make_shared<Image>(Size(4, 4), c.bpp);
        auto stamp = filledWith(3, 3, c.opaque);
        // The vector holds one pixel, so this replaces just the stamp's top-left pixel and leaves
        // the other eight opaque.
        std::copy(c.transparent.begin(), c.transparent.end(), stamp->getPixels().begin());
        target->blit(Point(2, 2), stamp); // hangs over the right and bottom edges
        EXPECT_EQ(target->getPixels().size(), std::size_t(16 * c.bpp));
        // Target (2, 2) gets the stamp's first pixel. With alpha it is skipped and the zeroed
        // target shows through; without alpha nothing can be see-through, so it is copied like the
        // rest.
        EXPECT_EQ(pixelOf(*target, 2, 2), hasAlpha ? blank : c.opaque);
        EXPECT_EQ(pixelOf(*target, 3, 3), c.opaque);
        EXPECT_EQ(pixelOf(*target, 1, 1), blank);

        target->flipVertically();
        // Flipping four rows moves row y to 3 - y: the stamp pixel at (3, 3) goes to (3, 0) and
        // the one at (2, 2) to (2, 1). The blank top row ends up at the bottom.
        EXPECT_EQ(pixelOf(*target, 3, 0), c.opaque);
        EXPECT_EQ(pixelOf(*target, 2, 1), hasAlpha ? blank : c.opaque);
        EXPECT_EQ(pixelOf(*target, 3, 3), blank);

        auto image = filledWith(2, 2, c.transparent);
        image->setAlpha(255);
        // For formats without alpha the two table colours are equal, so this also checks that
        // setAlpha leaves their bytes alone instead of overwriting a colour channel.
        EXPECT_EQ(pixelOf(*image, 1, 1), c.opaque);

        auto halved = filledWith(4, 2, c.opaque);
        ASSERT_TRUE(halved->nextMipmap());
        EXPECT_EQ(halved->getSize(), Size(2, 1));
        EXPECT_EQ(halved->getPixels().size(), std::size_t(2 * c.bpp));
        EXPECT_EQ(pixelOf(*halved, 1, 0), c.opaque);

        const auto back = Image::loadPNG(filledWith(2, 1, c.opaque)->encodePNG());
        ASSERT_TRUE(back);
        EXPECT_EQ(back->getBpp(), 4); // decoded as RGBA, whatever was written
        // Grey formats repeat their one value in red, green and blue, and formats without alpha
        // come back with 255.
        const std::vector<uint8_t> asRgba = c.bpp <= 2 ? std::vector<uint8_t>{200, 200, 200, 255}
                                                       : std::vector<uint8_t>{200, 100, 50, 255};
        EXPECT_EQ(pixelOf(*back, 1, 0), asRgba);
    }
}

// Walks all 16 pairs of formats and skips the 4 equal ones, which leaves 12 refused blits.
TEST(Image, BlitsBetweenPixelSizesAndMasksOfNonRgbaImagesAreRefused)
{
    for(const PixelSizeCase& target : pixelSizeCases) {
        for(const PixelSizeCase& source : pixelSizeCases) {
            if(target.bpp == source.bpp)
                continue;
            auto image = filledWith(4, 4, target.opaque);
            // A copy taken before the call, to show that the exception comes before any byte of
            // the target is written.
            const std::vector<uint8_t> before = image->getPixels();
            EXPECT_THROW(image->blit(Point(0, 0), filledWith(2, 2, source.opaque)), stdext::exception)
                << source.bpp << " onto " << target.bpp;
            EXPECT_EQ(image->getPixels(), before);
        }
        if(target.bpp != 4) {
            EXPECT_THROW(filledWith(2, 2, target.opaque)->overwriteMask(Color::yellow), stdext::exception);
        }
    }
}

TEST(Image, OverwriteMaskMakesAStencil)
{
    auto image = filled(3, 1, {255, 255, 0, 255});
    image->getPixels()[4] = 254; // second pixel nearly yellow
    // Byte 11 is the alpha of the third pixel (2 * 4 + 3). Together with byte 4 this gives one
    // near miss in colour and one in alpha, since a pixel has to equal the mask colour in all four
    // channels.
    image->getPixels()[11] = 128; // third pixel yellow but translucent
    // Pixels equal to the first colour become the second, and the others become the third, which
    // reads back as four zero bytes.
    image->overwriteMask(Color::yellow, Color::white, Color::alpha);
    EXPECT_EQ(pixelAt(image, 0, 0), (std::vector<uint8_t>{255, 255, 255, 255}));
    EXPECT_EQ(pixelAt(image, 1, 0), (std::vector<uint8_t>{0, 0, 0, 0}));
    EXPECT_EQ(pixelAt(image, 2, 0), (std::vector<uint8_t>{0, 0, 0, 0}));
}

TEST(Image, FlipAndAlpha)
{
    auto image = std::make_shared<Image>(Size(1, 3));
    for(int y = 0; y < 3; ++y)
        image->getPixels()[y * 4] = uint8_t(y + 1);
    image->flipVertically();
    EXPECT_EQ(pixelAt(image, 0, 0)[0], 3);
    EXPECT_EQ(pixelAt(image, 0, 1)[0], 2);
    EXPECT_EQ(pixelAt(image, 0, 2)[0], 1);
    image->setAlpha(255);
    for(int y = 0; y < 3; ++y)
        EXPECT_EQ(pixelAt(image, 0, y)[3], 255);
}

TEST(Image, QrCodeHasAWhiteBorder)
{
    auto image = Image::fromQRCode("hello", 2);
    ASSERT_TRUE(image);
    // A code 21 modules wide, drawn at one pixel per module, plus 2 border pixels on each side: 21
    // + 2 * 2 = 25.
    EXPECT_EQ(image->getSize(), Size(25, 25));
    for(int i = 0; i < 25; ++i) {
        for(int b = 0; b < 2; ++b) {
            EXPECT_EQ(pixelAt(image, i, b), (std::vector<uint8_t>{255, 255, 255, 255}));
            EXPECT_EQ(pixelAt(image, b, i), (std::vector<uint8_t>{255, 255, 255, 255}));
            EXPECT_EQ(pixelAt(image, i, 24 - b), (std::vector<uint8_t>{255, 255, 255, 255}));
            EXPECT_EQ(pixelAt(image, 24 - b, i), (std::vector<uint8_t>{255, 255, 255, 255}));
        }
    }
    EXPECT_EQ(pixelAt(image, 2, 2), (std::vector<uint8_t>{0, 0, 0, 255})); // finder pattern corner
}

TEST(Image, QrCodeBorderIsClampedAndAFailureLogsOnlyTheLength)
{
    // A negative border counts as 0 and leaves the bare 21 modules. An oversized one is cut to
    // MaxQRCodeBorder on each side.
    EXPECT_EQ(Image::fromQRCode("hello", -30)->getSize(), Size(21, 21));
    EXPECT_EQ(Image::fromQRCode("hello", 100000)->getSize(), Size(21 + 2 * Image::MaxQRCodeBorder, 21 + 2 * Image::MaxQRCodeBorder));

    LogSince log;
    log.mark();
    const std::string secret = "token=" + std::string(3000, 'x');
    EXPECT_FALSE(Image::fromQRCode(secret, 2)); // too long to encode
    // "token=" is 6 bytes and the filler 3000, hence 3006. The count below makes sure that the
    // text itself stays out of the log.
    EXPECT_EQ(log.count("Failed to encode qr-code of 3006 bytes"), 1);
    EXPECT_EQ(log.count("token="), 0);
}

TEST(Image, LoadPngSetsTransparencyFromFourZeroBytes)
{
    // The explicit length 8 is needed because the data contains zero bytes, at which a string
    // built from the literal alone would stop. Both pictures have alpha 255 throughout; the first
    // has three zero bytes and the second has four, spread over two pixels.
    const std::string three = stillPng(2, 1, 8, 6, {std::string("\x00\x00\x00\xff\x01\x01\x01\xff", 8)});
    const std::string four = stillPng(2, 1, 8, 6, {std::string("\x00\x00\x01\xff\x01\x00\x00\xff", 8)});
    auto a = Image::loadPNG(three);
    auto b = Image::loadPNG(four);
    ASSERT_TRUE(a && b);
    EXPECT_FALSE(a->hasTransparentPixel());
    EXPECT_TRUE(b->hasTransparentPixel());
    EXPECT_TRUE(a->getFrames().empty());
    EXPECT_FALSE(Image::loadPNG("not a png"));
}

TEST(Image, LoadPngKeepsAnimationFrames)
{
    ApngFrame f1;
    f1.width = f1.height = 2;
    f1.rgba = solid(2, 2, 255, 0, 0, 255);
    // Copying f1 carries over its size and its default delay, so the frames differ just in colour
    // and delayNum.
    ApngFrame f2 = f1;
    f2.rgba = solid(2, 2, 0, 255, 0, 255);
    f2.delayNum = 3;
    auto image = Image::loadPNG(ApngBuilder(2, 2).hiddenDefault(solid(2, 2, 1, 1, 1, 255)).frame(f1).frame(f2).build());
    ASSERT_TRUE(image);
    EXPECT_EQ(pixelAt(image, 0, 0), (std::vector<uint8_t>{255, 0, 0, 255})); // the first animation frame
    ASSERT_EQ(image->getFrames().size(), 2u);
    EXPECT_EQ(image->getFrames()[0].second, 100);
    // Tripling the delay numerator triples the stored delay, from the default 100 to 300.
    EXPECT_EQ(image->getFrames()[1].second, 300);
    EXPECT_EQ(pixelAt(image->getFrames()[1].first, 1, 1), (std::vector<uint8_t>{0, 255, 0, 255}));
}

TEST(Image, EncodePngRoundTrips)
{
    // The low alpha makes a loss visible: if colours were scaled by alpha on the way, 9, 8, 7
    // would not come back unchanged.
    auto image = filled(3, 2, {9, 8, 7, 6});
    auto back = Image::loadPNG(image->encodePNG());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->getPixels(), image->getPixels());
}
