/*
 * Checks how satellite and minimap chunks are indexed by file name, decoded from LZMA-packed BMP
 * pictures and drawn by scale and floor. Tests write files into a temporary directory that serves
 * as a resource search path, have the global map scan it, then ask which floors hold chunks or
 * count the objects recorded for a frame. The fixture resets the globals around each test.
 */
#include <gtest/gtest.h>

#include <limits>

#include "client/game/gameconfig.h"
#include "client/map/satellitechunk.h"
#include "client/map/satellitemap.h"
#include "foundation/resources/resourcemanager.h"
#include "graphics/drawpool/drawpoolmanager.h"
#include "graphics/image/image.h"
#include "graphics/support/recordingpool.h"
#include "support/logsince.h"
#include "support/satellitechunkwriter.h"
#include "support/tempdir.h"

using satellitetest::bmp;
using satellitetest::chunkFile;

namespace {

class SatelliteMapTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_resources.init(nullptr);
        ASSERT_TRUE(g_resources.addSearchPath(dir.str()));
        g_gameConfig.reset();
        log.mark();
    }
    void TearDown() override
    {
        // The map is a global that outlives the test, so chunks left in it would change the counts
        // of the next one.
        g_satelliteMap.clear();
        g_gameConfig.reset();
        g_resources.terminate();
    }

    TempDir dir;
    LogSince log;
};

} // namespace

TEST_F(SatelliteMapTest, FileNamesIndexByKindFloorAndLevel)
{
    // A name gives kind, level, x, y, floor, one more part and the extension. The first name and
    // the minimap one fit; the others fail in turn on level 48, floor 16, the kind, the missing
    // part and the extension. The content "x" is no picture, so indexing goes by names alone.
    for(const char* name : {"satellite-32-10-20-7-a.bmp.lzma", "satellite-48-10-20-7-a.bmp.lzma",
                            "satellite-32-10-20-16-a.bmp.lzma", "minimap-16-1-2-8-x.bmp.lzma",
                            "castle-16-1-2-7-x.bmp.lzma", "satellite-32-10-20-7.bmp.lzma", "satellite-64-0-0-8-b.png"})
        dir.write(std::string("chunks/") + name, "x");
    EXPECT_EQ(g_satelliteMap.loadFloors("/chunks", 0, 15), 2);
    EXPECT_TRUE(g_satelliteMap.hasChunksForFloor(7));
    EXPECT_FALSE(g_satelliteMap.hasChunksForFloor(8));
    EXPECT_TRUE(g_satelliteMap.hasMinimapChunksForFloor(8));
    EXPECT_TRUE(g_satelliteMap.hasChunksForView(3)) << "floor 7 lies below";
    EXPECT_EQ(g_satelliteMap.loadFloors("/chunks", 0, 15), 0) << "nothing new";

    dir.write("chunks/satellite-16-0-0-8-c.bmp.lzma", "x");
    // This result counts the two known chunks too, while loadFloors counts new ones, hence its 0
    // for floor 8 below.
    EXPECT_EQ(g_satelliteMap.loadDirectory("/chunks"), 3);
    EXPECT_FALSE(g_satelliteMap.hasChunksForView(8)) << "below the sea floor";
    EXPECT_EQ(g_satelliteMap.loadFloors("/chunks", 8, 8), 0);

    // Floors no scan takes have no chunks, however far out (their keys would overflow), and a view
    // from far above walks only the floors there are.
    for(const int floor : {-1, 16, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()}) {
        EXPECT_FALSE(g_satelliteMap.hasChunksForFloor(floor)) << floor;
        EXPECT_FALSE(g_satelliteMap.hasMinimapChunksForFloor(floor)) << floor;
    }
    EXPECT_TRUE(g_satelliteMap.hasChunksForView(std::numeric_limits<int>::min()));
}

TEST_F(SatelliteMapTest, LevelsOfDetailFollowTheScale)
{
    // The order is checked too: the larger level number comes first.
    EXPECT_EQ(SatelliteMap::levelsFor(4.0f), (std::vector<int>{32, 16}));
    EXPECT_EQ(SatelliteMap::levelsFor(1.0f), (std::vector<int>{64, 32}));
    EXPECT_EQ(SatelliteMap::levelsFor(0.5f), (std::vector<int>{64}));
}

TEST_F(SatelliteMapTest, PicturesDecodeFromEveryAcceptedLayout)
{
    // Three 24-bit pixels take 9 bytes, padded to 12, so the decoder must skip the padding to find
    // the next row. Index 4 * 3 is the first red byte of the lower decoded row.
    const ImagePtr bottomUp = satellitechunk::decodeBmp(satellitechunk::decodeLzma(chunkFile(bmp(3, 2, 24))));
    ASSERT_TRUE(bottomUp);
    EXPECT_EQ(bottomUp->getSize(), Size(3, 2));
    EXPECT_EQ(bottomUp->getPixelData()[4 * 3], 200) << "the first stored row is the bottom one";
    EXPECT_EQ(bottomUp->getPixelData()[3], 255);

    // A negative height means the top row is stored first, so the red 200 is in the first pixel.
    const ImagePtr topDown = satellitechunk::decodeBmp(bmp(2, -2, 32));
    ASSERT_TRUE(topDown);
    EXPECT_EQ(topDown->getPixelData()[0], 200);
    EXPECT_EQ(topDown->getPixelData()[3], 0x80);

    // The three masks move the pixels from byte 54 to 66. The top row is the second one stored, B
    // G R 10, 20, 30, and comes out as R G B.
    const ImagePtr fields = satellitechunk::decodeBmp(bmp(2, 2, 32, 3));
    ASSERT_TRUE(fields);
    const uint8_t* p = fields->getPixelData();
    EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}), (std::vector<int>{30, 20, 10, 0x80}));
}

TEST_F(SatelliteMapTest, UnacceptablePicturesAreRefused)
{
    std::string wrapped = bmp(4, 4, 24);
    // Bytes 10 to 13 hold the offset of the pixels, here 4294967280. Adding the 48 bytes of four
    // 12-byte rows would wrap to 32, inside the 102-byte file.
    wrapped.replace(10, 4, std::string("\xF0\xFF\xFF\xFF", 4)); // with 32 bits the sum would wrap into range
    std::string pastEnd = bmp(4, 4, 24);
    pastEnd.resize(pastEnd.size() - 1);
    const std::pair<std::string, const char*> cases[] = {
        {bmp(0, 4, 24), "no width"},      {bmp(4097, 1, 24), "too wide"}, {bmp(4, 4, 16), "16 bits"},
        {bmp(4, 4, 24, 1), "run-length"}, {wrapped, "offset near 4 GiB"}, {pastEnd, "a row short"},
        {"BM" + std::string(40, '\0'), "too short"}};
    for(const auto& [data, what] : cases)
        EXPECT_FALSE(satellitechunk::decodeBmp(data)) << what;
    // 45 bytes hold the 32 header bytes and the 13 of an LZMA alone header, with no data after
    // them.
    EXPECT_TRUE(satellitechunk::decodeLzma(std::string(45, 'x')).empty());
    EXPECT_TRUE(satellitechunk::decodeLzma(std::string(32, 'h') + std::string(100, '\x5d')).empty());
}

TEST_F(SatelliteMapTest, AChunkOfAnotherSizeIsLoggedOnceAndNeverDrawn)
{
    dir.write("chunks/satellite-16-0-0-7-small.bmp.lzma", chunkFile(bmp(256, 256, 24)));
    dir.write("chunks/satellite-16-8-0-7-good.bmp.lzma", chunkFile(bmp(512, 512, 24)));
    ASSERT_EQ(g_satelliteMap.loadDirectory("/chunks"), 2);
    drawtest::RecordingPools pools;
    const auto drawFrame = [] {
        g_drawPool.get(DrawPoolType::FOREGROUND)->repaint();
        drawtest::RecordingPools::frame(DrawPoolType::FOREGROUND, [] {
            // scale 2: both 256-pixel chunks of level 16 lie inside the rectangle
            g_satelliteMap.draw(Rect(0, 0, 1024, 512), Position(256, 128, 7), 2.0f, Color::white, 1.0f);
        });
        return drawtest::RecordingPools::objects(DrawPoolType::FOREGROUND).size();
    };
    EXPECT_EQ(drawFrame(), 2u) << "the background and the good chunk";
    // The second frame must repeat the object count without trying the refused chunk again, or the
    // log lines below would appear twice.
    EXPECT_EQ(drawFrame(), 2u);
    EXPECT_EQ(log.count("has unexpected size 256x256 (expected 512x512), skipping"), 1);
    EXPECT_EQ(log.count("SatelliteMap: failed to load chunk '/chunks/satellite-16-0-0-7-small.bmp.lzma'"), 1);
}

TEST_F(SatelliteMapTest, AChunkNamedWhereNoScreenPointReachesIsNeitherLoadedNorDrawn)
{
    // 2147483647 * 32 tiles is nowhere on the screen; in 32 bits it would wrap to -32, beside the
    // centre.
    dir.write("chunks/satellite-16-2147483647-0-7-far.bmp.lzma", "x");
    // The second minus is the sign of y. Neither far file holds a picture, so trying to load one
    // would log the failure counted at the end.
    dir.write("chunks/satellite-16-0--2147483648-7-far.bmp.lzma", "x");
    dir.write("chunks/satellite-16-8-0-7-good.bmp.lzma", chunkFile(bmp(512, 512, 24)));
    ASSERT_EQ(g_satelliteMap.loadDirectory("/chunks"), 3);
    drawtest::RecordingPools pools;
    drawtest::RecordingPools::frame(DrawPoolType::FOREGROUND, [] {
        // At scale 2 the rectangle spans 512 tiles, x from 0 to 512, and the good chunk begins at
        // 8 * 32 = 256.
        g_satelliteMap.draw(Rect(0, 0, 1024, 512), Position(256, 128, 7), 2.0f, Color::white, 1.0f);
    });
    EXPECT_EQ(drawtest::RecordingPools::objects(DrawPoolType::FOREGROUND).size(), 2u)
        << "the background and the good chunk";
    EXPECT_EQ(log.count("SatelliteMap: failed to load chunk"), 0);
}

// The surface floors are those up to the configured sea floor: with the sea floor at 5, the
// chunks of floors 6 and 7 are neither a reason to show the satellite view nor drawn under it.
TEST_F(SatelliteMapTest, TheSurfaceFloorsEndAtTheConfiguredSeaFloor)
{
    // The file has to exist before init reads it. TearDown resets the configuration, which keeps
    // this sea floor out of other tests.
    dir.write("data/setup.zrml", "game\n  map\n    sea-floor: 5\n");
    g_gameConfig.init();
    ASSERT_EQ(g_gameConfig.getMapSeaFloor(), 5);
    dir.write("chunks/satellite-16-8-0-6-below.bmp.lzma", chunkFile(bmp(512, 512, 24)));
    dir.write("chunks/satellite-16-8-0-7-deeper.bmp.lzma", chunkFile(bmp(512, 512, 24)));
    ASSERT_EQ(g_satelliteMap.loadDirectory("/chunks"), 2);
    EXPECT_FALSE(g_satelliteMap.hasChunksForView(6));
    EXPECT_FALSE(g_satelliteMap.hasChunksForView(3));

    dir.write("chunks/satellite-16-8-0-5-surface.bmp.lzma", chunkFile(bmp(512, 512, 24)));
    ASSERT_EQ(g_satelliteMap.loadDirectory("/chunks"), 3);
    EXPECT_TRUE(g_satelliteMap.hasChunksForView(3));
    drawtest::RecordingPools pools;
    drawtest::RecordingPools::frame(DrawPoolType::FOREGROUND, [] {
        // The three chunks share one place in view, so drawing a deeper floor as well would raise
        // the count above 2.
        g_satelliteMap.draw(Rect(0, 0, 1024, 512), Position(256, 128, 5), 2.0f, Color::white, 1.0f);
    });
    EXPECT_EQ(drawtest::RecordingPools::objects(DrawPoolType::FOREGROUND).size(), 2u)
        << "the background and the chunk of floor 5 alone";
}
