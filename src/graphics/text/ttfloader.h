#pragma once

#include <string>
#include <string_view>

#include "foundation/text/color.h"
#include "graphics/text/bitmapfont.h"

// Rasterises TrueType and OpenType fonts through FreeType into bitmap fonts of 16 x 16 cells.
// Makes no OpenGL call: the font texture gets its OpenGL object when the main thread draws it.
class TTFLoader
{
public:
    static constexpr int MinPixelSize = 1;
    static constexpr int MaxPixelSize = 256;
    static constexpr int MaxStrokeWidth = 32;

    // The size and outline a font is made at: what scripts ask for, kept within the bounds above.
    static int boundedPixelSize(int pixelSize);
    static int boundedStrokeWidth(int strokeWidth);

    static void init();
    static void terminate();
    static bool isInitialized();

    // Null, with a logged error, on failure.
    static BitmapFontPtr load(const std::string& file, int pixelSize, int strokeWidth = 0,
                              const Color& strokeColor = Color::black);

    // "fonts/Verdana.ttf", 14 -> "Verdana_14"; with an outline "Verdana_14_s2_ff0000ff".
    static std::string fontName(const std::string& file, int pixelSize, int strokeWidth, const Color& strokeColor);
    // The file's name without its folders and extension: the family its fonts are named after.
    static std::string_view familyOf(std::string_view file);
    // The first existing candidate of the search order, or empty.
    static std::string findFontFile(const std::string& file);
};
