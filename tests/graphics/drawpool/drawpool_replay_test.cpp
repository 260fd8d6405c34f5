/*
 * Draws recorded on a worker thread are replayed by `g_drawPool.draw()` on the test's own thread,
 * and the result is read back from the screen as pixels. The order is fixed: `preDraw` fills a
 * pool's frame, the worker is joined, and then `draw()` takes the frame and paints it. The atlas
 * tests need two such rounds, because a texture is drawn from itself in the frame that gets it
 * packed and from an atlas layer in the next. Pools, painter, graphics, dispatcher and clock are
 * globals, so what one step leaves in them is what the next one starts from.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>
#include <vector>

#include "graphics/drawpool/drawpoolmanager.h"
#include "graphics/image/image.h"
#include "graphics/shader/paintershaderprogram.h"
#include "graphics/support/drawpooltest.h"
#include "graphics/texture/texture.h"

using gltest::Rgba;

namespace {

// Frames recorded on another thread and replayed here, on the thread that owns the context.
class DrawPoolReplayTest : public gltest::DrawPoolTest
{
protected:
    // Returns after the join, so the frame is complete before the caller goes on to `draw()`, and
    // lambdas that capture the caller's locals by reference stay valid. An exception leaving
    // `record` would end the process, as it would leave a `std::thread`.
    static void recordOnAnotherThread(DrawPoolType type, const std::function<void()>& record)
    {
        std::thread([&] { g_drawPool.preDraw(type, record); }).join();
    }

    // The whole screen row by row from the top left, so pixel (x, y) is at index y * Width + x.
    static std::vector<Rgba> screen()
    {
        // Four bytes a pixel make each row a multiple of 4, the default pack alignment of OpenGL,
        // so the rows follow each other without padding.
        std::vector<unsigned char> all(std::size_t(Width) * Height * 4);
        glFinish();
        glReadPixels(0, 0, Width, Height, GL_RGBA, GL_UNSIGNED_BYTE, all.data());
        std::vector<Rgba> pixels;
        for(int y = 0; y < Height; ++y)
            for(int x = 0; x < Width; ++x) {
                // OpenGL hands over the bottom row first. Reading row Height - 1 - y turns the
                // picture over, so y = 0 takes the last row of the buffer.
                const unsigned char* p = all.data() + (std::size_t(Height - 1 - y) * Width + x) * 4;
                pixels.push_back({p[0], p[1], p[2], p[3]});
            }
        return pixels;
    }

    // A texture whose every texel differs from its neighbours.
    static TexturePtr patternTexture(int size, bool smooth)
    {
        // Texel (x, y) is (16x, 16y, 255 where x + y is odd and else 0, 255): (3, 5) gives (48,
        // 80, 0) and (4, 5) gives (64, 80, 255). Up to a size of 16 the products stay at 240 or
        // less; a larger size would wrap round in `uint8_t` and repeat colours.
        std::vector<uint8_t> pixels;
        for(int y = 0; y < size; ++y)
            for(int x = 0; x < size; ++x)
                pixels.insert(pixels.end(), {uint8_t(x * 16), uint8_t(y * 16), uint8_t((x + y) % 2 * 255), 255});
        auto texture = std::make_shared<Texture>(std::make_shared<Image>(Size(size, size), 4, pixels.data()));
        texture->setSmooth(smooth);
        texture->allowAtlasCache();
        return texture;
    }
};

// Covers draw order, overlap within one order, a frame buffer inside the recording and a border.
// The white fill inside the frame buffer is expected in red, the colour given to
// `bindFrameBuffer`.
TEST_F(DrawPoolReplayTest, ARecordedFrameGivesTheExpectedPicture)
{
    recordOnAnotherThread(DrawPoolType::FOREGROUND, [] {
        DrawPool& pool = *g_drawPool.getCurrentPool();
        pool.setDrawOrder(5);
        g_drawPool.addFilledRect(Rect(0, 0, 20, 20), Color::yellow); // recorded first, drawn last
        pool.setDrawOrder(0);
        g_drawPool.addFilledRect(Rect(10, 10, 60, 30), Color::red);
        g_drawPool.addFilledRect(Rect(40, 20, 40, 40), Color::green);
        pool.bindFrameBuffer(Size(30, 30), Color::red);
        g_drawPool.addFilledRect(Rect(0, 0, 30, 30), Color::white);
        pool.releaseFrameBuffer(Rect(150, 50, 30, 30));
        g_drawPool.addBoundingRect(Rect(100, 10, 20, 20), Color::blue, 2);
    });
    g_drawPool.draw();

    // Asks for the topmost shape first, the reverse of the painting order. (15, 15) lies in both
    // yellow and red and must be yellow, since order 5 is drawn after order 0; (45, 25) lies in
    // red and green and must be green, recorded later at the same order.
    const auto expected = [](int x, int y) -> Rgba {
        const auto in = [x, y](int l, int t, int w, int h) { return x >= l && x < l + w && y >= t && y < t + h; };
        if(in(0, 0, 20, 20))
            return {255, 255, 0, 255};
        // A border of 2 leaves a hole of 20 - 2 * 2 = 16 pixels a side, starting at (102, 12).
        if(in(100, 10, 20, 20) && !in(102, 12, 16, 16))
            return {0, 0, 255, 255};
        if(in(150, 50, 30, 30))
            return {255, 0, 0, 255};
        if(in(40, 20, 40, 40))
            return {0, 255, 0, 255};
        if(in(10, 10, 60, 30))
            return {255, 0, 0, 255};
        return {0, 0, 0, 255};
    };
    // the frame buffer keeps the picture: passes without a new frame show it again
    for(int pass = 0; pass < 2; ++pass) {
        const std::vector<Rgba> pixels = screen();
        // Counts all wrong pixels but reports the first five. The `&&` moves the counter on for
        // mismatches alone, so a broken picture doesn't flood the log.
        int wrong = 0;
        for(int y = 0; y < Height; ++y)
            for(int x = 0; x < Width; ++x)
                if(!(pixels[std::size_t(y) * Width + x] == expected(x, y)) && wrong++ < 5)
                    ADD_FAILURE() << "(" << x << ", " << y << ") is " << pixels[std::size_t(y) * Width + x];
        EXPECT_EQ(wrong, 0);
        // Without the clear, the second pass would pass on pixels left over from the first, even
        // if `draw()` painted nothing.
        g_painter->clear(Color::black);
        g_drawPool.draw();
    }
}

TEST_F(DrawPoolReplayTest, PoolsWithoutAFrameBufferShowTheirLastFrameEveryPass)
{
    recordOnAnotherThread(DrawPoolType::CREATURE_INFORMATION,
                          [] { g_drawPool.addFilledRect(Rect(5, 5, 10, 10), Color::green); });
    g_drawPool.draw();
    EXPECT_EQ(pixel(7, 7), (Rgba{0, 255, 0, 255}));
    g_painter->clear(Color::black);
    g_drawPool.draw();
    EXPECT_EQ(pixel(7, 7), (Rgba{0, 255, 0, 255}));
}

TEST_F(DrawPoolReplayTest, AFrameBufferPoolNotSizedYetOnlyTakesItsFrames)
{
    recordOnAnotherThread(DrawPoolType::MAP, [] { g_drawPool.addFilledRect(Rect(0, 0, 50, 50), Color::green); });
    g_drawPool.draw();
    // The frame is gone from the pool although none of it reached the screen: `draw()` took it, so
    // frames don't wait there until the pool gets a size.
    EXPECT_FALSE(g_drawPool.get(DrawPoolType::MAP)->hasFrame());
    EXPECT_EQ(pixel(10, 10), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(g_painter->getResolution(), Size(Width, Height));
}

TEST_F(DrawPoolReplayTest, ANewViewportReachesThePainterBeforeTheReplay)
{
    // Settles the painter on the old viewport first, so the checks below can pass only through the
    // change of size.
    g_drawPool.draw();
    g_graphics.resize(Size(120, 60));
    g_drawPool.draw();
    EXPECT_EQ(g_drawPool.getViewportSize(), Size(120, 60));
    EXPECT_EQ(g_painter->getResolution(), Size(120, 60));
    EXPECT_EQ(g_painter->getProjectionMatrix().hash(), Painter::orthoProjection(Size(120, 60)).hash());
    // Other tests count on Width x Height. The checks above are EXPECT and not ASSERT, so a
    // failure there still gets to this line.
    g_graphics.resize(Size(Width, Height));
}

TEST_F(DrawPoolReplayTest, PackedTexturesDrawTheSamePixelsAsUnpacked)
{
    // One texture for each filtering group. The rectangles are as large as the part of the texture
    // they show, so linear filtering has nothing to blend and the packed picture can be compared
    // byte for byte.
    const TexturePtr nearest = patternTexture(16, false);
    const TexturePtr linear = patternTexture(12, true);
    const auto record = [&] {
        g_drawPool.addTexturedRect(Rect(20, 20, 16, 16), nearest);
        g_drawPool.addTexturedRect(Rect(60, 20, 12, 12), linear);
        g_drawPool.addTexturedRect(Rect(100, 20, 8, 8), nearest, Rect(4, 4, 8, 8));
    };
    recordOnAnotherThread(DrawPoolType::FOREGROUND, record);
    g_drawPool.draw(); // drawn from the textures themselves, which the atlas then takes
    const std::vector<Rgba> unpacked = screen();
    const TextureAtlasPtr& atlas = g_drawPool.get(DrawPoolType::FOREGROUND)->getAtlas();
    ASSERT_NE(nearest->getAtlasRegion(atlas->getSlot()), nullptr);
    ASSERT_TRUE(linear->getAtlasRegion(atlas->getSlot())->enabled);
    EXPECT_EQ(linear->getAtlasRegion(atlas->getSlot())->x, 2);
    // Three draws but two textures: the part of `nearest` uses the region of the whole.
    EXPECT_NE(atlas->getStats().find("cached=2"), std::string::npos);

    g_painter->clear(Color::black);
    // The second recording repeats the first, and a pool can hold back a repeated frame, as
    // `takeFrame()` shows in the script shader test. `repaint()` comes first so that this one is
    // replayed.
    g_drawPool.get(DrawPoolType::FOREGROUND)->repaint();
    recordOnAnotherThread(DrawPoolType::FOREGROUND, record);
    g_drawPool.draw();
    std::vector<uint32_t> drawnFrom;
    for(const DrawObject& object : g_drawPool.get(DrawPoolType::FOREGROUND)->getDrawingObjects())
        if(object.coords)
            drawnFrom.push_back(object.state.textureId);
    ASSERT_EQ(drawnFrom.size(), 3u);
    EXPECT_NE(drawnFrom[0], nearest->getId());
    EXPECT_EQ(drawnFrom[2], drawnFrom[0]); // one layer, whichever part of the texture
    EXPECT_NE(drawnFrom[1], drawnFrom[0]); // the other filtering group
    EXPECT_EQ(drawnFrom[0], nearest->getAtlasRegion(atlas->getSlot())->layerTexture->getId());
    EXPECT_EQ(screen(), unpacked);
}

TEST_F(DrawPoolReplayTest, TexturesTheAtlasRefusesAreDrawnFromThemselves)
{
    const TexturePtr narrow = patternTexture(4, false); // under 8 pixels
    recordOnAnotherThread(DrawPoolType::FOREGROUND, [&] { g_drawPool.addTexturedRect(Rect(0, 0, 4, 4), narrow); });
    g_drawPool.draw();
    EXPECT_EQ(narrow->getAtlasRegion(1), nullptr);
    // The first frame says nothing about refusal, since packed textures are drawn from themselves
    // there too. The second is the one in which an accepted texture would switch to a layer.
    g_drawPool.get(DrawPoolType::FOREGROUND)->repaint();
    recordOnAnotherThread(DrawPoolType::FOREGROUND, [&] { g_drawPool.addTexturedRect(Rect(0, 0, 4, 4), narrow); });
    g_drawPool.draw();
    const auto& objects = g_drawPool.get(DrawPoolType::FOREGROUND)->getDrawingObjects();
    const auto drawn = std::find_if(objects.begin(), objects.end(), [](const DrawObject& o) { return o.coords != nullptr; });
    ASSERT_NE(drawn, objects.end());
    EXPECT_EQ(drawn->state.textureId, narrow->getId());
    // Texel (1, 2) of the pattern: 16 * 1, 16 * 2, and 255 because 1 + 2 is odd.
    EXPECT_EQ(pixel(1, 2), (Rgba{16, 32, 255, 255}));
}

TEST_F(DrawPoolReplayTest, DeletedTexturesLeaveTheAtlas)
{
    TexturePtr texture = patternTexture(16, false);
    recordOnAnotherThread(DrawPoolType::FOREGROUND, [&] { g_drawPool.addTexturedRect(Rect(0, 0, 16, 16), texture); });
    g_drawPool.draw();
    const TextureAtlasPtr atlas = g_drawPool.get(DrawPoolType::FOREGROUND)->getAtlas();
    ASSERT_NE(atlas->getStats().find("cached=1"), std::string::npos);
    // the frame still holds the texture; the next frame lets it go
    recordOnAnotherThread(DrawPoolType::FOREGROUND, [] { g_drawPool.addFilledRect(Rect(0, 0, 4, 4)); });
    g_drawPool.draw();
    // One pixel wider than the frame before, so this isn't a repeat of it.
    recordOnAnotherThread(DrawPoolType::FOREGROUND, [] { g_drawPool.addFilledRect(Rect(0, 0, 5, 4)); });
    // Drops the test's own reference; the dispatcher is polled after it, so that work queued by
    // the texture's end has run before the counts are read.
    texture.reset();
    g_graphicsDispatcher.poll();
    EXPECT_NE(atlas->getStats().find("cached=0"), std::string::npos) << atlas->getStats();
    // The layer outlives its last texture: `layers` stays at 1 while `textures` falls to 0.
    EXPECT_NE(atlas->getStats().find("nearest:layers=1 textures=0 free=3 inactive=1"), std::string::npos);
}

// At exit the manager goes while its pools hold textures (the frame's, the atlas's own) that let
// their atlas regions go through the manager as they die, and graphics still run: no pool the
// manager has let go of may be reached then.
TEST_F(DrawPoolReplayTest, TheManagerGoesAtExitWhileItsPoolsHoldTextures)
{
    // This style runs the test binary again for the child process. A plain fork would carry over
    // just the calling thread, which suits neither worker threads nor a graphics context.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // `std::exit` destroys the globals but doesn't unwind the stack, so the local `texture` keeps
    // its reference to the end. The second recording isn't drawn and is still pending at exit. A
    // crash in a destructor would end the child by a signal instead of code 0.
    EXPECT_EXIT(
        {
            const TexturePtr texture = patternTexture(16, false);
            recordOnAnotherThread(DrawPoolType::FOREGROUND, [&] { g_drawPool.addTexturedRect(Rect(0, 0, 16, 16), texture); });
            g_drawPool.draw();
            recordOnAnotherThread(DrawPoolType::FOREGROUND, [&] { g_drawPool.addTexturedRect(Rect(0, 0, 16, 16), texture); });
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// A worker's smooth change queues the removal of the old region; the replay places the texture
// again before the removal runs, which must leave the new region to it.
TEST_F(DrawPoolReplayTest, ARegionGivenAgainBeforeAQueuedRemovalStaysWithItsTexture)
{
    const TexturePtr first = patternTexture(16, false);
    // Plain blue, unlike any texel of the pattern, in the same size, so that the two textures
    // swapping or sharing a region would show in the pixels.
    const std::vector<uint8_t> blue = [] {
        std::vector<uint8_t> pixels;
        for(int i = 0; i < 16 * 16; ++i)
            pixels.insert(pixels.end(), {0, 0, 255, 255});
        return pixels;
    }();
    const auto second = std::make_shared<Texture>(std::make_shared<Image>(Size(16, 16), 4, blue.data()));
    second->setSmooth(true);
    second->allowAtlasCache();
    DrawPool& pool = *g_drawPool.get(DrawPoolType::FOREGROUND);
    const TextureAtlasPtr atlas = pool.getAtlas();
    const int slot = atlas->getSlot();
    const auto frame = [&](const std::function<void()>& record) {
        pool.repaint();
        recordOnAnotherThread(DrawPoolType::FOREGROUND, record);
        g_drawPool.draw();
    };

    frame([&] { g_drawPool.addTexturedRect(Rect(20, 20, 16, 16), first); });
    ASSERT_NE(first->getAtlasRegion(slot), nullptr);
    // Off the graphics thread the removal is queued, yet the texture loses its region at once, as
    // the next check shows. The removal stays pending until `poll()` below.
    std::thread([&] { first->setSmooth(true); }).join();
    EXPECT_EQ(first->getAtlasRegion(slot), nullptr);
    frame([&] { g_drawPool.addTexturedRect(Rect(20, 20, 16, 16), first); });
    const AtlasRegion* placed = first->getAtlasRegion(slot);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->group, 1);

    g_graphicsDispatcher.poll(); // the queued removal
    EXPECT_EQ(first->getAtlasRegion(slot), placed);
    EXPECT_TRUE(placed->enabled);
    EXPECT_NE(atlas->getStats().find("cached=1"), std::string::npos) << atlas->getStats();

    // a texture of the same size and filtering gets a region of its own
    frame([&] { g_drawPool.addTexturedRect(Rect(60, 20, 16, 16), second); });
    ASSERT_NE(second->getAtlasRegion(slot), nullptr);
    // Had the late removal freed `placed`, the atlas could hand the same place to this texture,
    // and `first` would then show blue.
    EXPECT_NE(second->getAtlasRegion(slot), placed);
    g_painter->clear(Color::black);
    frame([&] {
        g_drawPool.addTexturedRect(Rect(20, 20, 16, 16), first);
        g_drawPool.addTexturedRect(Rect(60, 20, 16, 16), second);
    });
    // Texels (3, 5) and (4, 5) of the pattern, a neighbouring pair with blue at 0 and at 255.
    EXPECT_EQ(pixel(20 + 3, 20 + 5), (Rgba{48, 80, 0, 255}));
    EXPECT_EQ(pixel(20 + 4, 20 + 5), (Rgba{64, 80, 255, 255}));
    EXPECT_EQ(pixel(60 + 3, 20 + 5), (Rgba{0, 0, 255, 255}));
}

TEST_F(DrawPoolReplayTest, AScriptShaderRefreshesTheInterfaceEvery50Milliseconds)
{
    PainterShaderProgram shader(true);
    const auto record = [&] {
        DrawPool& pool = *g_drawPool.getCurrentPool();
        pool.setShaderProgram(&shader, true);
        EXPECT_TRUE(g_drawPool.isShaderActive());
        g_drawPool.addFilledRect(Rect(0, 0, 4, 4));
        EXPECT_FALSE(g_drawPool.isShaderActive()); // an only-once shader is gone after one draw
        // the replace-colour program is no script shader and is never replaced
        pool.setShaderProgram(g_painter->getReplaceColorShader());
        pool.setShaderProgram(&shader);
        EXPECT_EQ(pool.currentState().shaderProgram, g_painter->getReplaceColorShader());
        // Ends without a shader, so each of the three recordings starts from the same state and
        // has the same content.
        pool.setShaderProgram(nullptr);
    };
    DrawPool& foreground = *g_drawPool.get(DrawPoolType::FOREGROUND);
    g_drawPool.preDraw(DrawPoolType::FOREGROUND, record);
    // Takes the first frame away, so that each later `takeFrame()` answers for the recording just
    // before it.
    ASSERT_TRUE(foreground.takeFrame());
    // 49000 microseconds are 49 ms, short of the 50, so the same content gives no new frame. The
    // 1000 added below make exactly 50 ms, which already counts as due.
    g_clock.setCachedMicros(g_clock.micros() + 49000);
    g_drawPool.preDraw(DrawPoolType::FOREGROUND, record);
    EXPECT_FALSE(foreground.takeFrame());
    g_clock.setCachedMicros(g_clock.micros() + 1000);
    g_drawPool.preDraw(DrawPoolType::FOREGROUND, record);
    EXPECT_TRUE(foreground.takeFrame());
}

} // namespace
