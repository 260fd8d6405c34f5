#include <gtest/gtest.h>

#include "foundation/dispatch/eventdispatcher.h"
#include "graphics/support/recordingpool.h"
#include "mapviewscene.h"

using namespace assetgen;

namespace {

using Lines = std::vector<std::string>;

// The floor pass recorded without OpenGL; each scene thing notes its draw calls.
class MapViewDrawTest : public mapviewtest::MapViewScene<::testing::Test>
{
protected:
    void SetUp() override
    {
        MapViewScene::SetUp();
        view->setVisibleDimension(Size(3, 3));
    }
    Lines drawFloor()
    {
        frame(fullRect());
        log->clear();
        g_drawPool.get(DrawPoolType::MAP)->repaint();
        drawtest::RecordingPools::frame(DrawPoolType::MAP, [&] { view->drawFloor(); });
        return drawn();
    }

    drawtest::RecordingPools pools;
};

TEST_F(MapViewDrawTest, TilesDrawDiagonalByDiagonalAndBackwardsWhereACreatureWalksUpAndRight)
{
    put(Position(99, 100, 7), {item(Ground)});
    put(Position(100, 99, 7), {item(Common)});
    put(Position(100, 100, 7), {item(Border)});
    EXPECT_EQ(drawFloor(), (Lines{"item 100 @32,64 o0", "item 104 @64,32 o1", "item 101 @64,64 o1"}));

    // a walker on (100, 99): the tile below and left of it is held back and drawn after it
    auto walker = creature(8);
    walker->walking = true;
    walker->setPosition(Position(100, 99, 7));
    g_map.getTile(Position(100, 99, 7))->addWalkingCreature(walker);
    EXPECT_EQ(drawFloor(), (Lines{"item 104 @64,32 o1", "creature 8 @64,32 o3", "info 8 @64,32 o3",
                                  "item 100 @32,64 o0", "item 101 @64,64 o1"}));
}

TEST_F(MapViewDrawTest, ALargeLyingCorpseDrawsTheCreatureItCoversAfterItself)
{
    // a 3 x 3 corpse on (101, 101) lies over (100, 100), where a creature stands
    put(Position(100, 100, 7), {item(Ground), creature(7)});
    put(Position(101, 101, 7), {item(Ground), item(Corpse3x3)});
    EXPECT_EQ(drawFloor(), (Lines{"item 100 @64,64 o0", "item 100 @96,96 o0", "item 115 @96,96 o1",
                                  "creature 7 @64,64 o3", "info 7 @64,64 o0"}));

    // once the corpse is gone the tile draws its creature itself again
    const ThingPtr corpse = g_map.getTile(Position(101, 101, 7))->getThings().back();
    g_map.removeThing(corpse);
    view->setCameraPosition(Position(100, 100, 7)); // the tiles are collected anew
    EXPECT_EQ(drawFloor(),
              (Lines{"item 100 @64,64 o0", "creature 7 @64,64 o3", "info 7 @64,64 o0", "item 100 @96,96 o0"}));
}

TEST_F(MapViewDrawTest, AFloorThatHasFadedOutEndsTheFloorLoop)
{
    view->setFloorViewMode(Krv::Fade);
    put(Position(100, 100, 7), {item(Ground)});
    put(Position(101, 101, 6), {item(Top)});
    put(Position(102, 102, 5), {item(Common)});
    EXPECT_EQ(drawFloor().size(), 3u) << "all three floors while none fades";

    put(Position(100, 100, 6), {item(Ground)}); // a roof over the camera: floors 6 and up fade out
    view->setFloorViewMode(Krv::Fade); // the floors are chosen again, without a fade to show
    frame(fullRect());
    ASSERT_EQ(view->getCachedFirstVisibleFloor(), 7);
    EXPECT_EQ(drawFloor(), (Lines{"item 100 @64,64 o0"})) << "floor 6 has faded out: nothing above it is drawn";
}

TEST_F(MapViewDrawTest, TheShadowDarkensTheFloorBelowTheCamera)
{
    view->setCameraPosition(Position(100, 100, 6));
    put(Position(100, 100, 7), {item(Ground)});
    put(Position(100, 100, 6), {item(Top)});
    view->setShadowFloorIntensity(0.5f);
    frame(fullRect());
    drawFloor();
    bool shadowed = false;
    for(const DrawObject* object : drawtest::RecordingPools::objects(DrawPoolType::MAP))
        shadowed = shadowed || (!object->state.texture && object->state.textureId == 0 &&
                                object->state.color == Color::black && object->state.opacity == 0.5f);
    EXPECT_TRUE(shadowed);
}

} // namespace

namespace {

TEST_F(MapViewDrawTest, TilesWithTextsJoinTheViewsForegroundListOnce)
{
    g_dispatcher.init();
    const TilePtr tile = put(Position(100, 100, 7), {item(Ground)});
    tile->setText("hi", Color::green);
    tile->setTimer(5000, Color::red);
    drawtest::RecordingPools::advanceMillis(100); // listed one server beat later
    g_dispatcher.poll();
    ASSERT_EQ(view->getForegroundTiles().size(), 1u);
    EXPECT_EQ(view->getForegroundTiles()[0], tile);
    view->removeForegroundTile(tile);
    EXPECT_TRUE(view->getForegroundTiles().empty());
}

} // namespace
