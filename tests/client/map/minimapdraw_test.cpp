#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "graphics/drawpool/drawpoolmanager.h"
#include "graphics/support/recordingpool.h"
#include "mapfixture.h"

using namespace maptest;

namespace {

// The minimap drawn into a pool recorded without OpenGL.
class MinimapDrawTest : public MapTest
{
protected:
    std::vector<const DrawObject*> record(const Rect& rect, const Position& center, float scale)
    {
        g_drawPool.get(DrawPoolType::FOREGROUND)->repaint();
        EXPECT_TRUE(drawtest::RecordingPools::frame(DrawPoolType::FOREGROUND,
                                                    [&] { g_minimap.draw(rect, center, scale, Color::blue); }));
        return drawtest::RecordingPools::objects(DrawPoolType::FOREGROUND);
    }
    // The screen rectangle the object's vertices cover.
    static Rect covered(const DrawObject& object)
    {
        const auto& v = object.coords->vertices();
        float left = v[0], top = v[1], right = v[0], bottom = v[1];
        for(std::size_t i = 0; i + 1 < v.size(); i += 2) {
            left = std::min(left, v[i]), right = std::max(right, v[i]);
            top = std::min(top, v[i + 1]), bottom = std::max(bottom, v[i + 1]);
        }
        return Rect(int(left), int(top), int(right - left), int(bottom - top));
    }

    drawtest::RecordingPools pools;
};

} // namespace

TEST_F(MinimapDrawTest, BlocksAroundTheCentre)
{
    g_minimap.getBlock(Position(0, 0, 7)).getTile(10, 10).color = 40;
    g_minimap.getBlock(Position(64, 0, 7)); // no colour: no texture, nothing drawn
    const Rect screen(0, 0, 128, 128);
    const struct
    {
        const char* name;
        Position center;
        float scale;
        std::vector<Rect> blocks; // where the coloured block lands
    } cases[] = {
        {"scale 2", {32, 32, 7}, 2.0f, {Rect(-2, -2, 128, 128)}},
        {"scale 1", {64, 64, 7}, 1.0f, {Rect(-1, -1, 64, 64)}},
        {"one block to the left, rows above the map", {96, 32, 7}, 1.0f, {Rect(-33, 31, 64, 64)}},
        {"a block smaller than a pixel", {32, 32, 7}, 1.0f / 64, {}},
        // 128 rows over one tile: y = -(2^20 - 128) / 2; no whole column: x = 128 / 2
        {"20 zoom steps", {0, 0, 7}, 1048576.0f, {Rect(64, -524224, 67108864, 67108864)}},
        // a block of 2^31 pixels: no int reaches its right edge
        {"25 zoom steps", {0, 0, 7}, 33554432.0f, {}},
        // the block starts 63 tiles left of and above the screen and ends within it: 2^31 wide all the same
        {"25 zoom steps, a block ending on the screen", {63, 63, 7}, 33554432.0f, {}},
        {"the largest zoom", {0, 0, 7}, std::ldexp(1.0f, 127), {}},
        {"centre off the map", {65535, 32, 7}, 2.0f, {}},
        {"floor without blocks", {32, 32, 6}, 2.0f, {}},
    };
    for(const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto drawn = record(screen, c.center, c.scale);
        ASSERT_EQ(drawn.size(), 1 + c.blocks.size());
        EXPECT_EQ(drawn[0]->state.texture, nullptr);
        EXPECT_EQ(covered(*drawn[0]), screen) << "the background fills the rectangle";
        EXPECT_EQ(drawn[0]->state.clipRect, screen);
        for(std::size_t i = 0; i < c.blocks.size(); ++i) {
            EXPECT_EQ(drawn[1 + i]->state.texture, g_minimap.getBlock(Position(0, 0, 7)).getTexture());
            EXPECT_EQ(covered(*drawn[1 + i]), c.blocks[i]);
        }
    }
    EXPECT_EQ(g_minimap.getBlock(Position(64, 0, 7)).getTexture(), nullptr);
}
