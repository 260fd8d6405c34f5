/*
 * Exercises UIMinimap's zoom limits and scale, its floor changes, the conversion between widget
 * points and map positions, and children pinned to map positions. Most tests need no drawing: they
 * set camera and zoom and read the results. Where a layout is involved, one frame is recorded
 * first and the dispatcher is polled after each later change, since the children are moved by
 * deferred work. Config and minimap are globals that the fixture prepares anew for each test.
 */
#include <gtest/gtest.h>

#include "client/game/gameconfig.h"
#include "client/map/minimap.h"
#include "client/ui/uiminimap.h"
#include "graphics/drawpool/drawpoolmanager.h"
#include "graphics/support/recordingpool.h"
#include "support/widgettest.h"

using namespace widgettest;

namespace {

class UIMinimapTest : public ClientWidgetTest
{
protected:
    // Resetting the config gives each test the same map limits whatever ran before it.
    void SetUp() override
    {
        ClientWidgetTest::SetUp();
        g_gameConfig.reset();
        g_minimap.init();
    }
    // Reverses SetUp(): the minimap is shut down while the base fixture is still in place.
    void TearDown() override
    {
        g_minimap.terminate();
        ClientWidgetTest::TearDown();
    }
    // One recorded frame of the widget, which gives it its layout.
    static void drawOnce(const UIWidgetPtr& widget)
    {
        drawtest::RecordingPools pools;
        drawtest::RecordingPools::frame(DrawPoolType::FOREGROUND,
                                        [&] { widget->draw(widget->getRect(), DrawPoolType::FOREGROUND); });
    }
};

} // namespace

TEST_F(UIMinimapTest, ZoomStaysWithinItsLimits)
{
    const auto minimap = make<UIMinimap>(Rect(0, 0, 100, 100));
    // Logs each change as "old>new ", so the final string shows the order of the changes and that
    // refused calls fired nothing.
    lua(minimap, "zooms = '' function w:onZoomChange(z, old) zooms = zooms .. old .. '>' .. z .. ' ' end");
    // 6 lies above the default maximum, so the zoom stays at 0. The log confirms it by starting
    // with the step from 0 to -2.
    EXPECT_EQ(lua(minimap, "return w:setZoom(6)"), "false");
    EXPECT_EQ(minimap->getZoom(), 0);
    EXPECT_EQ(lua(minimap, "w:setZoom(-2) return w:getScale()"), "0.25");
    // Three steps lead from -2 over -1 and 0 to 1, and the scale is 2 to the power of the zoom:
    // 0.25 at -2, 2 at 1.
    EXPECT_EQ(lua(minimap, "w:zoomIn() w:zoomIn() w:zoomIn() return w:getScale()"), "2");
    // With the minimum raised to the current zoom of 1, there is no step left downwards.
    EXPECT_EQ(lua(minimap, "w:setMixZoom(1) return w:zoomOut()"), "false");
    EXPECT_EQ(lua(minimap, "return zooms"), "0>-2 -2>-1 -1>0 0>1 ");
}

// zoomIn is one step up from wherever the zoom stands: at the minimum it zooms in, and only at the
// maximum it refuses, firing nothing.
TEST_F(UIMinimapTest, ZoomInStepsUpFromTheMinimumAndStopsAtTheMaximum)
{
    const auto minimap = make<UIMinimap>(Rect(0, 0, 100, 100));
    lua(minimap, "zooms = '' function w:onZoomChange(z, old) zooms = zooms .. old .. '>' .. z .. ' ' end");
    // Moving to -1 is itself a change and logs "0>-1 ", so the log is emptied afterwards.
    lua(minimap, "w:setMixZoom(-1) w:setMaxZoom(1) w:setZoom(-1) zooms = ''");
    EXPECT_EQ(lua(minimap, "return w:zoomIn()"), "true");
    EXPECT_EQ(lua(minimap, "w:zoomIn() return w:zoomIn()"), "false");
    EXPECT_EQ(minimap->getZoom(), 1);
    EXPECT_EQ(lua(minimap, "return zooms"), "-1>0 0>1 ");
}

TEST_F(UIMinimapTest, EveryZoomStepDoublesOrHalvesTheScale)
{
    const auto minimap = make<UIMinimap>(Rect(0, 0, 100, 100));
    lua(minimap, "w:setMaxZoom(40) w:setMixZoom(-40)");
    // The values lie around 31 and 32, where a scale computed by shifting a 32-bit integer would
    // break. Powers of two are exact in floating point, so comparing with == is sound.
    for(const int zoom : {5, 31, 32, 40, -31, -32, -40})
        EXPECT_EQ(lua(minimap, "w:setZoom(" + std::to_string(zoom) + ") return w:getScale() == 2 ^ w:getZoom()"), "true")
            << zoom;
}

TEST_F(UIMinimapTest, FloorsEndAtTheTopAndTheBottom)
{
    const auto minimap = make<UIMinimap>(Rect(0, 0, 100, 100));
    // Floor 0 is the topmost: going up lowers z, going down raises it until the configured
    // maximum.
    minimap->setCameraPosition(Position(100, 100, 0));
    EXPECT_FALSE(minimap->floorUp());
    minimap->setCameraPosition(Position(100, 100, g_gameConfig.getMapMaxZ()));
    EXPECT_FALSE(minimap->floorDown());
    EXPECT_TRUE(minimap->floorUp());
    EXPECT_EQ(minimap->getCameraPosition().z, g_gameConfig.getMapMaxZ() - 1);
}

TEST_F(UIMinimapTest, TilePointsAndPositionsAreInverse)
{
    const auto minimap = make<UIMinimap>(Rect(10, 20, 100, 80));
    minimap->setCameraPosition(Position(1000, 1000, 7));
    minimap->setZoom(2); // 4 pixels a tile: 25 columns, 20 rows
    const Point centre = minimap->getTilePoint(Position(1000, 1000, 7));
    // With 20 rows there is no middle one, and the camera sits in the upper of the two. Counting
    // from 0 it is column 12 and row 9: 10 + 12 * 4 + 2 = 60 and 20 + 9 * 4 + 2 = 58.
    EXPECT_EQ(centre, Point(60, 58));
    EXPECT_EQ(minimap->getTilePosition(centre), Position(1000, 1000, 7));
    EXPECT_EQ(minimap->getTilePosition(Point(64, 58)), Position(1001, 1000, 7));
    // A position on a floor other than the camera's has no point, which is told by (-1, -1), and
    // likewise no valid rectangle below.
    EXPECT_EQ(minimap->getTilePoint(Position(1000, 1000, 6)), Point(-1, -1));
    const Rect tile = minimap->getTileRect(Position(1000, 1000, 7));
    EXPECT_EQ(tile.width(), 128) << "a sprite at scale 4";
    EXPECT_FALSE(minimap->getTileRect(Position(1000, 1000, 8)).isValid());
}

TEST_F(UIMinimapTest, AtTheOutermostZoomsTheCameraTileStillCoversTheWidget)
{
    const auto minimap = make<UIMinimap>(Rect(0, 0, 100, 100));
    const Position camera(1024, 1024, 7);
    minimap->setCameraPosition(camera);
    minimap->setMaxZoom(127);
    // At zoom 40 a tile would be 2^40 pixels wide, more than a 32-bit coordinate holds. The
    // returned rectangle must still be valid and reach past both corners of the widget.
    for(const int zoom : {26, 40, 127}) {
        SCOPED_TRACE(zoom);
        // An assertion, since the checks below mean nothing if the zoom was refused.
        ASSERT_TRUE(minimap->setZoom(zoom));
        // one tile is wider than the widget many times over: every point shows the camera's tile
        for(const Point& point : {Point(0, 0), Point(50, 50), Point(99, 99)})
            EXPECT_EQ(minimap->getTilePosition(point), camera);
        const Rect tile = minimap->getTileRect(camera);
        EXPECT_TRUE(tile.isValid());
        EXPECT_TRUE(tile.contains(Point(0, 0)) && tile.contains(Point(99, 99))) << tile.left() << ", " << tile.right();
    }
}

TEST_F(UIMinimapTest, ChildrenAnchoredToPositionsFollowTheirTiles)
{
    const auto minimap = make<UIMinimap>(Rect(0, 0, 200, 200));
    minimap->setCameraPosition(Position(500, 500, 7));
    const auto flag = std::make_shared<UIWidget>();
    flag->setRect(Rect(0, 0, 8, 8));
    minimap->addChild(flag);
    // Anchored once before any layout exists and again after the frame below has created it, so
    // both paths are taken and the second must replace the first position.
    minimap->centerInPosition(flag, Position(500, 500, 7));
    drawOnce(minimap);
    ASSERT_TRUE(minimap->getLayout());
    minimap->centerInPosition(flag, Position(510, 505, 7));
    // The move is deferred; without this poll the flag would still be at its old place.
    g_dispatcher.poll();
    const Rect tile = minimap->getTileRect(Position(510, 505, 7));
    EXPECT_EQ(flag->getRect().center(), tile.center());

    const auto other = std::make_shared<UIWidget>();
    minimap->addChild(other);
    minimap->fillPosition(other, Position(510, 505, 6)); // another floor: every hooked point is 0
    g_dispatcher.poll();
    EXPECT_EQ(other->getRect().topLeft(), Point(0, 0));
}
