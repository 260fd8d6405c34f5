/*
 * Checks what a map view works out from its dimension and camera: draw area, tile size, ranges,
 * collected tiles, visible floors and their fading. Sizes are read straight after a setter, while
 * floors and tile lists are read after a frame, which is when the view collects them. Time is
 * moved by hand through the recording pools, so fades give exact levels. The last test swaps the
 * global thread pool to compare collecting with and without workers.
 */
#include <gtest/gtest.h>

#include "foundation/dispatch/threadpool.h"
#include "foundation/log/logger.h"
#include "graphics/support/recordingpool.h"
#include "mapviewscene.h"

using namespace assetgen;

namespace {

class MapViewGeometryTest : public mapviewtest::MapViewScene<::testing::Test>
{
protected:
    // Lives as long as the test, because the view passes its scale factor on to the map pool and
    // the fade test moves the clock through this type.
    drawtest::RecordingPools pools;
};

TEST_F(MapViewGeometryTest, ANewViewShows15By11TilesAroundItsCamera)
{
    EXPECT_EQ(view->getVisibleDimension(), Size(15, 11));
    // Three tiles more than visible each way: 15 + 3 and 11 + 3.
    EXPECT_EQ(view->getDrawDimension(), Size(18, 14));
    EXPECT_EQ(view->getTileSize(), 32);
    // Half the visible size, rounded down, plus one tile of margin: 7 + 1 and 5 + 1. A 3 x 3 view
    // gets (2, 2) in the same way.
    EXPECT_EQ(view->getVirtualCenterOffset(), Point(8, 6));
    EXPECT_EQ(view->getRectDimension(), Rect(Point(0, 0), Point(18 * 32 - 1, 14 * 32 - 1)));
    // the map's aware range is 8 x 6: the view's own range stays inside both
    EXPECT_EQ(view->getAwareRange(), (AwareRange{8, 6, 9, 7}));
    // One tile more than the aware range on each side. The aware range itself spans the draw area:
    // 8 + 1 + 9 = 18 columns and 6 + 1 + 7 = 14 rows.
    EXPECT_EQ(view->getViewport(), (AwareRange{9, 7, 10, 8}));
}

TEST_F(MapViewGeometryTest, BadDimensionsAreRefusedAndLogged)
{
    const struct
    {
        Size dimension;
        const char* error; // null: refused silently
    } cases[] = {
        {{16, 11}, "visible dimension must be odd"},
        {{15, 10}, "visible dimension must be odd"},
        {{1, 1}, "reach max zoom in"},
        {{19, 11}, nullptr}, // beyond twice the aware range while the limit holds
    };
    for(const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dimension.width() << "x" << c.dimension.height());
        // The log keeps the errors of earlier cases, so each case counts from where it starts.
        const std::size_t before = errors().size();
        view->setVisibleDimension(c.dimension);
        // A refused dimension leaves the old one in force, so every case starts from 15 x 11.
        EXPECT_EQ(view->getVisibleDimension(), Size(15, 11));
        const auto logged = errors();
        if(c.error) {
            ASSERT_EQ(logged.size(), before + 1);
            EXPECT_NE(logged.back().find(c.error), std::string::npos) << logged.back();
        } else {
            EXPECT_EQ(logged.size(), before);
        }
    }
    // The same 19 x 11 that was refused above passes once the limit is off.
    view->setLimitVisibleDimension(false);
    view->setVisibleDimension(Size(19, 11));
    EXPECT_EQ(view->getVisibleDimension(), Size(19, 11));
    EXPECT_TRUE(view->isDrawingViewportEdge()) << "beyond the aware range every cached tile is drawn";
}

TEST_F(MapViewGeometryTest, LargeViewsHalveTheTileSize)
{
    view->setLimitVisibleDimension(false);
    const struct
    {
        int visible;
        uint16_t tileSize;
        // Tile size and worker use have separate thresholds: at 101 the tiles are already halved
        // but one thread still collects, while 151 keeps 16 pixels and turns the workers on.
        bool multithreaded;
    } cases[] = {{99, 32, false}, {101, 16, false}, {151, 16, true}, {201, 16, true}, {405, 4, true}};
    for(const auto& c : cases) {
        SCOPED_TRACE(c.visible);
        view->setVisibleDimension(Size(c.visible, c.visible));
        EXPECT_EQ(view->getTileSize(), c.tileSize);
        EXPECT_FLOAT_EQ(view->getScaleFactor(), c.tileSize / 32.0f);
        EXPECT_FLOAT_EQ(g_drawPool.get(DrawPoolType::MAP)->getScaleFactor(), c.tileSize / 32.0f);
        EXPECT_EQ(view->isMultithreadedCollect(), c.multithreaded);
    }
    const std::size_t before = errors().size();
    view->setVisibleDimension(Size(6401, 6401)); // tiles of half a pixel
    // The size of the last accepted case stays, and the steps below build on its 4 pixel tiles.
    EXPECT_EQ(view->getVisibleDimension(), Size(405, 405));
    ASSERT_EQ(errors().size(), before + 1);
    EXPECT_NE(errors().back().find("reached max zoom out"), std::string::npos);

    view->setAntiAliasingMode(Krv::AntialiasingSupersampled);
    // The mode change alone recomputes the tile size; no new dimension has to be set.
    EXPECT_EQ(view->getTileSize(), 4 * 2);
    view->setVisibleDimension(Size(15, 11));
    EXPECT_EQ(view->getTileSize(), 64) << "supersampled: twice the sprite size";
    view->setAntiAliasingMode(Krv::AntialiasingNone);
    EXPECT_EQ(view->getTileSize(), 32);
}

TEST_F(MapViewGeometryTest, TheCameraFollowsACreatureOrStaysWhereItIsPut)
{
    const auto walker = creature(7);
    g_map.addThing(walker, Position(105, 100, 7), -1);
    view->followCreature(walker);
    EXPECT_TRUE(walker->isCameraFollowing());
    EXPECT_EQ(view->getCameraPosition(), Position(105, 100, 7));
    // No frame is drawn before the next check: the camera position is taken from the creature
    // whenever it is asked for.
    walker->predicted = Position(106, 100, 7);
    EXPECT_EQ(view->getCameraPosition(), Position(106, 100, 7)) << "the creature's own (predicted) position";

    view->followCreature(nullptr);
    EXPECT_FALSE(walker->isCameraFollowing());
    EXPECT_EQ(view->getCameraPosition(), Position(106, 100, 7)) << "the camera stays where the creature was";

    // Whole tiles move the camera and the rest stays as an offset with its sign: 40 = 1 * 32 + 8
    // gives x = 107, and -70 = -2 * 32 - 6 gives y = 98.
    view->movePixels(40, -70);
    EXPECT_EQ(view->getCameraPosition(), Position(107, 98, 7));
    EXPECT_EQ(view->getMoveOffset(), Point(8, -6));
}

TEST_F(MapViewGeometryTest, TilesAreCollectedByDiagonalsOnTheirFloors)
{
    view->setVisibleDimension(Size(3, 3)); // a draw area of 6 x 6
    groundAround(1, 1);
    put(Position(101, 101, 6), {item(Common)}); // drawn over (102, 102) on the camera floor
    frame(fullRect());
    std::vector<Position> seen;
    for(const TilePtr& tile : view->getFloor(7).visibleTiles)
        seen.push_back(tile->getPosition());
    // the camera sits at (2, 2) of the draw area: its diagonals run from the top left
    const std::vector<Position> expected{{99, 99, 7}, {99, 100, 7}, {100, 99, 7}, {99, 101, 7}, {100, 100, 7},
                                         {101, 99, 7}, {100, 101, 7}, {101, 100, 7}, {101, 101, 7}};
    // Along each diagonal x + y is constant, here from 198 up to 202, and within one diagonal x
    // grows. The order matters as much as the set, since tiles are drawn in it.
    EXPECT_EQ(seen, expected);
    ASSERT_EQ(view->getFloor(6).visibleTiles.size(), 1u);
    EXPECT_EQ(view->getFloorMin(), 6);
    EXPECT_EQ(view->getFloorMax(), 7);
    EXPECT_EQ(view->transformPositionTo2D(Position(100, 100, 7)), Point(2 * 32, 2 * 32));
    // The step up in floor takes one tile off both axes, so this tile shares its pixel with (100,
    // 100, 7): (2 + 1 - 1) * 32 = 64.
    EXPECT_EQ(view->transformPositionTo2D(Position(101, 101, 6)), Point(2 * 32, 2 * 32));
}

TEST_F(MapViewGeometryTest, ARoofEndsTheVisibleFloorsUnlessTheViewShowsAllOrIsLocked)
{
    groundAround(2, 2);
    // a roof straight above the camera, on floor 6
    put(Position(100, 100, 6), {item(Ground)});
    frame(fullRect());
    EXPECT_EQ(view->getCachedFirstVisibleFloor(), 7);
    EXPECT_EQ(view->getCachedLastVisibleFloor(), 7);

    view->setFloorViewMode(Krv::ShowAll);
    frame(fullRect());
    EXPECT_EQ(view->getCachedFirstVisibleFloor(), 0);

    view->setFloorViewMode(Krv::Locked);
    frame(fullRect());
    EXPECT_EQ(view->getLockedFirstVisibleFloor(), 7);
    EXPECT_EQ(view->getCachedFirstVisibleFloor(), 7) << "locked at the camera floor even under a roof";

    view->setFloorViewMode(Krv::Normal);
    // Normal mode would stop at the roof again, so it goes before the frame that chooses the
    // floors.
    g_map.cleanTile(Position(100, 100, 6));
    frame(fullRect());
    EXPECT_EQ(view->getCachedFirstVisibleFloor(), 0) << "nothing above: every floor above shows";
}

TEST_F(MapViewGeometryTest, UndergroundTheViewShowsTheFloorsAroundTheCamera)
{
    view->setCameraPosition(Position(100, 100, 10));
    put(Position(100, 100, 10), {item(Ground)});
    frame(fullRect());
    // Two floors either way from the camera on floor 10: 8 to 12.
    EXPECT_EQ(view->getCachedFirstVisibleFloor(), 8);
    EXPECT_EQ(view->getCachedLastVisibleFloor(), 12);
}

TEST_F(MapViewGeometryTest, ASmallStepUnderANewRoofFadesTheFloorOutWhileATeleportDoesNot)
{
    view->setFloorViewMode(Krv::Fade);
    groundAround(5, 5);
    put(Position(100, 100, 6), {item(Ground)}); // a roof that limits the view from (99, 100) on
    view->setCameraPosition(Position(98, 100, 7));
    frame(fullRect());
    ASSERT_EQ(view->getCachedFirstVisibleFloor(), 0);
    // Lets any fade-in run out, so that the next step starts from a fully shown floor.
    drawtest::RecordingPools::advanceMillis(1000);
    EXPECT_FLOAT_EQ(view->getFadeLevel(6), 1.0f);

    // One tile from (98, 100), so the change counts as walking and the lost floors fade.
    view->setCameraPosition(Position(99, 100, 7));
    frame(fullRect());
    ASSERT_EQ(view->getCachedFirstVisibleFloor(), 7);
    EXPECT_FLOAT_EQ(view->getFadeLevel(6), 1.0f) << "floor 6 starts fading out from fully shown";
    drawtest::RecordingPools::advanceMillis(250);
    // The level follows the clock without a new frame. A fade lasts 500 ms here, so 250 ms leave
    // half.
    EXPECT_NEAR(view->getFadeLevel(6), 0.5f, 0.01f);
    drawtest::RecordingPools::advanceMillis(250);
    EXPECT_FLOAT_EQ(view->getFadeLevel(6), 0.0f);

    view->setCameraPosition(Position(96, 100, 7));
    frame(fullRect());
    // Floor 6 has to be fully shown again, or the zero after the jump could be left over from the
    // first fade.
    drawtest::RecordingPools::advanceMillis(1000);
    view->setCameraPosition(Position(99, 100, 7)); // three tiles at once: a teleport
    frame(fullRect());
    EXPECT_FLOAT_EQ(view->getFadeLevel(6), 0.0f) << "gone at once";
}

TEST_F(MapViewGeometryTest, AWholeMapOnTheWorkersCollectsWhatOneThreadCollects)
{
    view->setLimitVisibleDimension(false);
    groundAround(40, 40);
    groundAround(20, 20, 6, Common);
    // Taking the global pool away leaves no workers, so the first view collects on this thread
    // although its size asks for several. The pool has to be put back at the end for whatever runs
    // later.
    std::unique_ptr<ThreadPool> saved = std::move(g_threadPool);
    view->setVisibleDimension(Size(117, 117));
    ASSERT_TRUE(view->isMultithreadedCollect());

    frame(fullRect());
    std::vector<std::vector<TilePtr>> single;
    for(uint8_t z = 0; z <= 7; ++z)
        single.push_back(view->getFloor(z).visibleTiles);

    g_threadPool = std::make_unique<ThreadPool>(4);
    // A second view has no lists of its own yet, so what it holds after preDraw() was collected
    // with the four workers.
    auto multi = std::make_shared<MapView>();
    multi->setLimitVisibleDimension(false);
    multi->setVisibleDimension(Size(117, 117));
    multi->setCameraPosition(Center);
    multi->updateRect(fullRect());
    multi->preDraw();
    for(uint8_t z = 0; z <= 7; ++z) {
        SCOPED_TRACE(int(z));
        // Compares pointers in order: both views must list the same tile objects of the map, in
        // the same sequence.
        EXPECT_EQ(multi->getFloor(z).visibleTiles, single[z]) << "the workers' lists join in diagonal order";
    }
    EXPECT_EQ(multi->getFloorMin(), view->getFloorMin());
    EXPECT_EQ(multi->getFloorMax(), view->getFloorMax());
    g_threadPool = std::move(saved);
}

} // namespace
