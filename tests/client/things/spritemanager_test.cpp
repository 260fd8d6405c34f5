/*
 * Loads sprite files that the tests write themselves through the global g_sprites, and compares
 * the pixels that come back with those that went in. Options are set before loadSpr, since they
 * describe the file's layout and the sprite size it must fit; getSpriteImage then hands out one
 * picture per id. Problems of a whole file appear when it is loaded, those of a single sprite when
 * that sprite is asked for, and both are checked by the last logged line. Two tests go further:
 * one reads from worker threads while the file is replaced, another has sprites cut from sheets
 * instead.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "client/client.h"
#include "client/things/spriteappearances.h"
#include "client/things/spritemanager.h"
#include "client/things/thingrules.h"
#include "graphics/app/graphicalapplication.h"
#include "graphics/image/image.h"
#include "support/assettestenv.h"
#include "support/sheetwriter.h"
#include "support/spritewriter.h"

using namespace Krv;
using namespace assetgen;

namespace {

// The seed fills the blue channel, so sprites with different seeds differ in each coloured pixel.
// Red may wrap: x 31 with seed 90 gives 307, stored as 51. When not opaque, alpha runs from 100 to
// 131 on a side of 32 and up to 163 on a side of 64, so it stays within a byte.
SpritePixels gradient(int side, uint8_t seed, bool opaque)
{
    return makeSprite(side, [&](int x, int y) -> std::array<uint8_t, 4> {
        // Clear pixels are zero in all four channels, so that a reader that fills gaps with zeros
        // gives back equal bytes. On a side of 32 this makes 205 of the 1024 pixels clear.
        if(!opaque && (x + y) % 5 == 0)
            return {0, 0, 0, 0};
        return {uint8_t(x * 7 + seed), uint8_t(y * 3), uint8_t(seed), uint8_t(opaque ? 255 : 100 + x)};
    });
}

class SpriteManagerTest : public AssetTest
{
protected:
    // g_sprites is global, so a file or options left behind would reach the next test.
    void TearDown() override
    {
        g_sprites.unload();
        g_sprites.setOptions({});
        AssetTest::TearDown();
    }

    // The two flags must agree with how the file was written, and they come in the opposite order
    // to the last two arguments of writeSpr: a file written with (false, true) is read after
    // configure(true, false).
    void configure(bool alpha, bool wide, uint8_t spriteSize = 32, bool async = false)
    {
        SpriteManager::Options options;
        options.version.clientVersion = 1098;
        options.version.protocolVersion = 1098;
        options.version.features.setFeature(GameSpriteAlpha, alpha);
        options.version.features.setFeature(GameSpriteIds32Bit, wide);
        options.spriteSize = spriteSize;
        options.asyncTextureLoading = async;
        g_sprites.setOptions(options);
    }

    // Checks that a null image means "no such sprite" and not "try again later". Threads that may
    // rightly find the reader busy call getSpriteImage themselves.
    ImagePtr sprite(uint32_t id)
    {
        bool busy = false;
        ImagePtr image = g_sprites.getSpriteImage(id, busy);
        EXPECT_FALSE(busy);
        return image;
    }
};

} // namespace

// Covers the four pairings of alpha and async. The first sprite is see-through only when the file
// stores alpha, so the exact comparison of pixels holds in each pass.
TEST_F(SpriteManagerTest, SpriteFilePixelsComeBackAsWritten)
{
    for(const bool alpha : {false, true}) {
        for(const bool async : {false, true}) {
            SCOPED_TRACE(testing::Message() << "alpha " << alpha << " async " << async);
            runLua("g_sprites = { onLoadSpr = function(name) loadedSpr = name end }");
            const std::vector<SpritePixels> sprites{gradient(32, 1, !alpha), {}, gradient(32, 90, true)};
            write("sprites.spr", writeSpr(0x5eed, sprites, alpha, alpha));
            configure(alpha, alpha, 32, async);
            // The name has no extension; the loader finds sprites.spr and passes the full name to
            // the Lua callback.
            ASSERT_TRUE(g_sprites.loadSpr("/sprites"));
            EXPECT_TRUE(g_sprites.isLoaded());
            EXPECT_FALSE(g_sprites.isCwm());
            EXPECT_EQ(g_sprites.getSprSignature(), 0x5eedu);
            EXPECT_EQ(g_sprites.getSpritesCount(), 3u);
            EXPECT_EQ(luaGlobalString("loadedSpr"), "/sprites.spr");

            const ImagePtr first = sprite(1);
            ASSERT_TRUE(first);
            EXPECT_EQ(first->getSize(), Size(32, 32));
            EXPECT_EQ(first->getPixels(), sprites[0]);
            EXPECT_EQ(first->hasTransparentPixel(), alpha);
            EXPECT_FALSE(sprite(2)); // address 0
            const ImagePtr third = sprite(3);
            ASSERT_TRUE(third);
            EXPECT_EQ(third->getPixels(), sprites[2]);
            EXPECT_FALSE(third->hasTransparentPixel());
            // Ids start at 1, so 0 is no sprite. Like the empty sprite 2, ids outside the table
            // give null and log nothing, which the check after the loops confirms.
            EXPECT_FALSE(sprite(0));
            EXPECT_FALSE(sprite(4)); // beyond the count: the table is not read past its end
            EXPECT_FALSE(sprite(0xffffffffu));
        }
    }
    EXPECT_TRUE(errors().empty());
}

// Shows that the mark is not simply "some pixel is clear": 1014 clear pixels set it and so does a
// single half-transparent one, but four clear pixels among 1024 do not.
TEST_F(SpriteManagerTest, TransparencyMarks)
{
    // Ten coloured pixels and the rest left to the reader; one half-transparent pixel with alpha.
    const SpritePixels tenPixels = makeSprite(32, [](int x, int y) -> std::array<uint8_t, 4> {
        return y == 0 && x < 10 ? std::array<uint8_t, 4>{200, 10, 10, 255} : std::array<uint8_t, 4>{0, 0, 0, 0};
    });
    const SpritePixels halfAlpha = makeSprite(32, [](int x, int y) -> std::array<uint8_t, 4> {
        return {50, 60, 70, uint8_t(x == 3 && y == 3 ? 128 : 255)};
    });
    const SpritePixels fourHoles = makeSprite(32, [](int x, int y) -> std::array<uint8_t, 4> {
        return y == 5 && x < 4 ? std::array<uint8_t, 4>{0, 0, 0, 0} : std::array<uint8_t, 4>{1, 2, 3, 255};
    });
    write("sprites.spr", writeSpr(1, {tenPixels, halfAlpha, fourHoles}, false, true));
    configure(true, false);
    ASSERT_TRUE(g_sprites.loadSpr("/sprites.spr"));

    const ImagePtr ten = sprite(1);
    ASSERT_TRUE(ten);
    EXPECT_EQ(ten->getPixels(), tenPixels);
    EXPECT_TRUE(ten->hasTransparentPixel());
    EXPECT_TRUE(sprite(2)->hasTransparentPixel());
    EXPECT_FALSE(sprite(3)->hasTransparentPixel());
}

TEST_F(SpriteManagerTest, CwmFilesWinAndTheirChecks)
{
    // Ids 1 and 7 leave a gap. The count comes from the number written in the file, 7, not from
    // the two pictures, and an id in the gap gives null without an error.
    const std::map<uint32_t, SpritePixels> sprites{{1, gradient(64, 5, false)}, {7, gradient(64, 9, true)}};
    write("sprites.spr", writeSpr(1, {gradient(64, 1, true)}, false, false));
    write("sprites.cwm", writeCwm(7, sprites, 64));

    // Both files exist under this name. The CWM file is picked even though it cannot be used at
    // size 32, and the load fails instead of falling back to the .spr file.
    configure(false, false, 32);
    EXPECT_FALSE(g_sprites.loadSpr("/sprites"));
    EXPECT_FALSE(g_sprites.isLoaded());
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_EQ(errors()[0], "Change your sprite size to 64x64 or larger for CWM support '/sprites.cwm'");

    runLua("g_sprites = { onLoadCWMSpr = function(name) loadedCwm = name end }");
    configure(false, false, 64);
    ASSERT_TRUE(g_sprites.loadSpr("/sprites"));
    EXPECT_TRUE(g_sprites.isCwm());
    EXPECT_EQ(g_sprites.getSpritesCount(), 7u);
    EXPECT_EQ(luaGlobalString("loadedCwm"), "/sprites.cwm");
    EXPECT_EQ(sprite(1)->getPixels(), sprites.at(1));
    EXPECT_EQ(sprite(7)->getPixels(), sprites.at(7));
    EXPECT_FALSE(sprite(3));
    EXPECT_EQ(errors().size(), 1u);

    // A picture of another size would reach the texture composer: refused, logged.
    write("odd.cwm", writeCwm(2, {{2, gradient(32, 5, true)}}, 32));
    // The load succeeds because picture sizes are checked only when a sprite is asked for.
    ASSERT_TRUE(g_sprites.loadSpr("/odd"));
    EXPECT_FALSE(sprite(2));
    EXPECT_EQ(errors().back(), "Failed to get sprite id 2: the image is 32x32, not 64x64");

    write("v2.cwm", writeCwm(2, sprites, 64, 2));
    EXPECT_FALSE(g_sprites.loadSpr("/v2"));
    EXPECT_EQ(errors().back(), "Invalid CWM file version - /v2.cwm");
    // A count of 0 is refused although the table is given two pictures.
    write("none.cwm", writeCwm(0, sprites, 64));
    EXPECT_FALSE(g_sprites.loadSpr("/none"));
    EXPECT_EQ(errors().back(), "Failed to load sprites from '/none.cwm' - no sprites");
}

TEST_F(SpriteManagerTest, BadFilesAndBadSprites)
{
    configure(false, false);
    const std::string good = writeSpr(1, {gradient(32, 1, true), gradient(32, 2, true)}, false, false);
    std::string badAddress = good;
    ByteWriter patch{badAddress};
    // Six header bytes and the four-byte address of sprite 1 come first, so the address of sprite
    // 2 starts at byte 10.
    patch.putU32At(6 + 4, 0xfffffff0u); // sprite 2 points far beyond the end
    badAddress = patch.bytes;
    // The cut falls in the last sprite's data; the header, the table and sprite 1 stay whole.
    std::string cutSprite = good.substr(0, good.size() - 10);

    // A file that does not exist makes the load fail without logging anything.
    EXPECT_FALSE(g_sprites.loadSpr("/missing"));
    EXPECT_TRUE(errors().empty());

    // Each file breaks off at a different stage. Nine bytes, for example, hold the six-byte header
    // but only three of the eight bytes that two addresses need.
    const struct
    {
        const char* name;
        std::string bytes;
        const char* error;
    } badFiles[] = {
        {"header", good.substr(0, 5), "Failed to load sprites from '/bad.spr': in file '/bad.spr': read failed"},
        {"table", good.substr(0, 9), "Failed to load sprites from '/bad.spr': the sprite address table passes the end of the file"},
        {"cwm table", ByteWriter{}.u8(1).u16(3).u32(0x10000000).bytes,
         "Failed to load sprites from '/bad.cwm': the CWM table passes the end of the file"},
        {"cwm name", ByteWriter{}.u8(1).u16(3).u32(1).u32(0).u32(4).str("12x").bytes,
         "Failed to load sprites from '/bad.cwm': invalid sprite name '12x' in the CWM table"},
    };
    // At size 32 the CWM cases would stop at the sprite size check and never reach their tables.
    configure(false, false, 64);
    for(const auto& c : badFiles) {
        SCOPED_TRACE(c.name);
        // The case name chooses the extension, so a new CWM case has to begin with "cwm".
        const bool cwm = std::string(c.name).starts_with("cwm");
        write(cwm ? "bad.cwm" : "bad.spr", c.bytes);
        EXPECT_FALSE(g_sprites.loadSpr(cwm ? "/bad.cwm" : "/bad.spr"));
        EXPECT_FALSE(g_sprites.isLoaded());
        EXPECT_EQ(g_sprites.getSpritesCount(), 0u);
        ASSERT_FALSE(errors().empty());
        EXPECT_EQ(errors().back(), c.error);
    }

    configure(false, false);
    write("addr.spr", badAddress);
    // Addresses are not checked while loading: a bad one costs only its own sprite, and sprite 1
    // can still be read.
    ASSERT_TRUE(g_sprites.loadSpr("/addr.spr"));
    EXPECT_TRUE(sprite(1));
    EXPECT_FALSE(sprite(2));
    EXPECT_EQ(errors().back(), "Failed to get sprite id 2: in file '/addr.spr': seek failed");
    write("cut.spr", cutSprite);
    ASSERT_TRUE(g_sprites.loadSpr("/cut.spr"));
    EXPECT_FALSE(sprite(2));
    EXPECT_EQ(errors().back(), "Failed to get sprite id 2: in file '/cut.spr': read failed");
    EXPECT_TRUE(sprite(1)); // the stream was released
}

// Workers keep reading while the file is unloaded and loaded again: each read finishes on the
// streams it started with.
TEST_F(SpriteManagerTest, UnloadWhileWorkersRead)
{
    write("sprites.spr", writeSpr(1, {gradient(32, 1, true), gradient(32, 2, true)}, false, false));
    for(const bool async : {false, true}) {
        configure(false, false, 32, async);
        ASSERT_TRUE(g_sprites.loadSpr("/sprites"));
        std::atomic<bool> stop{false};
        std::atomic<int> images{0}, busyCount{0};
        std::vector<std::thread> workers;
        for(int t = 0; t < 4; ++t) {
            workers.emplace_back([&] {
                while(!stop) {
                    bool busy = false;
                    // The id alternates between 1 and 2 as images are counted. Null is a fair
                    // answer here, as the file may be unloaded or the reader busy at that moment.
                    if(const ImagePtr image = g_sprites.getSpriteImage(1 + images % 2, busy)) {
                        EXPECT_EQ(image->getSize(), Size(32, 32));
                        ++images;
                    }
                    busyCount += busy;
                }
            });
        }
        for(int i = 0; i < 50; ++i) {
            g_sprites.unload();
            EXPECT_EQ(g_sprites.getSpritesCount(), 0u);
            ASSERT_TRUE(g_sprites.loadSpr("/sprites"));
            g_sprites.init();
        }
        // The workers also read from a file that stays.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Waits for 100 images in total, but gives up after ten seconds so that a stalled reader
        // cannot hang the test. That is why the check below asks only for more than zero.
        while(images < 100 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        // Must come before the joins, as the workers loop until they see it.
        stop = true;
        for(auto& worker : workers)
            worker.join();
        EXPECT_GT(images.load(), 0);
    }
    g_sprites.unload();
    // isLoaded stays true after unload although no sprite can be read any more; it turns false
    // when a load fails.
    EXPECT_TRUE(g_sprites.isLoaded());
    EXPECT_FALSE(sprite(1));
    EXPECT_TRUE(errors().empty());
}

// The application tells the client when its asynchronous setting is written: the loaded sprite
// file is opened again as the setting asks, one stream for each worker or one cached copy.
TEST_F(SpriteManagerTest, TheSpriteFileFollowsTheApplicationsAsyncSetting)
{
    write("sprites.spr", writeSpr(1, {gradient(32, 1, true)}, false, false));
    configure(false, false);
    ASSERT_TRUE(g_sprites.loadSpr("/sprites"));
    // Ends with false, so the global application setting is left off.
    for(const bool async : {true, false}) {
        // The setting is written before the client is told, the order the application itself
        // follows.
        g_app.setLoadingAsyncTexture(async);
        g_client.onLoadingAsyncTextureChanged(async);
        EXPECT_EQ(g_sprites.getOptions().asyncTextureLoading, async);
        const ImagePtr first = sprite(1);
        ASSERT_TRUE(first);
        EXPECT_EQ(first->getPixels(), gradient(32, 1, true));
    }
    EXPECT_TRUE(errors().empty());
}

TEST_F(SpriteManagerTest, NewerProtocolsReadSpriteSheets)
{
    const auto sheetPixels = makeSheet([](int x, int y) -> std::array<uint8_t, 4> {
        return {uint8_t(x), uint8_t(y), 7, 255};
    });
    write("sheets/a.bmp.lzma", writeSheetFile(sheetPixels));
    g_spriteAppearances.setPath("/sheets/");
    g_spriteAppearances.addSpriteSheet(std::make_shared<SpriteSheet>(1, 144, 0, "a.bmp.lzma"));

    // the game's versions as they are when a sprite is asked for; the options of the sprite
    // file's load do not choose
    const ThingRules saved = thingRules();
    // This version alone sends the request to the sheets; no sprite file has been loaded.
    thingRules().version.protocolVersion = 1281;
    const ImagePtr image = sprite(2);
    ASSERT_TRUE(image);
    // Sprite 2 is offset 1 in a sheet starting at id 1, so its left edge is at x 32, and red holds
    // x.
    EXPECT_EQ(image->getPixel(0, 0)[0], 32); // column 1 of the sheet

    // The feature overrides the protocol version and turns requests back to the sprite file.
    thingRules().version.features.enableFeature(GameSpritesFromFile);
    EXPECT_FALSE(sprite(2)); // no sprite file loaded
    // The rules are global, so they are put back for later tests.
    thingRules() = saved;
    g_spriteAppearances.unload();
}
