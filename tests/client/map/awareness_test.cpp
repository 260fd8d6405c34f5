/*
 * Checks which positions and floors the map knows around its centre, when it drops tiles, and
 * which creatures it returns for a window or a pattern. The tests start with the centre at (100,
 * 100, 7) and the default range of 8 columns left, 6 rows up, 9 right and 7 down, so x 92 to 109
 * and y 94 to 107 are known on floor 7. Creature lists are compared as ids in the order returned,
 * so the order of the search is checked as well as its result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "client/game/game.h"
#include "mapfixture.h"
#include "support/luaeval.h"

using namespace maptest;

namespace {

class AwarenessTest : public MapTest
{
protected:
    void SetUp() override
    {
        MapTest::SetUp();
        g_map.setCentralPosition(Position(100, 100, 7));
    }

    // The ids of the creatures, in the order returned.
    static std::vector<uint32_t> ids(const std::vector<CreaturePtr>& creatures)
    {
        std::vector<uint32_t> out;
        for(const CreaturePtr& creature : creatures)
            out.push_back(creature->getId());
        return out;
    }
};

} // namespace

TEST_F(AwarenessTest, PositionsInsideTheWindow)
{
    // The fields run left, top, right, bottom, as the default {8, 6, 9, 7} shows against the edges
    // in the table.
    const AwareRange wide{20, 20, 20, 20};
    const struct
    {
        Position pos;
        bool ownRange;  // under the map's own range
        bool wideRange; // under a range that is not the map's
    } cases[] = {
        {{92, 100, 7}, true, true},   {{109, 107, 7}, true, true},  {{91, 100, 7}, false, true},
        {{110, 100, 7}, false, true}, {{100, 93, 7}, false, true},  {{100, 94, 7}, true, true},
        {{99, 99, 6}, true, true},    // projects to (98, 98, 7)
        {{101, 101, 8}, false, true}, // projects to (102, 102, 7) but floor 8 is not known from floor 7
        {{0, 0, 3}, false, false},    // cannot move down a floor from x 0
        {{100, 100, 16}, false, true}, // projects to (109, 109, 7)
    };
    // Without a range the floor must also be a known one. With a range passed in, only the
    // position projected onto the centre's floor counts, which is why floors 8 and 16 pass in the
    // second column.
    for(const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pos.x << ", " << c.pos.y << ", " << int(c.pos.z));
        EXPECT_EQ(g_map.isAwareOfPosition(c.pos), c.ownRange);
        EXPECT_EQ(g_map.isAwareOfPosition(c.pos, wide), c.wideRange);
    }
}

TEST_F(AwarenessTest, FloorsKnownAroundTheCentre)
{
    const struct
    {
        uint8_t z;
        uint8_t first, last;
    } cases[] = {{7, 0, 7}, {0, 0, 7}, {8, 6, 10}, {9, 7, 11}, {14, 12, 15}, {15, 13, 15}};
    // From a centre on floors 0 to 7 the whole surface is known, floors 0 to 7. Below that it is
    // two floors either way, stopped at 15: a centre on 14 gives 12 to 15.
    for(const auto& c : cases) {
        SCOPED_TRACE(int(c.z));
        g_map.setCentralPosition(Position(100, 100, c.z));
        EXPECT_EQ(g_map.getFirstAwareFloor(), c.first);
        EXPECT_EQ(g_map.getLastAwareFloor(), c.last);
    }
}

TEST_F(AwarenessTest, TilesOutsideTheWindowAreDropped)
{
    groundTile(Position(100, 100, 7));
    groundTile(Position(120, 100, 7)); // another block, outside
    // The creature's own tile is the third one; it stands at x 112, beyond the last known column
    // 109.
    const CreaturePtr far = creatureAt(0x10000005, Position(112, 100, 7));
    EXPECT_EQ(g_map.getTiles(7).size(), 3u);

    g_map.setAwareRange({30, 30, 30, 30});
    EXPECT_EQ(g_map.getAwareRange(), (AwareRange{8, 6, 9, 7})) << "handed out no wider than configured";
    g_map.setCentralPosition(Position(101, 100, 7));
    EXPECT_EQ(g_map.getTiles(7).size(), 3u) << "the larger stored range keeps them";

    // The default range counts again and tiles are dropped at once: around x 101 the columns 93 to
    // 110 stay, so the tiles at 112 and 120 go.
    g_map.resetAwareRange();
    EXPECT_EQ(g_map.getTiles(7).size(), 1u);
    EXPECT_EQ(g_map.getTile(Position(120, 100, 7)), nullptr);
    EXPECT_EQ(g_map.getCreatureById(0x10000005), far) << "still known when its tile is gone";
    EXPECT_EQ(far->getTile(), nullptr);

    g_game.setFeature(Krv::GameFeature(72), true);
    groundTile(Position(130, 100, 7));
    // Known columns now end at 111. Moving the centre would drop the tile at 130 if the feature
    // were off.
    g_map.setCentralPosition(Position(102, 100, 7));
    EXPECT_NE(g_map.getTile(Position(130, 100, 7)), nullptr) << "servers that keep every tile";
    g_game.setFeature(Krv::GameFeature(72), false);
}

TEST_F(AwarenessTest, SpectatorsInRectangles)
{
    // Creature 4 stands one column beyond the aware window, so it shows up only in searches with a
    // range of their own. Creature 3 is on floor 6, which is searched before floor 7 and so comes
    // first.
    creatureAt(1, Position(100, 100, 7));
    creatureAt(2, Position(105, 100, 7));
    creatureAt(3, Position(100, 100, 6));
    creatureAt(4, Position(110, 100, 7));
    // a creature stepping across a second tile is returned once
    const CreaturePtr walker = g_map.getCreatureById(2);
    groundTile(Position(104, 100, 7))->addWalkingCreature(walker);

    // The Ex form takes its distances as left, right, up, down. A negative distance moves that
    // edge past the centre: INT_MIN to the left starts the window at 100 + 2147483648, more than
    // an int holds, so the sum needs a wider type.
    const struct
    {
        const char* name;
        std::vector<CreaturePtr> got;
        std::vector<uint32_t> want;
    } cases[] = {
        {"aware window, one floor", g_map.getSpectators(Position(100, 100, 7), false), {1, 2}},
        {"aware window, every floor", g_map.getSpectators(Position(100, 100, 7), true), {3, 1, 2}},
        {"range 1", g_map.getSpectatorsInRange(Position(100, 100, 7), false, 1, 1), {1}},
        {"range 10", g_map.getSpectatorsInRange(Position(100, 100, 7), false, 10, 0), {1, 2, 4}},
        {"left only", g_map.getSpectatorsInRangeEx(Position(105, 100, 7), false, 5, 0, 0, 0), {1, 2}},
        {"off the map edge", g_map.getSpectatorsInRange(Position(0, 0, 7), false, 3, 3), {}},
        // Script ranges at the ends of int: the bounds never overflow into an empty or a wrong window.
        {"the widest range to the right", g_map.getSpectatorsInRangeEx(Position(100, 100, 7), false, 0, INT_MAX, 0, 0), {1, 2, 4}},
        {"the widest range both ways", g_map.getSpectatorsInRangeEx(Position(105, 100, 7), false, INT_MAX, INT_MAX, 0, 0), {1, 2, 4}},
        {"a window that starts past the map", g_map.getSpectatorsInRangeEx(Position(100, 100, 7), false, INT_MIN, INT_MAX, 0, 0), {}},
        {"a window that ends before the map", g_map.getSpectatorsInRangeEx(Position(100, 100, 7), false, INT_MAX, INT_MIN, 0, 0), {}},
        // The whole map on every floor: only the blocks that exist are visited, in the same order.
        {"the whole map", g_map.getSpectatorsInRangeEx(Position(100, 100, 7), true, INT_MAX, INT_MAX, INT_MAX, INT_MAX), {3, 1, 2, 4}},
        {"the rows below the centre", g_map.getSpectatorsInRangeEx(Position(100, 99, 7), false, INT_MAX, INT_MAX, 0, INT_MAX), {1, 2, 4}},
    };
    for(const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ids(c.got), c.want);
    }
}

TEST_F(AwarenessTest, SpectatorsByPattern)
{
    // Creatures 1, 2 and 3 lie on a diagonal that a 3 by 3 pattern covers; creature 4 is two rows
    // up and needs a 5 by 5 one.
    creatureAt(1, Position(99, 99, 7));
    creatureAt(2, Position(100, 100, 7));
    creatureAt(3, Position(101, 101, 7));
    creatureAt(4, Position(100, 98, 7));
    // The middle cell of the pattern lies on the given position. A plus takes its cell, a minus
    // skips it, and N takes it only for direction 0. Carriage returns are not counted as cells.
    // Results come row by row, so creature 4 in the top row precedes creature 2.
    const struct
    {
        const char* pattern;
        int direction;
        std::vector<uint32_t> want;
        const char* error;
    } cases[] = {
        {"+++\n+++\n+++", 0, {1, 2, 3}, nullptr},
        {"+++\r\n+++\r\n+++", 2, {1, 2, 3}, nullptr},
        {"+++\n+N+\n+++", 1, {1, 3}, nullptr},
        {"+++\n+N+\n+++", 0, {1, 2, 3}, nullptr},
        {"-+-", 0, {2}, nullptr},
        {"--+--\n-----\n--+--\n-----\n-----", 3, {4, 2}, nullptr},
        {"++", 0, {}, "Invalid pattern for getSpectatorsByPattern, width and height should be odd (height: 1 width: 2)"},
        {"", 0, {}, "Invalid pattern for getSpectatorsByPattern, width and height should be odd (height: 0 width: 0)"},
        {"+++\n++\n+++", 0, {}, "Invalid pattern for getSpectatorsByPattern: +++\n++\n+++"},
        {"+++\n+++\n+", 0, {}, "Invalid pattern for getSpectatorsByPattern: +++\n+++\n+"},
    };
    for(const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        // Errors pile up over the cases, so each one is measured against the count before its own
        // call.
        const std::size_t before = errors().size();
        EXPECT_EQ(ids(g_map.getSpectatorsByPattern(Position(100, 100, 7), c.pattern, c.direction)), c.want);
        const auto after = errors();
        if(c.error) {
            ASSERT_EQ(after.size(), before + 1);
            EXPECT_EQ(after.back(), c.error);
        } else {
            EXPECT_EQ(after.size(), before);
        }
    }
    // The doubled backslash leaves the \n for Lua to turn into a line break.
    EXPECT_EQ(evalLua<int>("return #g_map.getSpectatorsByPattern({x = 100, y = 100, z = 7}, '+++\\n+++\\n+++', 0)"), 3);
    // A script's direction keeps its low 8 bits: 256 is North, so "N" takes the centre; 257 is East.
    EXPECT_EQ(evalLua<int>("return #g_map.getSpectatorsByPattern({x = 100, y = 100, z = 7}, '+++\\n+N+\\n+++', 256)"), 3);
    EXPECT_EQ(evalLua<int>("return #g_map.getSpectatorsByPattern({x = 100, y = 100, z = 7}, '+++\\n+N+\\n+++', 257)"), 2);
}
