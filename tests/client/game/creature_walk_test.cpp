/*
 * Checks how creatures walk: the arithmetic of a step's duration, the pixel offset and animation
 * while it runs, and the events and tiles involved. A step begins either by a direct call to walk
 * or by taking the creature off the map and placing it again after allowAppearWalk; advance then
 * moves the clock and runs what is due. Later tests let Lua handlers change the map in the middle
 * of a step, add or remove handlers between moves, and run parts of the work on other threads.
 */
#include <string_view>
#include <thread>

#include <gtest/gtest.h>

#include "client/game/creature/stepduration.h"
#include "support/creaturetest.h"

using namespace creaturetest;

namespace {

class CreatureWalkTest : public CreatureTest
{
protected:
    // The creature is put straight on (101, 100), the tile where the steps of these tests end.
    // Calling walk afterwards therefore only plays the movement, from one tile back up to the
    // place where it already stands.
    CreaturePtr walker(uint16_t speed, uint16_t look = StillLook)
    {
        auto c = creature(7, look);
        for(const Position& ground : {Position(100, 100, 7), Position(101, 99, 7)})
            g_map.addThing(assetgen::makeItem(Ground), ground, -1);
        place(c, Position(101, 100, 7));
        c->setSpeed(speed);
        return c;
    }
};

} // namespace

TEST(StepDuration, FollowsTheGroundTheSpeedTheBeatAndTheDiagonalFactor)
{
    // The duration is 1000 * ground / speed: 150000 / 220 = 681 ms, raised to the next multiple of
    // the beat, 700, when rounding is on. The diagonal time is the duration times the factor, 2100
    // or 1362. The update interval is the duration divided by the sprite size, at most 16 ms: 700
    // / 32 = 21 becomes 16, while 50 / 32 gives 1 and 2 / 32 gives 0.
    const struct
    {
        uint16_t ground, speed, beat;
        bool round;
        double factor;
        StepTiming expected;
    } cases[]{
        {150, 220, 50, true, 3.0, {700, 16, 2100}},
        {150, 220, 50, false, 2.0, {681, 16, 1362}},  // old versions: no beat, factor 2
        {150, 0, 50, true, 3.0, {0, 0, 0}},           // no speed, no step
        {150, 220, 0, true, 3.0, {700, 16, 2100}},    // a beat of 0 is the default beat
        {150, 1, 50, true, 3.0, {65535, 16, 65535}},  // longer than 16 bits: saturated
        {150, 220, 50, true, -3.0, {700, 16, 0}},     // a negative factor gives no diagonal time
        {100, 20000, 50, true, 3.0, {50, 1, 150}},
        {100, 50000, 50, false, 3.0, {2, 0, 6}},
    };
    for(const auto& c : cases) {
        const StepTiming t = computeStepTiming(c.ground, c.speed, {c.beat, c.round, c.factor, 32});
        EXPECT_EQ(t.duration, c.expected.duration) << c.ground << " " << c.speed;
        EXPECT_EQ(t.updateInterval, c.expected.updateInterval) << c.ground << " " << c.speed;
        EXPECT_EQ(t.diagonalDuration, c.expected.diagonalDuration) << c.ground << " " << c.speed;
    }
    // Without the lower limit of 1 this would divide by zero. With it the result is 700 / 1, again
    // capped at 16.
    EXPECT_EQ(computeStepTiming(150, 220, {50, true, 3.0, 0}).updateInterval, 16) << "a sprite size of 0 counts as 1";
}

TEST(StepDuration, TheSpeedLawIsAtLeastOneAndNeverTakesTheLogarithmOfNothing)
{
    // The first row repeats the formula and comes to 500. In the three rows with -30 the sum under
    // the logarithm is -20, -10 and 0, where no finite result exists, so the answer is 1. The last
    // two rows leave the 16 bit range at either end and are held at 65535 and 1.
    const struct
    {
        uint16_t speed;
        std::array<double, 3> k;
        uint16_t expected;
    } cases[]{
        {220, {857.36, 261.29, -4795.01}, uint16_t(std::floor(857.36 * std::log(220 + 261.29) - 4795.01 + 0.5))},
        {10, {857.36, -30, 1}, 1},    // 2s <= -k2
        {20, {857.36, -30, 1}, 1},    // s + k2 < 0 although 2s > -k2
        {30, {857.36, -30, 1}, 1},    // s + k2 == 0
        {100, {1e9, 1, 1e9}, 65535},  // saturated
        {100, {-1e9, 1, 0}, 1},
    };
    for(const auto& c : cases)
        EXPECT_EQ(stepSpeedByLaw(c.speed, c.k), c.expected) << c.speed;
}

TEST_F(CreatureWalkTest, AStepSlidesOnePixelAtATimeAndEndsOnTheNewTile)
{
    auto c = walker(220);
    c->walk(Position(100, 100, 7), Position(101, 100, 7));
    EXPECT_TRUE(c->isWalking());
    EXPECT_EQ(c->getDirection(), Krv::East);
    EXPECT_EQ(c->getStepDuration(), 700);
    // The creature already belongs to the new tile, so it is drawn a full tile of 32 pixels back
    // and the offset shrinks to 0. After 350 of 700 ms half of it is left.
    EXPECT_EQ(c->getWalkOffset(), Point(-32, 0));
    advance(350);
    EXPECT_EQ(c->getWalkOffset(), Point(-16, 0));
    EXPECT_EQ(c->getWalkingTile(), g_map.getTile(Position(101, 100, 7)));
    advance(350);
    EXPECT_FALSE(c->isWalking());
    EXPECT_EQ(c->getWalkOffset(), Point(0, 0));
    // Once the step ends, creature and tile must both let go of each other, or the tile would go
    // on listing a walker that stands still.
    EXPECT_FALSE(c->getWalkingTile());
    EXPECT_TRUE(g_map.getTile(Position(101, 100, 7))->getWalkingCreatures().empty());
}

TEST_F(CreatureWalkTest, TheDiagonalRuleChoosesByTheLastStep)
{
    auto c = walker(220);
    c->walk(Position(100, 101, 7), Position(101, 100, 7));
    EXPECT_EQ(c->getDirection(), Krv::NorthEast);
    // The step just taken was diagonal, and that decides: passing East does not bring the time
    // down to 700. Only the first argument, when true, leaves the diagonal factor out.
    EXPECT_EQ(c->getStepDuration(false, Krv::East), 2100);
    EXPECT_EQ(c->getStepDuration(true, Krv::East), 700);
    EXPECT_EQ(evalLua<int>("return g_map.getCreatureById(7):getStepDuration()"), 2100);
    EXPECT_EQ(evalLua<int>("return g_map.getCreatureById(7):getStepDuration(true)"), 700);
}

TEST_F(CreatureWalkTest, AStepWithoutSpeedEndsAtOnce)
{
    auto c = walker(0);
    c->walk(Position(100, 100, 7), Position(101, 100, 7));
    EXPECT_FALSE(c->isWalking());
    EXPECT_EQ(c->getStepDuration(), 0);
    // A step of no duration has no meaningful fraction, so its progress is reported as 0.
    EXPECT_EQ(c->getStepProgress(), 0.0f);
}

TEST_F(CreatureWalkTest, AWalkingCreatureAnimatesAndStandsOneBeatAfterTheStep)
{
    auto c = walker(220, AnimatedLook);
    c->walk(Position(100, 100, 7), Position(101, 100, 7));
    advance(300);
    EXPECT_NE(c->getWalkAnimationPhase(), 0);
    advance(400);
    // 300 + 400 ms is exactly the step of 700 ms, so from here on only the beat after the step is
    // measured.
    ASSERT_FALSE(c->isWalking());
    advance(g_game.getServerBeat());
    EXPECT_EQ(c->getWalkAnimationPhase(), 0);
}

TEST_F(CreatureWalkTest, TheDirectionOfAMoveComesFromItsAngle)
{
    // Moves that are not straight take the nearest of eight directions: (5, -1) is about 11
    // degrees off East and stays East, while (5, 3) is about 31 degrees off and turns SouthEast.
    // Since y grows to the south, a negative dy means north.
    const struct
    {
        int dx, dy;
        Krv::Direction expected;
    } cases[]{{1, 0, Krv::East},       {1, -1, Krv::NorthEast}, {0, -1, Krv::North}, {-1, -1, Krv::NorthWest},
              {-1, 0, Krv::West},      {-1, 1, Krv::SouthWest}, {0, 1, Krv::South},  {1, 1, Krv::SouthEast},
              {0, 0, Krv::InvalidDirection}, {5, -1, Krv::East}, {5, 3, Krv::SouthEast}};
    const Position from(100, 100, 7);
    for(const auto& c : cases)
        EXPECT_EQ(getDirectionFromPos(from, Position(uint16_t(100 + c.dx), uint16_t(100 + c.dy), 7)), c.expected)
            << c.dx << "," << c.dy;
    // Two equal positions have no angle. The -1 marks that case, which is why the (0, 0) row gives
    // the invalid direction.
    EXPECT_FLOAT_EQ(getAngleFromPos(from, from), -1.0f);
}

TEST_F(CreatureWalkTest, AMoveInOnePassIsAStepWhenAllowedElseADisappearanceAndAnAppearance)
{
    auto c = creature(7);
    c->setSpeed(220);
    place(c, Position(100, 100, 7));
    recordEvents(c, "'onWalk', 'onDisappear', 'onAppear'");
    EXPECT_FALSE(c->isRemoved());
    EXPECT_EQ(events(), "") << "placed before the handlers were set";

    // Permission has to be given before the creature is taken away. No advance stands between
    // removing and placing, so the two count as one move.
    c->allowAppearWalk();
    g_map.removeThing(c);
    place(c, Position(101, 100, 7));
    EXPECT_EQ(events(), "onWalk 100,100,7 101,100,7;");
    EXPECT_TRUE(c->isWalking());

    runLua("events = ''");
    g_map.removeThing(c);
    place(c, Position(103, 100, 7));
    // This move has no new permission and spans two tiles, so it is no step, and the walk in
    // progress ends as well.
    EXPECT_EQ(events(), "onDisappear;onAppear;");
    EXPECT_FALSE(c->isWalking());

    runLua("events = ''");
    g_map.removeThing(c);
    // A removal is settled only when queued work runs; until then the creature could still come
    // back as part of a move.
    advance(0);
    EXPECT_EQ(events(), "onDisappear;");
    EXPECT_TRUE(c->isRemoved());
    EXPECT_FALSE(c->getPosition().isValid());
}

TEST_F(CreatureWalkTest, EveryMoveReportsItsPositionsNewFirstToAHandlerDefinedAtAnyTime)
{
    auto c = creature(7);
    c->setSpeed(220);
    place(c, Position(100, 100, 7));
    // Defined on the class after the creature's first move had found no handler.
    runLua(R"(
        local function text(pos) return pos and (pos.x .. ',' .. pos.y .. ',' .. pos.z) or 'nil' end
        function Creature:onPositionChange(new, old)
            events = events .. 'onPositionChange ' .. text(new) .. ' ' .. text(old) .. ';'
        end)");
    recordEvents(c, "'onWalk'");

    c->allowAppearWalk();
    g_map.removeThing(c);
    place(c, Position(101, 100, 7));
    // The two events order their arguments differently: onPositionChange gives the new position
    // first, onWalk the old one. The position is reported before the step.
    EXPECT_EQ(events(), "onPositionChange 101,100,7 100,100,7;onWalk 100,100,7 101,100,7;");

    // Gone for good: the creature leaves for the invalid position.
    runLua("events = ''");
    g_map.removeThing(c);
    advance(0);
    // An invalid position reaches Lua as nil, which the text helper writes out as a word.
    EXPECT_EQ(events(), "onPositionChange nil 101,100,7;");
    // The handler sits on the shared class, so leaving it there would let later tests trigger it.
    runLua("Creature.onPositionChange = nil");
}

TEST_F(CreatureWalkTest, StaticWalkingAnimatesUntilStoppedAndLetsAForgottenCreatureGo)
{
    auto c = walker(220, AnimatedLook);
    c->setStaticWalking(400);
    advance(200);
    EXPECT_NE(c->getWalkAnimationPhase(), 0);
    c->setStaticWalking(0);
    EXPECT_EQ(c->getWalkAnimationPhase(), 0);

    c->setStaticWalking(400);
    // The weak pointer watches without keeping the creature alive. Map, local variable and Lua
    // then give up their references, so if the repeating walk update held a strong one, the
    // creature would never expire.
    const std::weak_ptr<Creature> watched = c;
    g_map.removeThing(c);
    g_map.removeCreatureById(7);
    advance(0);
    c.reset();
    runLua("subject = nil collectgarbage()");
    advance(50);
    EXPECT_TRUE(watched.expired());
}

TEST_F(CreatureWalkTest, AShortStaticWalkRepeatsAtMostEveryMillisecond)
{
    auto c = walker(220, AnimatedLook);
    c->setStaticWalking(10); // 10 / 32 ms: a cycle of 0 ms would keep the poll from returning
    advance(100);
    EXPECT_NE(c->getWalkAnimationPhase(), 0);
    c->setStaticWalking(0);
}

TEST_F(CreatureWalkTest, AHandlerThatTakesTheStepsGroundAwayMidStepPacesTheRestOfTheStep)
{
    auto c = creature(7);
    c->setSpeed(220);
    place(c, Position(100, 100, 7));
    g_lua.pushObject(c);
    g_lua.setGlobal("subject");
    // Without its ground the tile counts as speed 100: the step takes 500 ms instead of 700.
    runLua("subject.onWalk = function(self, old, new) g_map.removeThingByPos(new, 0) end");
    c->allowAppearWalk();
    g_map.removeThing(c);
    place(c, Position(101, 100, 7));
    ASSERT_TRUE(c->isWalking());
    EXPECT_FALSE(g_map.getTile(Position(101, 100, 7))->getGround());
    advance(250);
    // The duration is worked out again from the tile as it is now: 100000 / 220 = 454, raised to
    // 500 by the beat of 50. Half of that has passed, hence 16 of 32 pixels.
    EXPECT_EQ(c->getStepDuration(), 500);
    EXPECT_EQ(c->getWalkOffset(), Point(-16, 0));
    advance(250);
    EXPECT_FALSE(c->isWalking());
}

TEST_F(CreatureWalkTest, AMoveWithoutHandlerDoesNotHideOneGivenLater)
{
    // Each row gives the handler by another route and then takes it away. The rows differ in where
    // a lookup has to find it: on the class, on a base class, or on the creature itself.
    const struct
    {
        const char* route;
        const char* give;
        const char* take;
    } cases[]{
        {"the class", "function Creature:onPositionChange(new) moved = new.x end", "Creature.onPositionChange = nil"},
        {"a base class", "function Thing:onPositionChange(new) moved = new.x end", "Thing.onPositionChange = nil"},
        {"the creature's own field", "subject.onPositionChange = function(self, new) moved = new.x end",
         "subject.onPositionChange = nil"},
        // given by the handler of the move before, which then takes itself away
        {"its own handler", "function Creature:onPositionChange(new) Creature.onPositionChange = nil "
                            "subject.onPositionChange = function(self, new) moved = new.x end end",
         "subject.onPositionChange = nil"},
    };
    for(const auto& c : cases) {
        auto walker = creature(7);
        place(walker, Position(100, 100, 7));
        g_lua.pushObject(walker);
        g_lua.setGlobal("subject");
        runLua("moved = nil");
        // Two moves without any handler come first, so that a lookup result kept from them would
        // be stale by the time the handler is given.
        walker->setPosition(Position(101, 100, 7));
        walker->setPosition(Position(102, 100, 7));
        runLua(c.give);
        walker->setPosition(Position(103, 100, 7));
        // In this row the move to 103 runs the class handler, which only installs the creature's
        // own one, so it takes the move to 104 to set the value.
        if(std::string_view(c.route) == "its own handler")
            walker->setPosition(Position(104, 100, 7));
        EXPECT_EQ(evalLua<int>("return moved or 0"), walker->getPosition().x) << c.route;
        runLua(c.take);
        runLua("moved = nil");
        walker->setPosition(Position(105, 100, 7));
        EXPECT_TRUE(evalLua<bool>("return moved == nil")) << c.route;
        // The walker goes back to the position where it was placed before the map is asked to
        // remove it.
        walker->setPosition(Position(100, 100, 7));
        g_map.removeThing(walker);
        g_map.removeCreatureById(7);
        runLua("subject = nil");
        advance(0);
    }
}

TEST_F(CreatureWalkTest, AMoveWithoutHandlerOnOneThreadDoesNotHideOneGivenBeforeAMoveOnAnother)
{
    auto walker = creature(7);
    place(walker, Position(100, 100, 7));
    walker->setPosition(Position(101, 100, 7));
    runLua("function Creature:onPositionChange(new) moved = new.x end");
    // Before the processing loop takes Lua over, events run on the thread that fires them.
    std::thread([&] { walker->setPosition(Position(102, 100, 7)); }).join();
    EXPECT_EQ(evalLua<int>("return moved"), 102);
    runLua("Creature.onPositionChange = nil");
    std::thread([&] { walker->setPosition(Position(103, 100, 7)); }).join();
    runLua("function Creature:onPositionChange(new) moved = new.x end");
    walker->setPosition(Position(104, 100, 7));
    EXPECT_EQ(evalLua<int>("return moved"), 104);
    runLua("Creature.onPositionChange = nil");
}

TEST_F(CreatureWalkTest, AStepStartedOnOneThreadIsPacedAlikeWhenUpdatedOnAnother)
{
    auto c = walker(220, AnimatedLook);
    c->walk(Position(100, 100, 7), Position(101, 100, 7));
    // the processing thread polls what the main thread started; the step's timing was cached here
    std::thread([&] { advance(350); }).join();
    // Half of 700 ms gives half of 32 pixels, just as when one thread does everything. A pace
    // worked out differently on the other thread would show here.
    EXPECT_EQ(c->getWalkOffset(), Point(-16, 0));
    EXPECT_NE(c->getWalkAnimationPhase(), 0);
    std::thread([&] { advance(350); }).join();
    EXPECT_FALSE(c->isWalking());
}

TEST_F(CreatureWalkTest, AHandlerThatReplacesTheTileSteppedToLeavesTheWalkerOverTheMapsNewTile)
{
    auto c = creature(7);
    c->setSpeed(220);
    place(c, Position(100, 100, 7));
    g_lua.pushObject(c);
    g_lua.setGlobal("subject");
    // The tile and its ground go; the creature comes back on a new tile of its own.
    runLua("subject.onWalk = function(self, old, new) g_map.cleanTile(new) g_map.addThing(self, new, -1) end");
    g_map.addThing(assetgen::makeItem(Ground), Position(101, 100, 7), -1);
    // Keeping the first tile in a variable holds on to it, so the comparisons below really tell
    // two tiles apart.
    const TilePtr first = g_map.getTile(Position(101, 100, 7));
    c->allowAppearWalk();
    g_map.removeThing(c);
    place(c, Position(101, 100, 7));
    ASSERT_TRUE(c->isWalking());
    EXPECT_NE(g_map.getTile(Position(101, 100, 7)), first);
    advance(350);
    const TilePtr& drawnOver = g_map.getTile(Position(101, 100, 7));
    ASSERT_TRUE(drawnOver);
    EXPECT_NE(drawnOver, first);
    // The walker must be listed on the tile that the map holds now. Had it stayed with the
    // replaced one, it would be drawn over a tile no longer on the map.
    EXPECT_EQ(c->getWalkingTile(), drawnOver);
    EXPECT_EQ(drawnOver->getWalkingCreatures().size(), 1u);
    EXPECT_EQ(c->getStepDuration(), 500) << "no ground: the pace of speed 100";
    // 350 of 500 ms is 70 percent of the way: 32 * 0.7 = 22.4, cut to 22 pixels, which leaves 10.
    EXPECT_EQ(c->getWalkOffset(), Point(-10, 0));
    advance(350);
    EXPECT_FALSE(c->isWalking());
    EXPECT_TRUE(drawnOver->getWalkingCreatures().empty());
}
