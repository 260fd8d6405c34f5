#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "client/things/spriteappearances.h"
#include "client/things/spritesheetdecoder.h"
#include "foundation/resources/resourcemanager.h"
#include "graphics/image/image.h"
#include "support/assettestenv.h"
#include "support/sheetwriter.h"

using namespace assetgen;

namespace {

// Every pixel tells its own place; one magenta and one near-magenta pixel.
std::array<uint8_t, 4> placePixel(int x, int y)
{
    if(x == 5 && y == 0)
        return {255, 0, 255, 255};
    if(x == 6 && y == 0)
        return {255, 1, 255, 255};
    return {uint8_t(x), uint8_t(y), uint8_t((x >> 8) | (y >> 8) << 1), uint8_t(x % 7 == 0 ? 0 : 255)};
}

class SpriteAppearancesTest : public AssetTest
{
protected:
    void SetUp() override
    {
        AssetTest::SetUp();
        pixels = makeSheet(placePixel);
        write("assets/sheet.lzma", writeSheetFile(pixels));
        g_spriteAppearances.init();
        g_spriteAppearances.setPath("/assets/");
    }
    void TearDown() override
    {
        g_spriteAppearances.unload();
        AssetTest::TearDown();
    }

    SpriteSheetPtr addSheet(int first, int last, int layout, const std::string& file = "sheet.lzma")
    {
        auto sheet = std::make_shared<SpriteSheet>(first, last, layout, file);
        g_spriteAppearances.addSpriteSheet(sheet);
        return sheet;
    }

    ImagePtr sprite(int id, bool expectBusy = false)
    {
        bool busy = false;
        ImagePtr image = g_spriteAppearances.getSpriteImage(id, busy);
        EXPECT_EQ(busy, expectBusy) << id;
        return image;
    }

    // The pixels of the sheet's area at (left, top) of the given size.
    std::vector<uint8_t> area(int left, int top, const Size& size) const
    {
        std::vector<uint8_t> out;
        for(int y = top; y < top + size.height(); ++y)
            for(int x = left; x < left + size.width(); ++x) {
                auto p = placePixel(x, y);
                if(p[0] == 255 && p[1] == 0 && p[2] == 255)
                    p = {0, 0, 0, 0};
                out.insert(out.end(), p.begin(), p.end());
            }
        return out;
    }

    std::vector<uint8_t> pixels;
};

} // namespace

TEST_F(SpriteAppearancesTest, SpritesAreCutFromTheirPlaceInTheSheet)
{
    addSheet(1000, 1100, 3);
    const ImagePtr first = sprite(1005);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->getSize(), Size(64, 64));
    EXPECT_EQ(first->getPixels(), area(5 * 64, 0, {64, 64})); // row 0, column 5
    EXPECT_EQ(sprite(1006)->getPixels(), area(0, 64, {64, 64})); // row 1, column 0
    EXPECT_TRUE(first->hasTransparentPixel());

    EXPECT_FALSE(sprite(1036));
    EXPECT_EQ(errors().back(), "Sprite id 1036 is out of bounds for sheet sheet.lzma (offset 36, max 36)");

    // Unknown layout codes cut 32 x 32 sprites, 144 to a sheet.
    const auto other = addSheet(2000, 2143, 40);
    EXPECT_EQ(other->getSpritesPerSheet(), 144);
    EXPECT_EQ(sprite(2013)->getPixels(), area(32, 32, {32, 32}));
    EXPECT_FALSE(sprite(0));
    EXPECT_FALSE(sprite(5000));
}

TEST_F(SpriteAppearancesTest, MagentaIsTransparentAndNearMagentaStays)
{
    addSheet(1, 144, 0);
    const ImagePtr image = sprite(1);
    ASSERT_TRUE(image);
    const uint8_t* magenta = image->getPixel(5, 0);
    EXPECT_EQ(std::vector<uint8_t>(magenta, magenta + 4), (std::vector<uint8_t>{0, 0, 0, 0}));
    const uint8_t* near = image->getPixel(6, 0);
    EXPECT_EQ(std::vector<uint8_t>(near, near + 4), (std::vector<uint8_t>{255, 1, 255, 255}));
}

TEST_F(SpriteAppearancesTest, ExportsGoToTheWriteDirectoryAsPng)
{
    ASSERT_TRUE(g_resources.setWriteDir(dir.path().string()));
    addSheet(1, 144, 0);
    // The sheet is not decoded yet: saving it loads it.
    ASSERT_TRUE(g_spriteAppearances.saveSheetToFileBySprite(14, "/sheet.png"));
    ASSERT_TRUE(g_spriteAppearances.saveSpriteToFile(14, "/sprite14.png"));
    const ImagePtr spritePng = Image::loadPNG(g_resources.readFileContents("/sprite14.png"));
    ASSERT_TRUE(spritePng);
    EXPECT_EQ(spritePng->getPixels(), area(32, 32, {32, 32}));
    const std::string sheetFile = g_resources.readFileContents("/sheet.png");
    const ImagePtr sheetPng = Image::loadPNG(sheetFile);
    ASSERT_TRUE(sheetPng);
    EXPECT_EQ(sheetPng->getSize(), Size(384, 384));
    EXPECT_EQ(sheetPng->getBpp(), 4);
    EXPECT_EQ(sheetPng->getPixels(), area(0, 0, {384, 384}));
    // The file itself says 384 x 384, 8 bits per channel, colour with alpha.
    ASSERT_GT(sheetFile.size(), 26u);
    EXPECT_EQ(sheetFile.substr(12, 14), std::string("IHDR\0\0\x01\x80\0\0\x01\x80\x08\x06", 14));
    EXPECT_FALSE(g_spriteAppearances.saveSpriteToFile(9999, "/none.png"));
    // No sheet covers id 0 or an id past the last sheet: nothing is written.
    for(const int id : {0, 145, 9999}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(g_spriteAppearances.saveSheetToFileBySprite(id, "/nosheet.png"));
    }
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "nosheet.png"));
    // The paths are the write directory's: one that climbs out of it is refused.
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "sprite14.png"));
    EXPECT_FALSE(g_spriteAppearances.saveSheetToFileBySprite(14, "../escape.png"));
    EXPECT_FALSE(g_spriteAppearances.saveSpriteToFile(14, "/a/../../escape.png"));
    EXPECT_FALSE(std::filesystem::exists(dir.path().parent_path() / "escape.png"));
    // Unloaded, no sheet is left to save from.
    g_spriteAppearances.unload();
    EXPECT_EQ(g_spriteAppearances.getSpritesCount(), 0);
    EXPECT_FALSE(g_spriteAppearances.saveSheetToFileBySprite(14, "/after.png"));
}

TEST_F(SpriteAppearancesTest, OneThreadDecodesWhileOthersAreBusy)
{
    const auto sheet = addSheet(1, 144, 0);
    sheet->state = SpriteSheet::Loading; // another thread is decoding it
    EXPECT_FALSE(sprite(3, true));
    sheet->state = SpriteSheet::NotLoaded;

    std::atomic<int> images{0}, busy{0};
    std::vector<std::thread> threads;
    for(int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            bool wasBusy = false;
            if(g_spriteAppearances.getSpriteImage(3, wasBusy))
                ++images;
            busy += wasBusy;
        });
    }
    for(auto& thread : threads)
        thread.join();
    EXPECT_EQ(images + busy, 4);
    EXPECT_GE(images.load(), 1);
    EXPECT_EQ(sheet->state.load(), SpriteSheet::Loaded);
    EXPECT_TRUE(sprite(3));
}

// A sheet that does not decode goes back to unloaded and is tried again at the next request;
// it is reported once however often it is asked for (the draws ask every frame), and a file
// mended meanwhile loads. A missing file is no error: the sheet stays loading, its sprites busy.
TEST_F(SpriteAppearancesTest, FailedSheetsAreTriedAgainAndReportedOnce)
{
    const std::string good = writeSheetFile(pixels);
    const std::string bitmap = writeSheetBitmap(pixels);
    ByteWriter farOffset{bitmap};
    farOffset.putU32At(10, 0xffffff00u); // wraps in 32 bits
    ByteWriter shortOffset{bitmap};
    shortOffset.putU32At(10, 200); // pixels would run past the decoded bytes
    uint8_t properties = 0;
    const std::string packed = lzmaCompress(bitmap, properties, 1u << 20);

    const struct
    {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"header", good.substr(0, 12), "sprite sheet header passes the end of the file"},
        {"zeros", std::string(64, '\0'), "sprite sheet header passes the end of the file"},
        {"stream cut", good.substr(0, good.size() / 2), "LZMA decompression failed"},
        {"properties", wrapSheetStream(packed, 230, 1u << 20, bitmap.size()), "failed to initialize lzma raw decoder result: 11"},
        {"far offset", writeSheetBytes(farOffset.bytes), "sprite sheet image offset out of bounds"},
        {"short offset", writeSheetBytes(shortOffset.bytes), "sprite sheet image offset out of bounds"},
        {"small bitmap", writeSheetBytes(bitmap.substr(0, 1000)), "sprite sheet image offset out of bounds"},
        {"too large", writeSheetBytes(bitmap + std::string(200, 'x')), "LZMA decompression failed"},
    };
    int first = 1;
    for(const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = std::string(c.name) + ".lzma";
        write("assets/" + file, c.bytes);
        const auto sheet = addSheet(first, first + 143, 0, file);
        const std::size_t before = errors().size();
        for(int request = 0; request < 3; ++request) {
            EXPECT_FALSE(sprite(first + request));
            EXPECT_EQ(sheet->state.load(), SpriteSheet::NotLoaded);
        }
        const auto lines = errors();
        ASSERT_EQ(lines.size(), before + 1);
        EXPECT_EQ(lines.back(), "Failed to load single sprite sheet '" + file + "': " + c.reason);
        write("assets/" + file, good);
        const ImagePtr mended = sprite(first + 1);
        ASSERT_TRUE(mended);
        EXPECT_EQ(mended->getPixels(), area(32, 0, {32, 32}));
        EXPECT_EQ(sheet->state.load(), SpriteSheet::Loaded);
        first += 144;
    }

    const std::size_t before = errors().size();
    const auto missing = addSheet(first, first + 143, 0, "missing.lzma");
    EXPECT_FALSE(sprite(first, true));
    EXPECT_EQ(missing->state.load(), SpriteSheet::Loading);
    EXPECT_FALSE(sprite(first, true)) << "busy from then on";
    EXPECT_FALSE(sprite(first + 1, true));
    EXPECT_EQ(errors().size(), before) << "a missing file logs nothing";
}

// The file's dictionary size is not trusted: a huge one decodes with the capped dictionary.
TEST_F(SpriteAppearancesTest, HugeDictionarySizeInTheHeader)
{
    uint8_t properties = 0;
    const std::string bitmap = writeSheetBitmap(pixels);
    const std::string packed = lzmaCompress(bitmap, properties, 1u << 20);
    write("assets/huge.lzma", wrapSheetStream(packed, properties, 0xffffffffu, bitmap.size()));
    addSheet(1, 144, 0, "huge.lzma");
    const ImagePtr image = sprite(1);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->getPixels(), area(0, 0, {32, 32}));
}
