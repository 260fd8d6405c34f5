#pragma once

// A bitmap font made by the test: a 16-column grid of 10 x 14 cells from glyph 32 on, each
// glyph a solid white block as wide as the test asks (an empty cell has no ink).

#include <map>
#include <string>
#include <vector>

#include "foundation/zrml/zrmldocument.h"
#include "graphics/text/bitmapfont.h"
#include "graphics/image/image.h"
#include "graphics/support/resourcedir.h"

namespace fonttest {

constexpr int CellWidth = 10;
constexpr int CellHeight = 14;
constexpr int Columns = 16;

// Glyph -> inked columns from the cell's left edge.
inline std::string fontImage(const std::map<int, int>& inkWidths, int columns = Columns)
{
    const int rows = (256 - 32 + columns - 1) / columns;
    Image image(Size(columns * CellWidth, rows * CellHeight), 4);
    std::fill(image.getPixels().begin(), image.getPixels().end(), uint8_t(0));
    for(const auto& [glyph, width] : inkWidths) {
        const int index = glyph - 32;
        const int x0 = (index % columns) * CellWidth;
        const int y0 = (index / columns) * CellHeight;
        for(int y = y0; y < y0 + CellHeight; ++y)
            for(int x = x0; x < x0 + width; ++x)
                std::fill_n(image.getPixelData() + (std::size_t(y) * image.getWidth() + x) * 4, 4, uint8_t(255));
    }
    return image.encodePNG();
}

// Writes "fonts/<name>.png" and "fonts/<name>.zrfont" with the extra descriptor lines.
inline void writeFont(const ResourceDir& dir, const std::string& name, const std::map<int, int>& inkWidths,
                      const std::string& extraLines = "", int columns = Columns)
{
    dir.write("fonts/" + name + ".png", fontImage(inkWidths, columns));
    dir.write("fonts/" + name + ".zrfont", "Font\n  name: " + name + "\n  texture: " + name
                                               + "\n  height: 14\n  glyph-size: 10 14\n" + extraLines);
}

inline BitmapFontPtr loadFont(const std::string& name)
{
    const auto document = ZRMLDocument::parse("/fonts/" + name + ".zrfont");
    auto font = std::make_shared<BitmapFont>(name);
    font->load(document->at("Font"));
    return font;
}

} // namespace fonttest
