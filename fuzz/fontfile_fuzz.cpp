// The font files the engine reads itself: TrueType and OpenType files rendered through FreeType,
// and bitmap font descriptors over a glyph picture. The first byte's lowest bit says what the
// rest is (set: a descriptor, whose texture "glyphs" is a fixed grid; clear: a font file), its
// other bits the pixel size and outline of a font file. Each is refused with a logged error, or
// makes a font that lays out and clips a text within its texture.
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string_view>
#include <vector>

#include "assetfuzzenv.h"
#include "foundation/zrml/zrmldocument.h"
#include "graphics/image/image.h"
#include "graphics/text/bitmapfont.h"
#include "graphics/text/ttfloader.h"

namespace {

// 16 columns of 10 x 14 cells from glyph 32 on, each inked over its left half.
void writeGlyphGrid(const AssetFuzzEnv& env)
{
    Image image(Size(160, 196), 4);
    for(int y = 0; y < image.getHeight(); ++y)
        for(int x = 0; x < image.getWidth(); ++x)
            image.getPixelData()[(std::size_t(y) * image.getWidth() + x) * 4 + 3] = x % 10 < 5 ? 255 : 0;
    const std::string png = image.encodePNG();
    env.write("glyphs.png", reinterpret_cast<const uint8_t*>(png.data()), png.size());
}

BitmapFontPtr loadDescriptor()
{
    try {
        const ZRMLDocumentPtr document = ZRMLDocument::parse("/fuzz.zrfont");
        auto font = std::make_shared<BitmapFont>("fuzz");
        font->load(document->at("Font"));
        return font;
    } catch(const std::exception&) {
        return nullptr;
    }
}

// Every glyph drawn lands inside the screen rectangle.
void layOut(const BitmapFont& font)
{
    constexpr std::string_view Text = "The quick brown fox\njumps over\tthe lazy dog: 0123456789 ~\x7f\xe9";
    const Rect screen(0, 0, 200, 60);
    std::vector<Point> positions;
    Size box;
    font.calculateGlyphsPositions(Text, Fw::AlignCenter, positions, &box);
    for(const auto& [dest, src] : font.getDrawTextCoords(Text, box, Fw::AlignCenter, screen, positions))
        if(!screen.contains(dest.topLeft()) || !screen.contains(dest.bottomRight()))
            std::abort();
    (void)font.wrapText(Text, 50, TextWrapOptions{});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if(size < 1)
        return 0;
    AssetFuzzEnv& env = AssetFuzzEnv::get();
    static const bool ready = (writeGlyphGrid(env), TTFLoader::init(), true);
    (void)ready;
    BitmapFontPtr font;
    if(data[0] & 1) {
        env.write("fuzz.zrfont", data + 1, size - 1);
        font = loadDescriptor();
    } else {
        env.write("fuzz.ttf", data + 1, size - 1);
        font = TTFLoader::load("/fuzz.ttf", 1 + ((data[0] >> 1) & 31), (data[0] >> 6) & 3, Color::red);
    }
    if(font)
        layOut(*font);
    return 0;
}
