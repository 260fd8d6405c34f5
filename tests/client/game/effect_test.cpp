/*
 * Checks how long effects stay on a map tile, when a second equal effect is accepted, and which
 * image and opacity a draw produces. Tests move the clock with at(), put effects on the map or
 * build them alone, and compare the frames collected by record() with those typeFrame() builds for
 * a wanted column, row and phase. Order matters: the clock is set before an effect is placed, and
 * settings before the draw that depends on them. Two fixtures share this scheme, the second with
 * types loaded for animation records.
 */
#include <gtest/gtest.h>

#include "client/game/attachedeffect.h"
#include "client/game/effect.h"
#include "client/things/tile/tile.h"
#include "support/effectscene.h"
#include "support/logsince.h"

using namespace effecttest;

namespace {

const Position Here(100, 100, 7);

class EffectTest : public EffectScene
{
protected:
    void SetUp() override
    {
        EffectScene::SetUp();
        loadTypes();
    }

    // Hands back the effect even when the map refused it, so a test can still read the start delay
    // of a dropped one. Call at() first, as lifetimes are measured from the clock at this moment.
    static EffectPtr place(uint16_t id, const Position& pos = Here)
    {
        const EffectPtr effect = Effect::create(id);
        g_map.addThing(effect, pos, -1);
        return effect;
    }
    // A position without a tile gives an empty list, the same answer as a tile whose effects have
    // all gone.
    static std::vector<EffectPtr> effectsHere(const Position& pos = Here)
    {
        const TilePtr& tile = g_map.getTile(pos);
        return tile ? tile->getEffects() : std::vector<EffectPtr>();
    }
};

TEST_F(EffectTest, AnEffectLeavesItsTileWhenItsAnimationEnds)
{
    struct Case
    {
        uint16_t id;
        int duration;
    };
    // 75 ms per phase; the slow effect's phases last four times as long
    for(const Case& c : {Case{TenPhases, 750}, Case{SlowEffect, 3000}, Case{TwoColumns, 75}}) {
        SCOPED_TRACE(c.id);
        // Starting each case at time 0 makes its duration also the time at which the effect has to
        // be gone.
        at(0);
        const EffectPtr effect = place(c.id);
        EXPECT_EQ(effect->getDuration(), c.duration);
        // Tests both sides of the limit: an effect of 750 ms is still there at 749 and gone at
        // 750.
        at(c.duration - 1);
        EXPECT_EQ(effectsHere(), std::vector<EffectPtr>{effect});
        at(c.duration);
        EXPECT_TRUE(effectsHere().empty());
    }
}

TEST_F(EffectTest, APermanentEffectStaysAndShowsItsLastPhase)
{
    const EffectPtr effect = Effect::create(TenPhases);
    // The flag is set before the map gets the effect, which is why place() is not used here.
    effect->setPermanent(true);
    g_map.addThing(effect, Here, -1);
    // Far past the 750 ms that ten phases take. 100000 / 75 is 1333, so an animation that went
    // round would show phase 3; the expected one is 9, the last counted from 0.
    at(100'000);
    ASSERT_EQ(effectsHere(), std::vector<EffectPtr>{effect});
    const auto frames = record([&] { effect->draw(Point(32, 32), true, nullptr); });
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_TRUE(frames[0].sameImage(typeFrame(Krv::ThingCategoryEffect, TenPhases, Point(32, 32), 0, 0, 9)));
}

TEST_F(EffectTest, TheSameEffectWaitsForPartOfTheFirstOrIsDropped)
{
    // ten phases of 75 ms: the first must be older than 225 ms, and the second starts at a
    // third of the first's 750 ms (half of them while effects are optimised)
    struct Case
    {
        int after;
        bool optimised;
        bool added;
        int startDelay;
    };
    // Without optimisation the second effect starts at 250 ms: added at 240 it waits 10, added at
    // 300 that moment has passed and it waits 0. At 225 the first is not yet older than three
    // phases, so the second is dropped.
    const Case cases[]{{20, false, false, 0}, {225, false, false, 0}, {240, false, true, 10},
                       {300, false, true, 0}, {300, true, true, 200}};
    uint16_t x = 100;
    for(const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.after << (c.optimised ? " optimised" : ""));
        // A tile of its own for each case, because the clock goes back to 0 and an effect left by
        // an earlier case could count as the first one.
        const Position pos(x++, 100, 7);
        at(0);
        // Set before the first effect is placed, so both effects of a case meet the same setting.
        // It belongs to the global g_app and is therefore taken back at the end of the round.
        g_app.forceEffectOptimization(c.optimised);
        place(TenPhases, pos);
        at(c.after);
        const EffectPtr second = place(TenPhases, pos);
        EXPECT_EQ(effectsHere(pos).size(), c.added ? 2u : 1u);
        EXPECT_EQ(second->getStartDelay(), c.startDelay);
        g_app.forceEffectOptimization(false);
    }
}

TEST_F(EffectTest, ADelayedEffectIsDrawnOnceItsDelayPassed)
{
    place(TenPhases);
    at(240);
    const EffectPtr second = place(TenPhases);
    ASSERT_EQ(second->getStartDelay(), 10);
    // At 240 the 10 ms are still running, so the draw leaves no frame at all instead of showing
    // phase 0. At 250 the wait is over.
    EXPECT_TRUE(record([&] { second->draw(Point(0, 0), true, nullptr); }).empty());
    at(250);
    EXPECT_EQ(record([&] { second->draw(Point(0, 0), true, nullptr); }).size(), 1u);
}

TEST_F(EffectTest, PhasesFollowTheClock)
{
    const EffectPtr effect = place(TenPhases);
    // The phase is the time divided by 75, rounded down: 160 / 75 gives 2 and 749 / 75 gives 9.
    for(const auto& [time, phase] : {std::pair{0, 0}, {74, 0}, {160, 2}, {749, 9}}) {
        SCOPED_TRACE(time);
        at(time);
        const auto frames = record([&] { effect->draw(Point(0, 0), true, nullptr); });
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_TRUE(frames[0].sameImage(typeFrame(Krv::ThingCategoryEffect, TenPhases, Point(0, 0), 0, 0, phase)));
    }
    // The clock still stands at 749, where the animation would show phase 9, so getting phase 0
    // proves that the flag took effect.
    effect->setAnimate(false);
    EXPECT_TRUE(record([&] { effect->draw(Point(0, 0), true, nullptr); })[0].sameImage(
        typeFrame(Krv::ThingCategoryEffect, TenPhases, Point(0, 0), 0, 0, 0)));
}

TEST_F(EffectTest, PatternsFollowTheOffsetFromTheCentre)
{
    struct Case
    {
        uint16_t id;
        int dx, dy;
        bool fromCentre; // game feature 80
        int xPattern, yPattern;
    };
    // Counted from the right without the feature; two tiles left of the centre with three
    // columns that count gives the third column, not one before the first.
    const Case cases[]{{TwoColumns, -1, 0, false, 0, 0},         {ThreeColumnsTwoRows, -1, 0, false, 1, 0},
                       {ThreeColumnsTwoRows, -2, 0, false, 2, 0}, {ThreeColumnsTwoRows, -2, 1, false, 2, 1},
                       {ThreeColumnsTwoRows, 0, 0, false, 1, 0},  {ThreeColumnsTwoRows, 0, -1, false, 1, 1},
                       {TwoColumns, -1, 0, true, 1, 0},          {ThreeColumnsTwoRows, -1, 0, true, 2, 0},
                       {ThreeColumnsTwoRows, -2, -1, true, 1, 1}};
    for(const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " at " << c.dx << "," << c.dy << (c.fromCentre ? " from centre" : ""));
        g_game.setFeature(Krv::GameFeature(80), c.fromCentre);
        const EffectPtr effect = Effect::create(c.id);
        // The effect gets its position directly and is not added to the map, since the pattern
        // depends on the offset from Here alone.
        effect->setPosition(Position(uint16_t(Here.x + c.dx), uint16_t(Here.y + c.dy), 7));
        const auto frames = record([&] { effect->draw(Point(64, 32), true, nullptr); });
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_TRUE(frames[0].sameImage(typeFrame(Krv::ThingCategoryEffect, c.id, Point(64, 32), c.xPattern, c.yPattern)));
    }
    g_game.setFeature(Krv::GameFeature(80), false);
    // If columns 1 and 2 looked alike, the comparisons above would pass whichever of them was
    // drawn.
    EXPECT_FALSE(typeFrame(Krv::ThingCategoryEffect, ThreeColumnsTwoRows, Point(0, 0), 1, 0)
                     .sameImage(typeFrame(Krv::ThingCategoryEffect, ThreeColumnsTwoRows, Point(0, 0), 2, 0)))
        << "each column has a sprite of its own";
}

TEST_F(EffectTest, OpacityBySourceKindAppliesInTheMapPoolOnly)
{
    runLua("g_client.setOtherPlayerSpellEffectAlpha(0.5) g_client.setEffectAlpha(0.75) g_client.setOwnSpellEffectAlpha(0.25)"
           " g_client.setBossAreaCreatureEffectAlpha(0.125)");
    struct Case
    {
        uint8_t kind;
        DrawPoolType pool;
        float opacity;
    };
    // The four alphas differ, so a mixed-up setting shows. Kinds 0 and 7 stay opaque, the 0.75 of
    // setEffectAlpha appears in no case, and kind 2 loses its 0.5 outside the map pool.
    const Case cases[]{{2, DrawPoolType::MAP, 0.5f}, {1, DrawPoolType::MAP, 0.25f}, {0, DrawPoolType::MAP, 1.0f},
                       {4, DrawPoolType::MAP, 0.125f}, {7, DrawPoolType::MAP, 1.0f},
                       {2, DrawPoolType::FOREGROUND, 1.0f}};
    for(const Case& c : cases) {
        // Converted to int because a uint8_t would be printed as a character.
        SCOPED_TRACE(int(c.kind));
        const EffectPtr effect = Effect::create(TwoColumns);
        effect->setSourceKind(c.kind);
        const auto frames = record([&] { effect->draw(Point(0, 0), true, nullptr); }, c.pool);
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_FLOAT_EQ(frames[0].opacity, c.opacity);
    }
}

TEST_F(EffectTest, AnAttachedEffectThatHidesItsOwnerHidesTheEffect)
{
    const EffectPtr effect = Effect::create(TwoColumns);
    const AttachedEffectPtr cover = AttachedEffect::create(TwoColumns, Krv::ThingCategoryEffect);
    cover->setHideOwner(true);
    effect->attachEffect(cover);
    // Nothing at all is recorded, so the hidden owner takes the cover's own frame with it.
    // Detaching the cover is enough to bring the effect back.
    EXPECT_TRUE(record([&] { effect->draw(Point(0, 0), true, nullptr); }).empty());
    effect->detachEffect(cover);
    EXPECT_EQ(record([&] { effect->draw(Point(0, 0), true, nullptr); }).size(), 1u);
}

TEST_F(EffectTest, IdsOutsideTheEffectTypesAreIgnored)
{
    const EffectPtr effect = Effect::create(TwoColumns);
    effect->setId(0);
    // Ids start at 1 and index the type list, so its size is the first id past the end. Both
    // refused calls leave the earlier id in place.
    effect->setId(uint32_t(g_things.getThingTypes(Krv::ThingCategoryEffect).size()));
    EXPECT_EQ(effect->getId(), TwoColumns);

    // Built without Effect::create, so it has no id. Setting a position then has no effect and a
    // draw leaves no frame.
    const auto blank = std::make_shared<Effect>();
    blank->setPosition(Here);
    EXPECT_EQ(blank->getPosition(), Position()) << "no id, no position";
    EXPECT_TRUE(record([&] { blank->draw(Point(0, 0), true, nullptr); }).empty());
}

TEST_F(EffectTest, ScriptsMakePermanentEffects)
{
    runLua(R"(
        effect = Effect.create()
        effect:setId(2)
        effect:setPermanent(true)
        g_map.addThing(effect, {x = 100, y = 100, z = 7}, -1)
        result = tostring(effect:isPermanent()) .. " " .. effect:getId()
    )");
    EXPECT_EQ(luaGlobalString("result"), "true 2");
    // Read through the map, not through the script's variable, to show that the effect itself
    // stayed on its tile.
    at(10'000);
    EXPECT_EQ(effectsHere().size(), 1u);
}

// With animation records the effect plays its phases at their longest and waits on their shortest.
class RecordedEffectTest : public EffectScene
{
protected:
    void SetUp() override
    {
        EffectScene::SetUp();
        loadTypes(true);
    }
    void TearDown() override
    {
        // The feature lives in the global g_game and would otherwise reach the tests that run
        // later.
        g_game.setFeature(Krv::GameAnimationRecords, false);
        EffectScene::TearDown();
    }
};

TEST_F(RecordedEffectTest, TheAnimatorSetsLifeAndPhases)
{
    const EffectPtr first = Effect::create(TenPhases);
    g_map.addThing(first, Here, -1);
    // Ten phases at their longest, 100 ms each. The wait for a second effect uses the shortest, 50
    // ms, so 150 is still too early and 151 is enough.
    EXPECT_EQ(first->getDuration(), 1000);
    at(150);
    g_map.addThing(Effect::create(TenPhases), Here, -1);
    EXPECT_EQ(g_map.getTile(Here)->getEffects().size(), 1u) << "younger than three phases of 50 ms";
    at(151);
    g_map.addThing(Effect::create(TenPhases), Here, -1);
    EXPECT_EQ(g_map.getTile(Here)->getEffects().size(), 2u);

    at(250);
    const auto frames = record([&] { first->draw(Point(0, 0), true, nullptr); });
    ASSERT_EQ(frames.size(), 1u);
    // 250 / 100 gives phase 2; counted with the shortest phases it would be 5.
    EXPECT_TRUE(frames[0].sameImage(typeFrame(Krv::ThingCategoryEffect, TenPhases, Point(0, 0), 0, 0, 2)));
    at(999);
    EXPECT_EQ(g_map.getTile(Here)->getEffects().size(), 2u);
    // The first effect ends at its full 1000 ms. The one left was added at 151 and has a later
    // end.
    at(1000);
    EXPECT_EQ(g_map.getTile(Here)->getEffects().size(), 1u);
}

} // namespace
