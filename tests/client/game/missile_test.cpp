/*
 * Follows a missile from its path to its removal: the values derived from its two ends, its time
 * on the map, how it is drawn, which ids it accepts and how Lua uses it. The C++ tests obtain
 * theirs from launch, which puts it on the map with id and path already set, and then move the
 * clock with at or capture drawing with record. Floor 7 ties the start position, the flight check
 * and the script test together.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "client/game/missile.h"
#include "support/effectscene.h"

using namespace effecttest;

namespace {

const Position From(100, 100, 7);

class MissileTest : public EffectScene
{
protected:
    void SetUp() override
    {
        EffectScene::SetUp();
        // The types have to be loaded before a launch, because an id outside the loaded missile
        // types is stored as 0.
        loadTypes();
    }

    // Returns the same pointer that the map was given, which lets inFlight find the missile by
    // identity.
    static MissilePtr launch(const Position& to, uint16_t id = Directed, const Position& from = From)
    {
        const MissilePtr missile = std::make_shared<Missile>();
        missile->setId(id);
        missile->setPath(from, to);
        g_map.addThing(missile, from, -1);
        return missile;
    }
    // Looks at floor 7 alone, so a missile launched from another floor would count as not in
    // flight.
    static bool inFlight(const MissilePtr& missile)
    {
        const auto& list = g_map.getFloorMissiles(7);
        return std::find(list.begin(), list.end(), missile) != list.end();
    }
};

TEST_F(MissileTest, ThePathGivesDirectionSpriteFlightTimeAndDistance)
{
    struct Case
    {
        Position to;
        Krv::Direction direction;
        int xPattern, yPattern;
        int distance;
        float duration; // 75 ms missile ticks
    };
    // The distance is the straight length cut to a whole number, while the duration is 150 ms
    // times the square root of the uncut length. For 2 right and 1 up the length is 2.236: the
    // distance is 2 and the duration 150 * sqrt(2.236), about 224 ms. Patterns run from 0 to 2,
    // west to east and north to south, with 1 as the middle.
    const Case cases[]{
        {{101, 100, 7}, Krv::East, 2, 1, 1, 150.0f},
        {{100, 99, 7}, Krv::North, 1, 0, 1, 150.0f},
        {{99, 101, 7}, Krv::SouthWest, 0, 2, 1, 150.0f * std::sqrt(std::sqrt(2.0f))},
        {{103, 104, 7}, Krv::SouthEast, 2, 2, 5, 150.0f * std::sqrt(5.0f)},
        {{102, 99, 7}, Krv::NorthEast, 2, 0, 2, 150.0f * std::sqrt(std::sqrt(5.0f))}, // 26.6 degrees
        {{103, 99, 7}, Krv::East, 2, 1, 3, 150.0f * std::sqrt(std::sqrt(10.0f))},     // 18.4 degrees
        {{95, 95, 7}, Krv::NorthWest, 0, 0, 7, 150.0f * std::sqrt(std::sqrt(50.0f))},
    };
    for(const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.to.x << "," << c.to.y);
        const MissilePtr missile = launch(c.to);
        EXPECT_EQ(missile->getDirection(), c.direction);
        EXPECT_EQ(missile->getPatternX(), c.xPattern);
        EXPECT_EQ(missile->getPatternY(), c.yPattern);
        EXPECT_EQ(missile->getDistance(), c.distance);
        EXPECT_FLOAT_EQ(missile->getDuration(), c.duration);
        // A tile is 32 pixels, so 3 right and 4 down give (96, 128).
        EXPECT_EQ(missile->getDelta(), Point((c.to.x - From.x) * 32, (c.to.y - From.y) * 32));
        EXPECT_EQ(missile->getPosition(), From);
    }
}

TEST_F(MissileTest, AMissileLeavesTheMapWhenItsFlightEnds)
{
    const MissilePtr missile = launch({103, 104, 7}); // 335.4 ms, due after whole milliseconds
    at(334);
    EXPECT_TRUE(inFlight(missile));
    at(335);
    EXPECT_FALSE(inFlight(missile));

    // Equal ends give no direction and no flight time, so a poll without moving the clock is
    // enough to remove it.
    const MissilePtr still = launch(From);
    EXPECT_EQ(still->getDirection(), Krv::InvalidDirection);
    EXPECT_EQ(still->getPatternX(), 0);
    EXPECT_TRUE(inFlight(still));
    g_dispatcher.poll();
    EXPECT_FALSE(inFlight(still)) << "equal ends leave at the next poll";

    // the removal holds the missile only weakly: one the map dropped already is simply gone
    std::weak_ptr<Missile> weak;
    {
        // The block ends the local pointer's life; after it, weak expires only if neither the map
        // nor the pending removal owns the missile.
        const MissilePtr dropped = launch({101, 100, 7});
        weak = dropped;
        g_map.removeThing(dropped);
    }
    EXPECT_TRUE(weak.expired());
    // Goes far beyond the dropped missile's 150 ms, so its removal comes due when the missile no
    // longer exists.
    at(10'000);
}

TEST_F(MissileTest, ItIsDrawnAlongItsPathWithTheDirectionsSprite)
{
    const MissilePtr missile = launch({101, 100, 7});
    // Half of the 150 ms flight covers 16 of the 32 pixels, which moves the sprite from x 64 to
    // 80. At 300 ms the same rate gives 64 pixels, hence 128 below, though the destination is at
    // 96.
    at(75);
    auto frames = record([&] { missile->draw(Point(64, 64), true, nullptr); });
    ASSERT_EQ(frames.size(), 1u);
    const Frame halfway = typeFrame(Krv::ThingCategoryMissile, Directed, Point(80, 64), 2, 1);
    EXPECT_TRUE(frames[0].sameImage(halfway));
    EXPECT_EQ(frames[0].vertices, halfway.vertices);
    EXPECT_EQ(g_drawPool.get(DrawPoolType::MAP)->getDrawOrder(), 0);

    // past its flight time it is drawn beyond its destination
    at(300);
    frames = record([&] { missile->draw(Point(64, 64), true, nullptr); });
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].vertices, typeFrame(Krv::ThingCategoryMissile, Directed, Point(128, 64), 2, 1).vertices);
}

TEST_F(MissileTest, OpacityBySourceKind)
{
    runLua("g_client.setMissileAlpha(0.5) g_client.setCreatureSpellEffectAlpha(0.25)");
    // Kind 0 follows the missile alpha and kind 3 the creature spell alpha, while kind 7 stays
    // opaque although both are lowered.
    for(const auto& [kind, opacity] : {std::pair{0, 0.5f}, {3, 0.25f}, {7, 1.0f}}) {
        SCOPED_TRACE(kind);
        const MissilePtr missile = launch({101, 100, 7});
        missile->setSourceKind(uint8_t(kind));
        const auto frames = record([&] { missile->draw(Point(0, 0), true, nullptr); });
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_FLOAT_EQ(frames[0].opacity, opacity);
    }
}

TEST_F(MissileTest, IdsOutsideTheMissileTypesStoreNone)
{
    // The number of types is the first id past the end of the list. Each missile starts with a
    // valid id, which shows that a refused one resets it to 0 instead of leaving the old id in
    // place.
    const auto count = uint32_t(g_things.getThingTypes(Krv::ThingCategoryMissile).size());
    for(const uint32_t id : {0u, count}) {
        const MissilePtr missile = launch({101, 100, 7}, PlainMissile);
        missile->setId(id);
        EXPECT_EQ(missile->getId(), 0u);
        EXPECT_TRUE(record([&] { missile->draw(Point(0, 0), true, nullptr); }).empty());
    }
    EXPECT_TRUE(errors().empty());
}

TEST_F(MissileTest, ScriptsLaunchMissiles)
{
    runLua(R"(
        missile = Missile.create()
        missile:setId(1)
        missile:setPath({x = 100, y = 100, z = 7}, {x = 100, y = 99, z = 7})
        g_map.addThing(missile, {x = 100, y = 100, z = 7}, -1)
    )");
    ASSERT_EQ(g_map.getFloorMissiles(7).size(), 1u);
    const auto missile = std::static_pointer_cast<Missile>(g_map.getFloorMissiles(7)[0]);
    EXPECT_EQ(missile->getDirection(), Krv::North);
    // One tile takes 150 ms, and the missile is gone at exactly that moment.
    at(150);
    EXPECT_TRUE(g_map.getFloorMissiles(7).empty());
}

} // namespace
