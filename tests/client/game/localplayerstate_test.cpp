/*
 * Sets a local player's state directly and compares the events this raises, written as one line of
 * text, and the values that C++ and Lua read back. Reading that line with events() also empties
 * it, so a test calls it once to throw away setup noise and again to see what came after. The
 * player does not belong to the running session, but inventory counts, feature switches and sight
 * still go through the global game and map. Tests that open containers or narrow the aware range
 * therefore put them back at the end.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "client/game/game.h"
#include "client/map/map.h"
#include "foundation/dispatch/clock.h"
#include "support/testworld/playersessiontest.h"

using namespace testworld;

namespace {

// Lets a test switch a feature by its bare number.
constexpr auto Feature = [](int number) { return static_cast<Krv::GameFeature>(number); };

// A local player of its own (no session), known to scripts as p, with its events on the line.
class LocalPlayerStateTest : public PlayerSessionTest
{
protected:
    void SetUp() override
    {
        PlayerSessionTest::SetUp();
        // The balance event goes to the g_game table, so it is recorded apart from the events of
        // the player's own fields.
        recordEvents("'onResourcesBalanceChange'");
        player = std::make_shared<LocalPlayer>();
        g_lua.pushObject(player);
        g_lua.setGlobal("p");
        // The recorder finds the player through the global p, which therefore has to be set first.
        recordPlayerEvents("p");
    }
    void TearDown() override
    {
        g_clock.setCachedMicros(g_clock.realMicros());
        // The fixture lets go of its player before the base class takes its world down.
        player.reset();
        PlayerSessionTest::TearDown();
    }

    static ItemPtr item(uint16_t id, int count = 1, uint8_t tier = 0)
    {
        ItemPtr made = Item::create(id);
        made->setCount(count);
        made->setTier(tier);
        return made;
    }
    static void setMillis(int64_t millis) { g_clock.setCachedMicros(millis * 1000); }

    std::shared_ptr<LocalPlayer> player;
};

} // namespace

TEST_F(LocalPlayerStateTest, EachSetterFiresItsEventOnceForAChange)
{
    // One player goes through all the rows, and each row's old values are those of a player on
    // whom that value was never set, mostly 0. An event lists the new values first and the old
    // ones after them, though some events carry only the new ones.
    struct Case
    {
        const char* name;
        std::function<void(LocalPlayer&)> set;
        // Values are passed on unclamped: mana 4294967295 stands beside a maximum of 90. For
        // states, 1 << 40 is 1099511627776, and adding 0x20, which is 32, gives 1099511627808.
        // Blessings report the new 31, the old 0 and then the second argument, 2.
        std::string first;
        // The same call again; most setters stay silent.
        std::string again;
    };
    // Harmony, serene, inventory and screenshot fire on every call, changed or not. The store
    // boost raises none of the recorded events, even the first time.
    const Case cases[]{
        {"health", [](LocalPlayer& p) { p.setHealth(150, 200); }, "onHealthChange 150 200 0 0", ""},
        {"mana", [](LocalPlayer& p) { p.setMana(4294967295u, 90); }, "onManaChange 4294967295 90 0 0", ""},
        {"mana shield", [](LocalPlayer& p) { p.setManaShield(3, 4); }, "onManaShieldChange 3 4 0 0", ""},
        {"level", [](LocalPlayer& p) { p.setLevel(8, 40); }, "onLevelChange 8 40 0 0", ""},
        {"magic level", [](LocalPlayer& p) { p.setMagicLevel(5, 12); }, "onMagicLevelChange 5 12 0 0", ""},
        {"base magic level", [](LocalPlayer& p) { p.setBaseMagicLevel(4); }, "onBaseMagicLevelChange 4 0", ""},
        {"skill", [](LocalPlayer& p) { p.setSkill(16, 70, 33); }, "onSkillChange 16 70 33 0 0", ""},
        {"base skill", [](LocalPlayer& p) { p.setBaseSkill(0, 65); }, "onBaseSkillChange 0 65 0", ""},
        {"experience", [](LocalPlayer& p) { p.setExperience(uint64_t(1) << 40); }, "onExperienceChange 1099511627776 0", ""},
        {"free capacity", [](LocalPlayer& p) { p.setFreeCapacity(400); }, "onFreeCapacityChange 400 0", ""},
        {"total capacity", [](LocalPlayer& p) { p.setTotalCapacity(410); }, "onTotalCapacityChange 410 0", ""},
        {"base capacity", [](LocalPlayer& p) { p.setBaseCapacity(390); }, "onBaseCapacityChange 390", ""},
        {"soul", [](LocalPlayer& p) { p.setSoul(100); }, "onSoulChange 100 0", ""},
        {"stamina", [](LocalPlayer& p) { p.setStamina(2520); }, "onStaminaChange 2520 0", ""},
        {"regeneration", [](LocalPlayer& p) { p.setRegenerationTime(30); }, "onRegenerationChange 30 0", ""},
        {"offline training", [](LocalPlayer& p) { p.setOfflineTrainingTime(600); }, "onOfflineTrainingChange 600 0", ""},
        {"states", [](LocalPlayer& p) { p.setStates(uint64_t(1) << 40 | 0x20); }, "onStatesChange 1099511627808 0", ""},
        {"blessings", [](LocalPlayer& p) { p.setBlessings(0x1F, 2); }, "onBlessingsChange 31 0 2", ""},
        {"premium", [](LocalPlayer& p) { p.setPremium(true); }, "onPremiumChange true", ""},
        {"vocation", [](LocalPlayer& p) { p.setVocation(4); }, "onVocationChange 4 0", ""},
        {"harmony", [](LocalPlayer& p) { p.setHarmony(3); }, "onHarmonyChange 3 0", "onHarmonyChange 3 3"},
        {"serene", [](LocalPlayer& p) { p.setSerene(false); }, "onSereneChange false false", "onSereneChange false false"},
        {"spells", [](LocalPlayer& p) { p.setSpells({1, 65535}); }, "onSpellsChange {1, 65535} {}", ""},
        {"attack", [](LocalPlayer& p) { p.setAttackInfo(48, 2); }, "onAttackInfoChange 48 2", ""},
        {"converted damage", [](LocalPlayer& p) { p.setConvertedDamage(0.25, 3); }, "onConvertedDamageChange 0.25 3", ""},
        {"defense", [](LocalPlayer& p) { p.setDefenseInfo(20, 11, 0, 0.5, 1.5, 7); },
         "onDefenseInfoChange 20 11 0 0.5 1.5 7", ""},
        {"flat damage and healing", [](LocalPlayer& p) { p.setFlatDamageHealing(9); }, "onFlatDamageHealingChange 9", ""},
        {"imbuements", [](LocalPlayer& p) { p.setImbuements(0.1, 0.2, 0.3, 0.4, 0.5); },
         "onImbuementsChange 0.1 0.2 0.3 0.4 0.5", ""},
        {"forge", [](LocalPlayer& p) { p.setForgeBonuses(1, 2, 3); }, "onForgeBonusesChange 1 2 3", ""},
        {"absorb values", [](LocalPlayer& p) { p.setCombatAbsorbValues({{1, -0.5}, {2, 0.25}}); },
         "onCombatAbsorbValuesChange {-0.5, 0.25}", ""},
        {"experience rate", [](LocalPlayer& p) { p.setExperienceRate(2, 150); }, "onExperienceRateChange 2 150", ""},
        // A rate never set counts as 0.
        {"experience rate 0", [](LocalPlayer& p) { p.setExperienceRate(3, 0); }, "", ""},
        {"inventory", [](LocalPlayer& p) { p.setInventoryItem(5, item(Apple)); }, "onInventoryChange 5 105 nil",
         "onInventoryChange 5 105 105"},
        {"resource balance", [](LocalPlayer& p) { p.setResourceBalance(20, 7); }, "onResourcesBalanceChange 7 0 20", ""},
        {"screenshot", [](LocalPlayer& p) { p.takeScreenshot(3); }, "onTakeScreenshot 3", "onTakeScreenshot 3"},
        {"store boost", [](LocalPlayer& p) { p.setStoreExpBoostTime(3600); }, "", ""},
    };
    for(const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first call must differ from the player's starting state and the second must not, so
        // together they show whether a setter compares before it fires.
        c.set(*player);
        EXPECT_EQ(events(), c.first);
        c.set(*player);
        EXPECT_EQ(events(), c.again);
    }
    EXPECT_EQ(log.count("Lua exception"), 0);
}

TEST_F(LocalPlayerStateTest, PairedValuesReportBothPairsWhenOneOfThemChanges)
{
    player->setHealth(150, 200);
    player->setLevel(8, 40);
    player->setSkill(2, 30, 10);
    player->setBlessings(1, 0);
    // Throws away the events of the starting values, so the next read holds only the changes.
    events();
    // Only one value of each pair moves, yet both are sent with both old ones: health stays 150
    // while the maximum goes from 200 to 250. Blessings send the old value of the first number
    // only, so 1 1 1 means new 1, old 1 and second number 1.
    player->setHealth(150, 250);
    player->setLevel(8, 41);
    player->setSkill(2, 31, 10);
    player->setBlessings(1, 1);
    EXPECT_EQ(events(), "onHealthChange 150 250 150 200; onLevelChange 8 41 8 40; onSkillChange 2 31 10 30 10; "
                        "onBlessingsChange 1 1 1");
    // runLua answers with an empty string when the script runs through, so a failed assert shows
    // up here as its error text.
    EXPECT_EQ(runLua("assert(p:getHealth() == 150 and p:getMaxHealth() == 250 and p:getSkillLevel(2) == 31 and "
                     "p:getSkillLevelPercent(2) == 10 and p:getBlessings() == 1)"),
              "");
}

TEST_F(LocalPlayerStateTest, SkillsAndSlotsPastTheirTablesAreTracedAndIgnored)
{
    // Skill 16 is still accepted, as the setter table shows, which makes 17 the first one past the
    // end. The check runs before the store, so neither an event nor a write follows.
    player->setSkill(17, 10, 10);
    player->setBaseSkill(255, 10);
    player->setInventoryItem(16, item(Apple));
    EXPECT_EQ(events(), "");
    EXPECT_EQ(log.count("invalid skill"), 2);
    EXPECT_EQ(log.count("invalid slot"), 1);
    // Scripts asking past the tables get nothing rather than a stray read.
    EXPECT_EQ(runLua("assert(p:getSkillLevel(17) == 0 and p:getSkillBaseLevel(200) == 0 and p:getSkillLevelPercent(17) == 0 "
                     "and p:getInventoryItem(16) == nil)"),
              "");
}

TEST_F(LocalPlayerStateTest, TheLevelPercentIsWholeWhenTheServerSendsHundredths)
{
    // The stored number stays 4567. The feature only changes how it is read, even when it is
    // switched on afterwards: 4567 / 100 cut down to a whole number is 45.
    player->setLevel(10, 4567);
    EXPECT_EQ(player->getLevelPercent(), 4567);
    g_game.enableFeature(Feature(131));
    EXPECT_EQ(player->getLevelPercent(), 45);
    EXPECT_EQ(runLua("assert(p:getLevelPercent() == 45)"), "");
}

// Putting an item in a slot starts its duration clock when the feature is on, the slot is the one
// for that item, its type expires and a duration is set. Each part below takes one of these
// conditions away.
TEST_F(LocalPlayerStateTest, AWornItemsDurationRunsOnlyInItsOwnSlotAndForExpiringTypes)
{
    g_game.enableFeature(Feature(88));
    setMillis(1'000'000);
    const ItemPtr helmet = item(Helmet);
    helmet->setDurationTime(60);
    player->setInventoryItem(3, helmet); // not its slot
    EXPECT_FALSE(helmet->isDurationRunning());
    player->setInventoryItem(1, helmet);
    EXPECT_TRUE(helmet->isDurationRunning());
    // 10.5 s of the 60 are gone; the 49.5 left read as 49.
    setMillis(1'010'500);
    EXPECT_EQ(helmet->getDurationTime(), 49u);

    const ItemPtr ring = item(Ring);
    ring->setDurationTime(5);
    player->setInventoryItem(9, ring);
    EXPECT_TRUE(ring->isDurationRunning());

    // A running duration of a type that does not expire stops, keeping the seconds left rounded up.
    const ItemPtr amulet = item(Amulet);
    amulet->setDurationTime(30);
    amulet->startDurationClock();
    // The amulet has run for 9.7 s since 1,010,500 and has 20.3 s left, which stopping rounds up
    // to 21.
    setMillis(1'020'200);
    player->setInventoryItem(2, amulet);
    EXPECT_FALSE(amulet->isDurationRunning());
    EXPECT_EQ(amulet->getDurationTime(), 21u);

    // Without the feature, and without a duration, nothing changes.
    g_game.disableFeature(Feature(88));
    const ItemPtr other = item(Helmet);
    other->setDurationTime(60);
    player->setInventoryItem(1, other);
    EXPECT_FALSE(other->isDurationRunning());
    g_game.enableFeature(Feature(88));
    const ItemPtr spent = item(Helmet);
    player->setInventoryItem(1, spent);
    EXPECT_FALSE(spent->isDurationRunning());
}

// Without an entry in the server's table, the count adds up the worn slots and the open
// containers. An entry for the same id and tier replaces that sum.
TEST_F(LocalPlayerStateTest, InventoryCountsPreferTheServersTableOverTheItemsHeld)
{
    player->setInventoryItem(10, item(Coins, 30));
    player->setInventoryItem(4, item(Sword, 1, 2));
    g_game.processOpenContainer(0, item(Apple), "bag", 8, false, {item(Coins, 70), item(Sword, 1, 2), item(Sword, 1, 1)},
                                true, false, 3, 0);
    g_game.processOpenContainer(3, item(Apple), "box", 8, false, {item(Coins, 5), item(Apple)}, true, false, 2, 0);
    // 30 worn, 70 in the bag and 5 in the box make 105.
    EXPECT_EQ(player->getInventoryCount(Coins, 0), 105u);
    // Unstackable items count one each, by tier.
    EXPECT_EQ(player->getInventoryCount(Sword, 2), 2u);
    // The tier 1 sword lies in the bag only. It is counted here, but hasEquippedItemId, asked for
    // the same sword below, says no because it looks at the slots alone.
    EXPECT_EQ(player->getInventoryCount(Sword, 1), 1u);
    EXPECT_EQ(player->getInventoryCount(0, 0), 0u);

    // The table names only the coins, so apples are still counted from the items held.
    player->setInventoryItems({{{Coins, 0}, 12345}});
    EXPECT_EQ(player->getInventoryCount(Coins, 0), 12345u);
    // A container's own item is not inside it.
    EXPECT_EQ(player->getInventoryCount(Apple, 0), 1u);
    EXPECT_EQ(runLua("assert(p:getInventoryCount(100, 0) == 12345 and p:hasEquippedItemId(104, 2) and "
                     "not p:hasEquippedItemId(104, 1) and not p:hasEquippedItemId(0, 0) and "
                     "p:getInventoryItem(10):getId() == 100)"),
              "");
    // The containers belong to the global game and would otherwise stay open after this test.
    g_game.processCloseContainer(0);
    g_game.processCloseContainer(3);
}

TEST_F(LocalPlayerStateTest, SightReachesTheSmallerOfViewportAndAwareRangeAroundTheServerPosition)
{
    player->setPosition({100, 100, 7});
    // Viewport 8 x 6; the aware range narrows it to 3 x 2.
    g_map.setAwareRange({3, 2, 4, 3});
    struct Case
    {
        Position pos;
        bool seen;
    };
    // A position is seen when it is nearer than the limit on both axes, so with 3 x 2 the
    // distances 2 and 1 pass while 3 and 2 fail. The 4 and 3 of the range do not widen the other
    // side: x = 103, three tiles away, is unseen. Another floor is never in sight, even straight
    // above.
    const Case cases[]{
        {{102, 101, 7}, true}, {{98, 99, 7}, true},   {{103, 100, 7}, false},
        {{100, 102, 7}, false}, {{100, 100, 6}, false}, {{97, 100, 7}, false},
    };
    for(const Case& c : cases)
        EXPECT_EQ(player->hasSight(c.pos), c.seen) << c.pos.x << "," << c.pos.y << "," << int(c.pos.z);
    // Now the viewport is the smaller of the two: 7 and 5 tiles away are still seen, 8 is not.
    g_map.setAwareRange({20, 20, 21, 21});
    EXPECT_TRUE(player->hasSight({107, 105, 7}));
    EXPECT_FALSE(player->hasSight({108, 100, 7}));
    EXPECT_EQ(runLua("assert(p:hasSight({x = 101, y = 100, z = 7}))"), "");
    g_map.resetAwareRange();
}

TEST_F(LocalPlayerStateTest, ADyingPlayerHasItsStepsLocked)
{
    // The living case comes first, so the lock found at the end can only come from the drop to 0.
    player->setHealthPercent(50);
    player->setHealth(40, 100);
    EXPECT_FALSE(player->isWalkLocked());
    player->setHealthPercent(0);
    player->setHealth(0, 100);
    EXPECT_TRUE(player->isWalkLocked());
}
