/*
 * Checks the TrueType loader from file search and naming to the rendered glyph grid, and then its
 * use through the font manager. Each test starts the loader and places a real font in one of the
 * searched directories, so the bare name is enough to load it. Loading yields a bitmap font whose
 * name carries size and outline, with a texture that has no OpenGL name yet. That is why these
 * tests need no graphics context.
 */
#include <gtest/gtest.h>

#include "graphics/text/fontmanager.h"
#include "graphics/image/image.h"
#include "graphics/support/dejavu.h"
#include "graphics/support/resourcedir.h"
#include "graphics/texture/texture.h"
#include "graphics/text/ttfloader.h"

namespace {

class TTFLoaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Loading needs this first: without it the loader logs an error and returns no font.
        TTFLoader::init();
        dir.write("data/fonts/ttf/DejaVuSans.ttf", dejavu::sansBytes());
    }
    void TearDown() override { g_fonts.terminate(); }

    ResourceDir dir;
};

TEST(TTFNameTest, NamesFollowTheFileName)
{
    struct Case
    {
        const char* file;
        int size;
        int stroke;
        Color color;
        const char* name;
    };
    // The extension is cut at the last dot before the directory is removed, so "data.old/arial"
    // first becomes "data" and gives "data_12". Without a stroke the colour is left out. With one,
    // it follows as red, green, blue and alpha in hex: 0, 128, 255, 16 gives 0080ff10.
    const Case cases[] = {
        {"fonts/Verdana.ttf", 14, 0, Color::black, "Verdana_14"},
        {"fonts/Verdana.ttf", 14, 2, Color(1.0f, 0.0f, 0.0f, 1.0f), "Verdana_14_s2_ff0000ff"},
        {"data.old/arial", 12, 0, Color::black, "data_12"},
        {"fonts/arial", 12, 0, Color::black, "arial_12"},
        {"fonts\\arial.otf", 9, 0, Color::black, "arial_9"},
        {".ttf", 12, 0, Color::black, "_12"},
        {"DejaVuSans.ttf", 12, 1, Color(0, 128, 255, 16), "DejaVuSans_12_s1_0080ff10"},
    };
    for(const Case& c : cases)
        EXPECT_EQ(TTFLoader::fontName(c.file, c.size, c.stroke, c.color), c.name) << c.file;
}

TEST_F(TTFLoaderTest, FilesAreSearchedInOrder)
{
    dir.write("arial.ttf", "a");
    dir.write("data/fonts/ttf/serif.ttf", "b");
    dir.write("data/fonts/ttf/Mono.TTF", "c");
    // The name as given comes first, with the extension added if it lacks one. The font
    // directories follow, and their results are absolute paths.
    EXPECT_EQ(TTFLoader::findFontFile("arial"), "arial.ttf");
    EXPECT_EQ(TTFLoader::findFontFile("serif"), "/data/fonts/ttf/serif.ttf");
    EXPECT_EQ(TTFLoader::findFontFile("Mono.TTF"), "/data/fonts/ttf/Mono.TTF") << "the extension test ignores case";
    EXPECT_EQ(TTFLoader::findFontFile("/serif.ttf"), "") << "an absolute name is searched only as itself";
    EXPECT_EQ(TTFLoader::findFontFile("/data/fonts/ttf/serif"), "/data/fonts/ttf/serif.ttf");
}

TEST_F(TTFLoaderTest, GlyphTablesAtSeveralSizes)
{
    for(int size : {8, 12, 24, 48}) {
        const BitmapFontPtr font = TTFLoader::load("DejaVuSans", size);
        ASSERT_TRUE(font) << size;
        EXPECT_EQ(font->getName(), "DejaVuSans_" + std::to_string(size));
        EXPECT_EQ(font->getFirstGlyph(), 32);
        EXPECT_GE(font->getGlyphHeight(), size);
        // A line feed gets a box of full height but no advance, so it does not move the text
        // sideways.
        EXPECT_EQ(font->getGlyphSize(10), Size(1, font->getGlyphHeight()));
        EXPECT_EQ(font->getGlyphAdvance(10), 0);
        EXPECT_EQ(font->getGlyphSize(127).width(), 1);
        EXPECT_EQ(font->getGlyphAdvance(127), 1);
        // A space has no pixels, so its box is empty, and only its advance separates words.
        EXPECT_EQ(font->getGlyphSize(32), Size(0, 0));
        EXPECT_GT(font->getGlyphAdvance(32), 0);
        EXPECT_FALSE(font->getGlyphTextureRect(31).isValid()) << "control characters are never rendered";

        // 'A' (65) sits at column 1, row 4 of the 16 x 16 grid, inside the texture.
        const Size texture = font->getTexture()->getSize();
        const int cellWidth = texture.width() / 16, cellHeight = texture.height() / 16;
        const Rect a = font->getGlyphTextureRect('A');
        // The cell follows from the code: 65 = 4 * 16 + 1, which is row 4 and column 1.
        EXPECT_EQ(a.topLeft(), Point(cellWidth, 4 * cellHeight));
        EXPECT_EQ(a.size(), font->getGlyphSize('A'));
        // At least two columns of each cell stay free beside the glyph, so smooth sampling at its
        // edge does not reach the next glyph.
        EXPECT_LE(a.width() + 2, cellWidth);
        EXPECT_GT(font->getGlyphAdvance('W'), font->getGlyphAdvance('i'));
        // The baseline lies below the top of the box: capitals start near the top.
        EXPECT_GE(font->getGlyphOffset('A').y, 0);
        EXPECT_LT(font->getGlyphOffset('A').y, font->getGlyphHeight() / 2);
        EXPECT_TRUE(font->getTexture()->isSmooth());
        EXPECT_EQ(font->getTexture()->getId(), 0u) << "no OpenGL object before the main thread needs one";
    }
}

TEST_F(TTFLoaderTest, AnOutlineWidensGlyphsAndIsDrawnInItsColour)
{
    const BitmapFontPtr plain = TTFLoader::load("DejaVuSans.ttf", 16);
    const BitmapFontPtr outlined = TTFLoader::load("DejaVuSans.ttf", 16, 2, Color(1.0f, 0.0f, 0.0f, 1.0f));
    ASSERT_TRUE(plain && outlined);
    EXPECT_EQ(outlined->getName(), "DejaVuSans_16_s2_ff0000ff");
    // A stroke of 2 adds exactly 2 to the advance. The codes are kept as int and cast, because
    // 0xE9 does not fit a signed char.
    for(int c : {int('A'), int('g'), int('0'), 0xE9})
        EXPECT_EQ(outlined->getGlyphAdvance(uint8_t(c)), plain->getGlyphAdvance(uint8_t(c)) + 2) << c;
    EXPECT_GT(outlined->getGlyphSize('A').width(), plain->getGlyphSize('A').width());

    // The outline's red surrounds the white body of the glyph.
    const ImagePtr& image = outlined->getTexture()->getImage();
    ASSERT_TRUE(image);
    const Rect rect = outlined->getGlyphTextureRect('O');
    bool red = false, white = false;
    // Both bounds are inclusive: right() and bottom() name the last pixel inside the rectangle.
    for(int y = rect.top(); y <= rect.bottom(); ++y) {
        for(int x = rect.left(); x <= rect.right(); ++x) {
            const uint8_t* p = image->getPixel(x, y);
            // Asking for full alpha leaves out the blended pixels at the rim, whose values depend
            // on antialiasing.
            red |= p[0] == 255 && p[1] == 0 && p[3] == 255;
            white |= p[0] == 255 && p[1] == 255 && p[2] == 255 && p[3] == 255;
        }
    }
    EXPECT_TRUE(red);
    EXPECT_TRUE(white);
}

TEST_F(TTFLoaderTest, SizesFromScriptsAreKeptInRange)
{
    // The size is clamped before the name is built, so 100000 becomes 256 and -5 becomes 1, and
    // the names show the size in use.
    const BitmapFontPtr huge = TTFLoader::load("DejaVuSans", 100000);
    ASSERT_TRUE(huge);
    EXPECT_EQ(huge->getName(), "DejaVuSans_256");
    // The texture has 16 columns, and a cell may be at most 4 pixels wider than the size of 256.
    EXPECT_LE(huge->getTexture()->getWidth(), 16 * 260);
    const BitmapFontPtr tiny = TTFLoader::load("DejaVuSans", -5);
    ASSERT_TRUE(tiny);
    EXPECT_EQ(tiny->getName(), "DejaVuSans_1");
}

// An em of 16 units where the outlines use 2048 makes every glyph 128 times larger than the pixel
// size: rendered, they asked for a glyph grid of gigabytes. They are left out, with a warning.
TEST_F(TTFLoaderTest, GlyphsFarLargerThanThePixelSizeAreLeftOut)
{
    std::string bytes = dejavu::sansBytes();
    // The first match is taken to be the entry in the table directory, which stands at the start
    // of the file before the tables themselves.
    const std::size_t directory = bytes.find("head");
    ASSERT_NE(directory, std::string::npos);
    const auto byteAt = [&](std::size_t at) { return std::size_t(uint8_t(bytes[at])); };
    // A directory entry holds tag, checksum, offset and length in 4 bytes each, so the big-endian
    // offset starts 8 bytes after the tag. The bytes 00 00 01 2c would give 300. The helper
    // returns size_t, so the shift by 24 cannot overflow an int.
    const std::size_t head = byteAt(directory + 8) << 24 | byteAt(directory + 9) << 16 | byteAt(directory + 10) << 8 | byteAt(directory + 11);
    bytes[head + 18] = 0; // unitsPerEm, big-endian
    bytes[head + 19] = 16;
    dir.write("forged.ttf", bytes);

    const std::string warning = "TTF font forged.ttf: ";
    const int before = countLogged(warning);
    const BitmapFontPtr font = TTFLoader::load("forged.ttf", 32);
    ASSERT_TRUE(font);
    // One warning covers the whole font, however many glyphs are left out.
    EXPECT_EQ(countLogged(warning), before + 1);
    EXPECT_FALSE(font->getGlyphTextureRect('A').isValid());
    // The space has no outline to render, so it keeps its advance and the font stays usable.
    EXPECT_GT(font->getGlyphAdvance(' '), 0);
    // For size 32 this allows 16 * 68 = 1088 pixels in all.
    EXPECT_LE(font->getTexture()->getWidth(), 16 * (2 * 32 + 4));
}

TEST_F(TTFLoaderTest, FailuresAreLoggedAndGiveNothing)
{
    dir.write("broken.ttf", "not a font at all");
    dir.write("empty.ttf", "");
    struct Case
    {
        const char* file;
        const char* message;
    };
    // The cases fail at different stages: finding the file, parsing it, and reading any bytes from
    // it. Each message repeats the name as the caller gave it.
    const Case cases[] = {
        {"missing", "TTF font file not found: missing (searched in /data/fonts/ and other locations)"},
        {"broken.ttf", "Failed to load TTF font: broken.ttf"},
        {"empty.ttf", "Failed to read TTF file: empty.ttf"},
    };
    for(const Case& c : cases) {
        const int before = countLogged(c.message);
        EXPECT_FALSE(TTFLoader::load(c.file, 12)) << c.file;
        EXPECT_EQ(countLogged(c.message), before + 1) << c.file;
    }
    // The font file is still in place here, so the failure comes from the library being shut down.
    TTFLoader::terminate();
    const int before = countLogged("FreeType library not initialized");
    EXPECT_FALSE(TTFLoader::load("DejaVuSans", 12));
    EXPECT_EQ(countLogged("FreeType library not initialized"), before + 1);
}

TEST_F(TTFLoaderTest, ManagerAddsTrueTypeFontsByName)
{
    // Without a size the manager loads at 12, which shows in the name.
    EXPECT_TRUE(g_fonts.importFont("DejaVuSans.ttf"));
    EXPECT_TRUE(g_fonts.fontExists("DejaVuSans_12"));
    EXPECT_FALSE(g_fonts.fontExists("dejavusans_12"));
    EXPECT_EQ(g_fonts.getDefaultFont()->getName(), "DejaVuSans_12");
    EXPECT_FALSE(g_fonts.getDefaultWidgetFont()) << "a TrueType font never becomes the widget default";

    // The call returns the font's name, not the font, and adds it to the manager without changing
    // the default.
    EXPECT_EQ(g_fonts.getTTFFont("DejaVuSans", 20, 1, Color::white), "DejaVuSans_20_s1_ffffffff");
    EXPECT_EQ(g_fonts.getDefaultFont()->getName(), "DejaVuSans_12");
    EXPECT_TRUE(g_fonts.importFontWithSize("DejaVuSans.ttf", 12)) << "a second load replaces the first";
    // Two fonts remain: the reloaded size 12 took the place of the old one and moved to the end of
    // the list.
    EXPECT_EQ(g_fonts.getFonts().size(), 2u);
    EXPECT_EQ(g_fonts.getFonts().back()->getName(), "DejaVuSans_12");

    const int before = countLogged("Failed to load TTF font: nothing.ttf");
    EXPECT_FALSE(g_fonts.importFont("nothing.ttf"));
    EXPECT_EQ(countLogged("Failed to load TTF font: nothing.ttf"), before + 1);
}

} // namespace
