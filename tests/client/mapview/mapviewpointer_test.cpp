/*
 * Checks how a map view turns screen points into map positions and what it does with the position
 * under the pointer: choosing a cursor and highlighting a tile. It also checks the view's range
 * and the creatures within it. SetUp() lays 15 x 11 ground tiles, exactly the default view, and
 * runs one frame so that the tile lists are filled. Tests then hand positions to
 * updateMouseCursor() themselves instead of sending mouse events.
 */
#include <gtest/gtest.h>

#include "graphics/app/mouse.h"
#include "graphics/support/recordingpool.h"
#include "mapviewscene.h"
#include "support/nullwindow.h"

using namespace assetgen;

namespace {

// Cursors load as numbers in the order they are added.
class CursorWindow : public NullWindow
{
public:
    // Numbers start at 0, so no loaded cursor can be mistaken for the -1 that means none.
    int loadMouseCursor(const std::string&, const Point&) override { return next++; }
    int next{0};
};

class SceneMonster : public SceneCreature
{
public:
    using SceneCreature::SceneCreature;
    bool isMonster() const override { return true; }
};

class MapViewPointerTest : public mapviewtest::MapViewScene<::testing::Test>
{
protected:
    void SetUp() override
    {
        // Comes first, because the ground and the frame below need the scene's map and view.
        MapViewScene::SetUp();
        g_lua.registerClass<SceneMonster, SceneCreature>();
        g_mouse.setWindow(&window);
        groundAround(7, 5);
        frame(fullRect());
    }
    void TearDown() override
    {
        // g_mouse is global and outlives the fixture. Its cursors and its pointer to the window
        // member must go before that member is destroyed.
        g_mouse.clearCursors();
        g_mouse.setWindow(nullptr);
        MapViewScene::TearDown();
    }
    int cursor(const char* name) const { return g_mouse.getCursorId(name); }

    drawtest::RecordingPools pools;
    CursorWindow window;
};

TEST_F(MapViewPointerTest, PointsMapToTheTilesUnderThem)
{
    // The view shows 480 x 352 pixels of 32 pixel tiles, with (93, 95) at the top left. The point
    // (479, 351) is in column 14 and row 10, which gives (107, 105). The rectangle's corner is
    // subtracted first, and at double size a tile takes 64 pixels. A point past the edge, such as
    // x = 480, gives an invalid position.
    const struct
    {
        Rect rect;
        Point point;
        Position expected;
    } cases[] = {
        {{0, 0, 480, 352}, {0, 0}, {93, 95, 7}},       {{0, 0, 480, 352}, {479, 351}, {107, 105, 7}},
        {{0, 0, 480, 352}, {240, 176}, {100, 100, 7}}, {{0, 0, 480, 352}, {480, 0}, {}},
        {{10, 20, 480, 352}, {10, 20}, {93, 95, 7}},   {{0, 0, 960, 704}, {959, 703}, {107, 105, 7}},
        {{0, 0, 960, 704}, {480, 352}, {100, 100, 7}},
    };
    for(const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y << " in " << c.rect.width() << "x"
                                        << c.rect.height() << "+" << c.rect.left());
        view->updateRect(c.rect);
        EXPECT_EQ(view->getPosition(c.point), c.expected);
    }
    // Still holds the last case: 960 / 480 = 2. The source begins at 32 because the draw area has
    // one tile of margin at the left and top.
    EXPECT_FLOAT_EQ(view->getPosInfo().horizontalStretchFactor, 2.0f);
    EXPECT_EQ(view->getPosInfo().srcRect, Rect(32, 32, 480, 352));
}

TEST_F(MapViewPointerTest, AWiderWidgetShowsFewerRowsKeepingTheAspect)
{
    // The full width of 480 stays and the height follows the widget: 480 * 352 / 960 = 176. The
    // other 176 rows are split evenly, 88 above and 88 below.
    const Rect source = view->calcFramebufferSource(Size(960, 352));
    EXPECT_EQ(source.width(), 480);
    EXPECT_EQ(source.height(), 176);
    EXPECT_EQ(source.top(), 32 + 88) << "centred";
}

TEST_F(MapViewPointerTest, TheCursorTakesTheFirstRuleWithARegisteredName)
{
    const Position monsterAt(101, 100, 7), corpseAt(102, 100, 7), bare(99, 100, 7), outside(120, 100, 7);
    auto monster = std::make_shared<SceneMonster>(log, "creature");
    monster->setId(9);
    g_map.addThing(monster, monsterAt, -1);
    put(corpseAt, {item(Corpse3x3)});
    // "attack" is left out at first, so the monster's own rule finds no cursor and a later rule
    // has to decide.
    for(const char* name : {"walk", "default", "containercursor"})
        g_mouse.addCursor(name, "cursor.png", Point());

    const struct
    {
        Position pos;
        const char* expected;
    } withoutAttack[] = {{monsterAt, "default"}, // the monster blocks the way
                         {corpseAt, "containercursor"}, {bare, "walk"}, {outside, "default"}};
    for(const auto& c : withoutAttack) {
        view->updateMouseCursor(c.pos);
        EXPECT_EQ(view->getCursorId(), cursor(c.expected)) << c.expected;
    }
    // Now the rule that was passed over has its name, and it wins over the blocked way on the same
    // tile.
    g_mouse.addCursor("attack", "cursor.png", Point());
    view->updateMouseCursor(monsterAt);
    EXPECT_EQ(view->getCursorId(), cursor("attack"));

    g_mouse.clearCursors();
    view->updateMouseCursor(monsterAt);
    EXPECT_EQ(view->getCursorId(), -1) << "no cursor of the name: the window's own";
}

TEST_F(MapViewPointerTest, ShiftHighlightsTheTopClickableTileThroughTheFloors)
{
    view->setDrawHighlightTarget(true);
    put(Position(102, 102, 6), {item(Ground)}); // seen over (103, 103, 7), in front of (101, 101, 7)
    // The roof tile was added after the frame in SetUp(), so the tiles must be collected again
    // before the pointer can find it.
    view->requestVisibleTilesUpdate();
    frame(fullRect());
    ASSERT_EQ(view->getCachedFirstVisibleFloor(), 0);
    const Position pointed(101, 101, 7);
    view->updateMouseCursor(pointed);
    ASSERT_TRUE(view->getHighlightedTile());
    EXPECT_EQ(view->getHighlightedTile()->getPosition(), pointed) << "the pointer's own floor";
    EXPECT_EQ(view->getHighlightedTile()->getSelectType(), TileSelectFiltered);

    InputEvent shift;
    shift.modifiers = Fw::KeyboardShiftModifier;
    // The view remembers the modifier, but the highlight is looked up again with the next
    // updateMouseCursor(), even though the pointer has not moved.
    view->onKeyboardModifiers(shift);
    view->updateMouseCursor(pointed);
    ASSERT_TRUE(view->getHighlightedTile());
    EXPECT_EQ(view->getHighlightedTile()->getPosition(), Position(102, 102, 6));
    EXPECT_EQ(view->getHighlightedTile()->getSelectType(), TileSelectNoFilter);
    EXPECT_FALSE(g_map.getTile(pointed)->isSelected()) << "one highlighted tile at a time";
}

// A smaller aware range drops the tiles outside it with the centre unchanged: the view lets go
// of a dropped tile it highlights, and collects its tiles again.
TEST_F(MapViewPointerTest, ATileDroppedByANarrowerRangeLeavesTheView)
{
    view->setDrawHighlightTarget(true);
    const struct
    {
        Position pointed;
        bool kept;
    } cases[] = {{{101, 101, 7}, true}, {{105, 103, 7}, false}};
    for(const auto& c : cases) {
        SCOPED_TRACE(c.pointed.x);
        // Undoes the narrow range of the previous case, so that the ground can be laid out to
        // (107, 105) again.
        g_map.resetAwareRange();
        groundAround(7, 5);
        frame(fullRect());
        view->updateMouseCursor(c.pointed);
        ASSERT_TRUE(view->getHighlightedTile());
        // No update may be pending here, or the request checked below would prove nothing about
        // the range change.
        ASSERT_FALSE(view->isVisibleTilesUpdateRequested());
        // Two tiles each way keep 98 to 102 on both axes: (101, 101) stays and (105, 103) is
        // dropped.
        g_map.setAwareRange({2, 2, 2, 2});
        EXPECT_EQ(bool(g_map.getTile(c.pointed)), c.kept);
        EXPECT_EQ(bool(view->getHighlightedTile()), c.kept);
        EXPECT_TRUE(view->isVisibleTilesUpdateRequested());
    }
}

TEST_F(MapViewPointerTest, TheRangeAndTheSpectatorsAreTheViewsOwn)
{
    EXPECT_TRUE(view->isInRange(Position(100, 100, 7)));
    EXPECT_TRUE(view->isInRange(Position(93, 95, 7)));   // left - 1 = 7, top - 1 = 5
    EXPECT_FALSE(view->isInRange(Position(92, 100, 7)));
    EXPECT_TRUE(view->isInRange(Position(107, 105, 7)));  // right - 2 = 7, bottom - 2 = 5
    EXPECT_FALSE(view->isInRange(Position(108, 100, 7)));
    EXPECT_FALSE(view->isInRange(Position(100, 100, 6)));
    EXPECT_TRUE(view->isInRange(Position(99, 99, 6), true)) << "moved to the camera floor first";

    auto near = creature(7), far = creature(8);
    // Both creatures are made known to the map before they are placed. They stand on either side
    // of the right edge, 107 inside and 108 outside.
    g_map.addCreature(near);
    g_map.addCreature(far);
    g_map.addThing(near, Position(107, 100, 7), -1);
    g_map.addThing(far, Position(108, 100, 7), -1);
    EXPECT_EQ(view->getSpectators().size(), 2u);
    // Uses the narrower range checked above, while getSpectators() also takes in the column beyond
    // the edge.
    const auto sight = view->getSightSpectators();
    ASSERT_EQ(sight.size(), 1u);
    EXPECT_EQ(sight[0], near);
}

} // namespace
