/*
 * Checks what a Tile answers about its stack: which thing is on top, whether it can be walked on,
 * shot at or is covered by higher floors, what gets selected, and its timer and text, from C++ and
 * from Lua. Most tests build a tile from a string of letters and compare stack indexes, so one
 * table row states one rule. Where an answer depends on the map, a test puts a lambda into
 * tileWorld() and counts or records the calls, which tells fresh answers from cached ones. Delayed
 * work needs two steps in order: advance the clock, then poll g_dispatcher.
 */
#include <gtest/gtest.h>

#include <thread>


#include "client/things/text/statictext.h"
#include "client/things/thingrules.h"
#include "foundation/dispatch/clock.h"
#include "foundation/dispatch/eventdispatcher.h"
#include "graphics/support/recordingpool.h"
#include "support/logsince.h"
#include "support/luaeval.h"
#include "support/tilescene.h"

using namespace assetgen;

namespace {

class TileQueryTest : public TileScene<::testing::Test>
{
protected:
    void SetUp() override
    {
        TileScene::SetUp();
        // The timer and text test polls this dispatcher to run the work that tiles put off for a
        // server beat.
        g_dispatcher.init();
    }

    // A stack written as letters, bottom first, each thing put at its own index:
    // G ground, B border, b bottom, T top, A and X common items, s splash, U not moveable, F force use,
    // I ignore look, K blocking, D ground that does not hide, M bottom with a minimap colour, Q bottom
    // blocking projectiles, W 2 x 2 ground, O full ground, Z floor change, L top with lens help,
    // f fluid bottom, u usable but ignore look, l lit item, C a creature, P the local player.
    TilePtr stack(const std::string& letters, uint16_t x = 100, uint16_t y = 200)
    {
        // Built once and shared by all calls. C and P are missing because they are handled before
        // the lookup; any other letter not listed makes at() throw, so a typo fails the test
        // instead of adding a null thing.
        static const std::map<char, SceneItem> items{
            {'G', Ground},     {'B', Border},         {'b', Bottom},     {'T', Top},           {'A', Common},
            {'X', Common2},    {'s', Splash},         {'U', Unmoveable}, {'F', ForceUse},      {'I', IgnoreLook},
            {'K', Blocking},   {'D', DontHideGround}, {'M', MapColorBottom}, {'Q', BlockingBottom},
            {'W', LargeGround}, {'O', FullGround},    {'Z', FloorChange}, {'L', LensTop},      {'f', FluidBottom},
            {'u', UsableIgnoreLook}, {'l', Lit}};
        TilePtr tile = tileAt(x, y);
        // The explicit indexes below count from 0, so the stack has to be empty even if tileAt()
        // hands back a tile that was filled before.
        tile->clean();
        for(std::size_t i = 0; i < letters.size(); ++i) {
            ThingPtr thing;
            if(letters[i] == 'C' || letters[i] == 'P') {
                // The index is part of the id, so two creatures in one stack differ: in GPC they
                // get 0x10000001 and 0x10000002.
                auto c = creature(uint32_t(0x10000000 + i));
                c->localPlayer = letters[i] == 'P';
                thing = c;
            } else {
                thing = item(items.at(letters[i]));
            }
            // A given index bypasses placement by priority. That is what makes unusual orders such
            // as IG or AG possible, where a ground lies above an item; with -1 the ground would
            // not stay in the written order.
            tile->addThing(thing, int(i));
        }
        return tile;
    }
    // Gives -1 for a null thing and also for a thing that is not in the stack, such as a walking
    // creature. A test that must tell these apart has to check the pointer as well.
    static int indexOf(const TilePtr& tile, const ThingPtr& thing) { return thing ? tile->getThingStackPos(thing) : -1; }
};

TEST_F(TileQueryTest, TopThingsFollowTheirRules)
{
    const struct
    {
        const char* stack;
        // Example GPC: the creature at 2 is the top, multi-use and creature answer, look and move
        // stay with the local player at 1, and use falls through to the ground at 0.
        int top, look, use, move, multiUse, creature; // stack indexes, -1 for none
    } cases[] = {
        {"GB", 1, 0, 1, 0, 1, -1},   // a border is the top thing, the ground what is looked at
        {"GCU", 2, 1, 2, 1, 1, 1},   // a not-moveable item above a creature moves the creature
        {"Gs", 1, 1, 0, 1, 0, -1},   // a splash is not used; with something else the thing below it is
        {"GsA", 1, 1, 2, 1, 0, -1},
        {"GFA", 1, 1, 1, 1, 1, -1},  // force use wins at once
        {"GIA", 1, 2, 1, 1, 1, -1},  // ignore look is looked through
        {"GI", 1, 0, 1, 1, 1, -1},
        {"GbT", 2, 0, 2, 0, 1, -1},
        {"GPC", 2, 1, 0, 1, 2, 2},   // another creature before the local player
        {"GP", 1, 1, 0, 1, 1, 1},
        {"", -1, -1, -1, -1, -1, -1},
    };
    for(const auto& c : cases) {
        // All rows share the same checks, so the stack's letters in the failure message are what
        // identifies the failing row.
        SCOPED_TRACE(c.stack);
        const TilePtr tile = stack(c.stack);
        EXPECT_EQ(indexOf(tile, tile->getTopThing()), c.top);
        EXPECT_EQ(indexOf(tile, tile->getTopLookThing()), c.look);
        EXPECT_EQ(indexOf(tile, tile->getTopUseThing()), c.use);
        EXPECT_EQ(indexOf(tile, tile->getTopMoveThing()), c.move);
        EXPECT_EQ(indexOf(tile, tile->getTopMultiUseThing()), c.multiUse);
        EXPECT_EQ(indexOf(tile, tile->getTopCreature()), c.creature);
    }
}

TEST_F(TileQueryTest, PropertiesOfBuiltTiles)
{
    const struct
    {
        const char* stack;
        // blocksView is the answer to blocksFloorView(false), blocksFreeView to
        // blocksFloorView(true). They differ in bA: a bottom item without a ground blocks only the
        // free view.
        bool clickable, blocksView, blocksFreeView, topGround, fullyOpaque, floorChange;
        // 255 is expected wherever no thing brings a colour. In GM the bottom item's 210 is found
        // above the ground, and in MA it still counts below a common item.
        int minimapColor;
    } cases[] = {
        {"G", true, true, true, false, false, false, 255},
        {"GI", true, true, true, false, false, false, 255},
        {"IG", false, false, false, false, false, false, 255}, // ignore look met before the ground; a common thing first
        {"bA", true, false, true, false, false, false, 255},
        {"A", false, false, false, false, false, false, 255},
        {"Q", true, true, true, false, false, false, 255},   // a bottom item blocking projectiles hides always
        {"DA", true, false, false, false, false, false, 255}, // a ground that does not hide is passed over
        {"AG", true, false, false, false, false, false, 255}, // the walk stops at the first common thing
        {"GM", true, true, true, false, false, false, 210},
        {"MA", true, false, true, false, false, false, 210},
        {"W", true, true, true, true, false, false, 255},
        {"O", true, true, true, false, true, false, 255},
        {"GZ", true, true, true, false, false, true, 255},
        {"", false, false, false, false, false, false, 255},
    };
    for(const auto& c : cases) {
        SCOPED_TRACE(c.stack);
        const TilePtr tile = stack(c.stack);
        EXPECT_EQ(tile->isClickable(), c.clickable);
        EXPECT_EQ(tile->blocksFloorView(false), c.blocksView);
        EXPECT_EQ(tile->blocksFloorView(true), c.blocksFreeView);
        EXPECT_EQ(tile->hasTopGround(true), c.topGround);
        EXPECT_EQ(tile->isFullyOpaque(), c.fullyOpaque);
        EXPECT_EQ(tile->hasFloorChange(), c.floorChange);
        EXPECT_EQ(int(tile->getMinimapColorByte()), c.minimapColor);
    }
    // The ground at index 0 supplies the speed; without one the answer is 100. In AG the ground
    // sits at index 1, so the tile has no ground for this purpose.
    EXPECT_EQ(stack("G")->getGroundSpeed(), 150);
    EXPECT_EQ(stack("bA")->getGroundSpeed(), 100) << "no ground";
    EXPECT_EQ(stack("AG")->getGround(), nullptr) << "only index 0 counts";
}

TEST_F(TileQueryTest, CreaturesBlockWalkingWhenSeenAndNotPassable)
{
    const struct
    {
        // Being invisible lets others through only for a creature that is not a player: the last
        // two rows differ in the player field alone and give opposite answers.
        bool passable, invisible, player, ignoreCreatures, walkable;
    } cases[] = {
        {false, false, false, false, false}, {false, false, false, true, true}, {true, false, false, false, true},
        {false, true, false, false, true},   {false, true, true, false, false},
    };
    for(const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.passable << c.invisible << c.player << c.ignoreCreatures);
        const TilePtr tile = stack("G");
        auto someone = creature(7);
        someone->setPassable(c.passable);
        if(c.invisible) {
            // The category and id together form the outfit that counts as invisible here; the
            // creature has no separate flag for it in this test.
            Outfit invisible;
            invisible.setCategory(Krv::ThingCategoryEffect);
            invisible.setAuxId(13);
            someone->setOutfit(invisible);
        }
        someone->player = c.player;
        tile->addThing(someone, -1);
        EXPECT_EQ(tile->isWalkable(c.ignoreCreatures), c.walkable);
        // This query looks at passability alone. In the fourth row the invisible creature leaves
        // the tile walkable, yet hasBlockingCreature() is still true.
        EXPECT_EQ(tile->hasBlockingCreature(), !c.passable);
    }
    // Ignoring creatures lifts only the creature check: a missing ground or a blocking item still
    // refuses, even with true passed.
    EXPECT_FALSE(stack("")->isWalkable(true)) << "no ground";
    EXPECT_FALSE(stack("GK")->isWalkable(true));
    const TilePtr crossed = stack("G");
    // A walking creature is kept apart from the stack, so getTopCreature() can return it while its
    // stack index is -1. Hence both the index and the pointer are checked below.
    crossed->addWalkingCreature(creature(8));
    EXPECT_TRUE(crossed->isWalkable()) << "walking creatures do not block";
    EXPECT_EQ(indexOf(crossed, crossed->getTopCreature()), -1) << "not in the stack";
    EXPECT_NE(crossed->getTopCreature(), nullptr) << "the walker answers";
}

TEST_F(TileQueryTest, CanShootMeasuresFromThePredictedPosition)
{
    const TilePtr target = stack("G", 105, 200);
    EXPECT_FALSE(target->canShoot(0)) << "no local player";
    auto player = creature(1);
    player->localPlayer = true;
    // Only the predicted position is set. It lies five tiles west of the target, so a limit of 5
    // is just enough and 4 is too short.
    player->predicted = Position(100, 200, 7);
    tileWorld().localPlayer = [player] { return player; };
    std::vector<std::pair<Position, Position>> asked;
    bool clear = true;
    tileWorld().isSightClear = [&](const Position& from, const Position& to) {
        asked.emplace_back(from, to);
        return clear;
    };
    EXPECT_TRUE(target->canShoot(5));
    EXPECT_FALSE(target->canShoot(4)) << "five tiles away";
    EXPECT_TRUE(target->canShoot(0)) << "no distance limit";
    clear = false;
    EXPECT_FALSE(target->canShoot(0));
    // Of the four calls made with a player, the one with limit 4 fails on distance before the
    // sight check, which leaves three questions to the map.
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0].first, Position(100, 200, 7));
    EXPECT_EQ(asked[0].second, target->getPosition());
}

TEST_F(TileQueryTest, CoveringAnswersAreCachedPerFirstFloor)
{
    int asked = 0;
    bool covered = true, loading = false;
    // The fake reports through two channels, the return value and isLoading. The locals are
    // captured by reference, so a test can change the map's answer between two calls.
    tileWorld().isCovered = [&](const Position&, bool& isLoading, int) {
        ++asked;
        isLoading = loading;
        return covered && !loading;
    };
    const TilePtr tile = stack("G");
    // The tile is on floor 7, so a first floor of 7 leaves nothing above it to search, and a tile
    // on floor 0 has nothing above it at all. Both are answered without asking the map.
    EXPECT_FALSE(tile->isCovered(7)) << "the tile's own floor";
    EXPECT_FALSE(tileAt(100, 200, 0)->isCovered(5)) << "floor 0";
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(tile->isCovered(5));
    // The map's answer is flipped on purpose: a second true can then come only from the cache.
    covered = false;
    EXPECT_TRUE(tile->isCovered(5)) << "cached";
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(tile->isCovered(4)) << "another first floor asks again";
    EXPECT_EQ(asked, 2);
    // While the map is loading, both calls ask again, taking the count from 2 to 4. Keeping such
    // an answer would freeze a false that may change once loading ends.
    loading = true;
    EXPECT_FALSE(tile->isCovered(3));
    EXPECT_FALSE(tile->isCovered(3));
    EXPECT_EQ(asked, 4) << "a loading answer is not kept";
}

TEST_F(TileQueryTest, CompletelyCoveredTilesAreCoveredToo)
{
    int askedCovered = 0, askedComplete = 0;
    bool loading = false;
    // This one denies any cover, so a true from isCovered() below has to come from the remembered
    // complete cover.
    tileWorld().isCovered = [&](const Position&, bool&, int) { return ++askedCovered, false; };
    tileWorld().isCompletelyCovered = [&](const Position&, bool& isLoading, int) {
        ++askedComplete;
        isLoading = loading;
        return !loading;
    };
    const TilePtr tile = stack("G");
    EXPECT_TRUE(tile->isCompletelyCovered(5, false));
    EXPECT_TRUE(tile->isCovered(5)) << "answered by the complete cover";
    EXPECT_EQ(askedCovered, 0);

    // Unlike isCovered(), isCompletelyCovered() does remember a false given while loading: the
    // second call does not ask, and the count stays at 2. Passing true as the second argument
    // resets the caches, so the last call asks a third time and gets true.
    loading = true;
    EXPECT_FALSE(tile->isCompletelyCovered(4, false));
    loading = false;
    EXPECT_FALSE(tile->isCompletelyCovered(4, false)) << "false until the caches are reset";
    EXPECT_EQ(askedComplete, 2);
    EXPECT_FALSE(tile->isCovered(4)) << "asks the map again";
    EXPECT_EQ(askedCovered, 1);
    EXPECT_TRUE(tile->isCompletelyCovered(4, true));
    EXPECT_EQ(askedComplete, 3);

    // A creature or a light decides the answer before the map is asked, so the count stays at 3
    // even though the caches are reset.
    for(const char* holder : {"GC", "Gl"}) {
        SCOPED_TRACE(holder);
        const TilePtr busy = stack(holder);
        EXPECT_FALSE(busy->isCompletelyCovered(5, true));
    }
    EXPECT_EQ(askedComplete, 3) << "creatures and lights are never hidden";
}

TEST_F(TileQueryTest, FloorsBeyondTheCacheWordAreAskedEveryTime)
{
    thingRules().maxZ = 30;
    int asked = 0;
    tileWorld().isCovered = [&](const Position&, bool&, int) { return ++asked, true; };
    const TilePtr tile = tileAt(100, 200, 20);
    EXPECT_TRUE(tile->isCovered(1)) << "bit 31 still fits";
    EXPECT_TRUE(tile->isCovered(1));
    EXPECT_EQ(asked, 1);
    // Floor 1 costs one question for two calls, but floor 5 has no room in the cache and costs one
    // for each call: 1 + 2 = 3. The answer itself stays right either way.
    EXPECT_TRUE(tile->isCovered(5));
    EXPECT_TRUE(tile->isCovered(5));
    EXPECT_EQ(asked, 3);
}

TEST_F(TileQueryTest, SelectionChoosesByTheRuleOfItsMode)
{
    const struct
    {
        const char* stack;
        // In GIA the filtered mode passes over the ignore-look item and takes index 2, while the
        // unfiltered one takes index 1. In GI nothing is left for the filter, so the result is -1
        // and updateSelectedThing() returns false. A usable item is chosen despite ignore look, as
        // Gu shows.
        int filtered, unfiltered; // selected index of modes 1 and 2
    } cases[] = {
        {"GA", 1, 1},  {"GIA", 2, 1}, {"GI", -1, 1}, {"Gu", 1, 1},  {"GCA", 1, 1}, {"Gf", -1, 1},
        {"Gbb", 2, 2}, {"GL", 1, 1},  {"GT", -1, 1}, {"GTL", 2, 2}, {"G", -1, 0},
    };
    for(const auto& c : cases) {
        SCOPED_TRACE(c.stack);
        const TilePtr tile = stack(c.stack);
        EXPECT_EQ(tile->updateSelectedThing(TileSelectFiltered), c.filtered >= 0);
        EXPECT_EQ(tile->getSelectedIndex(), c.filtered);
        EXPECT_TRUE(tile->updateSelectedThing(TileSelectNoFilter));
        EXPECT_EQ(tile->getSelectedIndex(), c.unfiltered);
    }
}

TEST_F(TileQueryTest, SelectMarksAndUnselectKeepsTheIndex)
{
    const TilePtr tile = stack("GA");
    const ThingPtr chosen = tile->getThing(1);
    EXPECT_FALSE(chosen->isMarked()) << "not selected yet";
    tile->select(TileSelectFiltered);
    EXPECT_TRUE(tile->isSelected());
    EXPECT_TRUE(chosen->isMarked());
    tile->unselect();
    EXPECT_FALSE(tile->isSelected());
    EXPECT_FALSE(chosen->isMarked());
    EXPECT_EQ(tile->getSelectedIndex(), 1);
    // The index is still 1 from before, so marking must not depend on the index having changed.
    tile->select(TileSelectFiltered);
    EXPECT_TRUE(chosen->isMarked()) << "the same thing again";

    const ThingPtr someone = creature(3);
    // Priority puts the creature at index 1 and moves the item to 2. The selected index keeps its
    // value but now means another thing, so the mark has to be moved by comparing things, not
    // indexes. Removing the creature brings the item back to 1, and the mark with it.
    tile->addThing(someone, -1);
    EXPECT_FALSE(chosen->isMarked()) << "the choice is made again on every change: a creature first";
    EXPECT_EQ(tile->getSelectedIndex(), 1);
    EXPECT_TRUE(someone->isMarked());
    tile->removeThing(someone);
    EXPECT_FALSE(someone->isMarked());
    EXPECT_TRUE(chosen->isMarked());
}

TEST_F(TileQueryTest, TimerAndTextOfATile)
{
    LogSince logs;
    logs.mark();
    const TilePtr tile = stack("G");
    std::vector<TilePtr> listed;
    tileWorld().hasMapView = [] { return true; };
    tileWorld().addTileWithText = [&](const TilePtr& t) { listed.push_back(t); };
    EXPECT_EQ(tile->getTimer(), 0);
    EXPECT_EQ(tile->getText(), "");

    tile->setTimer(300000, Color::red);
    EXPECT_EQ(tile->getTimer(), 300000);
    // One millisecond over the limit: the call logs an error and leaves the running timer alone,
    // so a second later 299000 remain.
    tile->setTimer(300001, Color::blue);
    EXPECT_EQ(logs.count("Max tile timer value is 300000 (300s)!"), 1);
    drawtest::RecordingPools::advanceMillis(1000);
    EXPECT_EQ(tile->getTimer(), 299000) << "the old timer runs on";
    tile->setText("here", Color::green);
    EXPECT_EQ(tile->getText(), "here");
    // Replacing an existing text does not list the tile again; the count of two below comes from
    // the timer and the first text.
    tile->setText("there", Color::green);

    EXPECT_TRUE(listed.empty()) << "listed after a server beat";
    drawtest::RecordingPools::advanceMillis(thingRules().serverBeat);
    // Advancing the clock only makes the work due; it runs here, inside poll().
    g_dispatcher.poll();
    ASSERT_EQ(listed.size(), 2u) << "once for the timer, once for the text";
    EXPECT_EQ(listed[0], tile);
    drawtest::RecordingPools::advanceMillis(300000);
    EXPECT_EQ(tile->getTimer(), 0);

    std::vector<TilePtr> unlisted;
    tileWorld().removeTileWithText = [&](const TilePtr& t) { unlisted.push_back(t); };
    // Cleaning also schedules the tile's removal from the list, which again takes a server beat
    // and a poll to arrive.
    tile->clean();
    EXPECT_EQ(tile->getText(), "there") << "the text outlives the stack";
    drawtest::RecordingPools::advanceMillis(thingRules().serverBeat);
    g_dispatcher.poll();
    ASSERT_EQ(unlisted.size(), 1u);
    EXPECT_EQ(unlisted[0], tile);
}

TEST_F(TileQueryTest, StackAccessAnswersNothingOutsideTheStack)
{
    const TilePtr tile = stack("GCbA");
    EXPECT_EQ(tile->getThing(-1), nullptr);
    EXPECT_EQ(tile->getThing(4), nullptr);
    EXPECT_EQ(tile->getThingCount(), 4);
    EXPECT_EQ(tile->getThingStackPos(item(Common)), -1);
    EXPECT_EQ(tile->getItems().size(), 3u);
    ASSERT_EQ(tile->getCreatures().size(), 1u);
    EXPECT_TRUE(tile->hasCreatures());
    std::vector<CreaturePtr> spectators;
    // Index 2 is above the creature already at 1, so walking down from the top meets id 50 first.
    tile->addThing(creature(50), 2);
    tile->appendSpectators(spectators);
    ASSERT_EQ(spectators.size(), 2u);
    EXPECT_EQ(spectators[0]->getId(), 50u) << "from the last creature down";
    EXPECT_TRUE(stack("")->isEmpty());
}

TEST_F(TileQueryTest, ParallelAsksForOneTileKeepEveryCachedFloor)
{
    // Atomic because the fifteen threads below may call the lambda at the same time.
    std::atomic<int> asked{0};
    // The answer alternates by floor, so a result stored under a neighbouring floor would show up
    // as a wrong value.
    tileWorld().isCovered = [&](const Position&, bool&, int floor) { return ++asked, floor % 2 == 0; };
    // On floor 15 each first floor from 0 to 14 lies above the tile, so none of the fifteen calls
    // is answered without the map.
    const TilePtr tile = tileAt(100, 200, 15);
    std::vector<std::thread> tasks;
    for(int floor = 0; floor < 15; ++floor)
        tasks.emplace_back([tile, floor] { tile->isCovered(floor); });
    for(std::thread& task : tasks)
        task.join();
    EXPECT_EQ(asked.load(), 15);
    // The second round checks both parts of each cached entry: a lost answer gives a wrong value,
    // and a lost note that the floor was asked raises the count above 15.
    for(int floor = 0; floor < 15; ++floor)
        EXPECT_EQ(tile->isCovered(floor), floor % 2 == 0) << floor;
    EXPECT_EQ(asked.load(), 15) << "no floor's bits were lost";
}

TEST_F(TileQueryTest, ScriptsQueryAndMarkTiles)
{
    const TilePtr tile = stack("GCA");
    g_lua.pushObject(tile);
    g_lua.setGlobal("tile");
    EXPECT_EQ(evalLua<int>("return tile:getThingCount()"), 3);
    EXPECT_EQ(evalLua<int>("return tile:getPosition().y"), 200);
    EXPECT_TRUE(evalLua<bool>("return tile:getTopCreature() == tile:getThing(1)")) << "checkAround may be left out";
    EXPECT_TRUE(evalLua<bool>("return tile:getTopLookThing():isCreature()"));
    EXPECT_FALSE(evalLua<bool>("return tile:isWalkable()"));
    EXPECT_TRUE(evalLua<bool>("return tile:isWalkable(true)"));
    // Mode 1 is the filtered selection, which picks the creature at index 1 before the item above
    // it.
    EXPECT_TRUE(evalLua<bool>("tile:select(1) return tile:isSelected() and tile:getThing(1):isMarked()"));
    EXPECT_EQ(evalLua<std::string>("tile:setText('on it', 'red') return tile:getText()"), "on it");
    EXPECT_TRUE(evalLua<bool>("local t = StaticText.create() return t:addMessage('Ann', 1, 'hi')"));
}

} // namespace
