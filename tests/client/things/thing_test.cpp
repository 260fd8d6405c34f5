/*
 * Checks the behaviour that items, effects, creatures and missiles share: stack position, position
 * changes, scaling, colour pulses, kind, stack priority and drawability. The fixture loads a few
 * generated types, and the tests make things from them by id and read back their answers. Timed
 * tests set the cached clock by hand and refresh it at their end. Questions to the game go through
 * the hooks of thingWorld(), which are emptied after each test. The last test needs no fixture and
 * covers the text form of positions.
 */
#include <limits>

#include <gtest/gtest.h>

#include "client/game/missile.h"
#include "client/lua/creaturebindings.h"
#include "client/lua/tilebindings.h"
#include "client/things/positionformat.h"
#include "client/things/thingrules.h"
#include "client/things/thingworld.h"
#include "graphics/support/recordingpool.h"
#include "support/thingkinds.h"
#include "support/thingtexturetest.h"

using namespace Krv;
using namespace assetgen;

namespace {

class ThingTest : public ThingTextureTest
{
protected:
    void SetUp() override
    {
        ThingTextureTest::SetUp();
        registerTileLuaInterface();
        registerCreatureLuaInterface();
        // items 100 ground, 101 plain, 102 splash, 103 two patterns; creature 1 carries the ground flag
        DatThing patterns = thing(group(1, 1, {1, 2}, 2));
        // The ground flag on a creature type tells a query that heeds the thing's kind from one
        // that only reads its type.
        DatThing creature = attr1100::ground();
        // Ids follow the order of these lists: items count from 100, creatures and sprites from 1.
        // A type put in the middle shifts the ids used by the tests.
        load({{{attr1100::ground(), DatThing{}, attr1100::splash(), patterns}, {creature}}},
             {patterned(1), filled(1, 2, 3)});
    }
    void TearDown() override
    {
        // The container test's hook captures a local variable by reference, so it must be gone
        // before another test runs.
        thingWorld() = ThingWorld();
        ThingTextureTest::TearDown();
    }
    // The clock keeps microseconds, and a value set here stays until g_clock.update().
    static void setMillis(int64_t millis) { g_clock.setCachedMicros(millis * 1000); }
};

TEST_F(ThingTest, StackPositionOfNewAndContainedThings)
{
    const auto thing = std::make_shared<Thing>();
    EXPECT_EQ(thing->getStackPos(), -1);
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("got a thing with invalid stackpos"), std::string::npos);

    const ItemPtr contained = makeItem(101);
    // An x of 65535 means a place off the map; the 0x40 bit in y then says container, with the id
    // in the low bits. The stack position comes from z, the slot.
    contained->setPosition(Position(65535, 0x40 | 2, 3));
    EXPECT_EQ(contained->getStackPos(), 3);
    contained->setStackPos(5);
    contained->setPosition(Position(100, 100, 7));
    EXPECT_EQ(contained->getStackPos(), 5);
    EXPECT_EQ(errors().size(), 1u);
}

TEST_F(ThingTest, PositionChangesAreNotifiedOnce)
{
    auto log = std::make_shared<std::vector<std::string>>();
    const ItemPtr item = makeItem(101, log);
    item->setPosition(Position(10, 20, 7), 3);
    // Only changed coordinates are reported, so a new stack position alone adds no entry. An entry
    // holds the item id and the new x.
    item->setPosition(Position(10, 20, 7), 4);
    item->setPosition(Position(11, 20, 7));
    EXPECT_EQ(*log, (std::vector<std::string>{"position 101 10", "position 101 11"}));
}

TEST_F(ThingTest, ParentContainerComesFromTheGameByContainerId)
{
    int asked = -1;
    thingWorld().getContainer = [&](int id) { asked = id; return ContainerPtr(); };
    const ItemPtr item = makeItem(101);
    // 0x40 | 5 is 69; the flag is taken off and the hook is asked for container 5.
    item->setPosition(Position(65535, 0x40 | 5, 0));
    item->getParentContainer();
    EXPECT_EQ(asked, 5);
    asked = -1;
    item->setPosition(Position(65535, 3, 0)); // an inventory slot
    item->getParentContainer();
    EXPECT_EQ(asked, -1);
}

TEST_F(ThingTest, ScaleFactorGrowsOverItsDuration)
{
    setMillis(10000);
    const ItemPtr item = makeItem(101);
    EXPECT_FLOAT_EQ(item->getScaleFactor(), 1.0f);
    item->setScaleFactor(2.0f, 1000);
    const struct
    {
        int64_t after;
        float factor;
    } cases[] = {{0, 0.0f}, {250, 0.5f}, {500, 1.0f}, {1000, 2.0f}, {5000, 2.0f}};
    // The result is factor times elapsed over duration, held once the duration has passed: 250 of
    // 1000 ms gives 2.0 * 0.25 = 0.5.
    for(const auto& c : cases) {
        setMillis(10000 + c.after);
        EXPECT_FLOAT_EQ(item->getScaleFactor(), c.factor) << c.after << " ms";
    }
    item->setScaleFactor(2.0f, 0);
    EXPECT_FLOAT_EQ(item->getScaleFactor(), 2.0f);
    g_clock.update();
}

// A script's factor outside what whole percent in 16 bits hold stops at its ends.
TEST_F(ThingTest, ScaleFactorsBeyondTheFieldStopAtItsEnds)
{
    const ItemPtr item = makeItem(101);
    const struct
    {
        float given;
        float kept;
    } cases[] = {{-1.0f, 0.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}, {1000.0f, 655.35f}, {1.505f, 1.5f}};
    // 1.505 is kept as 150 percent and reads back as 1.5; the top is 65535 percent. The duration
    // of 0 makes the kept value readable at once.
    for(const auto& c : cases) {
        item->setScaleFactor(c.given, 0);
        EXPECT_FLOAT_EQ(item->getScaleFactor(), c.kept) << c.given;
    }
}

TEST_F(ThingTest, MarkedAndHighlightColoursPulse)
{
    const ItemPtr item = makeItem(101);
    setMillis(3000);
    EXPECT_EQ(item->getMarkedColor().rgba(), Color::white.rgba());
    EXPECT_FALSE(item->isMarked());
    item->setMarked(Color::red);
    item->setHighlight(Color::blue);
    EXPECT_TRUE(item->isMarked());
    EXPECT_TRUE(item->isHighlighted());
    const struct
    {
        int64_t millis;
        float alpha;
    } cases[] = {{3000, 0.6f}, {3500, 0.1f}, {3250, 0.35f}, {3750, 0.35f}, {4999, 0.599f}};
    // Alpha is a triangle wave over one second, 0.1 + |500 - millis % 1000| / 1000. At 3250 that
    // is 0.1 + 0.25 = 0.35, at 4999 it is 0.1 + 0.499.
    for(const auto& c : cases) {
        setMillis(c.millis);
        EXPECT_NEAR(item->getMarkedColor().aF(), c.alpha, 1e-5) << c.millis;
        EXPECT_NEAR(item->getHighlightColor().aF(), c.alpha, 1e-5) << c.millis;
        EXPECT_FLOAT_EQ(item->getMarkedColor().rF(), 1.0f);
        // The product is cut, not rounded: 0.599 * 255 = 152.7 gives 152.
        EXPECT_EQ(item->getMarkedColor().a(), uint8_t(c.alpha * 255)) << "the packed value follows";
    }
    // White stands for no mark, so the pulse ends.
    item->setMarked(Color::white);
    EXPECT_EQ(item->getMarkedColor().rgba(), Color::white.rgba());
    g_clock.update();
}

TEST_F(ThingTest, TypeQueriesAndStackPriority)
{
    const CreaturePtr creature = makeCreature(0x10000001, 1);
    EXPECT_FALSE(creature->isGround()) << "a creature is never ground, whatever its outfit";
    EXPECT_EQ(creature->getStackPriority(), 4);
    EXPECT_EQ(creature->getId(), 0x10000001u);

    const struct
    {
        uint16_t id;
        uint16_t clientVersion;
        int priority;
    } cases[] = {{100, 1100, 0}, {101, 1100, 5}, {102, 1100, 5}, {102, 800, 0}, {102, 801, 5}};
    // 0 is the place of ground and 5 that of common things; the splash has ground's place at
    // version 800 and the common one at 801.
    for(const auto& c : cases) {
        thingRules().version.clientVersion = c.clientVersion;
        EXPECT_EQ(makeItem(c.id)->getStackPriority(), c.priority) << c.id << " at " << c.clientVersion;
    }
    EXPECT_TRUE(makeItem(100)->isGround());
    EXPECT_TRUE(makeItem(100)->isSingleGround());
    EXPECT_TRUE(makeItem(101)->isCommon());

    // A bare thing has no type, so these queries must answer defaults without reaching for one.
    const auto bare = std::make_shared<Thing>();
    EXPECT_FALSE(bare->isGround());
    EXPECT_EQ(bare->getLayers(), 0);
    EXPECT_EQ(bare->getMeanPrice(), 0u);
    EXPECT_TRUE(bare->getRestrictVocation().empty());
    EXPECT_EQ(bare->getDisplacement(), Point());
    EXPECT_EQ(bare->getExactSize(), 0);
}

// The kind is fixed by each class when it is made, for the classes derived from them too; the stack
// asks it of every thing without a virtual call.
TEST_F(ThingTest, EachClassAnswersItsKind)
{
    const auto log = std::make_shared<std::vector<std::string>>();
    const struct
    {
        const char* name;
        ThingPtr thing;
        bool item, effect, creature, missile;
    } cases[] = {
        {"bare thing", std::make_shared<Thing>(), false, false, false, false},
        {"item", makeItem(101), true, false, false, false},
        {"derived item", std::make_shared<Recorded<Item>>(log), true, false, false, false},
        {"effect", Effect::create(1), false, true, false, false},
        {"missile", Missile::create(), false, false, false, true},
        {"creature", makeCreature(0x10000001, 1), false, false, true, false},
        {"monster", std::make_shared<Monster>(), false, false, true, false},
    };
    for(const auto& c : cases) {
        EXPECT_EQ(c.thing->isItem(), c.item) << c.name;
        EXPECT_EQ(c.thing->isEffect(), c.effect) << c.name;
        EXPECT_EQ(c.thing->isCreature(), c.creature) << c.name;
        EXPECT_EQ(c.thing->isMissile(), c.missile) << c.name;
    }
}

TEST_F(ThingTest, CanDrawNeedsATypeAnIdAndVisibleColours)
{
    const ItemPtr item = makeItem(101);
    EXPECT_TRUE(item->canDraw());
    // An alpha of 0.002 is above zero yet counts as invisible, both for a given colour and for the
    // type's opacity.
    EXPECT_FALSE(item->canDraw(Color(1.0f, 1.0f, 1.0f, 0.002f)));
    EXPECT_FALSE(std::make_shared<Thing>()->canDraw());
    EXPECT_FALSE(makeItem(0)->canDraw()) << "client id 0";
    item->setDrawable(false);
    EXPECT_FALSE(item->canDraw());
    // Drawable again, so that the opacity alone causes the last refusal. It belongs to the type
    // and so reaches an item made earlier.
    item->setDrawable(true);
    type(101).setOpacity(0.002f);
    EXPECT_FALSE(item->canDraw());
}

TEST_F(ThingTest, ExactSizeOfPatternsBeyondTheCountsIsTheLastFrames)
{
    const ItemPtr item = makeItem(103);
    EXPECT_EQ(item->getExactSize(0, 1, 0, 0, 0), 32);
    // Item 103 has x patterns 0 and 1; 7 lies past them.
    EXPECT_EQ(item->getExactSize(0, 7, 7, 7, 0), 32);
    EXPECT_EQ(makeItem(5000)->getExactSize(), 0) << "the null type";
}

} // namespace

TEST(PositionFormatTest, LogTextsNameAPositionByItsCoordinatesAndApplyTheSpecToThatText)
{
    EXPECT_EQ(fmt::format("{}", Position(100, 200, 7)), "100,200,7");
    EXPECT_EQ(fmt::format("[{:>10}]", Position(1, 2, 3)), "[     1,2,3]");
    // The precision cuts the finished text: a default position has x 65535, whose first three
    // characters are 655.
    EXPECT_EQ(fmt::format("{:.3}", Position()), "655");
}
