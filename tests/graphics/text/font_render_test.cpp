#include <gtest/gtest.h>

#include <thread>

#include "graphics/painter/coordsbuffer.h"
#include "graphics/painter/glheaders.h"
#include "graphics/support/dejavu.h"
#include "graphics/support/fontfixture.h"
#include "graphics/support/glcontext.h"
#include "graphics/texture/texture.h"
#include "graphics/text/ttfloader.h"

namespace {

// Text drawn with a font's glyph quads must show the font texture's pixels 1:1 at the quads:
// the golden image is composed on the CPU from the texture, white text over black.
class FontRenderTest : public gltest::GraphicsTest
{
protected:
    using Pixels = std::vector<uint8_t>; // RGB rows from the top

    static Pixels draw(const BitmapFont& font, const std::string& text, const Rect& rect, int align)
    {
        std::vector<Point> positions;
        Size box;
        font.calculateGlyphsPositions(text, align, positions, &box);
        CoordsBuffer coords;
        font.fillTextCoords(coords, text, box, align, rect, positions);
        const TexturePtr& texture = font.getTexture();
        if(texture->getId() == 0)
            texture->create(); // as the replay does for textures made off the main thread
        g_painter->setColor(Color::white);
        g_painter->setTexture(texture.get());
        g_painter->drawCoords(coords, GL_TRIANGLES);
        return readScreen();
    }

    static Pixels readScreen()
    {
        std::vector<uint8_t> rgba(std::size_t(Width) * Height * 4);
        glFinish();
        glReadPixels(0, 0, Width, Height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        Pixels rgb(std::size_t(Width) * Height * 3);
        for(int y = 0; y < Height; ++y)
            for(int x = 0; x < Width; ++x)
                for(int c = 0; c < 3; ++c)
                    rgb[(std::size_t(y) * Width + x) * 3 + c] = rgba[(std::size_t(Height - 1 - y) * Width + x) * 4 + c];
        return rgb;
    }

    static Pixels golden(const BitmapFont& font, const std::string& text, const Rect& rect, int align)
    {
        std::vector<Point> positions;
        Size box;
        font.calculateGlyphsPositions(text, align, positions, &box);
        const ImagePtr& image = font.getTexture()->getImage();
        Pixels rgb(std::size_t(Width) * Height * 3, 0);
        for(const auto& [dest, src] : font.getDrawTextCoords(text, box, align, rect, positions)) {
            for(int y = 0; y < dest.height(); ++y) {
                for(int x = 0; x < dest.width(); ++x) {
                    // Glyphs that overlap blend over each other.
                    const uint8_t* p = image->getPixel(src.left() + x, src.top() + y);
                    uint8_t* out = rgb.data() + (std::size_t(dest.top() + y) * Width + dest.left() + x) * 3;
                    const int value = (p[0] * p[3] + out[0] * (255 - p[3]) + 127) / 255;
                    std::fill_n(out, 3, uint8_t(value));
                }
            }
        }
        return rgb;
    }

    // The largest channel difference and how many channels differ.
    static std::pair<int, int> compare(const Pixels& a, const Pixels& b)
    {
        int worst = 0, differing = 0;
        for(std::size_t i = 0; i < a.size(); ++i) {
            const int d = std::abs(int(a[i]) - int(b[i]));
            worst = std::max(worst, d);
            differing += d != 0;
        }
        return {worst, differing};
    }
};

TEST_F(FontRenderTest, BitmapTextMatchesTheGoldenImage)
{
    ResourceDir dir;
    fonttest::writeFont(dir, "blocks", {{'A', 7}, {'B', 8}, {'C', 9}, {'x', 3}}, "  spacing: 1 2\n");
    const BitmapFontPtr font = fonttest::loadFont("blocks");
    const std::string text = "ABxC\nCAB\nxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx";
    const Rect rect(5, 5, 120, 40); // the long line is cut on the right, the third line at the bottom
    const Pixels expected = golden(*font, text, rect, Fw::AlignTopLeft);
    const Pixels shown = draw(*font, text, rect, Fw::AlignTopLeft);
    const auto [worst, differing] = compare(shown, expected);
    EXPECT_EQ(worst, 0);
    EXPECT_EQ(differing, 0);
    EXPECT_GT(std::count(expected.begin(), expected.end(), 255), 1000) << "the golden image shows text";
}

TEST_F(FontRenderTest, TrueTypeTextImportedOnAnotherThreadMatchesTheGoldenImage)
{
    ResourceDir dir;
    dir.write("DejaVuSans.ttf", dejavu::sansBytes());
    TTFLoader::init();
    // Scripts import fonts on the processing thread, where there is no OpenGL context.
    BitmapFontPtr font;
    std::thread([&] { font = TTFLoader::load("DejaVuSans", 18); }).join();
    ASSERT_TRUE(font);
    ASSERT_EQ(font->getTexture()->getId(), 0u);

    const std::string text = "Korvo fonts\n\xE9t\xE9 & glyphs!";
    const Rect rect(3, 4, 190, 90);
    const Pixels expected = golden(*font, text, rect, Fw::AlignCenter);
    const Pixels shown = draw(*font, text, rect, Fw::AlignCenter);
    const auto [worst, differing] = compare(shown, expected);
    EXPECT_LE(worst, 2) << "smooth sampling at texel centres is exact up to rounding";
    EXPECT_LT(differing, 50);
    EXPECT_GT(std::count_if(expected.begin(), expected.end(), [](uint8_t v) { return v > 200; }), 300);
    TTFLoader::terminate();
}

} // namespace
