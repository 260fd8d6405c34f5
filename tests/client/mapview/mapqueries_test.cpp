/*
 * Asks g_map about tiles directly: whether a look or a line of sight passes, what upper floors
 * cover, where items lie, and which colours tiles and items have. Each test lays a few tiles with
 * put() and then queries the map without drawing a frame. Several tests add things between two
 * queries, so the order of puts and expectations is part of what they check.
 */
#include <gtest/gtest.h>

#include "client/game/item.h"
#include "mapviewscene.h"

using namespace assetgen;

namespace {

using MapQueriesTest = mapviewtest::MapViewScene<::testing::Test>;

TEST_F(MapQueriesTest, LookNeedsATileThatLetsProjectilesThrough)
{
    put(Position(100, 100, 7), {item(Ground)});
    put(Position(101, 100, 7), {item(Ground), item(Blocking)});
    EXPECT_TRUE(g_map.isLookPossible(Position(100, 100, 7)));
    EXPECT_FALSE(g_map.isLookPossible(Position(101, 100, 7)));
    EXPECT_FALSE(g_map.isLookPossible(Position(102, 100, 7))) << "no tile";
}

TEST_F(MapQueriesTest, SightWalksTheCellsClosestToTheLine)
{
    // Ground lies under the whole line before the first query, so the walls put later are the one
    // thing that differs between the answers.
    groundAround(5, 5);
    // Three columns right and one row down: the row grows by a third per column, so at x = 101 it
    // is 100.33, nearest to 100, and at x = 102 it is 100.67, nearest to 101.
    const Position from(100, 100, 7), to(103, 101, 7);
    EXPECT_TRUE(g_map.isSightClear(from, to));
    EXPECT_TRUE(g_map.isSightClear(from, from));
    // the walk visits (101, 100), (102, 101), (103, 101): a wall beside it changes nothing
    put(Position(102, 100, 7), {item(Blocking)});
    EXPECT_TRUE(g_map.isSightClear(from, to));
    put(Position(102, 101, 7), {item(Blocking)});
    EXPECT_FALSE(g_map.isSightClear(from, to));
    // Seen from (103, 101) the line is again nearest to row 101 at x = 102, so it meets the same
    // wall. A walk that rounded differently by direction would fail here.
    EXPECT_FALSE(g_map.isSightClear(to, from)) << "the same line backwards";
}

TEST_F(MapQueriesTest, SightBetweenFloorsLooksThroughTheFloorsBetween)
{
    const Position lower(100, 100, 7), upper(100, 100, 5);
    put(lower, {item(Ground)});
    EXPECT_TRUE(g_map.isSightClear(upper, lower)) << "the lower floor's own things do not count";
    // Floor 6 is the one floor between 5 and 7. Plain ground there is enough to close the view,
    // whichever end is asked first.
    put(Position(100, 100, 6), {item(Ground)});
    EXPECT_FALSE(g_map.isSightClear(upper, lower));
    EXPECT_FALSE(g_map.isSightClear(lower, upper));
}

TEST_F(MapQueriesTest, UpperFloorsCoverThroughOpaqueTilesAndLargeGroundTops)
{
    const Position below(100, 100, 7);
    put(below, {item(Ground)});
    bool loading = false;
    EXPECT_FALSE(g_map.isCovered(below, loading, 0));
    // A floor up is drawn one tile up and left, so (101, 101, 6) lands exactly on (100, 100, 7).
    put(Position(101, 101, 6), {item(FullGround)});
    EXPECT_TRUE(g_map.isCovered(below, loading, 0));
    // With 7 as the first visible floor, no floor is left above the tile to cover it.
    EXPECT_FALSE(g_map.isCovered(below, loading, 7)) << "floors above the first visible floor are not looked at";
    EXPECT_FALSE(loading);

    const Position other(110, 110, 7);
    put(other, {item(Ground)});
    // This tile is drawn over (111, 111, 7), not over the queried one. It counts because its large
    // ground reaches one tile further up and left. The spot is ten tiles from the first, so that
    // cover plays no part.
    put(Position(112, 112, 6), {item(LargeGround)});
    EXPECT_TRUE(g_map.isCovered(other, loading, 0)) << "the diagonal neighbour's large ground reaches over";
}

TEST_F(MapQueriesTest, ATileIsCompletelyCoveredByFourTopGroundsOrItsOwnOpaqueCover)
{
    const Position below(100, 100, 7);
    put(below, {item(Ground)});
    bool loading = false;
    EXPECT_FALSE(g_map.isCompletelyCovered(below, loading, 0));
    put(Position(101, 101, 6), {item(FullGround)});
    EXPECT_TRUE(g_map.isCompletelyCovered(below, loading, 0)) << "its own cover is enough for a plain tile";

    // a large thing on it may reach out from under one tile: the neighbours must cover too
    put(below, {item(Corpse3x3)});
    EXPECT_FALSE(g_map.isCompletelyCovered(below, loading, 0));
    // With (101, 101) from above, these complete a 2 x 2 block on floor 6, which is drawn over
    // (99, 99) to (100, 100) on floor 7.
    for(const auto& [x, y] : {std::pair{100, 101}, {101, 100}, {100, 100}})
        put(Position(uint16_t(x), uint16_t(y), 6), {item(FullGround)});
    EXPECT_TRUE(g_map.isCompletelyCovered(below, loading, 0));
}

TEST_F(MapQueriesTest, ItemSearchKeepsOneItemPerPositionAndStopsAtTheLimit)
{
    put(Position(100, 100, 7), {item(Ground), item(Common), item(Common)});
    put(Position(101, 100, 7), {item(Ground), item(Common)});
    put(Position(100, 100, 6), {item(Common)});
    // Four such items lie on three positions; the two on (100, 100, 7) count once.
    EXPECT_EQ(g_map.findItemsById(Common, 10).size(), 3u);
    EXPECT_EQ(g_map.findItemsById(Common, 1).size(), 1u);
    EXPECT_EQ(g_map.findItemsById(Common, 0).size(), 1u) << "0 still enters the first match";
    EXPECT_TRUE(g_map.findItemsById(Top, 10).empty());
}

TEST_F(MapQueriesTest, MinimapColourComesFromTheTileElseTheMinimap)
{
    put(Position(100, 100, 7), {item(Ground), item(MapColorBottom), item(Common)});
    EXPECT_EQ(g_map.getMinimapColor(Position(100, 100, 7)), 210);
    EXPECT_EQ(g_map.getMinimapColor(Position(103, 100, 7)), 255) << "unknown to both";
}

TEST_F(MapQueriesTest, TintsGoToItemsOrTheItemOnTopUnderACreature)
{
    const ItemPtr common = item(Common);
    put(Position(100, 100, 7), {item(Ground), common});

    g_map.colorizeThing(common, Color::red);
    EXPECT_EQ(common->getColor(), Color::red);
    g_map.removeThingColor(common);
    EXPECT_EQ(common->getColor().rgba(), 0u) << "transparent, not white: the item is not drawn";

    const TilePtr bare = put(Position(101, 100, 7), {item(Ground)});
    const auto standing = creature(8);
    g_map.addThing(standing, bare->getPosition(), -1);
    const ItemPtr bareGround = std::static_pointer_cast<Item>(bare->getGround());
    // The colour is read before the tint, so the test compares with the ground's own colour rather
    // than a fixed one.
    const Color before = bareGround->getColor();
    g_map.colorizeThing(standing, Color::blue);
    EXPECT_EQ(bareGround->getColor(), before) << "the top thing is the creature itself";
    // Nothing is checked afterwards: the call with a null thing just has to return.
    g_map.colorizeThing(nullptr, Color::blue);
}

TEST_F(MapQueriesTest, TheMinimapRemembersTheColourOfTheTilesOwnRule)
{
    // common things have no say in a tile's minimap colour, for the map and the minimap alike
    const Position pos(100, 100, 7);
    put(pos, {item(Ground), item(MapColorBottom)});
    // No step here updates the minimap by itself; putting the things on the map has to carry the
    // colour over.
    EXPECT_EQ(g_minimap.getTile(pos).color, 210);
    EXPECT_EQ(g_minimap.getTile(pos).color, g_map.getTile(pos)->getMinimapColorByte());
}

} // namespace
