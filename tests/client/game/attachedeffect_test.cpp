/*
 * Checks the values an attached effect stores, how its motion, phases and loops follow the clock,
 * how owners draw and light it, and how the registry hands out clones of its templates. Time is
 * set by hand, so each expected phase or offset can be worked out from the milliseconds passed.
 * The drawing tests record a frame, then poll the dispatcher, and only then look at which effects
 * are left. The registry is global and is therefore emptied after each test.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "client/game/attachedeffectmanager.h"
#include "client/game/gameconfig.h"
#include "client/game/item.h"
#include "client/lua/thingsbindings.h"
#include "client/lua/tilebindings.h"
#include "client/map/lightview.h"
#include "client/map/mapposinfo.h"
#include "client/things/tile/tile.h"
#include "foundation/dispatch/clock.h"
#include "foundation/dispatch/eventdispatcher.h"
#include "client/things/support/thingtexturetest.h"
#include "graphics/support/recordingpool.h"
#include "support/luaeval.h"

using namespace assetgen;

namespace {

constexpr uint16_t Spark = 1; // an effect type of 4 phases
constexpr uint16_t Glow = 2;  // a lit effect type

class AttachedEffectTest : public ThingTextureTest
{
protected:
    void SetUp() override
    {
        ThingTextureTest::SetUp();
        // The third list holds the effect types, and its order gives them their ids: the first
        // entry, with 4 phases, is Spark and the second is Glow. Moving an entry means changing
        // the constants above.
        load({{{DatThing{}}, {DatThing{}}, {thing(group(1, 1, {1}, 1, 1, 4)), DatThing{}.attr(22, u16Data(5, 90))}}},
             {patterned(1)});
        registerTileLuaInterface();
        registerThingsLuaInterface();
        g_gameConfig.reset();
        g_dispatcher.init();
        setMillis(1000);
    }
    void TearDown() override
    {
        // Templates registered by one test would otherwise make the next one's registration of the
        // same id fail.
        g_attachedEffects.clear();
        g_dispatcher.poll();
        g_clock.setCachedMicros(g_clock.realMicros());
        ThingTextureTest::TearDown();
    }

    static void setMillis(int64_t millis) { g_clock.setCachedMicros(millis * 1000); }
};

} // namespace

TEST_F(AttachedEffectTest, SpeedAndOpacityAreStoredInPercentSaturatingAtAByte)
{
    // A factor is kept as whole percent in one byte: 2.5 is 250 and fits, 3.0 would be 300 and
    // stops at 255, read back as 2.55, and -1.0 stops at 0.
    const std::vector<std::pair<float, float>> cases{{0.5f, 0.5f}, {1.0f, 1.0f}, {2.5f, 2.5f}, {3.0f, 2.55f}, {-1.0f, 0.0f}};
    AttachedEffect effect;
    for(const auto& [given, stored] : cases) {
        effect.setSpeed(given);
        effect.setOpacity(given);
        EXPECT_FLOAT_EQ(effect.getSpeed(), stored) << given;
        EXPECT_FLOAT_EQ(effect.getOpacity(), stored) << given;
    }
}

TEST_F(AttachedEffectTest, DirectionsAreClampedAndTurnNestedEffects)
{
    auto outer = std::make_shared<AttachedEffect>();
    auto inner = std::make_shared<AttachedEffect>();
    outer->attachEffect(inner);
    // A null must not get into the nested effects, which the next call goes through.
    outer->attachEffect(nullptr);
    outer->setDirection(12);
    EXPECT_EQ(outer->getDirection(), Krv::NorthWest);
    EXPECT_EQ(inner->getDirection(), Krv::NorthWest);

    // An owner turns a thing-type effect alone; its nested effects keep their direction.
    const AttachedEffectPtr spark = AttachedEffect::create(Spark, Krv::ThingCategoryEffect);
    spark->attachEffect(inner);
    auto owner = Item::create(100);
    owner->attachEffect(spark);
    owner->setAttachedEffectDirection(Krv::South);
    EXPECT_EQ(spark->getDirection(), Krv::North); // effects are no creatures or missiles
    const AttachedEffectPtr walker = AttachedEffect::create(1, Krv::ThingCategoryCreature);
    walker->attachEffect(inner);
    owner->attachEffect(walker);
    // The creature effect turns because its type has directions. Its nested effect still holds the
    // NorthWest that `outer` gave it at the start.
    owner->setAttachedEffectDirection(Krv::South);
    EXPECT_EQ(walker->getDirection(), Krv::South);
    EXPECT_EQ(inner->getDirection(), Krv::NorthWest);
}

// In the unscaled rows of height 10, speed 100 takes 10 ms up and 10 ms down, so 15 ms gives 5,
// and speed 1000 takes 100 ms each way. Scale enlarges minimum and height alike: 2 and 10 at scale
// 2 peak at 4 + 20 = 24. A height of 0, or one too small for a whole unit such as 1 at scale 0.4,
// gives 0.
TEST_F(AttachedEffectTest, MotionsAreTriangleWaves)
{
    // minimum, height, speed, scale, elapsed ms, value
    const std::vector<std::tuple<int, int, int, float, int, int>> cases{
        {0, 10, 100, 1.0f, 0, 0},    {0, 10, 100, 1.0f, 4, 4},    {0, 10, 100, 1.0f, 10, 10},
        {0, 10, 100, 1.0f, 15, 5},   {0, 10, 100, 1.0f, 20, 0},   {0, 10, 1000, 1.0f, 100, 10},
        {0, 10, 1000, 1.0f, 200, 0}, {2, 10, 100, 2.0f, 20, 24},  {0, 1, 100, 0.4f, 3, 0},
        {0, 0, 100, 1.0f, 5, 0}};
    for(const auto& [minimum, height, speed, scale, elapsed, value] : cases) {
        // A motion counts from the moment it is set, so the clock goes back to the start before
        // each row.
        setMillis(1000);
        AttachedEffect::Motion motion;
        motion.set(uint8_t(minimum), uint8_t(height), uint16_t(speed));
        setMillis(1000 + elapsed);
        EXPECT_EQ(motion.value(scale), value) << minimum << " " << height << " " << speed << " " << scale << " " << elapsed;
    }
}

// At speed 0.5 a phase lasts 150 ms, so 160 ms gives phase 1; at speed 2 it lasts about 37 ms, so
// 80 ms gives phase 2. Speed 0 has no phase length at all and must hold phase 0.
TEST_F(AttachedEffectTest, EffectPhasesStepBySpeedAndStandStillAtZero)
{
    // speed, elapsed ms, phase (75 ms a phase at speed 1)
    const std::vector<std::tuple<float, int, int>> cases{
        {1.0f, 0, 0}, {1.0f, 80, 1}, {1.0f, 160, 2}, {0.5f, 160, 1}, {2.0f, 80, 2}, {0.0f, 500, 0}};
    for(const auto& [speed, elapsed, phase] : cases) {
        setMillis(1000);
        const AttachedEffectPtr spark = AttachedEffect::create(Spark, Krv::ThingCategoryEffect);
        spark->setSpeed(speed);
        setMillis(1000 + elapsed);
        EXPECT_EQ(spark->getCurrentAnimationPhase(), phase) << speed << " " << elapsed;
    }
}

TEST_F(AttachedEffectTest, LoopsRunOutAndTheOwnerDetachesTheEffect)
{
    drawtest::RecordingPools pools;
    auto owner = Item::create(100);
    const AttachedEffectPtr spark = AttachedEffect::create(Spark, Krv::ThingCategoryEffect);
    spark->setLoop(2);
    owner->attachEffect(spark);
    // No loops at all: never drawn, and gone at the first draw instead of counting on below 0.
    const AttachedEffectPtr none = AttachedEffect::create(Spark, Krv::ThingCategoryEffect);
    none->setLoop(0);
    owner->attachEffect(none);
    // Runs the two queued attach events before the first frame.
    g_dispatcher.poll();
    const auto drawAt = [&](int64_t millis) {
        setMillis(millis);
        g_drawPool.get(DrawPoolType::MAP)->repaint();
        drawtest::RecordingPools::frame(DrawPoolType::MAP,
                                        [&] { owner->drawAttachedEffect(Point(0, 0), Point(0, 0), nullptr, false); });
        // Whatever the frame handed to the dispatcher is done before the test looks at the effects
        // again.
        g_dispatcher.poll();
    };
    // Drawn every 25 ms: phase 3 is reached 225 ms after a restart, phase 0 comes 25 ms later.
    drawAt(1000);
    // The effect without loops is already gone after one frame, while the one with two loops
    // stays.
    EXPECT_EQ(owner->getAttachedEffects(), std::vector<AttachedEffectPtr>{spark});
    for(int64_t t = 1025; t <= 1450; t += 25)
        drawAt(t);
    EXPECT_EQ(spark->getLoop(), 1);
    EXPECT_EQ(none->getLoop(), 0);
    EXPECT_EQ(owner->getAttachedEffects().size(), 1u);
    // The first pass reaches phase 3 at 1225 and restarts there, and the frame at 1250 counts the
    // loop. The second reaches phase 3 at 1450, so this frame at 1475 shows phase 0 again and
    // takes the count from 1 to 0.
    drawAt(1475);
    EXPECT_EQ(spark->getLoop(), 0);
    EXPECT_TRUE(owner->getAttachedEffects().empty());
}

// A tile draws its attached effects with its own layers and adds their lights in its light pass;
// one whose loops ran out is dropped.
TEST_F(AttachedEffectTest, ATileDrawsItsEffectsAddsTheirLightsAndDropsTheOnesWhoseLoopsRanOut)
{
    drawtest::RecordingPools pools;
    const auto tile = std::make_shared<Tile>(Position(100, 100, 7));
    const AttachedEffectPtr spark = AttachedEffect::create(Spark, Krv::ThingCategoryEffect);
    spark->setLoop(1);
    spark->setLight({3, 40});
    tile->attachEffect(spark);
    g_dispatcher.poll();
    const MapPosInfo mapRect;
    const auto drawAt = [&](int64_t millis) {
        setMillis(millis);
        g_drawPool.get(DrawPoolType::MAP)->repaint();
        drawtest::RecordingPools::frame(DrawPoolType::MAP, [&] { tile->draw(mapRect, Point(32, 64), 0); });
        g_dispatcher.poll();
        return drawtest::RecordingPools::objects(DrawPoolType::MAP).size();
    };
    EXPECT_EQ(drawAt(1000), 1u) << "the tile has nothing else to draw";

    LightView light;
    light.setDark(true);
    drawtest::RecordingPools::frame(DrawPoolType::MAP, [&] { tile->drawLight(mapRect, Point(32, 64), &light); });
    ASSERT_EQ(light.getSources().size(), 1u);
    EXPECT_EQ(light.getSources()[0].light.intensity, 3);
    // The light sits at the point where the tile was asked to draw, with no offset added.
    EXPECT_EQ(light.getSources()[0].center, Point(32, 64));

    // Phase 0 comes again 250 ms after the start: the one loop is done.
    for(int64_t t = 1025; t <= 1225; t += 25)
        drawAt(t);
    EXPECT_EQ(tile->getAttachedEffects(), std::vector<AttachedEffectPtr>{spark});
    // The frame that completes the loop draws nothing more: the effect does not show its phase 0
    // once again before it is dropped.
    EXPECT_EQ(drawAt(1250), 0u);
    EXPECT_TRUE(tile->getAttachedEffects().empty());
}

TEST_F(AttachedEffectTest, OwnersAddTheLightsOfEffectsAndTheirNestedOnes)
{
    drawtest::RecordingPools pools;
    const AttachedEffectPtr glow = AttachedEffect::create(Spark, Krv::ThingCategoryEffect);
    glow->setLight({3, 40});
    auto nested = std::make_shared<AttachedEffect>();
    nested->setLight({6, 50});
    nested->setOnTop(true);
    glow->attachEffect(nested);
    auto owner = Item::create(100);
    owner->attachEffect(glow);
    LightView light;
    light.setDark(true); // a lit view takes lights
    drawtest::RecordingPools::frame(DrawPoolType::MAP, [&] { owner->drawAttachedLightEffect(Point(7, 8), &light); });
    ASSERT_EQ(light.getSources().size(), 1u); // the nested effect draws no type or image
    // The one light is the outer effect's 3, not the nested effect's 6.
    EXPECT_EQ(light.getSources()[0].light.intensity, 3);
    EXPECT_EQ(light.getSources()[0].center, Point(7, 8));
}

TEST_F(AttachedEffectTest, MoveCoversTheTilesBetweenThePositions)
{
    AttachedEffect effect;
    effect.move(Position(100, 100, 7), Position(103, 99, 7));
    // The offset is target minus start, at 32 pixels a tile: 3 * 32 = 96 across and -1 * 32 = -32
    // up.
    EXPECT_EQ(effect.getMoveOffset(), Point(96, -32));
}

TEST_F(AttachedEffectTest, TheRegistryKeepsTheFirstTemplateAndAnswersClones)
{
    // The content is no image at all, so registering it succeeds only because the registry looks
    // for the file without decoding it.
    write("aura.png", "not decoded until a clone loads it");
    EXPECT_EQ(evalLua<std::string>(R"(
        local first = g_attachedEffects.registerByThing(1, 'spark', 1, 2)
        local second = g_attachedEffects.registerByThing(1, 'again', 2, 2)
        local missingImage = g_attachedEffects.registerByImage(2, 'aura', '/nothing', true)
        local image = g_attachedEffects.registerByImage(3, 'aura', '/aura', true)
        g_attachedEffects.registerByThing(4, 'lost', 60, 2)
        return string.format('%d %s %s %d %s %s %d', first:getId(), tostring(second), tostring(missingImage),
                             image:getId(), tostring(g_attachedEffects.getById(9)), tostring(g_attachedEffects.getById(4)),
                             select('#', g_attachedEffects.remove(4)))
    )"),
              "1 nil nil 3 nil nil 0");
    EXPECT_EQ(g_attachedEffects.remove(4), 0u) << "removed by the script, which gets no result";
    // Registering id 4 with the unknown type 60 logs nothing; the error comes only when getById(4)
    // tries to make a clone. The messages stand in the order in which the script's calls ran.
    EXPECT_EQ(errors(), (std::vector<std::string>{
                            "AttachedEffectManager::registerByThing(1, again): has already been registered.",
                            "AttachedEffectManager::registerByImage(2, aura): Texture(/nothing) not found.",
                            "AttachedEffectManager::getById(9): not found.",
                            "AttachedEffectManager::getById(4): invalid thing with id 60.",
                        }));
}

TEST_F(AttachedEffectTest, ClonesShareTheTemplatesScriptFieldsBeyondItsLife)
{
    // `size` is set on the clone and read from the template, `colour` the other way round, so both
    // use one set of fields. The script then drops the template and collects twice, since Lua
    // frees an object with a finalizer only in the cycle after the one that finalizes it; the
    // clone must still find `colour`.
    EXPECT_EQ(evalLua<std::string>(R"(
        local template = g_attachedEffects.registerByThing(1, 'spark', 1, 2)
        template.colour = 'red'
        template:setLoop(3)
        local copy = g_attachedEffects.getById(1)
        copy.size = 'large'
        local answer = template.size .. ' ' .. copy.colour
        template = nil
        g_attachedEffects.clear()
        collectgarbage()
        collectgarbage()
        return answer .. ' ' .. copy.colour .. ' ' .. copy:getId()
    )"),
              "large red red 1");
}
