/*
 * Groups what the server tells about a character or an item into structs nested by value: small
 * rows, such as an element with its value, fill the lists of the larger page records. A page
 * record goes by const reference to a Game handler, which passes it on whole. Numbers start at
 * zero, save for the preset kind of a character inspection, so a partly filled record holds no
 * stray values. No code here checks or relates the fields. The tuple aliases at the end name no
 * elements, so the order of their types must be kept.
 */
#pragma once

// The records of a character's cyclopedia pages, its inspection and the inspection of one item,
// as the server sends them. Plain values: the protocol fills them, the game hands them to scripts.
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "client/game/creature/outfit.h"
#include "client/game/item.h"

// Skills and combat values are not part of this record; they reach the scripts as two separate
// lists beside it.
struct CharacterGeneralStatsRecord
{
    uint64_t experience{0};
    uint16_t level{0};
    uint16_t levelPercent{0};
    uint16_t baseExpGain{0};
    uint16_t lowLevelExpBonus{0};
    uint16_t xpBoostPercent{0};
    uint16_t staminaExpBonus{0};
    uint16_t xpBoostRemainingTime{0};
    // A number rather than a bool, so a value other than 0 or 1 is kept as it came.
    uint8_t canBuyXpBoost{0};
    uint32_t health{0};
    uint32_t maxHealth{0};
    uint32_t mana{0};
    uint32_t maxMana{0};
    uint8_t soul{0};
    uint16_t staminaMinutes{0};
    uint16_t regenerationCondition{0};
    uint16_t offlineTrainingTime{0};
    uint16_t speed{0};
    uint16_t baseSpeed{0};
    uint32_t capacity{0};
    uint32_t baseCapacity{0};
    uint32_t freeCapacity{0};
    uint16_t magicLevel{0};
    uint16_t baseMagicLevel{0};
    uint16_t loyaltyMagicLevel{0};
    uint16_t magicLevelPercent{0};
};

// The mitigation is missing from these fields because processCyclopediaCharacterCombatStats takes
// it as a separate double.
struct CharacterCombatStatsRecord
{
    uint8_t weaponElement{0};
    uint16_t weaponMaxHitChance{0};
    uint8_t weaponElementDamage{0};
    uint8_t weaponElementType{0};
    uint16_t defense{0};
    uint16_t armor{0};
    uint8_t haveBlessings{0};
};

// The range travels with its chance, so a reader need not infer it from the row's place in
// weaponAccuracy.
struct AccuracyRecord
{
    uint8_t range{0};
    double chance{0};
};

struct TargetBonusRecord
{
    std::string name;
    double value{0};
};

// Four lists share this row: damage, critical damage and pierce in the offence record, and the
// resistances in the defence record. A change to it touches them all.
struct ElementValueRecord
{
    uint8_t element{0};
    double value{0};
};

// The row does not say whether it belongs to a skill, a damage spell or a healing spell; only the
// list that holds it does.
struct SkillBonusRecord
{
    uint8_t skillId{0};
    double valueA{0};
    double valueB{0};
};

// Totals are stored beside their parts and nothing adds them up: if a part goes from 5 to 7, a
// total of 12 stays 12 until it is set as well.
struct CharacterOffenceStatsRecord
{
    double critChanceTotal{0};
    double critChanceFlat{0};
    double critChanceEquipment{0};
    double critChanceImbuement{0};
    double critChanceWheel{0};
    double critChanceConcoction{0};
    double critDamageTotal{0};
    double critDamageFlat{0};
    double critDamageEquipment{0};
    double critDamageImbuement{0};
    double critDamageWheel{0};
    double critDamageConcoction{0};
    // The leech groups have no flat or concoction part but do have an event bonus, so they cannot
    // share one field layout with the critical groups.
    double lifeLeechTotal{0};
    double lifeLeechEquipment{0};
    double lifeLeechImbuement{0};
    double lifeLeechWheel{0};
    double lifeLeechEventBonus{0};
    double manaLeechTotal{0};
    double manaLeechEquipment{0};
    double manaLeechImbuement{0};
    double manaLeechWheel{0};
    double manaLeechEventBonus{0};
    double onslaught{0};
    double onslaughtBase{0};
    double onslaughtBonus{0};
    double onslaughtEventBonus{0};
    double cleavePercent{0};
    std::vector<uint16_t> perfectShotDamage;
    uint16_t flatDamage{0};
    uint16_t flatDamageBase{0};
    uint16_t flatDamageWheel{0};
    uint16_t weaponAttack{0};
    uint16_t weaponFlatModifier{0};
    uint16_t weaponDamage{0};
    uint8_t weaponSkillType{0};
    uint16_t weaponSkillLevel{0};
    uint16_t weaponSkillModifier{0};
    uint8_t weaponElement{0};
    // A double here, while the combat record's field of the same name is an 8-bit integer: 12.5
    // fits this one but would become 12 in the other.
    double weaponElementDamage{0};
    uint8_t weaponElementType{0};
    std::vector<AccuracyRecord> weaponAccuracy;
    double damagePowerfulFoes{0};
    std::vector<TargetBonusRecord> damageSpecificTargets;
    std::vector<ElementValueRecord> damageElements;
    double offensiveRuneDamage{0};
    double autoAttackDamage{0};
    std::vector<ElementValueRecord> critDamageElements;
    double critDamageOffensiveRunes{0};
    double critDamageAutoAttack{0};
    uint16_t lifeGainHit{0};
    uint16_t manaGainHit{0};
    uint16_t lifeGainKill{0};
    uint16_t manaGainKill{0};
    std::vector<SkillBonusRecord> extraDamageSkills;
    std::vector<SkillBonusRecord> extraDamageSpells;
    std::vector<SkillBonusRecord> extraHealingSpells;
    double damageHighHp{0};
    double damageLowHp{0};
    double armorPenetration{0};
    std::vector<ElementValueRecord> elementalPierce;
};

struct CharacterDefenceStatsRecord
{
    double dodgeTotal{0};
    double dodgeBase{0};
    double dodgeBonus{0};
    double dodgeWheel{0};
    uint32_t magicShieldCapacity{0};
    // The flat part is 16 bits wide and the capacity above 32, so only the capacity can go beyond
    // 65535.
    uint16_t magicShieldCapacityFlat{0};
    double magicShieldCapacityPercent{0};
    uint16_t reflectPhysical{0};
    uint16_t armor{0};
    uint16_t defense{0};
    uint16_t defenseEquipment{0};
    uint8_t defenseSkillType{0};
    uint16_t shieldingSkill{0};
    uint16_t defenseWheel{0};
    double mitigation{0};
    double mitigationBase{0};
    double mitigationEquipment{0};
    double mitigationShield{0};
    double mitigationWheel{0};
    double mitigationCombatTactics{0};
    std::vector<ElementValueRecord> resistances;
};

struct TimedBonusRecord
{
    uint16_t id{0};
    uint32_t duration{0};
};

// Where the augment comes from is told by the list of the misc record that holds it: weapon
// proficiency, wheel or equipment.
struct AugmentRecord
{
    uint16_t spellId{0};
    uint8_t type{0};
    double value{0};
};

struct CharacterMiscStatsRecord
{
    double momentumTotal{0};
    double momentumBase{0};
    double momentumBonus{0};
    double momentumWheel{0};
    // The defence record has dodge fields of the same names. They are separate copies, so setting
    // one record leaves the other as it was.
    double dodgeTotal{0};
    double dodgeBase{0};
    double dodgeBonus{0};
    double dodgeWheel{0};
    double damageReflectionTotal{0};
    double damageReflectionBase{0};
    double damageReflectionBonus{0};
    uint8_t haveBlesses{0};
    uint8_t totalBlesses{0};
    std::vector<TimedBonusRecord> concoctions;
    std::vector<TimedBonusRecord> activeFoods;
    std::vector<AugmentRecord> weaponProficiencyAugments;
    std::vector<AugmentRecord> wheelAugments;
    std::vector<AugmentRecord> equippedAugments;
};

// Kept in vectors rather than a map, so the order of the lines survives and a key may occur twice.
struct DescriptionPairRecord
{
    std::string key;
    std::string value;
};

struct InspectionItemRecord
{
    // Stored with the item, so the slot does not depend on the entry's place in inventoryItems.
    uint8_t slot{0};
    std::string name;
    ItemPtr item;
    std::vector<uint16_t> imbuements;
    std::vector<DescriptionPairRecord> descriptions;
};

struct CharacterInspectionRecord
{
    // What the record inspects: always a character.
    static constexpr uint8_t CharacterInspection = 3;

    // Preset, so a freshly made record already names its kind; the item record below starts at 0
    // and needs its kind filled in.
    uint8_t inspectionType{CharacterInspection};
    uint32_t creatureId{0};
    std::vector<InspectionItemRecord> inventoryItems;
    std::string playerName;
    // Held by value, which is why this header needs the full Outfit type and not just a forward
    // declaration.
    Outfit outfit;
    std::vector<DescriptionPairRecord> playerDescriptions;
};

struct ItemDetailRecord
{
    uint8_t inspectionType{0};
    uint32_t creatureId{0};
    std::string name;
    ItemPtr item;
    std::vector<uint16_t> imbuements;
    std::vector<DescriptionPairRecord> descriptions;
};

// The tier is part of what an entry counts: five pieces of tier 0 and two of tier 1 of the same
// item take two entries.
struct ItemSummaryEntryRecord
{
    uint16_t itemId{0};
    uint8_t tier{0};
    uint32_t amount{0};
};

// Places are not merged: three pieces in the depot and two in the stash stay two entries, and a
// reader who wants five has to add them.
struct CharacterItemSummaryRecord
{
    std::vector<ItemSummaryEntryRecord> inventory;
    std::vector<ItemSummaryEntryRecord> store;
    std::vector<ItemSummaryEntryRecord> stash;
    std::vector<ItemSummaryEntryRecord> depot;
    std::vector<ItemSummaryEntryRecord> inbox;
};

struct RecentDeathRecord
{
    uint32_t timestamp{0};
    std::string cause;
};

struct RecentKillRecord
{
    uint32_t timestamp{0};
    std::string description;
    uint8_t status{0};
};

// The server sends the look colours only behind a non-empty outfit or mount list; without one
// they stay 0.
struct AppearanceColorsRecord
{
    uint8_t lookHead{0};
    uint8_t lookBody{0};
    uint8_t lookLegs{0};
    uint8_t lookFeet{0};
    uint8_t lookMountHead{0};
    uint8_t lookMountBody{0};
    uint8_t lookMountLegs{0};
    uint8_t lookMountFeet{0};
};

struct OutfitEntryRecord
{
    uint16_t lookType{0};
    std::string name;
    uint8_t addons{0};
    uint8_t type{0};
    uint32_t isCurrent{0};
};

struct MountEntryRecord
{
    uint16_t mountId{0};
    std::string name;
    uint8_t type{0};
    uint32_t isCurrent{0};
};

// Has the fields of an outfit entry except the addons.
struct FamiliarEntryRecord
{
    uint16_t lookType{0};
    std::string name;
    uint8_t type{0};
    uint32_t isCurrent{0};
};

// The lists of numbers the scripts receive as arrays of arrays, in the server's order.
namespace cyclopedia {

// Level, base level and percent of a skill line.
using SkillLine = std::tuple<uint16_t, uint16_t, uint16_t>;
// A combat type or skill id and its value.
using TypedValue = std::tuple<uint8_t, uint16_t>;
using ValuePair = std::tuple<uint16_t, uint16_t>;
using Badge = std::tuple<uint32_t, std::string>;
// Rank, name, title, vocation, world, level, flag and points.
using HighscoreEntry = std::tuple<uint32_t, std::string, std::string, uint8_t, std::string, uint16_t, uint8_t, uint64_t>;
using HighscoreWorld = std::tuple<uint32_t, std::string>;
using HighscoreVocation = std::tuple<uint8_t, std::string>;

} // namespace cyclopedia
