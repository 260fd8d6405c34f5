/*
 * Checks the lasting properties of creatures: health, name, skull, speed, outfit, direction, text
 * and light. Values are set from C++ or Lua and read back through getters, and recorded events
 * show which calls counted as a change. Most tests leave the creature off the map, since these
 * properties do not need a tile.
 */
#include <gtest/gtest.h>

#include "client/game/creature/localplayer.h"
#include "support/creaturetest.h"

using namespace creaturetest;

namespace {

class CreatureModelTest : public CreatureTest
{};

} // namespace

TEST_F(CreatureModelTest, ANewCreatureReportsUnknownHealthUntilTheServerSendsIt)
{
    // Health starts at 101, a value outside 0 to 100, so a creature whose health has not arrived
    // is neither full nor dead.
    EXPECT_EQ(evalLua<int>("return Creature.create():getHealthPercent()"), 101);
    EXPECT_FALSE(evalLua<bool>("return Creature.create():isFullHealth()"));
    EXPECT_EQ(evalLua<int>("return Creature.create():getDirection()"), int(Krv::South));
    EXPECT_TRUE(evalLua<bool>("return Creature.create():isRemoved()"));
}

TEST_F(CreatureModelTest, SettersFireTheirEventOnlyOnChangeAndDeathFollowsZeroHealth)
{
    auto c = creature(7);
    recordEvents(c, "'onHealthPercentChange', 'onDeath', 'onSkullChange', 'onChangeName', 'onSpeedChange', "
                    "'onBaseSpeedChange'");
    c->setHealthPercent(50);
    c->setHealthPercent(50);
    c->setHealthPercent(0);
    c->setSkull(3);
    c->setSkull(3);
    c->setName("Rat");
    c->setName("Rat");
    c->setSpeed(220);
    c->setBaseSpeed(110);
    // Change events carry the new value first and then the old one: the first health change
    // reports 50 after the initial 101, and the name ends in a space because the old name was
    // empty. Repeated values add nothing, and onDeath comes after the health event that reached 0.
    EXPECT_EQ(events(), "onHealthPercentChange 50 101;onHealthPercentChange 0 50;onDeath;onSkullChange 3;"
                        "onChangeName Rat ;onSpeedChange 220 0;onBaseSpeedChange 110 0;");
    EXPECT_TRUE(c->isDead());
}

TEST_F(CreatureModelTest, TheInformationColourFollowsTheHealthBands)
{
    // Both edges of each band are listed, so the lowest percent of each is 93, 61, 31, 9, 4 and 0.
    // A percent above 100, such as 150, takes the colour of the top band.
    const struct
    {
        uint8_t percent;
        Color color;
    } cases[]{{100, Color(0, 188, 0)},   {93, Color(0, 188, 0)},    {92, Color(80, 161, 80)}, {61, Color(80, 161, 80)},
              {60, Color(161, 161, 0)},  {31, Color(161, 161, 0)},  {30, Color(191, 10, 10)}, {9, Color(191, 10, 10)},
              {8, Color(145, 15, 15)},   {4, Color(145, 15, 15)},   {3, Color(133, 12, 12)},  {0, Color(133, 12, 12)},
              {150, Color(0, 188, 0)}};
    auto c = creature(7);
    for(const auto& band : cases) {
        c->setHealthPercent(band.percent);
        EXPECT_EQ(c->getInformationColor(), band.color) << int(band.percent);
    }
}

TEST_F(CreatureModelTest, AnOutfitOfAnUnknownLookIsRefusedAndTheOldOneStays)
{
    auto c = creature(7, AnimatedLook);
    recordEvents(c, "'onOutfitChange'");
    Outfit unknown;
    unknown.setCategory(Krv::ThingCategoryCreature);
    // No look with id 900 is loaded, so the outfit must be turned down as a whole, with an error
    // that names the creature's id.
    unknown.setId(900);
    c->setOutfit(unknown);
    EXPECT_EQ(c->getOutfit().getId(), AnimatedLook);
    ASSERT_FALSE(errors().empty());
    EXPECT_EQ(errors().back(), "Creature::setOutfit - Invalid thing type for creature 7.");

    runLua("subject:setOutfit({type = 1}, true)");
    c->setOutfit(c->getOutfit());
    runLua("subject:setOutfit({type = 1}, true)"); // no category, compared once resolved: the same
    // Three calls, one event: the second sets the outfit already worn, and the third equals it
    // once its missing category is filled in.
    EXPECT_EQ(events(), "onOutfitChange type1 type2;");
    EXPECT_EQ(c->getOutfit().getCategory(), Krv::ThingCategoryCreature) << "an outfit of no category is a creature look";
    EXPECT_EQ(evalLua<int>("return subject:getOutfit().type"), StillLook);
}

TEST_F(CreatureModelTest, AnInvisibleMonsterCannotBeSeenButAnInvisiblePlayerCan)
{
    Outfit invisible;
    // An outfit counts as invisible when it shows the effect InvisibleEffect in place of a
    // creature look, so both the category and the auxiliary id are needed.
    invisible.setCategory(Krv::ThingCategoryEffect);
    invisible.setAuxId(InvisibleEffect);
    auto monster = creature<Monster>(1);
    auto player = creature<Player>(2);
    // The explicit conversions give the list one element type, as pointers to Monster and Player
    // differ.
    for(const CreaturePtr& c : {CreaturePtr(monster), CreaturePtr(player)})
        c->setOutfit(invisible);
    EXPECT_TRUE(monster->isInvisible());
    EXPECT_FALSE(monster->canBeSeen());
    EXPECT_TRUE(player->isInvisible());
    EXPECT_TRUE(player->canBeSeen());
    EXPECT_EQ(monster->getDisplacement(), Point(8, 8));
    EXPECT_TRUE(std::make_shared<LocalPlayer>()->isPlayer());
}

TEST_F(CreatureModelTest, DiagonalDirectionsAreDrawnSidewaysAndTheInvalidOneIsIgnored)
{
    // West comes last on purpose of the final check: the invalid direction must leave the creature
    // facing the way the last row turned it.
    const struct
    {
        Krv::Direction direction, pattern;
    } cases[]{{Krv::North, Krv::North}, {Krv::NorthEast, Krv::East}, {Krv::SouthEast, Krv::East},
              {Krv::SouthWest, Krv::West}, {Krv::NorthWest, Krv::West}, {Krv::West, Krv::West}};
    auto c = creature(7);
    for(const auto& turn : cases) {
        c->setDirection(turn.direction);
        EXPECT_EQ(c->getPatternDirection(), turn.pattern) << int(turn.direction);
    }
    c->setDirection(Krv::InvalidDirection);
    EXPECT_EQ(c->getDirection(), Krv::West);
}

TEST_F(CreatureModelTest, TheCreaturesTextAndLightAnswerWhatWasSet)
{
    auto c = creature(7);
    EXPECT_EQ(c->getText(), "");
    c->setText("hello", Color::red);
    EXPECT_EQ(c->getText(), "hello");
    c->clearText();
    EXPECT_EQ(c->getText(), "");
    EXPECT_FALSE(c->hasLight());
    c->setLight({5, 100});
    EXPECT_EQ(c->getLight().intensity, 5);
    EXPECT_TRUE(c->hasLight());
    // The creature was never placed, so there is no tile to shoot from and the distance does not
    // matter.
    EXPECT_FALSE(c->canShoot(3)) << "no tile";
}
