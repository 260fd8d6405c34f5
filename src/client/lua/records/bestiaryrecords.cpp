#include "client/lua/records/bestiaryrecords.h"

#include "client/lua/records/outfitrecords.h"
#include "client/lua/records/recordfields.h"

int push_luavalue(const CharmRecord& charm)
{
    g_lua.createTable(0, 10);
    setRecordField("id", charm.id);
    setRecordField("name", charm.name);
    setRecordField("description", charm.description);
    setRecordField("unlockPrice", charm.unlockPrice);
    setRecordField("unlocked", charm.unlocked);
    setRecordField("asignedStatus", charm.assignedStatus);
    setRecordField("raceId", charm.raceId);
    setRecordField("removeRuneCost", charm.removeRuneCost);
    setRecordField("availableCharmSlots", charm.availableCharmSlots);
    setRecordField("tier", charm.tier);
    return 1;
}

int push_luavalue(const BestiaryCharmsRecord& charms)
{
    g_lua.createTable(0, 5);
    setRecordField("points", charms.points);
    setRecordField("resetAllCharmsCost", charms.resetAllCharmsCost);
    setRecordField("availableCharmSlots", charms.availableCharmSlots);
    setRecordField("charms", charms.charms);
    setRecordField("finishedMonsters", charms.finishedMonsters);
    return 1;
}

namespace {

void pushLoot(const std::vector<BestiaryLootRecord>& loot)
{
    g_lua.createTable(static_cast<int>(loot.size()), 0);
    int index = 0;
    for(const BestiaryLootRecord& entry : loot) {
        g_lua.createTable(0, 5);
        setRecordField("itemId", entry.itemId);
        setRecordField("diffculty", entry.difficulty);
        setRecordField("specialEvent", entry.specialEvent);
        setRecordField("name", entry.name);
        setRecordField("amount", entry.amount);
        g_lua.rawSeti(++index);
    }
}

// Keys are the element numbers plus one, so only elements from 0 without gaps make a sequence.
void pushCombat(const std::map<uint8_t, uint16_t>& combat)
{
    g_lua.createTable(static_cast<int>(combat.size()), 0);
    for(const auto& [element, value] : combat)
        setRecordElement(element + 1, value);
}

} // namespace

int push_luavalue(const BestiaryMonsterRecord& monster)
{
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
    pushLoot(monster.loot);
    g_lua.setField("loot");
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
        pushCombat(monster.combat);
        g_lua.setField("combat");
        setRecordField("location", monster.location);
    }
    return 1;
}

int push_luavalue(const BestiaryOverviewEntryRecord& entry)
{
    g_lua.createTable(0, 4);
    setRecordField("id", entry.id);
    setRecordField("currentLevel", entry.currentLevel);
    setRecordField("occurrence", entry.occurrence);
    setRecordField("creatureAnimusMasteryBonus", entry.creatureAnimusMasteryBonus);
    return 1;
}

int push_luavalue(const BestiaryRaceRecord& race)
{
    g_lua.createTable(0, 4);
    setRecordField("race", race.race);
    setRecordField("bestClass", race.bestClass);
    setRecordField("count", race.count);
    setRecordField("unlockedCount", race.unlockedCount);
    return 1;
}

int push_luavalue(const BossCooldownRecord& cooldown)
{
    g_lua.createTable(0, 2);
    setRecordField("bossRaceId", cooldown.bossRaceId);
    setRecordField("cooldownTime", cooldown.cooldownTime);
    return 1;
}

int push_luavalue(const BosstiaryEntryRecord& entry)
{
    g_lua.createTable(0, 4);
    setRecordField("raceId", entry.raceId);
    setRecordField("category", entry.category);
    setRecordField("kills", entry.kills);
    setRecordField("isTrackerActived", entry.trackerActive);
    return 1;
}

int push_luavalue(const BosstiarySlotRecord& slot)
{
    g_lua.createTable(0, 7);
    setRecordField("bossRace", slot.bossRace);
    setRecordField("killCount", slot.killCount);
    setRecordField("lootBonus", slot.lootBonus);
    setRecordField("killBonus", slot.killBonus);
    setRecordField("bossRaceRepeat", slot.bossRaceRepeat);
    setRecordField("removePrice", slot.removePrice);
    setRecordField("inactive", slot.inactive);
    return 1;
}

namespace {

void setSlotFields(const BosstiarySlot& slot, const char* unlockedKey, const char* bossKey, const char* dataKey)
{
    setRecordField(unlockedKey, slot.unlocked);
    setRecordField(bossKey, slot.bossId);
    if(slot.data)
        setRecordField(dataKey, *slot.data);
}

} // namespace

int push_luavalue(const BosstiarySlotsRecord& slots)
{
    g_lua.createTable(0, 15);
    setRecordField("playerPoints", slots.playerPoints);
    setRecordField("totalPointsNextBonus", slots.totalPointsNextBonus);
    setRecordField("currentBonus", slots.currentBonus);
    setRecordField("nextBonus", slots.nextBonus);
    setSlotFields(slots.slotOne, "isSlotOneUnlocked", "bossIdSlotOne", "slotOneData");
    setSlotFields(slots.slotTwo, "isSlotTwoUnlocked", "bossIdSlotTwo", "slotTwoData");
    setSlotFields(slots.todaySlot, "isTodaySlotUnlocked", "boostedBossId", "todaySlotData");
    setRecordField("bossesUnlocked", slots.bossesUnlocked);
    g_lua.createTable(static_cast<int>(slots.unlockedBosses.size()), 0);
    int index = 0;
    for(const BosstiaryUnlockedBossRecord& boss : slots.unlockedBosses) {
        g_lua.createTable(0, 2);
        setRecordField("bossId", boss.bossId);
        setRecordField("bossRace", boss.bossRace);
        g_lua.rawSeti(++index);
    }
    g_lua.setField("bossesUnlockedData");
    return 1;
}

int push_luavalue(const SoulsealRecord& soulseal)
{
    g_lua.createTable(0, 6);
    setRecordField("name", soulseal.name);
    setRecordField("raceId", soulseal.raceId);
    setRecordField("soulsealPoints", soulseal.soulsealPoints);
    setRecordField("category", soulseal.category);
    setRecordField("done", soulseal.done != 0);
    setRecordField("outfit", soulseal.outfit);
    return 1;
}
