#pragma once

// Where the player stands in a screenshot of the local world's game screen, found from the
// pixels of its generated sprites alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>
#include <vector>

#include "graphics/image/image.h"

namespace playercentre {

// The smallest rectangle holding the pixels of any of the colours (each channel within 12 levels).
struct Box
{
    int left{std::numeric_limits<int>::max()}, top{std::numeric_limits<int>::max()};
    int right{std::numeric_limits<int>::min()}, bottom{std::numeric_limits<int>::min()};

    bool empty() const { return right < left; }
    int width() const { return right - left + 1; }
    double centreX() const { return (left + right) / 2.0; }
    double centreY() const { return (top + bottom) / 2.0; }
};

using Rgb = std::array<int, 3>;

inline Box boxOf(const Image& shot, const std::vector<Rgb>& colours, const Box& within)
{
    Box box;
    for(int y = std::max(within.top, 0); y <= std::min(within.bottom, shot.getHeight() - 1); ++y)
        for(int x = std::max(within.left, 0); x <= std::min(within.right, shot.getWidth() - 1); ++x) {
            const uint8_t* p = shot.getPixels().data() + (std::size_t(y) * shot.getWidth() + x) * shot.getBpp();
            const bool match = std::ranges::any_of(colours, [p](const Rgb& c) {
                return std::abs(p[0] - c[0]) <= 12 && std::abs(p[1] - c[1]) <= 12 && std::abs(p[2] - c[2]) <= 12;
            });
            if(match) {
                box.left = std::min(box.left, x), box.right = std::max(box.right, x);
                box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y);
            }
        }
    return box;
}

// The local world's generated sprites: grass (base and speckle) fills the map up to the edges of
// the view; the player's body, columns 10 to 22 and rows 17 to 28 of its 32-pixel sprite, lies half
// a pixel right and 7 pixels below the middle of its tile. The camera follows the player, so its
// tile is the middle one of the view.
inline void expectPlayerCentred(const Image& shot)
{
    const Box everything{0, 0, shot.getWidth() - 1, shot.getHeight() - 1};
    const Box map = boxOf(shot, {{70, 140, 60}, {50, 110, 45}}, everything);
    ASSERT_FALSE(map.empty()) << "no map in the picture";
    const Box body = boxOf(shot, {{50, 80, 200}}, map);
    ASSERT_FALSE(body.empty()) << "no player on the map";
    const double pixel = body.width() / 13.0; // screen pixels per sprite pixel
    const double quarterTile = 8 * pixel;
    EXPECT_NEAR(body.centreX(), map.centreX() + 0.5 * pixel, quarterTile);
    EXPECT_NEAR(body.centreY(), map.centreY() + 7 * pixel, quarterTile);
}

} // namespace playercentre
