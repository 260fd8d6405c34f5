/*
 * Pushes bestiary, charm, bosstiary and soulseal records to Lua and checks the resulting tables
 * from the script side. Each row gives a label, the record to push, a Lua expression over the
 * global pushed, and the expected text. One test fixes the exact key sets, another how the outfit
 * keys grow with the game features, and the last the Lua type and full width of the values. Keys
 * are compared letter for letter, so renaming one in the pushing code breaks the row that lists
 * it.
 */
#include "client/lua/records/bestiaryrecords.h"
#include "client/lua/records/recordstest.h"

namespace {

using BestiaryRecordsTest = RecordsTest;

// Fills the same loot, combat and mitigation at every level, so a difference between two key sets
// comes from the level alone.
BestiaryMonsterRecord monster(uint8_t level)
{
    BestiaryMonsterRecord record;
    record.currentLevel = level;
    // Positional order is item id, difficulty, special event, name, amount; the loot row shows
    // 3031, 2, 1, "gold coin" and 100 under those keys.
    record.loot = {BestiaryLootRecord{3031, 2, 1, "gold coin", 100}};
    // The elements are 0, 1 and 4, and the table is indexed by element + 1, so the script finds
    // them at 1, 2 and 5. The gap at 3 and 4 shows that the index comes from the element and not
    // from the position in the list.
    record.combat = {{0, 100}, {1, 80}, {4, 120}};
    record.mitigation = 0.125;
    return record;
}

// Levels 0 and 1 share this set, although the record already holds combat and mitigation values;
// they are left out until the level allows them.
const std::string MonsterKeys = "AnimusMasteryBonus AnimusMasteryPoints class currentLevel difficulty id killCounter "
                                "lastProgressKillCount loot ocorrence secondUnlock thirdDifficulty";
// Level 2 adds armor, attackMode, charmValue, experience, maxHealth, mitigation and speed.
const std::string LevelTwoKeys = "AnimusMasteryBonus AnimusMasteryPoints armor attackMode charmValue class "
                                 "currentLevel difficulty experience id killCounter lastProgressKillCount loot "
                                 "maxHealth mitigation ocorrence secondUnlock speed thirdDifficulty";
// Level 3 adds combat and location, and level 4 adds nothing more.
const std::string LevelThreeKeys = "AnimusMasteryBonus AnimusMasteryPoints armor attackMode charmValue class combat "
                                   "currentLevel difficulty experience id killCounter lastProgressKillCount location "
                                   "loot maxHealth mitigation ocorrence secondUnlock speed thirdDifficulty";

BosstiarySlotsRecord slots(bool withData)
{
    BosstiarySlotsRecord record;
    // Slot one is unlocked for boss 7 but has no slot record, in both variants, so no data key for
    // slot one appears in either key set.
    record.slotOne = {true, 7, std::nullopt};
    if(withData) {
        // Slot two is the reverse: it is locked, yet has a record. The data key therefore depends
        // on the optional and not on the unlocked flag.
        record.slotTwo = {false, 8, BosstiarySlotRecord{1, 2, 3, 4, 5, 6, 1}};
        // A default record is enough, because an engaged optional produces todaySlotData whatever
        // its fields hold.
        record.todaySlot = {true, 9, BosstiarySlotRecord{}};
        record.unlockedBosses = {{11, 2}};
    }
    return record;
}

// The keys when no slot has a record. bossesUnlockedData is still present, as an empty table,
// while slotTwoData and todaySlotData are missing altogether.
const std::string SlotsKeys = "boostedBossId bossIdSlotOne bossIdSlotTwo bossesUnlocked bossesUnlockedData "
                              "currentBonus isSlotOneUnlocked isSlotTwoUnlocked isTodaySlotUnlocked nextBonus "
                              "playerPoints totalPointsNextBonus";

} // namespace

TEST_F(BestiaryRecordsTest, EveryTableHasExactlyItsKeys)
{
    BestiaryCharmsRecord charms;
    // One entry is needed so that pushed.charms[1] exists for the row that lists a charm's keys.
    charms.charms = {CharmRecord{}};
    charms.finishedMonsters = {5, 6};
    SoulsealRecord soulseal;
    check({
        {"charms", pushing(charms), "keys(pushed)",
         "availableCharmSlots charms finishedMonsters points resetAllCharmsCost"},
        {"charm", pushing(charms), "keys(pushed.charms[1])",
         "asignedStatus availableCharmSlots description id name raceId removeRuneCost tier unlockPrice unlocked"},
        {"finished monsters", pushing(charms), "show(pushed.finishedMonsters)", "{1=5, 2=6}"},
        {"creature of level 0", pushing(monster(0)), "keys(pushed)", MonsterKeys},
        {"creature of level 1", pushing(monster(1)), "keys(pushed)", MonsterKeys},
        {"creature of level 2", pushing(monster(2)), "keys(pushed)", LevelTwoKeys},
        {"creature of level 3", pushing(monster(3)), "keys(pushed)", LevelThreeKeys},
        {"creature of level 4", pushing(monster(4)), "keys(pushed)", LevelThreeKeys},
        {"loot", pushing(monster(0)), "show(pushed.loot)",
         "{1={amount=100, diffculty=2, itemId=3031, name=gold coin, specialEvent=1}}"},
        {"combat by element + 1", pushing(monster(3)), "show(pushed.combat)", "{1=100, 2=80, 5=120}"},
        {"overview entry", pushing(BestiaryOverviewEntryRecord{1, 2, 3, 4}), "show(pushed)",
         "{creatureAnimusMasteryBonus=4, currentLevel=2, id=1, occurrence=3}"},
        {"race", pushing(BestiaryRaceRecord{1, "Amphibic", 20, 3}), "show(pushed)",
         "{bestClass=Amphibic, count=20, race=1, unlockedCount=3}"},
        {"boss cooldown", pushing(BossCooldownRecord{1, 2}), "show(pushed)", "{bossRaceId=1, cooldownTime=2}"},
        {"bosstiary entry", pushing(BosstiaryEntryRecord{1, 2, 3, 1}), "show(pushed)",
         "{category=2, isTrackerActived=1, kills=3, raceId=1}"},
        {"boss slot", pushing(BosstiarySlotRecord{1, 2, 3, 4, 5, 6, 1}), "show(pushed)",
         "{bossRace=1, bossRaceRepeat=5, inactive=1, killBonus=4, killCount=2, lootBonus=3, removePrice=6}"},
        {"boss slots without slot records", pushing(slots(false)), "keys(pushed)", SlotsKeys},
        {"boss slots, no unlocked bosses", pushing(slots(false)), "show(pushed.bossesUnlockedData)", "{}"},
        {"boss slots with slot records", pushing(slots(true)), "keys(pushed)",
         "boostedBossId bossIdSlotOne bossIdSlotTwo bossesUnlocked bossesUnlockedData currentBonus "
         "isSlotOneUnlocked isSlotTwoUnlocked isTodaySlotUnlocked nextBonus playerPoints slotTwoData "
         "todaySlotData totalPointsNextBonus"},
        {"slot two's data", pushing(slots(true)), "show(pushed.slotTwoData)",
         "{bossRace=1, bossRaceRepeat=5, inactive=1, killBonus=4, killCount=2, lootBonus=3, removePrice=6}"},
        {"unlocked bosses", pushing(slots(true)), "show(pushed.bossesUnlockedData)", "{1={bossId=11, bossRace=2}}"},
        {"soulseal", pushing(soulseal), "keys(pushed)", "category done name outfit raceId soulsealPoints"},
        {"soulseal outfit", pushing(soulseal), "keys(pushed.outfit)", PlainOutfitKeys},
    });
}

TEST_F(BestiaryRecordsTest, TheSoulsealOutfitFollowsTheGameFeatures)
{
    // The outfit's keys depend on these features, so they are switched on before the record is
    // pushed. The same default record gives only PlainOutfitKeys in the test above.
    for(const auto feature : {Krv::GamePlayerAddons, Krv::GamePlayerMounts, Krv::GamePlayerFamiliars,
                              Krv::GameWingsAurasEffectsShader})
        g_game.enableFeature(feature);
    check({{"soulseal outfit", pushing(SoulsealRecord{}), "keys(pushed.outfit)",
            "addons auras auxType body effects familiar feet head legs mount shaders type wings"}});
}

TEST_F(BestiaryRecordsTest, ValuesKeepTheirKindAndWholeNumber)
{
    CharmRecord charm;
    charm.unlocked = true;
    // 3000000000 exceeds the signed 32-bit maximum of 2147483647; passed through an int it would
    // reach Lua as -1294967296.
    charm.removeRuneCost = 3000000000u;
    BestiaryCharmsRecord charms;
    // Beyond 2^32, so a 32-bit step on the way would leave 705032704.
    charms.resetAllCharmsCost = 5000000000ull;
    charms.points = 4294967295u;
    SoulsealRecord soulseal;
    // Uses 2 rather than 1 to show that the byte is tested for non-zero and not compared with 1.
    soulseal.done = 2;
    BestiaryMonsterRecord levelThree = monster(3);
    levelThree.maxHealth = 3000000000u;
    // The type of a flag matters to scripts because 0 counts as true in Lua. isTrackerActived and
    // inactive arrive as numbers and have to be compared, while unlocked, bossesUnlocked and done
    // can be tested directly.
    check({
        {"flags are booleans", pushing(charm), "type(pushed.unlocked) .. ' ' .. type(pushed.asignedStatus)",
         "boolean boolean"},
        {"a 32-bit cost", pushing(charm), "pushed.removeRuneCost", "3000000000"},
        {"a 64-bit cost", pushing(charms), "pushed.resetAllCharmsCost", "5000000000"},
        {"the largest 32-bit points", pushing(charms), "pushed.points", "4294967295"},
        {"a 64-bit cooldown", pushing(BossCooldownRecord{3000000000u, 5000000000ull}), "show(pushed)",
         "{bossRaceId=3000000000, cooldownTime=5000000000}"},
        {"the tracker flag is a number", pushing(BosstiaryEntryRecord{1, 2, 3000000000u, 1}),
         "type(pushed.isTrackerActived) .. ' ' .. pushed.kills", "number 3000000000"},
        {"the slot flags are booleans", pushing(slots(true)),
         "type(pushed.isSlotOneUnlocked) .. ' ' .. type(pushed.bossesUnlocked) .. ' ' .. "
         "type(pushed.slotTwoData.inactive)",
         "boolean boolean number"},
        {"done is true for any non-zero byte", pushing(soulseal), "type(pushed.done) .. ' ' .. tostring(pushed.done)",
         "boolean true"},
        {"mitigation is the double", pushing(levelThree), "pushed.mitigation .. ' ' .. pushed.maxHealth",
         "0.125 3000000000"},
    });
}
