/*
 * Checks how ThingTextureComposer lays the sprites of a thing type out in one image for a phase,
 * and where it says each frame lies. The tests load generated types, call compose with the loaded
 * sprite file or with a small function standing in as sprite source, and compare pixels and
 * rectangles. Composed from sprites, a frame sits in a grid cell with a border of one pixel around
 * it. A frame with nothing visible is told by a source rectangle whose left edge lies beyond its
 * right edge.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "client/things/texture/thingtexturecomposer.h"
#include "graphics/image/image.h"
#include "support/thingtexturetest.h"

using namespace Krv;
using namespace assetgen;

namespace {

class ThingTextureComposeTest : public ThingTextureTest
{
protected:
    // The composer reading the loaded sprite file, as the thing types do.
    static ThingTextureComposer fromSprites(bool sheets = false)
    {
        return ThingTextureComposer({S, sheets, [](uint32_t id, bool& busy) { return g_sprites.getSpriteImage(id, busy); }});
    }
    static std::array<uint8_t, 4> at(const Image& image, int x, int y)
    {
        std::array<uint8_t, 4> p{};
        std::memcpy(p.data(), image.getPixel(x, y), 4);
        return p;
    }
    static std::array<uint8_t, 4> at(const SpritePixels& sprite, int x, int y)
    {
        std::array<uint8_t, 4> p{};
        // Rows follow one another without gaps, four bytes a pixel: pixel (0, 9) starts at byte 9
        // * 32 * 4 = 1152.
        std::memcpy(p.data(), sprite.data() + (std::size_t(y) * S + x) * 4, 4);
        return p;
    }
};

TEST(ThingTextureGridTest, SmallestPowerOfTwoArrangementThatHoldsEveryFrame)
{
    const struct
    {
        int width, height, frames;
        int columns, rows;
    } cases[] = {
        {1, 1, 1, 1, 1},   {1, 1, 2, 1, 2},   {1, 1, 3, 2, 2},    {1, 1, 8, 2, 4},
        {2, 2, 20, 4, 8},  {2, 1, 3, 1, 4},   {3, 3, 1, 1, 1},    {1, 1, 1024, 32, 32},
        // beyond what a 32 x 32 arrangement holds: rows are added instead of overlapping cells
        {1, 1, 1500, 32, 47}, {2, 2, 300, 16, 19},
    };
    // The limit of 32 counts tiles, so frames two tiles wide get at most 16 columns. 300 of them
    // need 300 / 16 = 18.75, thus 19 rows.
    for(const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << ", " << c.frames << " frames");
        const auto grid = ThingTextureComposer::chooseGrid(c.width, c.height, c.frames, 32);
        EXPECT_EQ(grid.columns, c.columns);
        EXPECT_EQ(grid.rows, c.rows);
        EXPECT_GE(grid.columns * grid.rows, c.frames);
    }
}

TEST_F(ThingTextureComposeTest, OneTileItemGetsItsSpriteInsideACopiedBorder)
{
    const SpritePixels sprite = patterned(77);
    load({{{thing(group(1, 1, {1}))}}}, {sprite});
    const auto result = fromSprites().compose(type(100), 0);
    ASSERT_TRUE(result.image);
    // 32 pixels plus one of border on each side, so image pixel (x, y) shows sprite pixel (x - 1,
    // y - 1).
    EXPECT_EQ(result.image->getSize(), Size(34, 34));
    ASSERT_EQ(result.frames.size(), 1u);
    EXPECT_EQ(result.frames[0].full, Rect(1, 1, 32, 32));
    EXPECT_EQ(result.frames[0].source, Rect(1, 1, 32, 32));
    EXPECT_EQ(result.frames[0].offset, Point(0, 0));
    EXPECT_EQ(at(*result.image, 1, 1), at(sprite, 0, 0));
    EXPECT_EQ(at(*result.image, 32, 32), at(sprite, 31, 31));
    // A border pixel repeats the nearest sprite pixel: column 0 has no counterpart and takes
    // sprite column 0, while row 10 is sprite row 9.
    EXPECT_EQ(at(*result.image, 0, 10), at(sprite, 0, 9)) << "left border";
    EXPECT_EQ(at(*result.image, 33, 10), at(sprite, 31, 9)) << "right border";
    EXPECT_EQ(at(*result.image, 10, 0), at(sprite, 9, 0)) << "top border";
    EXPECT_EQ(at(*result.image, 10, 33), at(sprite, 9, 31)) << "bottom border";
    EXPECT_EQ(at(*result.image, 0, 0), at(sprite, 0, 0)) << "corner";
    EXPECT_FALSE(result.image->hasTransparentPixel());
}

TEST_F(ThingTextureComposeTest, LayeredCreatureGetsFourOutfitMasksPerFrame)
{
    // 2 x 2 tiles, 4 pattern X, 2 layers: layer 0 patterned, layer 1 the masked sprite
    std::vector<uint32_t> ids;
    // The tile runs fastest in the id list, then the layer, then pattern X, which makes 4 * 2 * 4
    // = 32 ids.
    for(int x = 0; x < 4; ++x)
        for(int layer = 0; layer < 2; ++layer)
            for(int tile = 0; tile < 4; ++tile)
                ids.push_back(layer == 0 ? 1 : 2);
    load({{{}, {thing(group(2, 2, ids, 4, 2))}}}, {patterned(10), masked()});
    const auto result = fromSprites().compose(type(1, ThingCategoryCreature), 0);
    ASSERT_TRUE(result.image);
    // Five slots, the picture and its four masks, times four patterns. The grid is 4 x 8, and a
    // cell measures 64 + 2 = 66 pixels.
    ASSERT_EQ(result.frames.size(), 20u);
    EXPECT_EQ(result.image->getSize(), Size(4 * 66, 8 * 66));
    // frame 4 (slot 1, the red mask, pattern 0): red pixels white, everything else cleared
    const Rect cell = result.frames[4].full;
    // Frame 4 falls in column 4 % 4 = 0 and row 4 / 4 = 1; its cell begins at (0, 66) and the
    // content one pixel further in.
    EXPECT_EQ(cell, Rect(1, 67, 64, 64));
    EXPECT_EQ(at(*result.image, cell.x1 + 2, cell.y1 + 2), (std::array<uint8_t, 4>{255, 255, 255, 255}));
    EXPECT_EQ(at(*result.image, cell.x1 + 20, cell.y1 + 2), (std::array<uint8_t, 4>{0, 0, 0, 0}));
    // frame 8 (slot 2, green) finds no green: empty, with an inverted visible box
    const auto& empty = result.frames[8];
    EXPECT_GT(empty.source.x1, empty.source.x2);
    EXPECT_EQ(empty.offset, Point(63, 63));
}

// The composer itself logs nothing: the type's build reports a missing sprite (once, see the
// item widget's tests).
TEST_F(ThingTextureComposeTest, BusySpriteAbandonsThePhaseQuietlyAndAMissingSheetSpriteIsNamed)
{
    load({{{thing(group(1, 1, {1}, 2))}}}, {patterned(1)});
    const ThingTextureComposer busy({S, false, [](uint32_t, bool& isBusy) { isBusy = true; return ImagePtr(); }});
    const auto waiting = busy.compose(type(100), 0);
    EXPECT_FALSE(waiting.image);
    // The empty text beside the absent image lets a caller tell a wait from an error.
    EXPECT_EQ(waiting.failure, "") << "busy is no failure";

    // With sheets, a sprite that is absent but not busy ends the whole phase, and the reason is
    // returned to the caller.
    const ThingTextureComposer missing({S, true, [](uint32_t, bool&) { return ImagePtr(); }});
    const auto abandoned = missing.compose(type(100), 0);
    EXPECT_FALSE(abandoned.image);
    EXPECT_EQ(abandoned.failure, "Failed to fetch sprite id 1 for thing  (100, item), layer 0, pattern 0x0x0, frame 0");
    EXPECT_TRUE(errors().empty());

    // without sheets a missing tile is left transparent
    const ThingTextureComposer gaps({S, false, [](uint32_t, bool&) { return ImagePtr(); }});
    const auto result = gaps.compose(type(100), 0);
    ASSERT_TRUE(result.image);
    EXPECT_GT(result.frames[0].source.x1, result.frames[0].source.x2);
}

TEST_F(ThingTextureComposeTest, OversizedSheetSpriteStaysInsideItsCell)
{
    // two frames of one tile; sheets hand a 64 x 64 sprite to both
    load({{{thing(group(1, 1, {1, 2}, 2))}}}, {patterned(1), patterned(2)});
    const ThingTextureComposer big({S, true, [](uint32_t id, bool&) {
        auto image = std::make_shared<Image>(Size(64, 64));
        // Red tells the sprites apart, 100 for id 1 and 200 for id 2, and full alpha makes them
        // opaque.
        for(std::size_t i = 0; i < image->getPixels().size(); i += 4)
            image->getPixels()[i] = uint8_t(id * 100), image->getPixels()[i + 3] = 255;
        return image;
    }});
    const auto result = big.compose(type(100), 0);
    ASSERT_TRUE(result.image);
    // Two frames of one tile make a 1 x 2 grid of 34 pixel cells, whatever size the source hands
    // out.
    ASSERT_EQ(result.image->getSize(), Size(34, 68));
    // each cell shows its own sprite's bottom-right quarter, the border its own edges
    EXPECT_EQ(at(*result.image, 5, 5)[0], 100);
    // Row 33 ends the first cell and row 34 begins the second; a 64 pixel sprite written without
    // clipping would cross this line.
    EXPECT_EQ(at(*result.image, 5, 33)[0], 100);
    EXPECT_EQ(at(*result.image, 5, 34)[0], 200);
    EXPECT_EQ(at(*result.image, 5, 40)[0], 200);
}

TEST_F(ThingTextureComposeTest, CustomImageSmallerThanTheGridIsReadAndWrittenOnlyInside)
{
    // The image takes the first 10 * 10 * 4 = 400 bytes of a 32 x 32 sprite; as it has a single
    // colour, the different row length does not matter.
    write("custom.png", Image(Size(10, 10), 4, filled(0, 255, 0).data()).encodePNG());
    load({{{thing(group(1, 1, {1, 1, 1, 1}, 4))}}}, {patterned(1)});
    type(100).setCustomImage("/custom.png");
    const auto result = fromSprites().compose(type(100), 0);
    ASSERT_TRUE(result.image);
    // Four frames of one tile need a 2 x 2 grid, far more than 10 pixels. The custom image keeps
    // its size, and the frames are cut to it.
    EXPECT_EQ(result.image->getSize(), Size(10, 10));
    ASSERT_EQ(result.frames.size(), 4u);
    EXPECT_EQ(result.frames[0].source, Rect(0, 0, 10, 10));
    EXPECT_GT(result.frames[1].source.x1, result.frames[1].source.x2) << "a cell outside the image is empty";
}

} // namespace
