/*
 * Builds one Lua table per statistics page from the matching record. The two smaller pages go
 * through a single pushRecord call; the three larger ones create a table, fill it field by field
 * and return 1 for the one table left on the stack. Four local helpers give repeated kinds of list
 * the same entry layout on whichever page they appear. They name no table, so they write into the
 * one being built and must run after createTable, with that table on top of the stack.
 */
#include "client/lua/records/characterstatsrecords.h"

#include "client/lua/records/recordfields.h"

namespace {

// Serves damage, critical damage, pierce and resistances alike. The element is a field of each
// entry and not the list's key, so a script has to search the entries: element 2 with value 15
// arrives as {element = 2, value = 15}, at whatever position it has in the list.
void setElementValues(const char* key, const std::vector<ElementValueRecord>& entries)
{
    // The callback leaves exactly one table per entry on the stack and returns that count; an
    // extra value left behind would upset the list being filled.
    setRecordList(key, entries, [](const ElementValueRecord& entry) {
        return pushRecord("element", entry.element, "value", entry.value);
    });
}

// Used for the skill list and for both spell lists, so entries of extraDamageSpells and
// extraHealingSpells carry their identifier under "skillId" too. Renaming the key here changes all
// three lists.
void setSkillBonuses(const char* key, const std::vector<SkillBonusRecord>& entries)
{
    setRecordList(key, entries, [](const SkillBonusRecord& entry) {
        return pushRecord("skillId", entry.skillId, "valueA", entry.valueA, "valueB", entry.valueB);
    });
}

// Concoctions and foods share this layout, and an id alone does not say which of the two it
// belongs to; only the list's key does.
void setTimedBonuses(const char* key, const std::vector<TimedBonusRecord>& entries)
{
    setRecordList(key, entries, [](const TimedBonusRecord& entry) {
        return pushRecord("id", entry.id, "duration", entry.duration);
    });
}

// Entries are not merged by spell. If one spell has two augments, both stay in the list, each with
// its own type and value, and the script combines them.
void setAugments(const char* key, const std::vector<AugmentRecord>& entries)
{
    setRecordList(key, entries, [](const AugmentRecord& entry) {
        return pushRecord("spellId", entry.spellId, "type", entry.type, "value", entry.value);
    });
}

} // namespace

// Some keys differ from the field names: xpBoostPercent goes out as "XpBoostPercent" and
// xpBoostRemainingTime as "XpBoostBonusRemainingTime". Lua keys are case-sensitive and a missing
// one reads as nil without an error, so a renamed key fails only where a script uses the value.
int push_luavalue(const CharacterGeneralStatsRecord& stats)
{
    return pushRecord("xperiencee", stats.experience,
                      "level", stats.level,
                      "levelPercent", stats.levelPercent,
                      "baseExpGain", stats.baseExpGain,
                      "lowLevelExpBonus", stats.lowLevelExpBonus,
                      "XpBoostPercent", stats.xpBoostPercent,
                      "staminaExpBonus", stats.staminaExpBonus,
                      "XpBoostBonusRemainingTime", stats.xpBoostRemainingTime,
                      "canBuyXpBoost", stats.canBuyXpBoost,
                      "health", stats.health,
                      "maxHealth", stats.maxHealth,
                      "mana", stats.mana,
                      "maxMana", stats.maxMana,
                      "soul", stats.soul,
                      "staminaMinutes", stats.staminaMinutes,
                      "regenerationCondition", stats.regenerationCondition,
                      "offlineTrainingTime", stats.offlineTrainingTime,
                      "speed", stats.speed,
                      "baseSpeed", stats.baseSpeed,
                      "capacity", stats.capacity,
                      "baseCapacity", stats.baseCapacity,
                      "freeCapacity", stats.freeCapacity,
                      "magicLevel", stats.magicLevel,
                      "baseMagicLevel", stats.baseMagicLevel,
                      "loyaltyMagicLevel", stats.loyaltyMagicLevel,
                      "magicLevelPercent", stats.magicLevelPercent);
}

// The three weapon element keys also appear on the offence page, and armor and defense on the
// defence page, each filled from that page's own record. The blessings key is "haveBlessings" here
// but "haveBlesses" on the miscellaneous page.
int push_luavalue(const CharacterCombatStatsRecord& stats)
{
    return pushRecord("weaponElement", stats.weaponElement,
                      "weaponMaxHitChance", stats.weaponMaxHitChance,
                      "weaponElementDamage", stats.weaponElementDamage,
                      "weaponElementType", stats.weaponElementType,
                      "defense", stats.defense,
                      "armor", stats.armor,
                      "haveBlessings", stats.haveBlessings);
}

int push_luavalue(const CharacterOffenceStatsRecord& stats)
{
    // The second argument only reserves room for named keys. A field added later still fits
    // without raising it, at the cost of the table growing while it is filled.
    g_lua.createTable(0, 61);
    // The modules' keys put the equipment before the flat value.
    setRecordField("critChanceTotal", stats.critChanceTotal);
    // The four "Equipament" keys on this page take their values from fields spelled Equipment. The
    // defence page writes "Equipment" in its keys, so the spelling cannot be carried from one page
    // to the other.
    setRecordField("critChanceEquipament", stats.critChanceEquipment);
    setRecordField("critChanceFlat", stats.critChanceFlat);
    setRecordField("critChanceImbuement", stats.critChanceImbuement);
    setRecordField("critChanceWheel", stats.critChanceWheel);
    setRecordField("critChanceConcoction", stats.critChanceConcoction);
    // Totals come from the record as they are and are not summed here, so a total and its parts
    // agree only as far as the record's values do.
    setRecordField("critDamageTotal", stats.critDamageTotal);
    setRecordField("critDamageEquipament", stats.critDamageEquipment);
    setRecordField("critDamageFlat", stats.critDamageFlat);
    setRecordField("critDamageImbuement", stats.critDamageImbuement);
    setRecordField("critDamageWheel", stats.critDamageWheel);
    setRecordField("critDamageConcoction", stats.critDamageConcoction);
    setRecordField("lifeLeechTotal", stats.lifeLeechTotal);
    setRecordField("lifeLeechEquipament", stats.lifeLeechEquipment);
    setRecordField("lifeLeechImbuement", stats.lifeLeechImbuement);
    setRecordField("lifeLeechWheel", stats.lifeLeechWheel);
    setRecordField("lifeLeechEventBonus", stats.lifeLeechEventBonus);
    setRecordField("manaLeechTotal", stats.manaLeechTotal);
    setRecordField("manaLeechEquipament", stats.manaLeechEquipment);
    setRecordField("manaLeechImbuement", stats.manaLeechImbuement);
    setRecordField("manaLeechWheel", stats.manaLeechWheel);
    setRecordField("manaLeechEventBonus", stats.manaLeechEventBonus);
    setRecordField("onslaught", stats.onslaught);
    setRecordField("onslaughtBase", stats.onslaughtBase);
    setRecordField("onslaughtBonus", stats.onslaughtBonus);
    setRecordField("onslaughtEventBonus", stats.onslaughtEventBonus);
    setRecordField("cleavePercent", stats.cleavePercent);
    setRecordField("perfectShotDamage", stats.perfectShotDamage);
    setRecordField("flatDamage", stats.flatDamage);
    setRecordField("flatDamageBase", stats.flatDamageBase);
    setRecordField("flatDamageWheel", stats.flatDamageWheel);
    setRecordField("weaponAttack", stats.weaponAttack);
    setRecordField("weaponFlatModifier", stats.weaponFlatModifier);
    setRecordField("weaponDamage", stats.weaponDamage);
    setRecordField("weaponSkillType", stats.weaponSkillType);
    setRecordField("weaponSkillLevel", stats.weaponSkillLevel);
    setRecordField("weaponSkillModifier", stats.weaponSkillModifier);
    setRecordField("weaponElement", stats.weaponElement);
    setRecordField("weaponElementDamage", stats.weaponElementDamage);
    setRecordField("weaponElementType", stats.weaponElementType);
    // Each entry pairs a range with its chance, and the range is a field. A script looking for
    // range 3 must compare entry.range and not index the list with 3.
    setRecordList("weaponAccuracy", stats.weaponAccuracy, [](const AccuracyRecord& entry) {
        return pushRecord("range", entry.range, "chance", entry.chance);
    });
    setRecordField("damagePowerfulFoes", stats.damagePowerfulFoes);
    // Targets are told apart by name, which is again a field of the entry, so two bonuses for the
    // same name would both reach the script.
    setRecordList("damageSpecificTargets", stats.damageSpecificTargets, [](const TargetBonusRecord& entry) {
        return pushRecord("name", entry.name, "value", entry.value);
    });
    setElementValues("damageElements", stats.damageElements);
    setRecordField("offensiveRuneDamage", stats.offensiveRuneDamage);
    setRecordField("autoAttackDamage", stats.autoAttackDamage);
    // Uses the same entry layout as damageElements but stays a separate list; an element present
    // in one need not be present in the other.
    setElementValues("critDamageElements", stats.critDamageElements);
    setRecordField("critDamageOffensiveRunes", stats.critDamageOffensiveRunes);
    setRecordField("critDamageAutoAttack", stats.critDamageAutoAttack);
    setRecordField("lifeGainHit", stats.lifeGainHit);
    setRecordField("manaGainHit", stats.manaGainHit);
    setRecordField("lifeGainKill", stats.lifeGainKill);
    setRecordField("manaGainKill", stats.manaGainKill);
    setSkillBonuses("extraDamageSkills", stats.extraDamageSkills);
    setSkillBonuses("extraDamageSpells", stats.extraDamageSpells);
    setSkillBonuses("extraHealingSpells", stats.extraHealingSpells);
    setRecordField("damageHighHp", stats.damageHighHp);
    setRecordField("damageLowHp", stats.damageLowHp);
    setRecordField("armorPenetration", stats.armorPenetration);
    setElementValues("elementalPierce", stats.elementalPierce);
    return 1;
}

// The values are flat except for resistances, which is a list of element entries. Armor and
// defense repeat keys of the combat page, so a script must keep the page tables apart when it
// stores them.
int push_luavalue(const CharacterDefenceStatsRecord& stats)
{
    g_lua.createTable(0, 21);
    setRecordField("dodgeTotal", stats.dodgeTotal);
    setRecordField("dodgeBase", stats.dodgeBase);
    setRecordField("dodgeBonus", stats.dodgeBonus);
    setRecordField("dodgeWheel", stats.dodgeWheel);
    setRecordField("magicShieldCapacity", stats.magicShieldCapacity);
    setRecordField("magicShieldCapacityFlat", stats.magicShieldCapacityFlat);
    setRecordField("magicShieldCapacityPercent", stats.magicShieldCapacityPercent);
    setRecordField("reflectPhysical", stats.reflectPhysical);
    setRecordField("armor", stats.armor);
    setRecordField("defense", stats.defense);
    setRecordField("defenseEquipment", stats.defenseEquipment);
    setRecordField("defenseSkillType", stats.defenseSkillType);
    setRecordField("shieldingSkill", stats.shieldingSkill);
    setRecordField("defenseWheel", stats.defenseWheel);
    setRecordField("mitigation", stats.mitigation);
    setRecordField("mitigationBase", stats.mitigationBase);
    setRecordField("mitigationEquipment", stats.mitigationEquipment);
    setRecordField("mitigationShield", stats.mitigationShield);
    setRecordField("mitigationWheel", stats.mitigationWheel);
    setRecordField("mitigationCombatTactics", stats.mitigationCombatTactics);
    setElementValues("resistances", stats.resistances);
    return 1;
}

// Mixes single values with five lists: two of timed bonuses and three of augments.
int push_luavalue(const CharacterMiscStatsRecord& stats)
{
    g_lua.createTable(0, 18);
    setRecordField("momentumTotal", stats.momentumTotal);
    setRecordField("momentumBase", stats.momentumBase);
    setRecordField("momentumBonus", stats.momentumBonus);
    setRecordField("momentumWheel", stats.momentumWheel);
    // The four dodge keys are spelled as on the defence page but read from this record, so
    // renaming one means changing both overloads.
    setRecordField("dodgeTotal", stats.dodgeTotal);
    setRecordField("dodgeBase", stats.dodgeBase);
    setRecordField("dodgeBonus", stats.dodgeBonus);
    setRecordField("dodgeWheel", stats.dodgeWheel);
    setRecordField("damageReflectionTotal", stats.damageReflectionTotal);
    setRecordField("damageReflectionBase", stats.damageReflectionBase);
    setRecordField("damageReflectionBonus", stats.damageReflectionBonus);
    setRecordField("haveBlesses", stats.haveBlesses);
    setRecordField("totalBlesses", stats.totalBlesses);
    setTimedBonuses("concoctions", stats.concoctions);
    setTimedBonuses("activeFoods", stats.activeFoods);
    // The three augment lists keep the source apart. A spell boosted by both weapon and wheel
    // appears in two lists, and its entries do not name their source.
    setAugments("weaponProficiencyAugments", stats.weaponProficiencyAugments);
    setAugments("wheelAugments", stats.wheelAugments);
    setAugments("equippedAugments", stats.equippedAugments);
    // The number of Lua values pushed, not of fields: the whole page is one table.
    return 1;
}
