#include <gtest/gtest.h>

#include <thread>

#include "client/client.h"
#include "client/game/game.h"
#include "client/lua/uimapbindings.h"
#include "client/ui/uimap.h"
#include "graphics/app/graphicalapplication.h"
#include "graphics/support/drawpooltest.h"
#include "lua/bindings/uiwidgetbindings.h"
#include "mapviewscene.h"
#include "support/goldenimage.h"
#include "support/logsince.h"
#include "foundation/dispatch/eventdispatcher.h"

using namespace assetgen;

namespace {

// The map widget over the scene's map: its zoom, its map area and the frame it draws.
class UIMapTest : public mapviewtest::MapViewScene<gltest::DrawPoolTest>
{
protected:
    void SetUp() override
    {
        MapViewScene::SetUp();
        if(IsSkipped())
            return;
        registerUIWidgetLuaFunctions();
        registerUIMapLuaInterface();
        g_dispatcher.init(); // the widget hears of its geometry in a dispatcher poll
        map = std::make_shared<UIMap>();
        map->getMapView()->setCameraPosition(Center);
    }
    void TearDown() override
    {
        if(map)
            map->destroy();
        map.reset();
        MapViewScene::TearDown();
    }

    // The geometry change reaches the widget at the dispatcher's next poll.
    void place(const Rect& rect)
    {
        map->setRect(rect);
        g_dispatcher.poll();
    }

    // One pass of the frame loop: the map recorded on a thread of its own, as the processing
    // thread does, and every pool replayed onto a cleared screen. True when the map published
    // a new frame.
    bool pass()
    {
        g_graphicsDispatcher.poll(); // the frame buffer's size
        std::thread([&] {
            map->updateMapView();
            map->draw(DrawPoolType::MAP);
        }).join();
        const bool published = g_drawPool.get(DrawPoolType::MAP)->hasFrame();
        g_painter->clear(Color(background.r, background.g, background.b));
        g_drawPool.draw();
        return published;
    }
    // Passes until the unchanged map publishes nothing: its first frames draw the textures
    // themselves, the next ones from their places in the atlas.
    void settle()
    {
        for(int i = 0; i < 4; ++i)
            if(!pass())
                return;
        FAIL() << "the unchanged map kept publishing frames";
    }
    static bool sameColour(const gltest::Rgba& a, const gltest::Rgba& b)
    {
        return a.r == b.r && a.g == b.g && a.b == b.b;
    }
    // The first column of the row, from the left of the area, that shows the colour; -1 when none.
    static int firstColumnOf(const gltest::Rgba& colour, const Rect& area, int row)
    {
        for(int x = area.left(); x <= area.right(); ++x)
            if(sameColour(pixel(x, row), colour))
                return x;
        return -1;
    }

    const gltest::Rgba background{0, 0, 64, 255};
    std::shared_ptr<UIMap> map;
};

TEST_F(UIMapTest, ZoomStepsStayWithinTheLimits)
{
    map->setMaxZoomIn(3);
    map->setZoom(4);
    EXPECT_TRUE(map->zoomIn());
    EXPECT_EQ(map->getZoom(), 3) << "one step short of the limit";
    EXPECT_FALSE(map->zoomIn());
    EXPECT_EQ(map->getZoom(), 3);

    map->setZoom(512);
    EXPECT_TRUE(map->zoomOut());
    EXPECT_EQ(map->getZoom(), 513);
    EXPECT_FALSE(map->zoomOut());

    EXPECT_FALSE(map->setZoom(1000)) << "false whatever it stored";
    EXPECT_EQ(map->getZoom(), 513);
    EXPECT_FALSE(map->setZoom(20));
    EXPECT_EQ(map->getZoom(), 20);
}

TEST_F(UIMapTest, AWideWidgetAsksForAWiderOddView)
{
    map->setLimitVisibleDimension(false); // past the aware range the view would refuse it
    map->setKeepAspectRatio(false);
    place(Rect(0, 0, 402, 202)); // a padding area of 400 x 200 once its border pixels go
    map->setZoom(11);
    EXPECT_EQ(map->getMapView()->getVisibleDimension(), Size(23, 11)) << "22 made odd";
}

TEST_F(UIMapTest, TheMapAreaKeepsTheAspectRatioCentredInTheWidget)
{
    map->setVisibleDimension(Size(15, 11));
    place(Rect(0, 0, 302, 102));
    const Rect& area = map->getMapViewRect();
    // the height decides: 100 x 15 / 11 = 136 wide
    EXPECT_EQ(area.height(), 100);
    EXPECT_EQ(area.width(), 136);
    EXPECT_EQ(area.center().x, Rect(0, 0, 302, 102).center().x);
}

TEST_F(UIMapTest, TheWidgetDrawsTheMapWithAFollowedCreature)
{
    g_app.optimize(false);
    groundAround(3, 2);
    g_map.setLight(Light{255, 215});
    auto monster = std::make_shared<Monster>();
    monster->setId(0x10000001);
    Outfit outfit;
    outfit.setCategory(Krv::ThingCategoryCreature);
    outfit.setId(1);
    monster->setOutfit(outfit);
    monster->setDirection(Krv::North);
    monster->setHealthPercent(100);
    put(Center, {monster});
    monster->getThingType()->getTexture(0);
    g_map.getTile(Center)->getGround()->getThingType()->getTexture(0);

    map->setVisibleDimension(Size(5, 3));
    map->getMapView()->setDrawLights(false);
    map->getMapView()->setDrawHealthBars(true);
    place(Rect(20, 2, 162, 98));
    map->getMapView()->followCreature(monster);
    g_graphicsDispatcher.poll();
    std::thread([&] {
        map->updateMapView();
        map->draw(DrawPoolType::MAP);
        map->draw(DrawPoolType::LIGHT);
    }).join();
    g_painter->clear(Color(0, 0, 64));
    g_drawPool.draw();
    EXPECT_TRUE(golden::matches(screen(), "tests/client/mapview/golden/uimap.png", 0));
}

// Window points of map positions and back: the point of a tile's top left lies on that tile, the
// next tile is one tile size further, and what is out of range has no point.
TEST_F(UIMapTest, TilePointsAndRectanglesMatchThePositionsUnderThem)
{
    groundAround(3, 2);
    map->setVisibleDimension(Size(5, 3));
    place(Rect(20, 2, 162, 98));
    std::thread([&] { map->updateMapView(); }).join();
    const MapViewPtr& view = map->getMapView();
    const int tileSize = view->getTileSize();
    ASSERT_GT(tileSize, 0);

    const Point point = map->getTilePoint(Center);
    EXPECT_EQ(view->getPosition(point + Point(tileSize / 2, tileSize / 2)), Center);
    EXPECT_EQ(map->getTilePoint(Position(Center.x + 1, Center.y + 1, Center.z)), point + Point(tileSize, tileSize));
    const Rect rect = map->getTileRect(Center);
    EXPECT_EQ(rect.topLeft(), point);
    EXPECT_EQ(rect.size(), Size(tileSize, tileSize));
    EXPECT_EQ(map->getTile(point + Point(1, 1)), g_map.getTile(Center));

    const Position far(Center.x + 40, Center.y, Center.z);
    EXPECT_EQ(map->getTilePoint(far), Point(0, 0));
    EXPECT_FALSE(map->getTileRect(far).isValid());
    EXPECT_EQ(map->getTilePoint(Position()), Point(0, 0)) << "no position, no point";
}

// The requested viewport edge is what the view draws with while it does not force it on.
TEST_F(UIMapTest, TheViewportEdgeIsTheRequestedOne)
{
    map->setLimitVisibleDimension(true);
    map->setDrawViewportEdge(true);
    EXPECT_TRUE(map->isDrawingViewportEdge());
    map->setDrawViewportEdge(false);
    EXPECT_FALSE(map->isDrawingViewportEdge());
}

// A view wider than twice the aware range draws its edges whatever the setting, and changing the
// setting reapplies the dimension quietly.
TEST_F(UIMapTest, ABeyondTheAwareRangeViewKeepsItsEdgesWhateverTheSetting)
{
    map->setLimitVisibleDimension(false);
    map->setZoom(41);
    ASSERT_EQ(map->getMapView()->getVisibleDimension().height(), 41);
    EXPECT_TRUE(map->isDrawingViewportEdge());
    for(const bool draw : {false, true, false}) {
        SCOPED_TRACE(draw);
        const auto logged = loggedDuring([&] { map->setDrawViewportEdge(draw); });
        EXPECT_TRUE(logged.empty()) << logged.front();
        EXPECT_TRUE(map->isDrawingViewportEdge());
        EXPECT_EQ(map->getMapView()->getVisibleDimension().height(), 41);
    }
    map->setZoom(11);
    EXPECT_FALSE(map->isDrawingViewportEdge()) << "within the range the setting holds again";
    map->setDrawViewportEdge(true);
    map->setZoom(13);
    EXPECT_TRUE(map->isDrawingViewportEdge());
}

} // namespace

namespace {

TEST_F(UIMapTest, OfflineTheClientDrawsOnlyTheInterface)
{
    ASSERT_FALSE(g_game.isOnline());
    for(const auto type : {DrawPoolType::MAP, DrawPoolType::CREATURE_INFORMATION, DrawPoolType::LIGHT,
                           DrawPoolType::FOREGROUND_MAP})
        EXPECT_FALSE(g_client.canDraw(type)) << int(type);
    g_client.draw(DrawPoolType::MAP);
    EXPECT_FALSE(g_client.getMapWidget()) << "no map widget is looked up offline";
}

} // namespace

namespace {

// The map's place on the screen changes with its widget alone, with no step and nothing new on
// the map: the next pass shows the map at its new place and size and nothing where it was.
TEST_F(UIMapTest, AMapWidgetPlacedAnewShowsTheMapThereAtTheNextPass)
{
    groundAround(6, 4);
    g_map.setLight(Light{255, 215});
    g_map.getTile(Center)->getGround()->getThingType()->getTexture(0);
    map->setVisibleDimension(Size(5, 3));
    map->getMapView()->setDrawLights(false);

    const struct
    {
        const char* name;
        Rect before, after;
    } cases[] = {
        {"maximised", Rect(50, 20, 100, 60), Rect(0, 0, Width, Height)},
        {"restored", Rect(0, 0, Width, Height), Rect(50, 20, 100, 60)},
        {"moved", Rect(0, 10, 90, 60), Rect(105, 30, 90, 60)},
    };
    for(const auto& c : cases) {
        SCOPED_TRACE(c.name);
        place(c.before);
        const Rect before = map->getMapViewRect();
        settle();
        const gltest::Rgba ground = pixel(before.center().x, before.center().y);
        ASSERT_FALSE(sameColour(ground, background)) << "the map is drawn where its widget first was";

        place(c.after);
        const Rect after = map->getMapViewRect();
        ASSERT_NE(after, before);
        pass();

        // the centre tile's ground at the middle of the new area, the map up to its corners
        const gltest::Rgba middle = pixel(after.center().x, after.center().y);
        EXPECT_TRUE(sameColour(middle, ground)) << middle << " for the ground's " << ground;
        const int inset = 2;
        const Point corners[] = {{after.left() + inset, after.top() + inset},
                                 {after.right() - inset, after.top() + inset},
                                 {after.left() + inset, after.bottom() - inset},
                                 {after.right() - inset, after.bottom() - inset}};
        for(const Point& p : corners)
            EXPECT_FALSE(sameColour(pixel(p.x, p.y), background)) << "map missing at " << p.x << "," << p.y;
        // the old area, where the new one does not reach, is left to the cleared screen
        const Point old[] = {before.center(), {before.left() + inset, before.top() + inset},
                             {before.right() - inset, before.bottom() - inset}};
        for(const Point& p : old)
            if(!after.contains(p)) {
                EXPECT_TRUE(sameColour(pixel(p.x, p.y), background)) << "stale map at " << p.x << "," << p.y;
            }
    }
}

} // namespace

namespace {

// Moving the camera by a few pixels only moves the part of the frame buffer that is shown: the
// next pass shows the map moved by as much, with no step and nothing new on the map.
TEST_F(UIMapTest, AMapMovedByPixelsShowsMovedAtTheNextPass)
{
    groundAround(6, 4);
    put(Center, {item(Common)}); // a mark smaller than its tile, on the ground
    g_map.setLight(Light{255, 215});
    for(const TilePtr& tile : g_map.getTiles())
        for(const ThingPtr& thing : tile->getThings())
            thing->getThingType()->getTexture(0);
    map->setVisibleDimension(Size(5, 3));
    map->getMapView()->setDrawLights(false);
    place(Rect(20, 2, 162, 98));
    settle();
    const Rect area = map->getMapViewRect();
    const int row = area.center().y;
    const gltest::Rgba mark = pixel(area.center().x, row);
    const int before = firstColumnOf(mark, area, row);
    ASSERT_GT(before, area.left()) << "the mark is drawn inside the map area";

    const int moved = 8;
    map->getMapView()->movePixels(moved, 0);
    pass();
    const float stretch = map->getMapView()->getPosInfo().horizontalStretchFactor;
    const int after = firstColumnOf(mark, area, row);
    EXPECT_NEAR(before - after, moved * stretch, 1.0) << "the mark is shown " << moved << " pixels further left";
}

} // namespace
