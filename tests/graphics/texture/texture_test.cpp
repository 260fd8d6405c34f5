/*
 * Covers textures from PNG bytes to pixels on the screen, together with the manager that loads,
 * caches, reloads and sweeps them. Files are written to a temporary resource directory and
 * requested by name. Results are read back from OpenGL state, screen pixels or the log. Work asked
 * for on another thread waits in the graphics dispatcher until the test polls it. Cache, size
 * limit and clock are global, so whatever a test changes there must be put back.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <thread>

#include <fmt/format.h>

#include "foundation/dispatch/clock.h"
#include "foundation/resources/resourcemanager.h"
#include "foundation/text/exception.h"
#include "graphics/texture/animatedtexture.h"
#include "graphics/painter/coordsbuffer.h"
#include "graphics/image/image.h"
#include "graphics/support/glcontext.h"
#include "graphics/support/pngbuilder.h"
#include "graphics/support/resourcedir.h"
#include "graphics/texture/texture.h"
#include "graphics/texture/texturemanager.h"

using gltest::Rgba;
using namespace pngtest;

namespace {

class TextureTest : public gltest::GraphicsTest
{
protected:
    // Several tests use the same names, such as "/tile", and would otherwise get the texture
    // cached by an earlier one.
    void TearDown() override { g_textures.clearCache(); }

    // Bit depth 8 and colour type 6 mean RGBA with one byte per channel, matching the rows that
    // are passed in.
    static std::string redPng(uint32_t side = 4) { return stillPng(side, side, 8, 6, rgbaRows(solid(side, side, 255, 0, 0, 255), side, side)); }
    static std::string threeFrameApng()
    {
        ApngBuilder builder(2, 2);
        for(uint8_t c : {10, 20, 30}) {
            ApngFrame f;
            f.width = f.height = 2;
            f.rgba = solid(2, 2, c, c, c, 255);
            builder.frame(f);
        }
        return builder.build();
    }
    static GLint textureParameter(const TexturePtr& texture, GLenum name)
    {
        GLint value = 0;
        // The query reads whatever texture is bound, so the bind must come first. The texture must
        // have been created, since name 0 would query the default texture.
        glBindTexture(GL_TEXTURE_2D, texture->getId());
        glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
        return value;
    }

    ResourceDir files;
};

} // namespace

TEST_F(TextureTest, UniqueIdsCountUpAndHashFollowsTheName)
{
    Texture a;
    Texture b;
    EXPECT_GE(a.getUniqueId(), 0xFFFFu);
    EXPECT_EQ(b.getUniqueId(), a.getUniqueId() + 1);
    EXPECT_NE(a.hash(), b.hash());
    auto texture = std::make_shared<Texture>(std::make_shared<Image>(Size(1, 1)));
    const uint64_t before = texture->hash();
    texture->create();
    EXPECT_NE(texture->getId(), 0u);
    // The hash follows the OpenGL name, so a value taken before create() no longer matches
    // afterwards.
    EXPECT_NE(texture->hash(), before);
}

TEST_F(TextureTest, MatrixRegistryNormalisesPixelCoordinates)
{
    const uint16_t index = g_textures.getMatrixIndex(Size(100, 50), false);
    const Matrix3* matrix = g_textures.getMatrix(index);
    ASSERT_NE(matrix, nullptr);
    // The matrix scales pixels to the range 0 to 1: 1/100 = 0.01 across and 1/50 = 0.02 down.
    EXPECT_EQ(*matrix, Matrix3(Matrix3::Columns{0.01f, 0, 0, 0, 0.02f, 0, 0, 0, 1}));
    EXPECT_EQ(g_textures.getMatrixIndex(Size(100, 50), false), index);
    const uint16_t flipped = g_textures.getMatrixIndex(Size(100, 50), true);
    EXPECT_NE(flipped, index);
    // Flipping mirrors the vertical axis: x is 50/100 = 0.5, and y is 1 - 10/50 = 0.8.
    EXPECT_EQ(g_textures.getMatrix(flipped)->map(50, 10), (std::array<float, 2>{0.5f, 0.8f}));
    EXPECT_EQ(g_textures.getMatrix(60000), nullptr);

    Texture texture(Size(100, 50));
    // Textures of equal size and orientation share one registered matrix, so the index equals the
    // one requested by hand above.
    EXPECT_EQ(texture.getMatrixIndex(), index);
    texture.setUpsideDown(true);
    EXPECT_EQ(texture.getMatrixIndex(), flipped);
}

TEST_F(TextureTest, GetTextureLoadsCachesAndReportsFailures)
{
    files.write("images/red.png", redPng());
    const TexturePtr a = g_textures.getTexture("/images/red");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->getSize(), Size(4, 4));
    EXPECT_TRUE(a->canCacheInAtlas());
    EXPECT_NE(a->getTime(), 0);
    EXPECT_EQ(g_textures.getTexture("/images/red"), a);
    const TexturePtr b = g_textures.getTexture("/images/red.png");
    EXPECT_NE(b, a); // another name, another cache entry
    EXPECT_EQ(b->getSize(), Size(4, 4));

    const int before = countLogged("Unable to load texture '/images/missing'");
    EXPECT_FALSE(g_textures.getTexture("/images/missing"));
    EXPECT_EQ(countLogged("Unable to load texture '/images/missing'"), before + 1);
    files.write("images/bad.png", "not a png at all");
    EXPECT_FALSE(g_textures.getTexture("/images/bad"));

    g_textures.clearCache();
    const TexturePtr again = g_textures.getTexture("/images/red");
    // The old texture is still held in a, so its address cannot be reused and different pointers
    // prove a new load.
    EXPECT_NE(again, a);
    a->create(); // the old texture still works for whoever holds it
    EXPECT_NE(a->getId(), 0u);
}

TEST_F(TextureTest, LoadTextureMakesAnimatedTexturesFromApng)
{
    const std::size_t animatedBefore = g_textures.animatedCount();
    // This call takes the bytes of the file, not a name, and decides from the content which kind
    // of texture to make.
    const TexturePtr still = g_textures.loadTexture(redPng());
    ASSERT_TRUE(still);
    EXPECT_FALSE(still->isAnimatedTexture());

    const TexturePtr animated = g_textures.loadTexture(threeFrameApng());
    ASSERT_TRUE(animated);
    ASSERT_TRUE(animated->isAnimatedTexture());
    EXPECT_EQ(std::static_pointer_cast<AnimatedTexture>(animated)->getFrameCount(), 3u);
    EXPECT_EQ(g_textures.animatedCount(), animatedBefore + 1);

    ApngFrame only;
    only.width = only.height = 2;
    only.rgba = solid(2, 2, 1, 1, 1, 255);
    // The default image is hidden and does not count as a frame. One frame is left, and that gives
    // a still texture.
    EXPECT_FALSE(g_textures.loadTexture(ApngBuilder(2, 2).hiddenDefault(solid(2, 2, 9, 9, 9, 255)).frame(only).build())->isAnimatedTexture());
}

TEST_F(TextureTest, OversizeTexturesLogTwiceAndDrawNothing)
{
    const int maxSize = g_graphics.getMaxTextureSize();
    g_graphics.setMaxTextureSize(16);
    const std::string message = "Loading texture with size 32x32 failed, the maximum size allowed by the graphics card is 16x16";
    const int before = countLogged(message);
    auto texture = std::make_shared<Texture>(std::make_shared<Image>(Size(32, 32), 4, solid(32, 32, 255, 255, 255, 255).data()));
    // The refused image leaves the size unset, while the object itself exists and can be used.
    EXPECT_EQ(texture->getSize(), Size(-1, -1));
    texture->create();
    // Construction logs the refusal once and create() logs it again, which makes two messages.
    EXPECT_EQ(countLogged(message), before + 2);
    // The limit is shared by all textures, so later ones would be refused if it stayed at 16.
    g_graphics.setMaxTextureSize(maxSize);

    g_painter->setAlphaWriting(true);
    g_painter->clear(Color::white);
    g_painter->setTexture(texture.get());
    CoordsBuffer buffer;
    buffer.addRect(Rect(0, 0, 32, 32), Rect(0, 0, 32, 32));
    g_painter->drawCoords(buffer, GL_TRIANGLES);
    EXPECT_EQ(pixel(5, 5), (Rgba{255, 255, 255, 255}));
}

TEST_F(TextureTest, FiltersWrapAndMipmaps)
{
    // The second argument asks for mipmaps, which are computed from the image and uploaded by
    // create().
    auto texture = std::make_shared<Texture>(std::make_shared<Image>(Size(4, 4), 4, solid(4, 4, 1, 2, 3, 255).data()), true);
    texture->create();
    EXPECT_TRUE(texture->hasMipmaps()); // the software chain was uploaded
    EXPECT_EQ(textureParameter(texture, GL_TEXTURE_MIN_FILTER), GL_NEAREST_MIPMAP_NEAREST);
    texture->setSmooth(true);
    // With mipmaps, smoothing must also blend between levels. The magnification filter has no
    // mipmap variants and becomes plain linear.
    EXPECT_EQ(textureParameter(texture, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(textureParameter(texture, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(textureParameter(texture, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    texture->setRepeat(true);
    EXPECT_EQ(textureParameter(texture, GL_TEXTURE_WRAP_T), GL_REPEAT);

    // A texture made from a size alone has no mipmaps until they are requested from the hardware.
    Texture plain(Size(8, 8));
    EXPECT_FALSE(plain.hasMipmaps());
    plain.buildHardwareMipmaps();
    EXPECT_TRUE(plain.hasMipmaps());
}

TEST_F(TextureTest, SmoothingRequestedOffTheMainThreadWaitsForTheDispatcher)
{
    files.write("tile.png", redPng());
    const TexturePtr texture = g_textures.getTexture("/tile");
    texture->create();
    // cached textures are atlas-cacheable, so filters are not set on them; use the flag
    std::thread([] { g_textures.getTexture("/tile", true); }).join();
    EXPECT_FALSE(texture->isSmooth());
    // The worker has finished by now, yet the flag changes only when the main thread runs the
    // queued work.
    g_graphicsDispatcher.poll();
    EXPECT_TRUE(texture->isSmooth());
}

TEST_F(TextureTest, SmoothingACachedTextureFiltersItsOwnPixelsToo)
{
    // 4 x 4 is too small for any atlas: the texture is only ever drawn by its own name.
    files.write("tile.png", redPng());
    const TexturePtr texture = g_textures.getTexture("/tile");
    texture->create();
    ASSERT_TRUE(texture->canCacheInAtlas());
    // The third round starts from an explicit GL_NEAREST, so filters must follow the flag in both
    // directions and not just on the first change.
    for(const bool smooth : {true, false, true}) {
        texture->setSmooth(smooth);
        const GLint expected = smooth ? GL_LINEAR : GL_NEAREST;
        EXPECT_EQ(textureParameter(texture, GL_TEXTURE_MIN_FILTER), expected) << smooth;
        EXPECT_EQ(textureParameter(texture, GL_TEXTURE_MAG_FILTER), expected) << smooth;
    }
}

TEST_F(TextureTest, SmoothingAskedByAWorkerBeforeCreationStillWaitsForTheDispatcher)
{
    files.write("tile.png", redPng());
    files.write("fresh.png", redPng());
    const TexturePtr texture = g_textures.getTexture("/tile");
    ASSERT_EQ(texture->getId(), 0u);
    // the main thread could create and place it between a check and the change
    std::thread([] { g_textures.getTexture("/tile", true); }).join();
    EXPECT_FALSE(texture->isSmooth());
    g_graphicsDispatcher.poll();
    EXPECT_TRUE(texture->isSmooth());

    // a texture loaded by the call itself is nobody else's yet
    TexturePtr fresh;
    // No poll is needed this time: the loading thread is the sole user of the new texture and can
    // set the flag directly.
    std::thread([&] { fresh = g_textures.getTexture("/fresh", true); }).join();
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->isSmooth());
    EXPECT_TRUE(fresh->canCacheInAtlas());
}

TEST_F(TextureTest, LiveReloadUploadsEditedFiles)
{
    files.write("live.png", redPng(2));
    const TexturePtr texture = g_textures.getTexture("/live");
    texture->create();
    g_textures.liveReload();
    g_textures.liveReload(); // a second call schedules nothing more

    files.write("live.png", stillPng(2, 2, 8, 6, rgbaRows(solid(2, 2, 0, 0, 255, 255), 2, 2)));
    // The file time is moved forward, because the two writes may lie too close together for the
    // edit to count as newer.
    files.touchLater("live.png", 5);
    const int64_t start = g_clock.micros();
    // This moves the clock 1001 ms ahead, so the scheduled reload is due when the dispatcher is
    // polled.
    g_clock.setCachedMicros(start + 1001000);
    g_graphicsDispatcher.poll();
    g_clock.setCachedMicros(start);

    g_painter->setTexture(texture.get());
    CoordsBuffer buffer;
    // The 2 x 2 texture is stretched over 4 x 4 pixels, so the pixel read below lies inside it.
    // The test still holds the object from before the edit, which shows that the reload replaced
    // its content in place.
    buffer.addRect(Rect(0, 0, 4, 4), Rect(0, 0, 2, 2));
    g_painter->drawCoords(buffer, GL_TRIANGLES);
    EXPECT_EQ(pixel(1, 1), (Rgba{0, 0, 255, 255}));
    g_textures.terminate(); // cancels the reload event
}

// An image refused for its size says so, for textures and for images alike; bytes that are no
// PNG say that.
TEST_F(TextureTest, ImagesPastTheSizeBoundsAreRefusedWithTheReason)
{
    // 17 frames of 2048 x 2048 take 272 MiB; the reader refuses them before reading any frame
    std::string actl;
    putU32(actl, 17);
    putU32(actl, 0);
    // No frame control chunk precedes the image data, so the default image counts in addition to
    // the 17 frames. That makes the 18 in the message: 18 * 16 MiB = 288 MiB, above the bound of
    // 256 MiB.
    const std::string manyFrames = signature() + header(2048, 2048, 8, 6) + chunk("acTL", actl) +
                                   chunk("IDAT", compressRows({std::string(4, 'a')})) + chunk("IEND", "");
    // The first two cases exceed the bound of 16384 by a single pixel, once in each direction.
    const struct
    {
        const char* name;
        std::string file;
        const char* reason;
    } cases[] = {
        {"wide", stillPng(16385, 1, 8, 6, {std::string(16385 * 4, 'a')}),
         "the image of 16385 x 1 pixels is wider or higher than 16384 pixels"},
        {"high", stillPng(1, 16385, 8, 6, std::vector<std::string>(16385, std::string(4, 'a'))),
         "the image of 1 x 16385 pixels is wider or higher than 16384 pixels"},
        {"frames", manyFrames, "the 18 frames of 2048 x 2048 pixels take more than 256 MiB"},
        {"garbage", "not a png at all", "not a valid PNG or APNG file"},
    };
    for(const auto& c : cases) {
        SCOPED_TRACE(c.name);
        files.write(std::string(c.name) + ".png", c.file);
        // The texture message repeats the requested name, while the image message further down
        // includes the added ".png". Counting the full text checks the reason as well.
        const std::string texture = fmt::format("Unable to load texture '/{}': {}", c.name, c.reason);
        const int textures = countLogged(texture);
        EXPECT_FALSE(g_textures.getTexture(std::string("/") + c.name));
        EXPECT_EQ(countLogged(texture), textures + 1);
        const std::string image = fmt::format("Unable to load image '/{}.png': {}", c.name, c.reason);
        const int images = countLogged(image);
        EXPECT_FALSE(Image::load(std::string("/") + c.name));
        EXPECT_EQ(countLogged(image), images + 1);
    }
}

TEST_F(TextureTest, DownloadsAreFoundByTheirStoredNameBeforePngIsAppended)
{
    const std::map<std::string, std::string, std::less<>> downloads{
        {"/avatar", redPng(4)}, {"/photo.png", redPng(2)}, {"/both", redPng(3)}, {"/both.png", redPng(5)}};
    // The lookup gets the name without "/downloads" but with its leading slash. It returns a
    // pointer into the map, so the map must stay unchanged while the lookup is installed. The
    // transparent comparison lets find take the string_view directly.
    g_resources.setDownloadLookup([&](std::string_view name) -> const std::string* {
        const auto it = downloads.find(name);
        return it == downloads.end() ? nullptr : &it->second;
    });
    // the lookup reads this test's map: gone with it, whatever fails below
    const std::shared_ptr<void> unhook(nullptr, [](void*) { g_resources.setDownloadLookup(nullptr); });
    struct Case {
        const char* name;
        int side; // 0: not found
    };
    // "avatar" matches as stored, but "avatar.png" does not, since an extension is not taken off.
    // "photo" has no exact match and is found as "photo.png". "both" exists in both forms and
    // gives side 3, so the exact name wins over the one with side 5.
    for(const Case& c : {Case{"/downloads/avatar", 4}, Case{"/downloads/avatar.png", 0}, Case{"/downloads/photo", 2},
                         Case{"/downloads/photo.png", 2}, Case{"/downloads/both", 3}, Case{"/downloads/missing", 0}}) {
        SCOPED_TRACE(c.name);
        const int before = countLogged("Unable to load texture");
        const TexturePtr texture = g_textures.getTexture(c.name);
        if(c.side == 0) {
            EXPECT_FALSE(texture);
            EXPECT_EQ(countLogged("Unable to load texture"), before + 1);
            continue;
        }
        ASSERT_TRUE(texture);
        EXPECT_EQ(texture->getSize(), Size(c.side, c.side));
        // downloads change from one to the next: never cached, never in an atlas
        EXPECT_FALSE(texture->canCacheInAtlas());
        // The first texture is still held, so a different pointer means that the second call
        // loaded it anew.
        EXPECT_NE(g_textures.getTexture(c.name), texture);
    }
}

TEST_F(TextureTest, SweepDropsOnlyLongUnusedTexturesHeldByTheCacheAlone)
{
    files.write("a.png", redPng());
    files.write("b.png", redPng());
    // The result is dropped at once, which leaves the cache as the sole owner, while "/b" below
    // keeps a second reference.
    g_textures.getTexture("/a");
    const TexturePtr held = g_textures.getTexture("/b");
    const std::size_t cached = g_textures.cachedCount();
    EXPECT_EQ(g_textures.sweepUnused(), 0u); // just used
    const int64_t start = g_clock.micros();
    // The clock goes one millisecond past the allowed idle time, converted to microseconds.
    g_clock.setCachedMicros(start + (TextureManager::UnusedMillis + 1) * 1000);
    // Both textures are equally old now, but only "/a" goes, because "/b" is still held outside
    // the cache.
    EXPECT_EQ(g_textures.sweepUnused(), 1u);
    g_clock.setCachedMicros(start);
    EXPECT_EQ(g_textures.cachedCount(), cached - 1);
}

TEST_F(TextureTest, ImagesLoadAndSaveThroughTheResourceManager)
{
    files.write("pic.png", redPng(3));
    const ImagePtr image = Image::load("/pic");
    ASSERT_TRUE(image);
    // Changing the alpha makes the image differ from the file it came from, so the comparison
    // below must see the saved data. An alpha as low as 7 would also expose colours scaled by
    // alpha on the way.
    image->setAlpha(7);
    image->savePNG("/saved.png");
    const ImagePtr back = Image::load("/saved.png");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->getPixels(), image->getPixels());

    const int before = countLogged("Unable to load image '/nothing.png'");
    EXPECT_FALSE(Image::load("/nothing"));
    EXPECT_EQ(countLogged("Unable to load image '/nothing.png'"), before + 1);
    // A path that leads out of the write directory raises an exception, unlike a failed load,
    // which logs and returns null. The next check confirms that no file appeared beside the
    // directory.
    EXPECT_THROW(image->savePNG("/../outside.png"), stdext::exception);
    EXPECT_FALSE(std::filesystem::exists(files.path().parent_path() / "outside.png"));
}
