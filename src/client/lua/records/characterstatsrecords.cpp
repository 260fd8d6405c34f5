#include "client/lua/records/characterstatsrecords.h"

#include "client/lua/records/recordfields.h"

namespace {

void setElementValues(const char* key, const std::vector<ElementValueRecord>& entries)
{
    setRecordList(key, entries, 2, [](const ElementValueRecord& entry) {
        setRecordField("element", entry.element);
        setRecordField("value", entry.value);
    });
}

void setSkillBonuses(const char* key, const std::vector<SkillBonusRecord>& entries)
{
    setRecordList(key, entries, 3, [](const SkillBonusRecord& entry) {
        setRecordField("skillId", entry.skillId);
        setRecordField("valueA", entry.valueA);
        setRecordField("valueB", entry.valueB);
    });
}

void setTimedBonuses(const char* key, const std::vector<TimedBonusRecord>& entries)
{
    setRecordList(key, entries, 2, [](const TimedBonusRecord& entry) {
        setRecordField("id", entry.id);
        setRecordField("duration", recordInteger(entry.duration));
    });
}

void setAugments(const char* key, const std::vector<AugmentRecord>& entries)
{
    setRecordList(key, entries, 3, [](const AugmentRecord& entry) {
        setRecordField("spellId", entry.spellId);
        setRecordField("type", entry.type);
        setRecordField("value", entry.value);
    });
}

} // namespace

int push_luavalue(const CharacterGeneralStatsRecord& stats)
{
    g_lua.createTable(0, 26);
    setRecordField("xperiencee", recordInteger(stats.experience));
    setRecordField("level", stats.level);
    setRecordField("levelPercent", stats.levelPercent);
    setRecordField("baseExpGain", stats.baseExpGain);
    setRecordField("lowLevelExpBonus", stats.lowLevelExpBonus);
    setRecordField("XpBoostPercent", stats.xpBoostPercent);
    setRecordField("staminaExpBonus", stats.staminaExpBonus);
    setRecordField("XpBoostBonusRemainingTime", stats.xpBoostRemainingTime);
    setRecordField("canBuyXpBoost", stats.canBuyXpBoost);
    setRecordField("health", recordInteger(stats.health));
    setRecordField("maxHealth", recordInteger(stats.maxHealth));
    setRecordField("mana", recordInteger(stats.mana));
    setRecordField("maxMana", recordInteger(stats.maxMana));
    setRecordField("soul", stats.soul);
    setRecordField("staminaMinutes", stats.staminaMinutes);
    setRecordField("regenerationCondition", stats.regenerationCondition);
    setRecordField("offlineTrainingTime", stats.offlineTrainingTime);
    setRecordField("speed", stats.speed);
    setRecordField("baseSpeed", stats.baseSpeed);
    setRecordField("capacity", recordInteger(stats.capacity));
    setRecordField("baseCapacity", recordInteger(stats.baseCapacity));
    setRecordField("freeCapacity", recordInteger(stats.freeCapacity));
    setRecordField("magicLevel", stats.magicLevel);
    setRecordField("baseMagicLevel", stats.baseMagicLevel);
    setRecordField("loyaltyMagicLevel", stats.loyaltyMagicLevel);
    setRecordField("magicLevelPercent", stats.magicLevelPercent);
    return 1;
}

int push_luavalue(const CharacterCombatStatsRecord& stats)
{
    g_lua.createTable(0, 7);
    setRecordField("weaponElement", stats.weaponElement);
    setRecordField("weaponMaxHitChance", stats.weaponMaxHitChance);
    setRecordField("weaponElementDamage", stats.weaponElementDamage);
    setRecordField("weaponElementType", stats.weaponElementType);
    setRecordField("defense", stats.defense);
    setRecordField("armor", stats.armor);
    setRecordField("haveBlessings", stats.haveBlessings);
    return 1;
}

int push_luavalue(const CharacterOffenceStatsRecord& stats)
{
    g_lua.createTable(0, 61);
    // The modules' keys put the equipment before the flat value.
    setRecordField("critChanceTotal", stats.critChanceTotal);
    setRecordField("critChanceEquipament", stats.critChanceEquipment);
    setRecordField("critChanceFlat", stats.critChanceFlat);
    setRecordField("critChanceImbuement", stats.critChanceImbuement);
    setRecordField("critChanceWheel", stats.critChanceWheel);
    setRecordField("critChanceConcoction", stats.critChanceConcoction);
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
    setRecordList("weaponAccuracy", stats.weaponAccuracy, 2, [](const AccuracyRecord& entry) {
        setRecordField("range", entry.range);
        setRecordField("chance", entry.chance);
    });
    setRecordField("damagePowerfulFoes", stats.damagePowerfulFoes);
    setRecordList("damageSpecificTargets", stats.damageSpecificTargets, 2, [](const TargetBonusRecord& entry) {
        setRecordField("name", entry.name);
        setRecordField("value", entry.value);
    });
    setElementValues("damageElements", stats.damageElements);
    setRecordField("offensiveRuneDamage", stats.offensiveRuneDamage);
    setRecordField("autoAttackDamage", stats.autoAttackDamage);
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

int push_luavalue(const CharacterDefenceStatsRecord& stats)
{
    g_lua.createTable(0, 21);
    setRecordField("dodgeTotal", stats.dodgeTotal);
    setRecordField("dodgeBase", stats.dodgeBase);
    setRecordField("dodgeBonus", stats.dodgeBonus);
    setRecordField("dodgeWheel", stats.dodgeWheel);
    setRecordField("magicShieldCapacity", recordInteger(stats.magicShieldCapacity));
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

int push_luavalue(const CharacterMiscStatsRecord& stats)
{
    g_lua.createTable(0, 18);
    setRecordField("momentumTotal", stats.momentumTotal);
    setRecordField("momentumBase", stats.momentumBase);
    setRecordField("momentumBonus", stats.momentumBonus);
    setRecordField("momentumWheel", stats.momentumWheel);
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
    setAugments("weaponProficiencyAugments", stats.weaponProficiencyAugments);
    setAugments("wheelAugments", stats.wheelAugments);
    setAugments("equippedAugments", stats.equippedAugments);
    return 1;
}
