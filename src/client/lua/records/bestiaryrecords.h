/*
 * Holds what the server reports about creatures, charms and bosses as plain structs, and declares
 * the overloads that turn a finished record into a script table. The larger records own the
 * smaller ones by value: charms sit in the charm window's record, loot in the monster's, slots and
 * unlocked bosses in the boss window's. Loot lines, single boss slots and unlocked bosses have no
 * overload of their own here, so their table layout belongs to the record that contains them.
 * Numbers start at 0 and flags at false, so a partly filled record never holds indeterminate
 * values.
 */
#pragma once

// The bestiary, charm, bosstiary and soulseal windows' data as the server sends it, and their
// tables for scripts. Field names of the tables keep the spellings the modules expect.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "client/game/creature/outfit.h"

struct CharmRecord
{
    uint8_t id{0};
    std::string name;
    std::string description;
    uint16_t unlockPrice{0};
    bool unlocked{false};
    bool assignedStatus{false};
    uint16_t raceId{0};
    uint32_t removeRuneCost{0};
    // BestiaryCharmsRecord has a field of the same name; the two are stored separately, so setting
    // one does not change the other.
    uint8_t availableCharmSlots{0};
    uint8_t tier{0};
};

struct BestiaryCharmsRecord
{
    uint64_t resetAllCharmsCost{0};
    uint8_t availableCharmSlots{0};
    uint32_t points{0};
    std::vector<CharmRecord> charms;
    std::vector<uint16_t> finishedMonsters;
};

struct BestiaryLootRecord
{
    uint16_t itemId{0};
    uint8_t difficulty{0};
    uint8_t specialEvent{0};
    std::string name;
    uint8_t amount{0};
};

struct BestiaryMonsterRecord
{
    uint16_t id{0};
    std::string className;
    uint8_t currentLevel{0};
    uint16_t animusMasteryBonus{0};
    uint16_t animusMasteryPoints{0};
    uint32_t killCounter{0};
    uint16_t thirdDifficulty{0};
    uint16_t secondUnlock{0};
    uint16_t lastProgressKillCount{0};
    uint8_t difficulty{0};
    uint8_t occurrence{0};
    std::vector<BestiaryLootRecord> loot;
    uint16_t charmValue{0};
    uint8_t attackMode{0};
    uint32_t maxHealth{0};
    uint32_t experience{0};
    uint16_t speed{0};
    uint16_t armor{0};
    double mitigation{0};
    // A map keeps one value per element and iterates in ascending element order, whatever order
    // the values were added in.
    std::map<uint8_t, uint16_t> combat; // by element
    std::string location;
};

struct BestiaryOverviewEntryRecord
{
    uint16_t id{0};
    uint8_t currentLevel{0};
    uint8_t occurrence{0};
    uint16_t creatureAnimusMasteryBonus{0};
};

struct BestiaryRaceRecord
{
    uint8_t race{0};
    std::string bestClass;
    uint16_t count{0};
    uint16_t unlockedCount{0};
};

struct BossCooldownRecord
{
    uint32_t bossRaceId{0};
    uint64_t cooldownTime{0};
};

struct BosstiaryEntryRecord
{
    // Boss races are 32 bits wide here, while charms, monsters and soulseals use 16. Copying one
    // into a 16-bit field keeps only the low bits: 70000 would become 4464.
    uint32_t raceId{0};
    uint8_t category{0};
    uint32_t kills{0};
    // A byte and not a bool: as a Lua number even 0 counts as true in a condition, so a script has
    // to compare it with 0.
    uint8_t trackerActive{0};
};

struct BosstiarySlotRecord
{
    uint8_t bossRace{0};
    uint32_t killCount{0};
    uint16_t lootBonus{0};
    uint8_t killBonus{0};
    uint8_t bossRaceRepeat{0};
    uint32_t removePrice{0};
    uint8_t inactive{0};
};

struct BosstiarySlot
{
    bool unlocked{false};
    uint32_t bossId{0};
    // Empty means no boss data, which differs from a record whose values are all 0. Test it before
    // dereferencing, because reading an empty optional through * or -> is undefined.
    std::optional<BosstiarySlotRecord> data;
};

struct BosstiaryUnlockedBossRecord
{
    uint32_t bossId{0};
    uint8_t bossRace{0};
};

struct BosstiarySlotsRecord
{
    uint32_t playerPoints{0};
    uint32_t totalPointsNextBonus{0};
    uint16_t currentBonus{0};
    uint16_t nextBonus{0};
    BosstiarySlot slotOne;
    BosstiarySlot slotTwo;
    BosstiarySlot todaySlot;
    bool bossesUnlocked{false};
    std::vector<BosstiaryUnlockedBossRecord> unlockedBosses;
};

struct SoulsealRecord
{
    std::string name;
    uint16_t raceId{0};
    uint16_t soulsealPoints{0};
    uint8_t category{0};
    uint8_t done{0};
    Outfit outfit;
};

int push_luavalue(const CharmRecord& charm);
int push_luavalue(const BestiaryCharmsRecord& charms);
int push_luavalue(const BestiaryMonsterRecord& monster);
int push_luavalue(const BestiaryOverviewEntryRecord& entry);
int push_luavalue(const BestiaryRaceRecord& race);
int push_luavalue(const BossCooldownRecord& cooldown);
int push_luavalue(const BosstiaryEntryRecord& entry);
int push_luavalue(const BosstiarySlotRecord& slot);
// Each slot's data key is left out when the slot holds no boss.
int push_luavalue(const BosstiarySlotsRecord& slots);
int push_luavalue(const SoulsealRecord& soulseal);
