/*
 * Checks bitmap fonts from descriptor to laid-out text, using small fonts that each test writes
 * into a temporary resource directory and then loads by name. The first tests cover glyph sizes
 * and the descriptors that loading must refuse. The later ones share a font with known advances,
 * so that expected positions, clipped quads, vertex counts and line breaks can be worked out by
 * hand. Layout runs in two steps: positions and the text box are calculated first, then passed on
 * to the calls that clip glyphs or fill buffers.
 */
#include <gtest/gtest.h>

#include "foundation/zrml/zrmlexception.h"
#include "graphics/painter/coordsbuffer.h"
#include "graphics/support/fontfixture.h"
#include "graphics/texture/texture.h"

namespace {

using fonttest::loadFont;
using fonttest::writeFont;

class BitmapFontTest : public ::testing::Test
{
protected:
    // Built anew for each test and removed with it, so font files written by one test are not
    // there for the next.
    ResourceDir dir;
};

// No glyph is given any ink here, so the 8 can only come from the fixed width and not from
// measuring. Space keeps its own width, and the control codes 10 and 127 are one pixel wide. The
// texture rectangle follows from the 10 x 14 cell: column 1 starts at x = 10 and row 2 at y = 28.
TEST_F(BitmapFontTest, FixedGlyphWidthSizesEveryGlyphButTheSpecialOnes)
{
    writeFont(dir, "fixed", {}, "  fixed-glyph-width: 8\n  space-width: 4\n");
    const BitmapFontPtr font = loadFont("fixed");
    ASSERT_TRUE(font->getTexture());
    EXPECT_EQ(font->getGlyphSize('A'), Size(8, 14));
    EXPECT_EQ(font->getGlyphSize(255), Size(8, 14));
    EXPECT_EQ(font->getGlyphSize(' '), Size(4, 14));
    EXPECT_EQ(font->getGlyphSize(127), Size(1, 14));
    EXPECT_EQ(font->getGlyphSize(10), Size(1, 14));
    EXPECT_EQ(font->getGlyphAdvance('A'), 8);
    EXPECT_EQ(font->getGlyphAdvance(31), 0);
    // 'A' is glyph 33 after the first: row 2, column 1 of the grid.
    EXPECT_EQ(font->getGlyphTextureRect('A'), Rect(10, 28, 8, 14));
}

TEST_F(BitmapFontTest, InkWidthEndsAtTheLastInkedColumn)
{
    // Only 'x' gets ink, in its first 3 columns; 'y' and the space stay empty and show the two
    // fallbacks.
    writeFont(dir, "ink", {{'x', 3}});
    const BitmapFontPtr font = loadFont("ink");
    EXPECT_EQ(font->getGlyphSize('x'), Size(3, 14));
    EXPECT_EQ(font->getGlyphSize('y'), Size(10, 14)) << "an empty cell keeps the full cell width";
    EXPECT_EQ(font->getGlyphSize(' '), Size(10, 14)) << "space width defaults to the cell width";
}

TEST_F(BitmapFontTest, BadDescriptorsAreRefusedWithoutDividing)
{
    struct Case
    {
        const char* name;
        std::string descriptor;
        int columns;
    };
    // Each row spoils one thing in an otherwise usable descriptor, so a throw points to that
    // value.
    const Case cases[] = {
        {"zero cell width", "Font\n  name: bad\n  texture: bad\n  height: 14\n  glyph-size: 0 14\n", 16},
        {"zero cell height", "Font\n  name: bad\n  texture: bad\n  height: 14\n  glyph-size: 10 0\n", 16},
        {"zero height", "Font\n  name: bad\n  texture: bad\n  height: 0\n  glyph-size: 10 14\n", 16},
        {"first glyph past the tables",
         "Font\n  name: bad\n  texture: bad\n  height: 14\n  glyph-size: 10 14\n  first-glyph: 300\n", 16},
        {"negative first glyph",
         "Font\n  name: bad\n  texture: bad\n  height: 14\n  glyph-size: 10 14\n  first-glyph: -1\n", 16},
        {"image narrower than a cell", "Font\n  name: bad\n  texture: bad\n  height: 14\n  glyph-size: 200 14\n", 16},
        {"no texture key", "Font\n  name: bad\n  height: 14\n  glyph-size: 10 14\n", 16},
    };
    for(const Case& c : cases) {
        // The picture is written for each case as well, so a missing file cannot be what makes
        // loading throw.
        dir.write("fonts/bad.png", fonttest::fontImage({}, c.columns));
        dir.write("fonts/bad.zrfont", c.descriptor);
        EXPECT_THROW(loadFont("bad"), ZRMLException) << c.name;
    }
}

// Cells far taller than the picture once read outside it, a huge height measured ink for
// minutes, and huge spacings or widths overflowed the positions of a line.
TEST_F(BitmapFontTest, MetricsPastAnyGlyphGridAreRefused)
{
    // Must agree with the limit the font loader applies: the rows below test 1025 as refused and
    // 1024 as accepted.
    constexpr int MaxMetric = 1024; // the largest a descriptor may give, either sign
    const std::string max = std::to_string(MaxMetric);
    const std::string past = std::to_string(MaxMetric + 1);
    struct Case
    {
        std::string lines;
        bool loads;
    };
    // Each refused row has a single value out of range. The last row puts height, cell height and
    // both spacings exactly on the limit, one of them negative, and must load.
    const Case cases[] = {
        {"  height: 14\n  glyph-size: 10 200000000\n", false},
        {"  height: 2000000000\n  glyph-size: 10 14\n", false},
        {"  height: 14\n  glyph-size: 10 14\n  spacing: 2000000000 0\n", false},
        {"  height: 14\n  glyph-size: 10 14\n  spacing: 0 -" + past + "\n", false},
        {"  height: 14\n  glyph-size: 10 14\n  y-offset: 2147483647\n", false},
        {"  height: 14\n  glyph-size: 10 14\n  space-width: -" + past + "\n", false},
        {"  height: 14\n  glyph-size: 10 14\n  fixed-glyph-width: " + past + "\n", false},
        {"  height: " + max + "\n  glyph-size: 10 " + max + "\n  spacing: -" + max + " " + max + "\n", true},
    };
    dir.write("fonts/big.png", fonttest::fontImage({}));
    for(const Case& c : cases) {
        dir.write("fonts/big.zrfont", "Font\n  name: big\n  texture: big\n" + c.lines);
        if(c.loads) {
            // 'A' lies below the picture in cells that tall: an empty cell, as wide as the cell.
            EXPECT_EQ(loadFont("big")->getGlyphSize('A'), Size(10, MaxMetric)) << c.lines;
        } else {
            EXPECT_THROW(loadFont("big"), ZRMLException) << c.lines;
        }
    }
}

// Glyphs 'A', 'B', 'C' advance 7, 8 and 9; spacing (1, 2).
class LayoutTest : public BitmapFontTest
{
protected:
    void SetUp() override
    {
        writeFont(dir, "layout", {{'A', 7}, {'B', 8}, {'C', 9}}, "  spacing: 1 2\n  y-offset: 3\n");
        font = loadFont("layout");
    }
    BitmapFontPtr font;
};

// "AB" measures 7 + 1 + 8 = 16, with no spacing after the last glyph. The y-offset of 3 adds to
// the box height but not to the glyph positions. Positions are indexed by byte of the text, line
// feeds included, so 'C' in "AB\nC" is entry 3.
TEST_F(LayoutTest, LinesMeasureAdvancesAndSpacingBetweenGlyphs)
{
    std::vector<Point> positions;
    Size box;
    font->calculateGlyphsPositions("AB\nC", Fw::AlignTopLeft, positions, &box);
    EXPECT_EQ(box, Size(16, 3 + 2 * 14 + 2));
    EXPECT_EQ(positions[0], Point(0, 0));
    EXPECT_EQ(positions[1], Point(8, 0));
    EXPECT_EQ(positions[3], Point(0, 16));
    EXPECT_GE(positions.size(), 1024u) << "the list grows once to a reusable size";

    // Lines are aligned within the widest one: 'C' is 9 wide in a box of 16, so it starts at 7 on
    // the right, and at 7 / 2 = 3, rounded down, in the centre.
    font->calculateGlyphsPositions("AB\nC", Fw::AlignRight, positions, &box);
    EXPECT_EQ(positions[3], Point(7, 16));
    font->calculateGlyphsPositions("AB\nC", Fw::AlignHorizontalCenter, positions, &box);
    EXPECT_EQ(positions[3], Point(3, 16));

    // A control byte ending a line keeps the spacing before it; an empty line is no width.
    struct Aligned
    {
        int align;
        Point a, b, firstC, secondC;
    };
    for(const Aligned& c : {Aligned{Fw::AlignTopLeft, {0, 0}, {0, 32}, {0, 48}, {10, 48}},
                            Aligned{Fw::AlignRight, {11, 0}, {11, 32}, {0, 48}, {10, 48}},
                            Aligned{Fw::AlignHorizontalCenter, {5, 0}, {5, 32}, {0, 48}, {10, 48}}}) {
        // "CC" is the widest line with 9 + 1 + 9 = 19. 'A' followed by the carriage return
        // measures 7 + 1 = 8 and 'B' also 8, so both move by 11 to the right or 5 to the centre.
        // Four lines start at 0, 16, 32 and 48, the empty one included. By bytes, 'B' is entry 4
        // and the two 'C's are 6 and 7.
        font->calculateGlyphsPositions("A\r\n\nB\nCC", c.align, positions, &box);
        EXPECT_EQ(box, Size(19, 3 + 14 + 3 * 16)) << c.align;
        EXPECT_EQ(positions[0], c.a) << c.align;
        EXPECT_EQ(positions[4], c.b) << c.align;
        EXPECT_EQ(positions[6], c.firstC) << c.align;
        EXPECT_EQ(positions[7], c.secondC) << c.align;
    }

    // Even an empty text is one line high.
    EXPECT_EQ(font->calculateTextBoxSize(""), Size(0, 3 + 14));
    EXPECT_EQ(font->calculateTextBoxSize("A\tB"), Size(16, 17)) << "control bytes take no room";
}

TEST_F(LayoutTest, GlyphsAreClippedToTheScreenRectangle)
{
    std::vector<Point> positions;
    Size box;
    const std::string text = "AB";
    font->calculateGlyphsPositions(text, Fw::AlignTopLeft, positions, &box);
    const Rect a = font->getGlyphTextureRect('A');
    const Rect b = font->getGlyphTextureRect('B');

    struct Case
    {
        const char* name;
        Rect screen;
        int align;
        std::vector<GlyphQuad> quads;
    };
    // A cut must shorten the screen and texture rectangles alike, or the glyph would be stretched.
    // On the right, 12 pixels from x = 100 leave 4 of the 8 columns of 'B', which starts at 108.
    // On the left, the texture rectangle also moves by the 3 hidden columns. Bottom alignment uses
    // the box height of 17, y-offset included, so glyphs start at 30 - 17 = 13.
    const Case cases[] = {
        {"inside", Rect(100, 50, 40, 20), Fw::AlignTopLeft,
         {{Rect(100, 50, 7, 14), a}, {Rect(108, 50, 8, 14), b}}},
        {"cut on the right", Rect(100, 50, 12, 20), Fw::AlignTopLeft,
         {{Rect(100, 50, 7, 14), a}, {Rect(108, 50, 4, 14), Rect(b.left(), b.top(), 4, 14)}}},
        {"cut at the bottom", Rect(100, 50, 40, 10), Fw::AlignTopLeft,
         {{Rect(100, 50, 7, 10), Rect(a.left(), a.top(), 7, 10)}, {Rect(108, 50, 8, 10), Rect(b.left(), b.top(), 8, 10)}}},
        // The box (16 wide) right-aligned in 13 pixels starts 3 pixels left of the rectangle.
        {"3 pixels cut on the left", Rect(100, 50, 13, 20), Fw::AlignRight,
         {{Rect(100, 50, 4, 14), Rect(a.left() + 3, a.top(), 4, 14)}, {Rect(105, 50, 8, 14), b}}},
        {"bottom aligned", Rect(0, 0, 40, 30), Fw::AlignBottom, {{Rect(0, 13, 7, 14), a}, {Rect(8, 13, 8, 14), b}}},
        {"invalid rectangle", Rect(), Fw::AlignTopLeft, {}},
    };
    for(const Case& c : cases)
        EXPECT_EQ(font->getDrawTextCoords(text, box, c.align, c.screen, positions), c.quads) << c.name;
}

TEST_F(LayoutTest, FilledCoordsHoldTwoTrianglesPerVisibleGlyph)
{
    std::vector<Point> positions;
    Size box;
    const std::string text = "ABC\nCBA";
    font->calculateGlyphsPositions(text, Fw::AlignTopLeft, positions, &box);
    CoordsBuffer coords;
    // Put in beforehand to show that filling replaces old contents: six glyphs give 36 vertices,
    // and a rectangle left over would make it 42.
    coords.addRect(Rect(0, 0, 1, 1));
    font->fillTextCoords(coords, text, box, Fw::AlignTopLeft, Rect(0, 0, 100, 100), positions);
    EXPECT_EQ(coords.getVertexCount(), 6 * 6);
    EXPECT_EQ(coords.texCoords().size(), coords.vertices().size());

    std::vector<std::pair<Color, CoordsBufferPtr>> colored;
    // Each range runs from its byte index up to the next one's start: red covers 0 and 1, blue 2
    // to 4, and red again from 5. The two red ranges must end up in one buffer, hence two entries
    // and not three.
    const TextColorRanges ranges{{0, Color::red}, {2, Color::blue}, {5, Color::red}};
    font->fillTextColorCoords(colored, text, ranges, box, Fw::AlignTopLeft, Rect(0, 0, 100, 100), positions);
    ASSERT_EQ(colored.size(), 2u);
    int red = 0, blue = 0;
    for(const auto& [color, buffer] : colored)
        (color == Color::red ? red : blue) += buffer->getVertexCount() / 6;
    EXPECT_EQ(red, 4); // A, B and then B, A
    EXPECT_EQ(blue, 2); // C and C: the line break at 3 draws nothing
}

// The width is in pixels, while expected is the whole text after wrapping, with its inserted line
// feeds and hyphens.
struct WrapCase
{
    const char* name;
    std::string text;
    int width;
    TextWrapOptions options;
    std::string expected;
};

TEST_F(LayoutTest, WrapTextBreaksWhereTheRulesAllow)
{
    // 'A' takes 7 + 1, a space 10 + 1 (an empty cell is a full cell).
    TextWrapOptions plain;
    TextWrapOptions breakHyphen;
    breakHyphen.wordBreak = 1;
    // With word-break on, 2 adds a hyphen where a long word is cut, while 1 cuts it without one,
    // as the two long word cases show.
    breakHyphen.hyphens = 2;
    TextWrapOptions breakManual = breakHyphen;
    breakManual.hyphens = 1;
    TextWrapOptions soft;
    soft.softHyphen = true;
    soft.hyphens = 1;
    TextWrapOptions cjk;
    cjk.hyphens = 2;
    TextWrapOptions keptCjk = cjk;
    keptCjk.keepCJK = true;
    // The soft hyphen, U+00AD, as its two UTF-8 bytes. It never reaches the expected text: it
    // turns into "-" at a line break and disappears elsewhere.
    const std::string shy = "\xC2\xAD";
    // A width of 3 * 8 = 24 holds exactly three 'A's with their spacing. The hyphen is not counted
    // against it, which is why "AAA-" may stand on such a line. Bytes of a cut sequence must come
    // through unchanged, whether or not they wrap. The last rows mark out which characters count
    // as ideographs: those are hyphenated before the break, the others just move to a new line.
    const WrapCase cases[] = {
        {"break right after the space", "AAA AAA", 3 * 8 + 11 + 8, plain, "AAA \nAAA"},
        {"fits", "AAA AAA", 100, plain, "AAA AAA"},
        {"empty text", "", 10, plain, ""},
        {"zero width leaves the text", "AAA AAA", 0, plain, "AAA AAA"},
        {"long word, word-break and auto hyphens", "AAAAAAA", 3 * 8, breakHyphen, "AAA-\nAAA-\nA"},
        {"long word, manual hyphens", "AAAAAAA", 3 * 8, breakManual, "AAA\nAAA\nA"},
        {"soft hyphen where the line breaks", "AA" + shy + "AA", 3 * 8, soft, "AA-\nAA"},
        {"soft hyphen where it does not", "AA" + shy + "AA", 100, soft, "AAAA"},
        {"line feeds reset the line", "AAA\nAAA", 3 * 8, plain, "AAA\nAAA"},
        {"a text cut inside a sequence", "AA\xE2\x82", 100, plain, "AA\xE2\x82"},
        {"a cut sequence at the end wraps", "AAA\xE2", 3 * 8, plain, "AAA\n\xE2"},
        {"multi-byte characters stay whole", "\xC3\xA9\xC3\xA9\xC3\xA9", 100, plain, "\xC3\xA9\xC3\xA9\xC3\xA9"},
        {"a tab becomes a space", "A\tA", 100, plain, "A A"},
        {"an ideograph that does not fit is hyphenated", "AAA\xE4\xB8\x80", 3 * 8, cjk, "AAA-\n\xE4\xB8\x80"},
        {"so is a kana", "AAA\xE3\x81\x82", 3 * 8, cjk, "AAA-\n\xE3\x81\x82"},
        {"so is a Hangul syllable", "AAA\xED\x9E\xA3", 3 * 8, cjk, "AAA-\n\xED\x9E\xA3"},
        {"kept together it starts a new line", "AAA\xE4\xB8\x80", 3 * 8, keptCjk, "AAA\n\xE4\xB8\x80"},
        {"a fullwidth letter is no ideograph", "AAA\xEF\xBC\xA1", 3 * 8, cjk, "AAA\n\xEF\xBC\xA1"},
        {"nor is a Hangul jamo", "AAA\xE1\x84\x80", 3 * 8, cjk, "AAA\n\xE1\x84\x80"},
        {"nor a CJK punctuation mark", "AAA\xE3\x80\x82", 3 * 8, cjk, "AAA\n\xE3\x80\x82"},
    };
    for(const WrapCase& c : cases)
        EXPECT_EQ(font->wrapText(c.text, c.width, c.options), c.expected) << c.name;
}

TEST_F(LayoutTest, ColourRangesBehindInsertedBytesMoveOn)
{
    // The line feed goes in at index 4, in front of the second word. The range at 4 therefore
    // begins on the line feed itself, which draws nothing, and the one at 5 moves to 6 to stay on
    // the same letter. The ranges are changed in place through the pointer.
    TextColorRanges ranges{{0, Color::red}, {4, Color::blue}, {5, Color::green}};
    const std::string wrapped = font->wrapText("AAA AAA", 3 * 8 + 11 + 8, TextWrapOptions{}, &ranges);
    ASSERT_EQ(wrapped, "AAA \nAAA");
    EXPECT_EQ(ranges[0].first, 0);
    EXPECT_EQ(ranges[1].first, 4) << "a range starting at the inserted byte's index stays";
    EXPECT_EQ(ranges[2].first, 6);
}

} // namespace
