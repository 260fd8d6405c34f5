/*
 * Turns a sheet's layout code into the pixel size of its sprites, on which the column, row and
 * per-sheet counts rest.
 */
#include "client/things/spritesheet.h"

#include <array>

namespace {

// Width and height in units of 32 pixels, by layout code.
constexpr std::array<std::pair<uint8_t, uint8_t>, 36> Layouts{{
    {1, 1}, {1, 2}, {2, 1}, {2, 2}, {1, 3}, {1, 4}, {1, 6}, {1, 12}, {2, 3},
    {2, 4}, {2, 6}, {2, 12}, {3, 1}, {3, 2}, {3, 3}, {3, 4}, {3, 6}, {3, 12},
    {4, 1}, {4, 2}, {4, 3}, {4, 4}, {4, 6}, {4, 12}, {6, 1}, {6, 2}, {6, 3},
    {6, 4}, {6, 6}, {6, 12}, {12, 1}, {12, 2}, {12, 3}, {12, 4}, {12, 6}, {12, 12},
}};

} // namespace

Size SpriteSheet::getSpriteSize() const
{
    if(spriteLayout < 0 || spriteLayout >= int(Layouts.size()))
        return {32, 32};
    // Code 8 gives {2, 3}, so 64x96 pixels: 6 columns by 4 rows, 24 sprites.
    const auto [width, height] = Layouts[spriteLayout];
    return {width * 32, height * 32};
}
