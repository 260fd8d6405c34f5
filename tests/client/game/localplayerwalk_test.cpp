/*
 * Walks a local player over a small map and checks how its own predicted steps fit with the moves
 * the server sends. A predicted step changes the position at once and waits in a queue; a matching
 * server move confirms it, a different one drops the queue, and silence undoes it after a delay.
 * Around this come the walk lock, auto walks whose path searches run on the thread pool, and the
 * view that scrolls with the step. Time moves only through advance, so limits are tested one
 * millisecond before and exactly at the moment they end.
 */
#include <gtest/gtest.h>

#include "client/game/creature/localplayer.h"
#include "client/lua/gamebindings.h"
#include "client/lua/walkbindings.h"
#include "client/map/map.h"
#include "client/mapview/mapview.h"
#include "foundation/dispatch/threadpool.h"
#include "support/creaturetest.h"

using namespace creaturetest;

namespace {

// The player stands at (100, 100, 7) on a 5 x 5 ground with speed 220: a straight step takes
// 700 ms. The clock stands long after the player's last step.
class LocalPlayerWalkTest : public CreatureTest
{
protected:
    void SetUp() override
    {
        CreatureTest::SetUp();
        registerGameLuaInterface();
        registerWalkLuaInterface();
        // Only x and y from 98 to 102 on floor 7 have ground. A target on floor 6 therefore has no
        // way leading to it, which the auto walk tests use.
        for(uint16_t x = 98; x <= 102; ++x)
            for(uint16_t y = 98; y <= 102; ++y)
                g_map.addThing(assetgen::makeItem(Ground), Position(x, y, 7), -1);
        g_map.setCentralPosition(Start);
        player = creature<LocalPlayer>(1);
        player->setSpeed(220);
        place(player, Start);
        advance(10000);
        // Recording starts last, so placing the player leaves no events for the tests to see.
        recordEvents(player, "'onWalkFinish', 'onCancelWalk', 'onAutoWalkFail', 'onPositionChange'");
    }
    void TearDown() override
    {
        // The step limit lives in the global game, and one test lowers it to 0.
        g_game.setWalkMaxSteps(1);
        // The player's last events run while its scripts are still there.
        finishSearches();
        g_map.removeThing(player);
        advance(100000);
        player.reset();
        CreatureTest::TearDown();
    }

    // The server moves the player, as its creature-move message does.
    void serverMove(const Position& to)
    {
        g_map.removeThing(player);
        // This has to come before the player is added again, for it makes the coming appearance
        // count as a step and not as a jump.
        player->allowAppearWalk();
        g_map.addThing(player, to, -1);
    }
    // Lets the path searches answer.
    void finishSearches()
    {
        // Waiting lets the searches end on their threads; advance(0) then delivers the answers
        // without moving the clock.
        g_threadPool->wait();
        advance(0);
    }

    static constexpr Position Start{100, 100, 7};
    std::shared_ptr<LocalPlayer> player;
};

} // namespace

TEST_F(LocalPlayerWalkTest, APreWalkIsShownAtOnceAndConfirmedByTheServer)
{
    player->preWalk(Krv::East);
    EXPECT_EQ(player->getPosition(), Position(101, 100, 7));
    EXPECT_TRUE(player->isPreWalking());
    EXPECT_TRUE(player->isWalking());
    EXPECT_EQ(events(), "onPositionChange 101,100,7 100,100,7;");

    // The second prediction starts from the predicted tile, not from the server's, so two steps
    // now wait and the server's moves confirm them oldest first.
    player->preWalk(Krv::South);
    EXPECT_EQ(player->getPosition(), Position(101, 101, 7));
    // Clears the predictions' own events, so the empty text at the end speaks for the
    // confirmations alone.
    runLua("events = ''");
    serverMove(Position(101, 100, 7));
    EXPECT_EQ(player->getPreWalkCount(), 1u);
    serverMove(Position(101, 101, 7));
    EXPECT_FALSE(player->isPreWalking());
    EXPECT_FALSE(player->isServerWalking()) << "confirmations start no step of their own";
    EXPECT_EQ(player->getPosition(), Position(101, 101, 7));
    EXPECT_EQ(events(), "") << "the predictions reported the moves already";
}

TEST_F(LocalPlayerWalkTest, AMoveTheClientDidNotPredictShowsTheServersStep)
{
    player->preWalk(Krv::East);
    // East was predicted but the server went south. The step shown starts at Start, where the
    // server last had the player, and not at the dropped prediction.
    serverMove(Position(100, 101, 7));
    EXPECT_FALSE(player->isPreWalking());
    EXPECT_TRUE(player->isServerWalking());
    EXPECT_EQ(player->getLastStepFromPosition(), Start);
    EXPECT_EQ(player->getLastStepToPosition(), Position(100, 101, 7));
    runLua("events = ''");
    advance(700);
    EXPECT_FALSE(player->isWalking());
    EXPECT_FALSE(player->isServerWalking());
    EXPECT_EQ(events(), "onWalkFinish;");
}

TEST_F(LocalPlayerWalkTest, UnconfirmedPredictionsAreDroppedAfterTheAdjustDelay)
{
    // 2 x 700 + 400 is over the 1500 ms ceiling.
    player->preWalk(Krv::East);
    // The ceiling alone sets the moment here: at 1499 ms the prediction still stands, and at 1500
    // ms the player is back at Start.
    advance(1499);
    EXPECT_TRUE(player->isPreWalking());
    advance(1);
    EXPECT_FALSE(player->isPreWalking());
    EXPECT_EQ(player->getPosition(), Start);
}

TEST_F(LocalPlayerWalkTest, ACancelledWalkUndoesThePredictionAndLocksWalking)
{
    // Without a direction the player keeps facing east, the way it tried to go, and the event
    // carries 8. With north it turns that way and the event carries 0.
    const struct
    {
        Krv::Direction direction;
        Krv::Direction facing;
        const char* events;
    } cases[]{{Krv::InvalidDirection, Krv::East, "onWalkFinish;onCancelWalk 8;"},
              {Krv::North, Krv::North, "onWalkFinish;onCancelWalk 0;"}};
    for(const auto& c : cases) {
        // The pause keeps each round clear of the lock and the step that the round before it left
        // behind.
        advance(1000);
        player->preWalk(Krv::East);
        runLua("events = ''");
        player->cancelWalk(c.direction);
        EXPECT_EQ(events(), c.events);
        EXPECT_EQ(player->getDirection(), c.facing);
        EXPECT_FALSE(player->isPreWalking());
        EXPECT_EQ(player->getPosition(), Start);
        EXPECT_TRUE(player->isWalkLocked());
        EXPECT_FALSE(player->canWalk());
        // The cancel locks walking for 250 ms, so the lock holds at 249 and is gone one
        // millisecond later.
        advance(249);
        EXPECT_TRUE(player->isWalkLocked());
        advance(1);
        EXPECT_FALSE(player->isWalkLocked());
    }
}

TEST_F(LocalPlayerWalkTest, ALockIsNeverShortened)
{
    player->lockWalk(1000);
    player->lockWalk(100);
    // The lock ends at the later of the two times: 1000 ms still counts although 100 was asked for
    // afterwards. Only unlockWalk ends it sooner, and a new lock then counts from its own start.
    advance(500);
    EXPECT_TRUE(player->isWalkLocked());
    EXPECT_TRUE(evalLua<bool>("return subject:isWalkLocked()"));
    runLua("subject:unlockWalk()");
    EXPECT_FALSE(player->isWalkLocked());
    runLua("subject:lockWalk(300)");
    advance(299);
    EXPECT_TRUE(player->isWalkLocked());
}

TEST_F(LocalPlayerWalkTest, WalkingWaitsForTheStepThePredictionsAndTheLock)
{
    EXPECT_TRUE(player->canWalk());
    player->preWalk(Krv::East);
    EXPECT_FALSE(player->canWalk()) << "one unconfirmed step still running";
    serverMove(Position(101, 100, 7));
    EXPECT_FALSE(player->canWalk()) << "the step still runs";
    advance(700);
    EXPECT_TRUE(player->canWalk());

    player->lockWalk(100);
    EXPECT_FALSE(player->canWalk());
    // The argument passes over the lock only; the step and the predictions are already settled at
    // this point.
    EXPECT_TRUE(player->canWalk(true));
    advance(100);

    g_game.setWalkMaxSteps(0);
    player->preWalk(Krv::West);
    // The step is over after 700 ms but still unconfirmed, since the ceiling of 1500 ms is not
    // reached. One step ahead is too many for a limit of 0 and allowed with a limit of 1.
    advance(700);
    EXPECT_FALSE(player->canWalk()) << "no step may run ahead of the server";
    g_game.setWalkMaxSteps(1);
    EXPECT_TRUE(player->canWalk());

    player->setHealthPercent(0);
    EXPECT_FALSE(player->canWalk());
}

TEST_F(LocalPlayerWalkTest, ACreatureOnThePredictedTileStopsTheStep)
{
    auto other = creature(7);
    place(other, Position(101, 100, 7));
    runLua("events = ''");
    player->preWalk(Krv::East);
    // The refused step ends like a cancelled walk, with the same 8 and the same lock, and without
    // an onPositionChange.
    EXPECT_EQ(events(), "onWalkFinish;onCancelWalk 8;") << "the step that never was is not reported";
    EXPECT_FALSE(player->isWalking());
    EXPECT_FALSE(player->isPreWalking());
    EXPECT_TRUE(player->isWalkLocked());

    runLua("events = ''");
    other->setPassable(true);
    // The lock from the refused step has to run out first, or it would be in the way of the second
    // try.
    advance(250);
    player->preWalk(Krv::East);
    EXPECT_TRUE(player->isWalking()) << "a passable creature does not block";
}

TEST_F(LocalPlayerWalkTest, AnAutoWalkThatFindsNoWayReportsItsResult)
{
    // The call returns true as soon as the search is under way. That it found nothing becomes
    // known only when the answer is delivered.
    EXPECT_TRUE(player->autoWalk(Position(101, 101, 6)));
    EXPECT_TRUE(player->isAutoWalking());
    EXPECT_TRUE(player->isWalkLocked());
    finishSearches();
    EXPECT_FALSE(player->isAutoWalking());
    EXPECT_EQ(events(), "onAutoWalkFail 4;");

    EXPECT_TRUE(player->autoWalk(Start));
    EXPECT_FALSE(player->isAutoWalking()) << "already there";
}

TEST_F(LocalPlayerWalkTest, AFailingRetriedAutoWalkTriesAgainLaterThreeTimesThenReports)
{
    const Position nowhere(101, 101, 6);
    player->autoWalk(nowhere);
    // Cancelling during an auto walk turns it into a retried one, so the failures that follow are
    // kept quiet until the retries are used up.
    player->cancelWalk(Krv::InvalidDirection);
    EXPECT_EQ(events(), "") << "a retry is scheduled instead of the cancel event";
    finishSearches();
    // Each wait is 100 ms longer than the one before. Searches are finished one millisecond early
    // as well, so a retry that came too soon would show in the events. Only the failure after the
    // third wait is reported.
    for(const int delay : {300, 400, 500}) {
        SCOPED_TRACE(delay);
        EXPECT_TRUE(player->isAutoWalking());
        advance(delay - 1);
        finishSearches();
        EXPECT_EQ(events(), "");
        advance(1);
        finishSearches();
    }
    EXPECT_FALSE(player->isAutoWalking());
    EXPECT_EQ(events(), "onAutoWalkFail 4;");
    runLua("events = ''");
    advance(10000);
    finishSearches();
    EXPECT_EQ(events(), "") << "nothing runs on after the report";
}

TEST_F(LocalPlayerWalkTest, AStaleSearchIsIgnoredAndArrivingEndsTheAutoWalk)
{
    // This search is bound to fail. Its answer names a destination that the second call has
    // already replaced, so it must not end the new walk.
    player->autoWalk(Position(101, 101, 6));
    player->autoWalk(Position(102, 100, 7));
    finishSearches();
    EXPECT_EQ(events(), "") << "the first search's answer is for another destination";
    EXPECT_TRUE(player->isAutoWalking());

    // The first tile is only on the way; the walk ends when the server puts the player on the
    // destination itself.
    serverMove(Position(101, 100, 7));
    EXPECT_TRUE(player->isAutoWalking());
    advance(700);
    serverMove(Position(102, 100, 7));
    EXPECT_FALSE(player->isAutoWalking());
}

TEST_F(LocalPlayerWalkTest, TheAdjustDelayFollowsTheStepDurationAndASpeedChange)
{
    // A step of 150 ms at speed 1000: the check comes 2 x 150 + 400 ms after the step.
    player->setSpeed(1000);
    player->preWalk(Krv::East);
    // 2 x 150 + 400 is 700 ms, well under the ceiling, so here the step duration decides.
    advance(699);
    EXPECT_TRUE(player->isPreWalking());
    advance(1);
    EXPECT_FALSE(player->isPreWalking());

    // A slower player while a step waits: the check moves to the ceiling from the change.
    advance(1000);
    player->preWalk(Krv::West);
    advance(500);
    // The first deadline was only 200 ms away. At speed 220 the sum is 2 x 700 + 400 = 1800,
    // capped at 1500 and counted from now, so the prediction lives for 2000 ms in all.
    player->setSpeed(220);
    advance(1499);
    EXPECT_TRUE(player->isPreWalking());
    advance(1);
    EXPECT_FALSE(player->isPreWalking());
}

TEST_F(LocalPlayerWalkTest, AFollowedPlayerStepsALittleSlowerPerStepAhead)
{
    player->setCameraFollowing(true);
    EXPECT_EQ(player->getStepDuration(true), 710) << "at least 10 ms";
    // Two predicted steps add 20 ms to the 700, while none at all still added 10.
    player->preWalk(Krv::East);
    player->preWalk(Krv::East);
    EXPECT_EQ(player->getStepDuration(true), 720);
    player->setCameraFollowing(false);
    EXPECT_EQ(player->getStepDuration(true), 700);
}

// The view following the player shows its frame buffer from a source moved by the walk offset:
// each pixel of a step scrolls the map, and a cancel shows it still again at once.
TEST_F(LocalPlayerWalkTest, TheFollowingViewScrollsWithTheStepAndStandsStillAgainOnACancel)
{
    const auto view = std::make_shared<MapView>();
    g_map.addMapView(view);
    view->followCreature(player);
    const Rect rect(0, 0, 480, 352);
    view->updateRect(rect);
    // The source's place at rest, against which every later frame is measured.
    const Point still = view->getPosInfo().srcRect.topLeft();
    // One frame: the view takes its place for the picture.
    const auto shift = [&] {
        view->updateRect(rect);
        return view->getPosInfo().srcRect.topLeft() - still;
    };

    serverMove(Position(101, 100, 7));
    EXPECT_EQ(shift(), Point(-32, 0)) << "the step starts a whole tile back";
    // These add up to 550 ms of a 700 ms step, so all three frames fall inside it; the 300 ms
    // after the loop carry the player past its end.
    for(const int millis : {150, 200, 200}) {
        advance(millis);
        SCOPED_TRACE(player->getWalkTicksElapsed());
        ASSERT_TRUE(player->isWalking());
        // Makes sure the offset has left its starting value, so the comparison below is about a
        // moving map.
        ASSERT_GT(player->getWalkOffset().x, -32);
        EXPECT_EQ(shift(), player->getWalkOffset());
    }
    advance(300);
    ASSERT_FALSE(player->isWalking());
    EXPECT_EQ(shift(), Point(0, 0));

    advance(1000);
    player->preWalk(Krv::South);
    advance(300);
    ASSERT_TRUE(player->isWalking());
    EXPECT_EQ(shift(), player->getWalkOffset());
    player->cancelWalk(Krv::InvalidDirection);
    EXPECT_EQ(shift(), Point(0, 0)) << "back where the server has the player";
    // The map is global and would go on holding the view after the test.
    g_map.removeMapView(view);
}

// The session's end clears the world: the views let go of the player they followed.
TEST_F(LocalPlayerWalkTest, ClearingTheWorldStopsTheViewsFollowing)
{
    const auto view = std::make_shared<MapView>();
    g_map.addMapView(view);
    view->followCreature(player);
    g_map.cleanDynamicThings();
    // The link has two ends, and both must be let go: the view's followed creature and the
    // player's own flag, which would otherwise go on lengthening its steps.
    EXPECT_FALSE(view->getFollowingCreature());
    EXPECT_FALSE(player->isCameraFollowing());
    g_map.removeMapView(view);
}
