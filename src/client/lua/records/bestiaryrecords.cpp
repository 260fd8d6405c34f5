/*
 * Converts bestiary, charm, bosstiary and soulseal records into Lua tables, each conversion
 * leaving one table on the stack. Flat records list their keys and values in one call, while those
 * with optional parts create the table and add to it step by step. The key strings are the
 * contract with scripts and are independent of the C++ member names: assignedStatus, for one, is
 * read as asignedStatus.
 */
#include "client/lua/records/bestiaryrecords.h"

#include "client/lua/records/outfitrecords.h"
#include "client/lua/records/recordfields.h"

int push_luavalue(const CharmRecord& charm)
{
    return pushRecord("id", charm.id,
                      "name", charm.name,
                      "description", charm.description,
                      "unlockPrice", charm.unlockPrice,
                      "unlocked", charm.unlocked,
                      "asignedStatus", charm.assignedStatus,
                      "raceId", charm.raceId,
                      "removeRuneCost", charm.removeRuneCost,
                      "availableCharmSlots", charm.availableCharmSlots,
                      "tier", charm.tier);
}

int push_luavalue(const BestiaryCharmsRecord& charms)
{
    return pushRecord("points", charms.points,
                      "resetAllCharmsCost", charms.resetAllCharmsCost,
                      "availableCharmSlots", charms.availableCharmSlots,
                      "charms", charms.charms,
                      "finishedMonsters", charms.finishedMonsters);
}

namespace {

// Handed to setRecordList as the converter for loot entries, so it must leave exactly one table on
// the stack per entry.
int pushLoot(const BestiaryLootRecord& loot)
{
    return pushRecord("itemId", loot.itemId,
                      "diffculty", loot.difficulty,
                      "specialEvent", loot.specialEvent,
                      "name", loot.name,
                      "amount", loot.amount);
}

// Keys are the element numbers plus one, so only elements from 0 without gaps make a sequence.
void pushCombat(const std::map<uint8_t, uint16_t>& combat)
{
    g_lua.createTable(static_cast<int>(combat.size()), 0);
    // The sum is an int, so element 255 becomes key 256 and doesn't wrap to 0. Elements 0, 1 and 3
    // land at keys 1, 2 and 4, which leaves a hole at 3.
    for(const auto& [element, value] : combat)
        setRecordElement(element + 1, value);
}

} // namespace

int push_luavalue(const BestiaryMonsterRecord& monster)
{
    // Room for the fullest case: 12 keys are set at any level, 7 more from level 2 and another 2
    // from level 3.
    g_lua.createTable(0, 21);
    setRecordField("id", monster.id);
    setRecordField("class", monster.className);
    setRecordField("currentLevel", monster.currentLevel);
    setRecordField("AnimusMasteryPoints", monster.animusMasteryPoints);
    setRecordField("AnimusMasteryBonus", monster.animusMasteryBonus);
    setRecordField("killCounter", monster.killCounter);
    setRecordField("thirdDifficulty", monster.thirdDifficulty);
    setRecordField("secondUnlock", monster.secondUnlock);
    setRecordField("lastProgressKillCount", monster.lastProgressKillCount);
    setRecordField("difficulty", monster.difficulty);
    setRecordField("ocorrence", monster.occurrence);
    setRecordList("loot", monster.loot, pushLoot);
    // Below level 2 these keys are absent rather than zero, so scripts read nil and must test for
    // it before doing arithmetic.
    if(monster.currentLevel > 1) {
        setRecordField("charmValue", monster.charmValue);
        setRecordField("attackMode", monster.attackMode);
        setRecordField("maxHealth", monster.maxHealth);
        setRecordField("experience", monster.experience);
        setRecordField("speed", monster.speed);
        setRecordField("armor", monster.armor);
        setRecordField("mitigation", monster.mitigation);
    }
    if(monster.currentLevel > 2) {
        // The combat table ends up on top of the monster table and setField takes it from there,
        // so nothing may be pushed between these two calls.
        pushCombat(monster.combat);
        g_lua.setField("combat");
        setRecordField("location", monster.location);
    }
    return 1;
}

int push_luavalue(const BestiaryOverviewEntryRecord& entry)
{
    return pushRecord("id", entry.id,
                      "currentLevel", entry.currentLevel,
                      "occurrence", entry.occurrence,
                      "creatureAnimusMasteryBonus", entry.creatureAnimusMasteryBonus);
}

int push_luavalue(const BestiaryRaceRecord& race)
{
    return pushRecord("race", race.race,
                      "bestClass", race.bestClass,
                      "count", race.count,
                      "unlockedCount", race.unlockedCount);
}

int push_luavalue(const BossCooldownRecord& cooldown)
{
    return pushRecord("bossRaceId", cooldown.bossRaceId, "cooldownTime", cooldown.cooldownTime);
}

int push_luavalue(const BosstiaryEntryRecord& entry)
{
    return pushRecord("raceId", entry.raceId,
                      "category", entry.category,
                      "kills", entry.kills,
                      "isTrackerActived", entry.trackerActive);
}

int push_luavalue(const BosstiarySlotRecord& slot)
{
    return pushRecord("bossRace", slot.bossRace,
                      "killCount", slot.killCount,
                      "lootBonus", slot.lootBonus,
                      "killBonus", slot.killBonus,
                      "bossRaceRepeat", slot.bossRaceRepeat,
                      "removePrice", slot.removePrice,
                      "inactive", slot.inactive);
}

namespace {

// Writes one slot into the table on top of the stack under keys given by the caller, which lets
// three slots share one flat table without clashing.
void setSlotFields(const BosstiarySlot& slot, const char* unlockedKey, const char* bossKey, const char* dataKey)
{
    setRecordField(unlockedKey, slot.unlocked);
    setRecordField(bossKey, slot.bossId);
    // Without data the key is left out, and scripts read nil.
    if(slot.data)
        setRecordField(dataKey, *slot.data);
}

} // namespace

int push_luavalue(const BosstiarySlotsRecord& slots)
{
    // Four totals, three keys for each of three slots and two for the unlocked bosses make 15; a
    // slot without data uses one fewer.
    g_lua.createTable(0, 15);
    setRecordField("playerPoints", slots.playerPoints);
    setRecordField("totalPointsNextBonus", slots.totalPointsNextBonus);
    setRecordField("currentBonus", slots.currentBonus);
    setRecordField("nextBonus", slots.nextBonus);
    setSlotFields(slots.slotOne, "isSlotOneUnlocked", "bossIdSlotOne", "slotOneData");
    setSlotFields(slots.slotTwo, "isSlotTwoUnlocked", "bossIdSlotTwo", "slotTwoData");
    setSlotFields(slots.todaySlot, "isTodaySlotUnlocked", "boostedBossId", "todaySlotData");
    setRecordField("bossesUnlocked", slots.bossesUnlocked);
    setRecordList("bossesUnlockedData", slots.unlockedBosses, [](const BosstiaryUnlockedBossRecord& boss) {
        return pushRecord("bossId", boss.bossId, "bossRace", boss.bossRace);
    });
    return 1;
}

int push_luavalue(const SoulsealRecord& soulseal)
{
    // The done value is compared with 0 because Lua counts the number 0 as true; as a boolean,
    // scripts can test it directly.
    return pushRecord("name", soulseal.name,
                      "raceId", soulseal.raceId,
                      "soulsealPoints", soulseal.soulsealPoints,
                      "category", soulseal.category,
                      "done", soulseal.done != 0,
                      "outfit", soulseal.outfit);
}
