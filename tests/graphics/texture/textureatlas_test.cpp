/*
 * Covers the packing of textures into shared layers at two levels. The first group drives
 * AtlasPacker alone, passing a null second argument, and reads its results from the returned
 * regions, the free-region sets, the pending lists and the stats text. The second group runs
 * TextureAtlas with an OpenGL context, for size limits, reads from another thread and destruction
 * order. Group 0 holds nearest textures and group 1 linear ones, each with its own layers and
 * retired regions, while one texture id has at most one current region across both groups.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "foundation/zrml/configmanager.h"
#include "graphics/texture/atlaspacker.h"
#include "graphics/drawpool/drawpoolmanager.h"
#include "graphics/painter/framebuffer.h"
#include "graphics/image/image.h"
#include "graphics/support/glcontext.h"
#include "graphics/texture/texture.h"
#include "graphics/texture/textureatlas.h"

using gltest::Rgba;

namespace {

// The packing alone, without OpenGL.
class AtlasPackerTest : public ::testing::Test
{
protected:
    // The linear group gets a layer only on request, so with linear false its part of the report
    // shows zero layers and zero free rectangles.
    static std::string freshStats(int size, bool linear)
    {
        AtlasPacker packer(size, nullptr);
        packer.createLayer(0);
        if(linear)
            packer.createLayer(1);
        return packer.getStats();
    }
};

TEST_F(AtlasPackerTest, ANearestTextureTakesTheCornerAndLeavesThreeRemainders)
{
    AtlasPacker packer(2048, nullptr);
    packer.createLayer(0);
    const AtlasRegion* region = packer.add(7, 32, 32, 3, false);
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->x, 0);
    EXPECT_EQ(region->y, 0);
    EXPECT_EQ(region->layer, 0);
    EXPECT_EQ(region->textureMatrixId, 3);
    EXPECT_FALSE(region->enabled);
    // Each entry reads x, y, width, height, layer. Cutting 32 x 32 from the corner leaves 2048 -
    // 32 = 2016 on both axes: a strip to the right as tall as the texture, a strip below as wide
    // as it, and the remaining corner. The three do not overlap.
    const std::set<FreeRegion> expected{{32, 0, 2016, 32, 0}, {0, 32, 32, 2016, 0}, {32, 32, 2016, 2016, 0}};
    EXPECT_EQ(packer.freeRegions(0), expected);
}

TEST_F(AtlasPackerTest, ALinearTextureSitsInsideItsBorder)
{
    AtlasPacker packer(2048, nullptr);
    packer.createLayer(0);
    const AtlasRegion* region = packer.add(7, 32, 32, 0, true); // the linear group gets its first layer now
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(packer.layerCount(1), 1);
    // The region describes the texture itself, not the space reserved for it: two pixels of border
    // on each side put it at 2,2 while its width stays 32.
    EXPECT_EQ(region->x, 2);
    EXPECT_EQ(region->y, 2);
    EXPECT_EQ(region->width, 32);
    EXPECT_EQ(region->height, 32);
    EXPECT_EQ(region->group, 1);
    // The space taken is 32 + 2 * 2 = 36 per side, so the remainders begin at 36 and measure 2048
    // - 36 = 2012.
    EXPECT_TRUE(packer.freeRegions(1).count({36, 0, 2012, 36, 0}));
    EXPECT_TRUE(packer.freeRegions(1).count({0, 36, 36, 2012, 0}));
}

TEST_F(AtlasPackerTest, SizeLimits)
{
    AtlasPacker packer(2048, nullptr);
    // Fitting inside the layer is not enough: 1200 x 1200 passes, but 1300 x 1200 is refused
    // although both sides are below 2048. A smooth 4 x 4 passes where an unsmoothed width of 7
    // does not. Zero and negative sizes are refused.
    struct Case
    {
        int w, h;
        bool smooth, allowed;
    } cases[] = {
        {7, 100, false, false},   {4, 4, true, true},       {8, 8, false, true},        {0, 0, true, false},
        {1200, 1200, false, true}, {1300, 1200, false, false}, {2048, 1, false, false}, {2049, 8, false, false},
        {-4, 20, true, false},
    };
    for(const Case& c : cases)
        EXPECT_EQ(packer.canAdd(c.w, c.h, c.smooth), c.allowed) << c.w << " x " << c.h;
    // A refused texture yields null and leaves no entry behind, so callers have to check the
    // pointer before using it.
    EXPECT_EQ(packer.add(1, 7, 100, 0, false), nullptr);
    EXPECT_EQ(packer.cachedCount(), 0u);
}

TEST_F(AtlasPackerTest, AFullLayerOpensAnother)
{
    AtlasPacker packer(64, nullptr);
    packer.createLayer(0);
    // Four 32 x 32 squares fill the 64 x 64 layer exactly, so the 20 x 20 texture after them has
    // no room left and add opens layer 1 by itself.
    for(uint32_t id = 1; id <= 4; ++id)
        EXPECT_EQ(packer.add(id, 32, 32, 0, false)->layer, 0);
    const AtlasRegion* fifth = packer.add(5, 20, 20, 0, false);
    EXPECT_EQ(fifth->layer, 1);
    EXPECT_EQ(packer.layerCount(0), 2);
}

TEST_F(AtlasPackerTest, BestFitPrefersTheSmallestSufficientArea)
{
    AtlasPacker packer(256, nullptr);
    packer.createLayer(0);
    packer.add(1, 150, 150, 0, false); // leaves 106 x 150, 150 x 106 and the 106 x 106 corner
    // All three remainders could hold 50 x 50. The strips have 106 * 150 = 15900 pixels and the
    // corner 106 * 106 = 11236, so the corner at 150,150 wins and the larger pieces stay whole.
    const AtlasRegion* small = packer.add(2, 50, 50, 0, false);
    EXPECT_EQ(small->x, 150);
    EXPECT_EQ(small->y, 150);
}

TEST_F(AtlasPackerTest, RetiredRegionsAreReusedBySameSizedTexturesOfTheSameFiltering)
{
    AtlasPacker packer(2048, nullptr);
    packer.createLayer(0);
    packer.createLayer(1);
    AtlasRegion* region = packer.add(10, 32, 32, 0, false);
    // Regions come back from add disabled, so the flag is raised by hand here to show that remove
    // lowers it.
    region->enabled = true;
    EXPECT_FALSE(packer.remove(99));
    ASSERT_TRUE(packer.remove(10));
    EXPECT_FALSE(region->enabled);
    EXPECT_EQ(packer.cachedCount(), 0u);
    // The retired rectangle is not merged back into the free space: the three remainders stay as
    // they were and it is kept apart for reuse.
    EXPECT_NE(packer.getStats().find("nearest:layers=1 textures=0 free=3 inactive=1"), std::string::npos);

    const std::size_t freeBefore = packer.freeRegions(0).size();
    EXPECT_NE(packer.add(11, 32, 32, 0, true), region); // another filtering
    EXPECT_EQ(packer.add(12, 32, 32, 5, false), region); // no search: the same rectangle
    // Reuse rewrites the same object, so a pointer kept from before the removal now describes
    // texture 12.
    EXPECT_EQ(region->textureId, 12u);
    EXPECT_EQ(region->textureMatrixId, 5);
    EXPECT_EQ(packer.freeRegions(0).size(), freeBefore);
    EXPECT_NE(packer.getStats().find("nearest:layers=1 textures=1 free=3 inactive=1"), std::string::npos);
}

TEST_F(AtlasPackerTest, ARegionRetiredBeforeItsFlushIsNotDrawn)
{
    AtlasPacker packer(2048, nullptr);
    packer.createLayer(0);
    const AtlasRegion* region = packer.add(10, 32, 32, 0, false);
    ASSERT_NE(region, nullptr);
    // Adding a region also queues it for drawing. Removal has to take it out of that queue, or the
    // next flush would still find it there.
    ASSERT_EQ(packer.pending(0, 0).size(), 1u);
    packer.remove(10);
    EXPECT_TRUE(packer.pending(0, 0).empty());
}

TEST_F(AtlasPackerTest, ANameAddedAgainRetiresItsEarlierRegion)
{
    AtlasPacker packer(2048, nullptr);
    packer.createLayer(0);
    packer.add(10, 32, 32, 0, false)->enabled = true;
    // the same name refiltered before its removal arrived
    const AtlasRegion* linear = packer.add(10, 32, 32, 0, true);
    // The new filtering moves the id to the other group, and the count of 1 shows that the nearest
    // region was retired by the second add. The remove below then acts on the linear region, as
    // the stats confirm.
    EXPECT_EQ(linear->group, 1);
    EXPECT_EQ(packer.cachedCount(), 1u);
    packer.remove(10);
    EXPECT_EQ(packer.cachedCount(), 0u);
    EXPECT_NE(packer.getStats().find("linear:layers=1 textures=0 free=3 inactive=1"), std::string::npos);
}

TEST_F(AtlasPackerTest, ARemovalOfAnEarlierPlacementLeavesTheCurrentOneAlone)
{
    AtlasPacker packer(2048, nullptr);
    packer.createLayer(0);
    packer.createLayer(1);
    AtlasRegion* nearest = packer.add(10, 32, 32, 0, false);
    // Kept as a copy, because reusing the region gives this field a new number: nearest->placement
    // further down is the third placement, not the first.
    const uint32_t first = nearest->placement;
    const uint32_t second = packer.add(10, 32, 32, 0, true)->placement;
    // back to nearest: the retired region is reused, as a new placement
    ASSERT_EQ(packer.add(10, 32, 32, 0, false), nearest);
    // The id and the placement number must both match the current region. The rows are the first
    // use of the same region, the linear placement since replaced, the right number under another
    // id, and zero.
    struct Case
    {
        uint32_t textureId, placement;
    } stale[] = {{10, first}, {10, second}, {11, nearest->placement}, {10, 0}};
    for(const Case& c : stale)
        EXPECT_FALSE(packer.removePlacement(c.textureId, c.placement)) << c.textureId << " " << c.placement;
    EXPECT_EQ(packer.cachedCount(), 1u);
    EXPECT_TRUE(packer.removePlacement(10, nearest->placement));
    EXPECT_EQ(packer.cachedCount(), 0u);
}

TEST_F(AtlasPackerTest, StatsOfFreshAtlases)
{
    // An untouched layer counts as one free rectangle covering all of it.
    EXPECT_EQ(freshStats(2048, true),
              "size=2048x2048 cached=0 | nearest:layers=1 textures=0 free=1 inactive=0"
              " | linear:layers=1 textures=0 free=1 inactive=0");
    EXPECT_EQ(freshStats(4096, false),
              "size=4096x4096 cached=0 | nearest:layers=1 textures=0 free=1 inactive=0"
              " | linear:layers=0 textures=0 free=0 inactive=0");
}

TEST_F(AtlasPackerTest, SizesStayWithinSixteenBitPositions)
{
    // 32767 is the largest signed 16-bit value, so a larger request is cut down to it.
    EXPECT_EQ(AtlasPacker(65535, nullptr).getSize(), 32767);
    AtlasPacker packer(65535, nullptr);
    packer.createLayer(0);
    packer.add(1, 16000, 16000, 0, false);
    packer.add(2, 16000, 16000, 0, false);
    const AtlasRegion* far = packer.add(3, 16000, 16000, 0, false);
    // Two 16000-pixel squares fit along each axis (32000 of 32767), so the third still shares the
    // layer with the first, which holds the corner. Its position is therefore not 0,0.
    EXPECT_GT(far->x + far->y, 0);
    EXPECT_LE(far->x + far->width, 32767);
}

// Atlases with OpenGL: layers are frame buffers, and their sizes obey the card and the config.
class TextureAtlasTest : public gltest::GraphicsTest
{
};

TEST_F(TextureAtlasTest, SizeIsClampedToTheConfigAndTheCard)
{
    g_configs.applyPublicConfig("config.ini", "[graphics]\nmaxAtlasSize=4096\n");
    // The result is the smallest of the request, the configured maximum, the card's maximum and
    // 32767; a request below all of them, such as 1024, passes unchanged.
    EXPECT_EQ(TextureAtlas::clampSize(60000), std::min(4096, g_graphics.getMaxTextureSize()));
    g_configs.applyPublicConfig("config.ini", "[graphics]\nmaxAtlasSize=65535\n");
    EXPECT_EQ(TextureAtlas::clampSize(60000), std::min(32767, g_graphics.getMaxTextureSize()));
    EXPECT_EQ(TextureAtlas::clampSize(1024), 1024);
    // g_graphics is shared by the whole test program, so the card's real limit is saved here and
    // put back after the checks that lower it.
    const int cardMax = g_graphics.getMaxTextureSize();
    g_graphics.setMaxTextureSize(2048);
    EXPECT_EQ(TextureAtlas::clampSize(8192), 2048);
    g_configs.applyPublicConfig("config.ini", "[graphics]\nmaxAtlasSize=8192\n");
    // The constructor clamps too. The 15 characters include the space after the size, so a longer
    // number could not match.
    EXPECT_EQ(TextureAtlas(DrawPoolType::MAP, 8192, false).getStats().substr(0, 15), "size=2048x2048 ");
    g_graphics.setMaxTextureSize(cardMax);

    TextureAtlas atlas(DrawPoolType::CREATURE_INFORMATION, 512, true);
    EXPECT_EQ(atlas.getSize(), 512);
    EXPECT_EQ(atlas.getSlot(), 1);
    EXPECT_EQ(atlas.getPacker().layerCount(1), 1);
}

// Scripts read the report on the processing thread (`g_atlas.getStats`) while the main thread
// places, draws and retires textures: the report must not read the tables while they change.
TEST_F(TextureAtlasTest, TheReportIsReadWhileTheMainThreadPlacesTextures)
{
    TextureAtlas atlas(DrawPoolType::CREATURE_INFORMATION, 256, true);
    std::vector<TexturePtr> textures;
    // Widths run from 8 to 12 and the filtering alternates, so both groups and several sizes are
    // in play, and later rounds can reuse regions retired by earlier ones.
    for(int i = 0; i < 64; ++i) {
        auto texture = std::make_shared<Texture>(std::make_shared<Image>(Size(8 + i % 5, 8)));
        texture->setSmooth(i % 2 == 0);
        texture->allowAtlasCache();
        texture->create();
        textures.push_back(texture);
    }
    std::atomic<bool> done{false};
    std::size_t reports = 0;
    // The counter needs no atomic: only this thread writes it, and the main thread reads it after
    // join. The done flag is touched by both threads while they run, so it is atomic.
    std::thread reader([&] {
        while(!done.load()) {
            reports += atlas.getStats().starts_with("size=256x256 cached=") ? 1 : 0;
            std::this_thread::yield();
        }
    });
    for(int round = 0; round < 200; ++round) {
        for(const TexturePtr& texture : textures)
            atlas.addTexture(texture);
        atlas.flush();
        for(const TexturePtr& texture : textures)
            atlas.removeTexture(texture->getId());
    }
    // Must come before join, since the reader loops until it sees the flag.
    done = true;
    reader.join();
    EXPECT_GT(reports, 0u);
    EXPECT_NE(atlas.getStats().find(" cached=0 "), std::string::npos);
}

// Textures outlive the pools' atlases (fonts and cached images stay loaded while the pools are
// made again): an atlas that goes first takes its regions back from the textures it placed.
TEST_F(TextureAtlasTest, AnAtlasThatGoesFirstLeavesItsTexturesWithoutRegions)
{
    const auto kept = std::make_shared<Texture>(std::make_shared<Image>(Size(8, 8)));
    const auto gone = std::make_shared<Texture>(std::make_shared<Image>(Size(8, 8)));
    kept->allowAtlasCache();
    gone->allowAtlasCache();
    kept->create();
    gone->create();
    // Held by pointer so that the atlas can be destroyed while both textures are still alive.
    auto atlas = std::make_unique<TextureAtlas>(DrawPoolType::MAP, 256, false);
    atlas->addTexture(kept);
    atlas->addTexture(gone);
    ASSERT_NE(kept->getAtlasRegion(atlas->getSlot()), nullptr);
    // One texture is retired beforehand, so the destructor runs with one placed texture and one
    // whose region was already given up.
    atlas->removeTexture(gone->getId());
    // Read now, because the slot is needed for the lookup after the atlas is gone.
    const int slot = atlas->getSlot();
    atlas.reset();
    EXPECT_EQ(kept->getAtlasRegion(slot), nullptr);
}

} // namespace
