/*
 * Checks the three route searches of g_map: findPath, which answers at once, findPathAsync, which
 * plans on the thread pool, and findEveryPath, which floods outwards from a start. A flood returns
 * a map from "x,y,z" to cost, number of steps, last direction and previous position. Tests lay a
 * small piece of floor 7 with lay or row, or write bare minimap tiles far away, and compare paths,
 * costs and result codes. An asynchronous answer needs two steps in order: the pool has to finish,
 * then g_dispatcher.poll() runs the callback on the test's thread.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <queue>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "client/game/gameconfig.h"
#include "foundation/dispatch/eventdispatcher.h"
#include "foundation/dispatch/threadpool.h"
#include "mapfixture.h"
#include "support/logsince.h"
#include "support/luaeval.h"
#include "support/tempdir.h"

using namespace maptest;

namespace {

using Path = std::vector<Krv::Direction>;
using Krv::East, Krv::North, Krv::South, Krv::West;

// The map around (100, 100, 7), the centre of the awareness window (x 92..109, y 94..107).
class PathFindingTest : public MapTest
{
protected:
    void SetUp() override
    {
        MapTest::SetUp();
        // A function-local static runs its initialiser once per process, so the global dispatcher
        // is initialised by the first test and shared by the later ones.
        static const bool dispatcherReady = (g_dispatcher.init(), true);
        (void)dispatcherReady;
        // Set before a test lays its tiles, so that the grounds around x 100 fall inside the
        // awareness window.
        g_map.setCentralPosition(Position(100, 100, 7));
    }

    // Lays out rows from (left, top): '.' a ground, '#' a wall on a ground, anything else nothing.
    static void lay(uint16_t left, uint16_t top, const std::vector<std::string>& rows)
    {
        for(std::size_t r = 0; r < rows.size(); ++r)
            for(std::size_t c = 0; c < rows[r].size(); ++c) {
                const Position pos(uint16_t(left + c), uint16_t(top + r), 7);
                if(rows[r][c] == '.' || rows[r][c] == '#')
                    groundTile(pos);
                // The wall goes on top of the ground just placed. The tile is therefore known
                // ground that cannot be walked on, unlike a blank, which leaves no tile.
                if(rows[r][c] == '#')
                    g_map.addThing(assetgen::makeItem(Wall), pos, -1);
            }
    }
    // A row of grounds from x0 to x1 at y.
    static void row(uint16_t x0, uint16_t x1, uint16_t y)
    {
        // Both ends are included: 99 to 103 lays five grounds.
        for(uint16_t x = x0; x <= x1; ++x)
            groundTile(Position(x, y, 7));
    }

    static Position walked(Position from, const Path& path)
    {
        for(const Krv::Direction d : path)
            from = translatedToDirection(from, d);
        return from;
    }

    // Runs the asynchronous search to its answer.
    static PathFindResult searchAsync(const Position& from, const Position& to)
    {
        PathFindResultPtr answer;
        // The callback holds a reference to the local answer. That works because poll() below runs
        // it before this function returns.
        g_map.findPathAsync(from, to, [&answer](const PathFindResultPtr& result) { answer = result; });
        // Waiting first matters: polled too early, the dispatcher would not have the result yet,
        // and the function would return a default PathFindResult.
        g_threadPool->wait();
        g_dispatcher.poll();
        return answer ? *answer : PathFindResult{};
    }
};

} // namespace

TEST_F(PathFindingTest, TheSearchAnswersEachKindOfRequest)
{
    // The rows cover x and y 98 to 102, with the wall at (100, 100), directly south of the start.
    lay(98, 98,
        {".....",
         ".....",
         "..#..",
         ".....",
         "....."});
    const Position start(100, 99, 7);
    const struct
    {
        const char* name;
        Position goal;
        // complexity is the search's budget. With 0 even the neighbouring tile is answered with
        // BudgetUsedUp, and the path is empty.
        int complexity, flags;
        // A diagonal costs three times a straight step. East then South counts 1 + 1 = 2 against 3
        // for the single diagonal. Around the wall, four straight steps count 4 and two diagonals
        // 6.
        Path path;
        Krv::PathFindResult result;
    } cases[]{
        {"same position", start, 1000, 0, {}, Krv::PathFindResultSamePosition},
        {"other floor", {100, 99, 6}, 1000, 0, {}, Krv::PathFindResultOtherFloor},
        {"no budget", {101, 99, 7}, 0, 0, {}, Krv::PathFindResultBudgetUsedUp},
        {"diagonal neighbour: two straight steps are cheaper", {101, 100, 7}, 1000, 0, {East, South}, Krv::PathFindResultOk},
        {"around the wall", {100, 101, 7}, 1000, 0, {West, South, South, East}, Krv::PathFindResultOk},
        {"onto the wall", {100, 100, 7}, 1000, 0, {}, Krv::PathFindResultNoWay},
        {"onto the wall when unwalkable tiles may be crossed", {100, 100, 7}, 1000, Krv::PathFindAllowNonWalkable, {South},
         Krv::PathFindResultOk},
        {"off the known ground", {100, 104, 7}, 1000, 0, {}, Krv::PathFindResultNoWay},
    };
    for(const auto& c : cases) {
        const auto [path, result] = g_map.findPath(start, c.goal, c.complexity, c.flags);
        EXPECT_EQ(int(result), int(c.result)) << c.name;
        EXPECT_EQ(std::vector<int>(path.begin(), path.end()), std::vector<int>(c.path.begin(), c.path.end())) << c.name;
    }
}

TEST_F(PathFindingTest, CreaturesBlockUnlessAllowedOrIgnored)
{
    // The creatures fill the middle column of this 3 by 2 field. Each way from x 99 to x 101,
    // diagonals included, has to enter one of their tiles.
    lay(99, 100, {"...",
                  "..."});
    creatureAt(5, Position(100, 100, 7));
    creatureAt(6, Position(100, 101, 7));
    const Position start(99, 100, 7), goal(101, 100, 7);
    // Tiles with creatures are also unwalkable unless creatures are ignored.
    EXPECT_EQ(std::get<1>(g_map.findPath(start, goal, 1000, 0)), Krv::PathFindResultNoWay);
    EXPECT_EQ(std::get<1>(g_map.findPath(start, goal, 1000, Krv::PathFindAllowCreatures)), Krv::PathFindResultNoWay);
    // Ignoring creatures lifts both obstacles, the creature and the unwalkable mark it puts on its
    // tile, so the straight way is open.
    EXPECT_EQ(g_map.findPath(start, goal, 1000, Krv::PathFindIgnoreCreatures), std::make_tuple(Path{East, East}, Krv::PathFindResultOk));
}

TEST_F(PathFindingTest, AHugeBudgetTowardsUnseenGroundStillEnds)
{
    // Unseen positions may be crossed: the search would flood the whole floor without its own bound.
    row(107, 109, 100); // the window ends at x 109
    // The budget of 2000000000 nearly fills an int, so it is the search's own bound that ends it.
    // The answer has the same code as a spent budget and carries no partial path.
    const auto [path, result] =
        g_map.findPath(Position(108, 100, 7), Position(60000, 60000, 7), 2000000000, Krv::PathFindAllowNotSeenTiles);
    EXPECT_EQ(result, Krv::PathFindResultBudgetUsedUp);
    EXPECT_TRUE(path.empty());
}

TEST_F(PathFindingTest, ScriptsGetTheDirectionsAndTheResultCode)
{
    row(99, 103, 100);
    // The script gets the directions as numbers, with East as 1, and the result code as a second
    // value, where 0 is Ok.
    EXPECT_EQ(evalLua<std::string>(R"(
        local path, result = g_map.findPath({x = 100, y = 100, z = 7}, {x = 103, y = 100, z = 7}, 100, 0)
        return table.concat(path, ",") .. " " .. result)"),
              "1,1,1 0");
    // One number checks both values: an empty path with code 1, same position, gives 0 * 10 + 1. A
    // path of one step would give 11.
    EXPECT_EQ(evalLua<int>(
                  "local path, result = g_map.findPath({x = 100, y = 100, z = 7}, {x = 100, y = 100, z = 7}, 100, 0) "
                  "return #path * 10 + result"),
              1);
}

TEST_F(PathFindingTest, TheAsynchronousSearchStopsBeforeUnseenGround)
{
    // Known ground up to x 105; beyond it the minimap knows nothing until the goal at x 130.
    row(98, 105, 100);
    const PathFindResult result = searchAsync(Position(100, 100, 7), Position(130, 100, 7));
    EXPECT_EQ(result.status, Krv::PathFindResultOk);
    // The path covers the known part alone, from x 100 to 105, yet the status is Ok. A caller must
    // not take Ok to mean that the destination is reached; the result still names the position
    // asked for.
    EXPECT_EQ(result.path, Path(5, East));
    EXPECT_EQ(result.start, Position(100, 100, 7));
    EXPECT_EQ(result.destination, Position(130, 100, 7));
    EXPECT_GT(result.complexity, 0);
}

TEST_F(PathFindingTest, TheAsynchronousSearchAnswersEveryRequest)
{
    // Eight walls enclose the ground at (100, 100), corners included, so no diagonal step slips
    // in.
    lay(98, 98,
        {".....",
         ".###.",
         ".#.#.",
         ".###.",
         "....."});
    // The codes differ from findPath in one case: a goal on another floor is NoWay here, where
    // findPath answers OtherFloor.
    const struct
    {
        const char* name;
        Position from, to;
        Krv::PathFindResult status;
        Path path;
    } cases[]{
        {"same position", {98, 98, 7}, {98, 98, 7}, Krv::PathFindResultSamePosition, {}},
        {"other floor", {98, 98, 7}, {98, 98, 6}, Krv::PathFindResultNoWay, {}},
        {"onto a wall", {98, 98, 7}, {99, 99, 7}, Krv::PathFindResultNoWay, {}},
        {"into a walled cell", {98, 98, 7}, {100, 100, 7}, Krv::PathFindResultNoWay, {}},
        {"along the top", {98, 98, 7}, {102, 98, 7}, Krv::PathFindResultOk, {East, East, East, East}},
    };
    for(const auto& c : cases) {
        const PathFindResult result = searchAsync(c.from, c.to);
        EXPECT_EQ(result.status, c.status) << c.name;
        EXPECT_EQ(result.path, c.path) << c.name;
    }
}

TEST_F(PathFindingTest, TheAsynchronousSearchLeavesTheMapToThisThread)
{
    // The search copies what it reads: the map may change while the worker plans.
    row(90, 130, 100);
    PathFindResultPtr answer;
    g_map.findPathAsync(Position(90, 100, 7), Position(130, 100, 7), [&answer](const PathFindResultPtr& r) { answer = r; });
    // Cleaning and moving the window come before the wait on purpose, so they can overlap with the
    // worker. A search that went back to the map's tiles could find them gone.
    g_map.clean();
    g_map.setCentralPosition(Position(500, 500, 7));
    g_threadPool->wait();
    g_dispatcher.poll();
    // Asserted because the lines below dereference answer, which stays null if the callback never
    // ran.
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, Krv::PathFindResultOk);
    // 130 - 90 = 40 steps, the same path an untouched map would give.
    EXPECT_EQ(answer->path, Path(40, East));
}

// Remembered ground alone, far outside the awareness window: a rectangle on floor 7.
void rememberGround(uint16_t left, uint16_t top, int width, int height)
{
    // Writes minimap tiles only and creates no map tiles, so a search here depends on the minimap
    // alone. A width or height of 0 writes nothing.
    for(int y = 0; y < height; ++y)
        for(int x = 0; x < width; ++x) {
            const Position pos(uint16_t(left + x), uint16_t(top + y), 7);
            MinimapBlock& block = g_minimap.getBlock(pos);
            block.getTile(pos.x, pos.y) = MinimapTile{MinimapFlagSeen, 30, 10};
            // saveZrmm leaves out blocks that were never seen. Without this mark the file saved
            // from this ground would not bring it back.
            block.markSeen();
        }
}

PathFindResultPtr searchRemembered(const Position& from, const Position& to)
{
    // Fills the query by hand and runs the search on the calling thread, without the pool, the
    // dispatcher or a callback. A test's own thread can therefore call it directly.
    AsyncPathSearch query;
    query.start = from;
    query.goal = to;
    query.goalUsable = true;
    return Map::makePathFindResult(query);
}

TEST_F(PathFindingTest, TheSearchesRunWhileTheMinimapIsLoadedAndCleaned)
{
    // A worker reads the remembered tiles while this thread loads them from a file, searches them
    // itself as scripts do and cleans them away: each answer is a whole one.
    TempDir dir;
    ASSERT_TRUE(g_resources.setWriteDir(dir.path().string()));
    rememberGround(50, 400, 150, 20);
    // The file is the source for each reload below, so it has to be written before the first
    // clean().
    g_minimap.saveZrmm("/remembered.zrmm");
    // Both ends lie in row 410 of the remembered rectangle, x 50 to 199 and y 400 to 419. The way
    // is 195 - 52 = 143 steps east.
    const Position from(52, 410, 7), to(195, 410, 7);
    std::atomic<bool> done{false};
    // A plain int is enough: the worker alone writes it, and this thread reads it after join(),
    // which orders the two.
    int answered = 0;
    std::thread worker([&] {
        for(int i = 0; i < 40; ++i) {
            const PathFindResultPtr result = searchRemembered(from, to);
            // Whether the worker meets loaded or cleaned ground depends on timing, so both Ok and
            // NoWay count. Another status would leave the total below 40.
            answered += result->status == Krv::PathFindResultOk || result->status == Krv::PathFindResultNoWay;
        }
        done = true;
    });
    // This thread alone loads and cleans, so its own searches have fixed answers: a full path
    // after the load, NoWay after the clean. How many rounds run depends on the worker.
    while(!done) {
        EXPECT_TRUE(g_minimap.loadZrmm("/remembered.zrmm"));
        const auto [path, status] = g_map.findPath(from, to, 100000, 0);
        EXPECT_EQ(status, Krv::PathFindResultOk);
        EXPECT_EQ(path, Path(143, East));
        g_minimap.clean();
        EXPECT_EQ(std::get<1>(g_map.findPath(from, to, 100000, 0)), Krv::PathFindResultNoWay);
    }
    worker.join();
    EXPECT_EQ(answered, 40);
    // With the worker gone the outcome no longer depends on timing, so this search must give the
    // exact path.
    EXPECT_TRUE(g_minimap.loadZrmm("/remembered.zrmm"));
    const PathFindResultPtr result = searchRemembered(from, to);
    EXPECT_EQ(result->status, Krv::PathFindResultOk);
    EXPECT_EQ(result->path, Path(143, East));
}

TEST_F(PathFindingTest, TheFloodReportsEveryReachablePosition)
{
    lay(99, 99,
        {"...",
         ".#.",
         "..."});
    const auto everything = g_map.findEveryPath(Position(99, 99, 7), 10, {});
    EXPECT_EQ(everything.size(), 8u) << "every ground but the wall";
    EXPECT_FALSE(everything.contains("100,100,7"));
    // The start is part of the result, with cost 0, no steps, direction -1 and an empty previous
    // position.
    EXPECT_EQ(everything.at("99,99,7"), std::make_tuple(0, 0, -1, std::string()));
    // A straight step costs the ground's speed, 150.
    EXPECT_EQ(everything.at("100,99,7"), std::make_tuple(150, 1, int(East), std::string("99,99,7")));
    // Around the wall or past it diagonally, both 600; the search meets the straight way first.
    EXPECT_EQ(everything.at("101,101,7"), std::make_tuple(600, 4, int(East), std::string("100,101,7")));

    const auto bounded = g_map.findEveryPath(Position(99, 99, 7), 1, {});
    // One step reaches (100, 99) and (99, 100) besides the start. The diagonal neighbour is the
    // wall.
    EXPECT_EQ(bounded.size(), 3u);
    const auto cheap = g_map.findEveryPath(Position(99, 99, 7), 10, {{"ignoreCost", "1"}});
    // The shortest way round the wall is a straight, a diagonal and a straight step, so 3 at a
    // cost of 1 each.
    EXPECT_EQ(std::get<0>(cheap.at("101,101,7")), 3) << "a diagonal step costs 1 as well";
}

TEST_F(PathFindingTest, TheFloodStopsAtItsDestinationOrGoesOnByItsMargin)
{
    row(90, 110, 100);
    // The destination is two steps away, so the flood covers x 98 to 102: it stops at that
    // distance on both sides and not only towards the destination.
    const auto stopped = g_map.findEveryPath(Position(100, 100, 7), 50, {{"destination", "102,100,7"}});
    EXPECT_TRUE(stopped.contains("102,100,7"));
    EXPECT_FALSE(stopped.contains("103,100,7"));
    EXPECT_FALSE(stopped.contains("97,100,7"));

    const auto margin = g_map.findEveryPath(Position(100, 100, 7), 50, {{"destination", "102,100,7"}, {"marginMin", ""}});
    // With marginMin given, the flood goes four steps beyond the destination: 2 + 4 = 6, which is
    // x 94 to 106.
    EXPECT_TRUE(margin.contains("106,100,7"));
    EXPECT_FALSE(margin.contains("107,100,7"));
    EXPECT_TRUE(margin.contains("94,100,7"));

    const auto limited = g_map.findEveryPath(Position(100, 100, 7), 50, {{"maxDistanceFrom", "100,100,7,3"}});
    // The fourth number is the distance: 3 around x 100 keeps 97 to 103, seven positions. With
    // three numbers the option is ignored and the row of 21 is flooded.
    EXPECT_EQ(limited.size(), 7u);
    const auto malformed = g_map.findEveryPath(Position(100, 100, 7), 50, {{"maxDistanceFrom", "100,100,7"}});
    EXPECT_EQ(malformed.size(), 21u);
}

TEST_F(PathFindingTest, TheDestinationAndTheLimitAreReadAsNumberLists)
{
    row(90, 110, 100);
    constexpr std::size_t Flood = 21; // the whole row: no destination and no limit
    const struct
    {
        const char* key;
        const char* text;
        // Extra commas are skipped, while a space, a plus sign or a letter rejects the whole text.
        // A rejected option drops out and the flood runs as if it were not given, hence 21.
        std::size_t reached;
        const char* warning; // empty: none
    } cases[]{
        {"destination", "102,100,7", 5, ""},
        {"destination", ",,102,,100,7,", 5, ""},
        {"destination", "102, 100, 7", Flood, "is no list of numbers"},
        {"destination", "102,100,7a", Flood, "is no list of numbers"},
        {"destination", "102,100", Flood, "needs 3 numbers, not 2"},
        {"maxDistanceFrom", "100,100,7,3", 7, ""},
        {"maxDistanceFrom", ",,100,,100,7,3,", 7, ""},
        {"maxDistanceFrom", "100,100,7,+3", Flood, "is no list of numbers"},
        {"maxDistanceFrom", "100,100,7,-", Flood, ""},           // a lone minus is 0: no limit
        {"maxDistanceFrom", "100,100,7,99999999999", Flood, ""}, // clamped to the largest int
    };
    LogSince log;
    for(const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.text);
        // Marked anew for each case, so the counts below see the warnings of this one call.
        log.mark();
        const auto found = g_map.findEveryPath(Position(100, 100, 7), 50, {{c.key, c.text}});
        EXPECT_EQ(found.size(), c.reached);
        // A rejected option is reported once, by name. The same call must also give the reason,
        // which the next check looks for.
        EXPECT_EQ(log.count(fmt::format("findEveryPath: the option '{}'", c.key)), *c.warning ? 1 : 0);
        if(*c.warning) {
            EXPECT_EQ(log.count(c.warning), 1);
        }
    }
}

TEST_F(PathFindingTest, ACreatureNextToTheRouteIsReportedOnceWithItsPenalty)
{
    row(99, 102, 100);
    creatureAt(5, Position(101, 100, 7));
    const struct
    {
        const char* name;
        std::map<std::string, std::string> options;
        // The row is one tile wide, so x 102 can be reached only across the creature at x 101. The
        // two flags tell a tile that is merely reported from one that is walked through.
        bool creatureReported, beyondReached;
    } cases[]{
        {"blocked", {}, false, false},
        {"reported, not crossed", {{"ignoreLastCreature", "1"}}, true, false},
        {"an option of 0 is off", {{"ignoreLastCreature", "0"}}, false, false},
        {"an empty option is off", {{"ignoreLastCreature", ""}}, false, false},
        {"crossed", {{"ignoreCreatures", "yes"}}, true, true},
    };
    for(const auto& c : cases) {
        const auto found = g_map.findEveryPath(Position(100, 100, 7), 10, c.options);
        EXPECT_EQ(found.contains("101,100,7"), c.creatureReported) << c.name;
        EXPECT_EQ(found.contains("102,100,7"), c.beyondReached) << c.name;
    }
    const auto reported = g_map.findEveryPath(Position(100, 100, 7), 10, {{"ignoreLastCreature", "1"}});
    // The entry costs 100, where this ground alone would cost 150.
    EXPECT_EQ(reported.at("101,100,7"), std::make_tuple(100, 1, int(East), std::string("100,100,7")));
}

TEST_F(PathFindingTest, AFloodOverUnseenGroundIsBounded)
{
    row(99, 101, 100);
    // The three options lift the limits of the short row, and the distance of 100000 gives no
    // practical one.
    const auto found = g_map.findEveryPath(Position(100, 100, 7), 100000, {{"allowUnseen", "1"}, {"ignoreNonWalkable", "1"},
                                                                            {"ignoreNonPathable", "1"}});
    // The lower bound shows that the flood really left the three grounds; the upper one shows that
    // it ended far short of what the distance allows.
    EXPECT_GT(found.size(), 1000u);
    EXPECT_LT(found.size(), 300000u);
}

TEST_F(PathFindingTest, ScriptsFloodWithAnOptionsTable)
{
    row(99, 102, 100);
    creatureAt(5, Position(101, 100, 7));
    // Option values may be numbers or booleans in the table. Each entry arrives as a Lua array in
    // the order cost, steps, direction, previous position, counted from 1, so the start's
    // direction -1 is at index 3.
    EXPECT_EQ(evalLua<std::string>(R"(
        local found = g_map.findEveryPath({x = 100, y = 100, z = 7}, 10, {ignoreLastCreature = 1, allowUnseen = true})
        local entry = found["101,100,7"]
        return entry[1] .. " " .. entry[2] .. " " .. entry[3] .. " " .. entry[4] .. " " .. tostring(found["100,100,7"][3]))"),
              "100 1 1 100,100,7 -1");
}

// Over remembered ground of mixed speeds (each step at least as dear as the estimate says), the
// script's search finds a cheapest path: the cost of its path equals a plain Dijkstra's over the
// same tiles, however its open list was reordered by nodes that got cheaper while listed.
TEST_F(PathFindingTest, PathsOverMixedGroundAreCheapest)
{
    constexpr int Side = 40;
    // Far outside the awareness window, so both the search and the comparison rest on the minimap
    // tiles written below.
    constexpr uint16_t Left = 3000, Top = 3000;
    // A fixed seed and plain remainders, without a library distribution, give the same ground and
    // the same pairs on each platform.
    std::mt19937 random(11);
    std::vector<int> speed(std::size_t(Side) * Side);
    const auto at = [](int x, int y) { return std::size_t(y) * Side + std::size_t(x); };
    for(int y = 0; y < Side; ++y)
        for(int x = 0; x < Side; ++x) {
            const bool wall = random() % 7 == 0;
            // 0 marks a wall in the comparison's table. Other speeds run from 10 to 249: they fit
            // the tile's uint8_t, and the lowest still costs 1.0 per straight step.
            speed[at(x, y)] = wall ? 0 : 10 + int(random() % 240);
            const Position pos(uint16_t(Left + x), uint16_t(Top + y), 7);
            g_minimap.getBlock(pos).getTile(pos.x, pos.y) =
                wall ? MinimapTile{MinimapFlagSeen | MinimapFlagNotWalkable, 30, 10} : MinimapTile{MinimapFlagSeen, 30, uint8_t(speed[at(x, y)])};
        }
    // A step's cost as the search counts it: the ground's speed, three times on a diagonal.
    const auto stepCost = [&](int x, int y, bool diagonal) { return float(speed[at(x, y)] * 10) * (diagonal ? 3.0f : 1.0f) / 100.0f; };
    const auto cheapest = [&](int sx, int sy, int gx, int gy) {
        std::vector<double> best(speed.size(), 1e30);
        using Entry = std::pair<double, std::size_t>;
        // std::greater turns the queue round, so the cheapest entry is on top.
        std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
        best[at(sx, sy)] = 0;
        open.emplace(0.0, at(sx, sy));
        while(!open.empty()) {
            const auto [cost, here] = open.top();
            open.pop();
            // An improved tile is pushed again and its old entry stays in the queue. This skips
            // the outdated ones.
            if(cost > best[here])
                continue;
            const int x = int(here % Side), y = int(here / Side);
            for(int dx = -1; dx <= 1; ++dx)
                for(int dy = -1; dy <= 1; ++dy) {
                    const int nx = x + dx, ny = y + dy;
                    // The bounds come before the speed lookup, since || stops at the first true
                    // term and at() has no check of its own.
                    if((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= Side || ny >= Side || speed[at(nx, ny)] == 0)
                        continue;
                    const double next = cost + stepCost(nx, ny, dx != 0 && dy != 0);
                    if(next < best[at(nx, ny)]) {
                        best[at(nx, ny)] = next;
                        open.emplace(next, at(nx, ny));
                    }
                }
        }
        // A goal that was never reached keeps 1e30, which the caller reads as unreachable.
        return best[at(gx, gy)];
    };
    int compared = 0;
    for(int pair = 0; pair < 300; ++pair) {
        const int sx = int(random() % Side), sy = int(random() % Side), gx = int(random() % Side), gy = int(random() % Side);
        // Walls and identical ends are skipped, as they would test other answers than the cheapest
        // path.
        if(speed[at(sx, sy)] == 0 || speed[at(gx, gy)] == 0 || (sx == gx && sy == gy))
            continue;
        const double best = cheapest(sx, sy, gx, gy);
        const Position from(uint16_t(Left + sx), uint16_t(Top + sy), 7), to(uint16_t(Left + gx), uint16_t(Top + gy), 7);
        const auto [path, result] = g_map.findPath(from, to, 100000, 0);
        if(best >= 1e30) {
            EXPECT_NE(result, Krv::PathFindResultOk);
            continue;
        }
        ASSERT_EQ(result, Krv::PathFindResultOk) << sx << "," << sy << " to " << gx << "," << gy;
        double cost = 0;
        Position pos = from;
        for(const Krv::Direction d : path) {
            const Position next = translatedToDirection(pos, d);
            // The path is priced again step by step with the same stepCost. A step is diagonal
            // when both coordinates change.
            cost += stepCost(next.x - Left, next.y - Top, next.x != pos.x && next.y != pos.y);
            pos = next;
        }
        EXPECT_EQ(pos, to);
        // Costs are compared and not directions, because several paths can be equally cheap. The
        // tolerance absorbs float rounding.
        EXPECT_NEAR(cost, best, 1e-3) << sx << "," << sy << " to " << gx << "," << gy;
        ++compared;
    }
    // Guards against a run that skips nearly everything. With one wall in seven, about 300 * 36 /
    // 49 = 220 pairs have both ends on open ground.
    EXPECT_GT(compared, 200);
}
