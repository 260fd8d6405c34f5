/*
 * Pushes the general, combat, offence, defence and miscellaneous character statistics to Lua and
 * checks the tables field by field. Offence and miscellaneous records come from helpers, because
 * several rows need the same values; the others are built in the tests. The first test fixes the
 * key sets and the shape of each list entry, the second the types and widths. Fractions are 0.5,
 * 0.25 and 0.125, which binary floating point holds exactly, so they print without rounding noise.
 */
#include "client/lua/records/characterstatsrecords.h"
#include "client/lua/records/recordstest.h"

namespace {

using CharacterStatsRecordsTest = RecordsTest;

// The three single values are set in both variants; withLists only decides whether the nine lists
// have an entry.
CharacterOffenceStatsRecord offence(bool withLists)
{
    CharacterOffenceStatsRecord record;
    // Flat and equipment get different values, 0.5 and 0.25, so the row that reads both would
    // notice if they were exchanged.
    record.critChanceFlat = 0.5;
    record.critChanceEquipment = 0.25;
    record.weaponElementDamage = 0.125;
    if(withLists) {
        // This list holds bare numbers and not records, so it becomes {1=65535}. The value is the
        // largest unsigned 16-bit number and would turn into -1 if read as signed.
        record.perfectShotDamage = {65535};
        // The lists from here on carry distinct first values, 1 to 7 and one name, so an entry
        // pushed under the wrong key shows at once in the expected text.
        record.weaponAccuracy = {{1, 0.5}};
        record.damageSpecificTargets = {{"dragons", 0.25}};
        record.damageElements = {{2, 0.125}};
        record.critDamageElements = {{3, 0.5}};
        // Skills, spells and healing share one entry shape. All three use the key skillId, also
        // for the spell lists, followed by valueA and valueB.
        record.extraDamageSkills = {{4, 0.5, 0.25}};
        record.extraDamageSpells = {{5, 0.5, 0.25}};
        record.extraHealingSpells = {{6, 0.5, 0.25}};
        record.elementalPierce = {{7, 0.5}};
    }
    return record;
}

CharacterMiscStatsRecord misc()
{
    CharacterMiscStatsRecord record;
    record.haveBlesses = 1;
    // The order is id, then duration. 3000000000 needs the full unsigned 32-bit range, while the
    // food below has a small duration of 60.
    record.concoctions = {{1, 3000000000u}};
    record.activeFoods = {{2, 60}};
    // The three augment lists share the order spell id, type, value. Each has its own numbers, 3,
    // 4 and 5 for the spell, which keeps them apart in the output.
    record.weaponProficiencyAugments = {{3, 1, 0.5}};
    record.wheelAugments = {{4, 2, 0.25}};
    record.equippedAugments = {{5, 3, 0.125}};
    return record;
}

// Compared with a record whose lists are all empty, so the list keys, such as perfectShotDamage
// and elementalPierce, must be present even when there is nothing in them.
const std::string OffenceKeys =
    "armorPenetration autoAttackDamage cleavePercent critChanceConcoction critChanceEquipament critChanceFlat "
    "critChanceImbuement critChanceTotal critChanceWheel critDamageAutoAttack critDamageConcoction "
    "critDamageElements critDamageEquipament critDamageFlat critDamageImbuement critDamageOffensiveRunes "
    "critDamageTotal critDamageWheel damageElements damageHighHp damageLowHp damagePowerfulFoes "
    "damageSpecificTargets elementalPierce extraDamageSkills extraDamageSpells extraHealingSpells flatDamage "
    "flatDamageBase flatDamageWheel lifeGainHit lifeGainKill lifeLeechEquipament lifeLeechEventBonus "
    "lifeLeechImbuement lifeLeechTotal lifeLeechWheel manaGainHit manaGainKill manaLeechEquipament "
    "manaLeechEventBonus manaLeechImbuement manaLeechTotal manaLeechWheel offensiveRuneDamage onslaught "
    "onslaughtBase onslaughtBonus onslaughtEventBonus perfectShotDamage weaponAccuracy weaponAttack weaponDamage "
    "weaponElement weaponElementDamage weaponElementType weaponFlatModifier weaponSkillLevel weaponSkillModifier "
    "weaponSkillType";

} // namespace

TEST_F(CharacterStatsRecordsTest, EveryTableHasExactlyItsKeys)
{
    CharacterDefenceStatsRecord defence;
    // One resistance gives the defence row something to show; the record is otherwise left at its
    // defaults.
    defence.resistances = {{1, 0.5}};
    // Two rows pass the nine offence lists in the same order, so entry 3 is damageSpecificTargets
    // in both, once as {} and once filled. The defence row joins its key list and its resistances
    // into one string, which is why the expected text ends with a table.
    check({
        {"general", pushing(CharacterGeneralStatsRecord{}), "keys(pushed)",
         "XpBoostBonusRemainingTime XpBoostPercent baseCapacity baseExpGain baseMagicLevel baseSpeed canBuyXpBoost "
         "capacity freeCapacity health level levelPercent lowLevelExpBonus loyaltyMagicLevel magicLevel "
         "magicLevelPercent mana maxHealth maxMana offlineTrainingTime regenerationCondition soul speed "
         "staminaExpBonus staminaMinutes xperiencee"},
        {"combat", pushing(CharacterCombatStatsRecord{}), "keys(pushed)",
         "armor defense haveBlessings weaponElement weaponElementDamage weaponElementType weaponMaxHitChance"},
        {"offence with empty lists", pushing(offence(false)), "keys(pushed)", OffenceKeys},
        {"offence's empty lists are empty tables", pushing(offence(false)),
         "show({pushed.perfectShotDamage, pushed.weaponAccuracy, pushed.damageSpecificTargets, "
         "pushed.damageElements, pushed.critDamageElements, pushed.extraDamageSkills, pushed.extraDamageSpells, "
         "pushed.extraHealingSpells, pushed.elementalPierce})",
         "{1={}, 2={}, 3={}, 4={}, 5={}, 6={}, 7={}, 8={}, 9={}}"},
        {"offence lists", pushing(offence(true)),
         "show({pushed.perfectShotDamage, pushed.weaponAccuracy, pushed.damageSpecificTargets, "
         "pushed.damageElements, pushed.critDamageElements, pushed.extraDamageSkills, pushed.extraDamageSpells, "
         "pushed.extraHealingSpells, pushed.elementalPierce})",
         "{1={1=65535}, 2={1={chance=0.5, range=1}}, 3={1={name=dragons, value=0.25}}, "
         "4={1={element=2, value=0.125}}, 5={1={element=3, value=0.5}}, 6={1={skillId=4, valueA=0.5, valueB=0.25}}, "
         "7={1={skillId=5, valueA=0.5, valueB=0.25}}, 8={1={skillId=6, valueA=0.5, valueB=0.25}}, "
         "9={1={element=7, value=0.5}}}"},
        {"defence", pushing(defence),
         "keys(pushed) .. ' ' .. show(pushed.resistances)",
         "armor defense defenseEquipment defenseSkillType defenseWheel dodgeBase dodgeBonus dodgeTotal dodgeWheel "
         "magicShieldCapacity magicShieldCapacityFlat magicShieldCapacityPercent mitigation mitigationBase "
         "mitigationCombatTactics mitigationEquipment mitigationShield mitigationWheel reflectPhysical resistances "
         "shieldingSkill {1={element=1, value=0.5}}"},
        {"miscellaneous", pushing(misc()), "keys(pushed)",
         "activeFoods concoctions damageReflectionBase damageReflectionBonus damageReflectionTotal dodgeBase "
         "dodgeBonus dodgeTotal dodgeWheel equippedAugments haveBlesses momentumBase momentumBonus momentumTotal "
         "momentumWheel totalBlesses weaponProficiencyAugments wheelAugments"},
        {"miscellaneous lists", pushing(misc()),
         "show({pushed.concoctions, pushed.activeFoods, pushed.weaponProficiencyAugments, pushed.wheelAugments, "
         "pushed.equippedAugments})",
         "{1={1={duration=3000000000, id=1}}, 2={1={duration=60, id=2}}, 3={1={spellId=3, type=1, value=0.5}}, "
         "4={1={spellId=4, type=2, value=0.25}}, 5={1={spellId=5, type=3, value=0.125}}}"},
    });
}

TEST_F(CharacterStatsRecordsTest, ValuesKeepTheirKindAndWholeNumber)
{
    CharacterGeneralStatsRecord general;
    // Experience is published under xperiencee. The row below also reads pushed.experience and
    // expects nil, so the two names cannot be exchanged.
    general.experience = 3000000000ull;
    general.maxHealth = 4000000000u;
    // The highest 16-bit level sits beside a health of 4000000000 to show that each field keeps
    // its own width.
    general.level = 65535;
    // The flag stays a number in Lua, where even 0 counts as true, so scripts have to compare it
    // with 0 or 1.
    general.canBuyXpBoost = 1;
    CharacterDefenceStatsRecord defence;
    defence.magicShieldCapacity = 3000000000u;
    defence.mitigation = 0.125;
    // Some records are built by position: experience is the first member of the general record and
    // the blessings flag the seventh of the combat record. Inserting a member before either one
    // would shift these values. 5000000000 lies beyond 2^32 and would arrive as 705032704 if cut
    // to 32 bits.
    check({
        {"experience", pushing(general), "pushed.xperiencee .. ' ' .. tostring(pushed.experience)", "3000000000 nil"},
        {"a wide health and a 16-bit level", pushing(general), "pushed.maxHealth .. ' ' .. pushed.level",
         "4000000000 65535"},
        {"experience beyond 32 bits", pushing(CharacterGeneralStatsRecord{5000000000ull}), "pushed.xperiencee",
         "5000000000"},
        {"can-buy is a number", pushing(general), "type(pushed.canBuyXpBoost)", "number"},
        {"have-blessings is a number", pushing(CharacterCombatStatsRecord{0, 0, 0, 0, 0, 0, 1}),
         "type(pushed.haveBlessings) .. ' ' .. pushed.haveBlessings", "number 1"},
        {"have-blesses is a number", pushing(misc()), "type(pushed.haveBlesses)", "number"},
        {"equipment and flat keep their values", pushing(offence(false)),
         "pushed.critChanceEquipament .. ' ' .. pushed.critChanceFlat .. ' ' .. pushed.weaponElementDamage",
         "0.25 0.5 0.125"},
        {"defence", pushing(defence), "pushed.magicShieldCapacity .. ' ' .. pushed.mitigation", "3000000000 0.125"},
    });
}
