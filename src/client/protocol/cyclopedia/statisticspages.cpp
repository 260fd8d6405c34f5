// The statistics pages of the cyclopedia's character message: general, combat, offence, defence
// and miscellaneous.
#include "client/game/game.h"
#include "client/protocol/cyclopedia/characterpages.h"
#include "client/protocol/cyclopedia/cyclopediawire.h"

using namespace cyclopedia::wire;

namespace {

// The skill lines come without a count, so this number must match what the server sends.
constexpr int ClassicSkills = 7;
// Special skills run from this id to the last one below.
constexpr uint8_t FirstSpecialSkill = 7;
constexpr uint8_t LastSpecialSkill = 12;
// Skill ids only servers with leech skills send.
constexpr uint8_t LifeLeechSkill = 10, ManaLeechSkill = 12;
// The last id of this range depends on the version: 15, or 16 from SixteenthSkillVersion on.
constexpr uint8_t FirstForgeSkill = 13;
constexpr uint16_t SixteenthSkillVersion = 1332;
// Switches three things on the offence page at once: the two flat critical values, seven perfect
// shot values instead of five, and the block of bonuses.
constexpr uint16_t FlatOffenceVersion = 1510;
constexpr uint16_t PierceOffenceVersion = 1521;
constexpr int PerfectShotValues = 5, WidePerfectShotValues = 7;
constexpr int CombatStatFives = 5;
// The one resistance marker followed by an element and its value.
constexpr uint8_t ResistanceMarker = 4;

// A count byte, then three bytes per entry. The type is read in a statement of its own ahead of
// the value, which keeps the reads in wire order.
std::vector<cyclopedia::TypedValue> readTypedValues(InputMessage& msg)
{
    return readEntries(msg, msg.getU8(), 3, [&] {
        const uint8_t type = msg.getU8();
        return cyclopedia::TypedValue{type, msg.getU16()};
    });
}

std::vector<ElementValueRecord> readElementValues(InputMessage& msg)
{
    return readEntries(msg, msg.getU8(), 1 + DoubleBytes, [&] {
        ElementValueRecord entry;
        entry.element = msg.getU8();
        entry.value = msg.getDouble();
        return entry;
    });
}

std::vector<SkillBonusRecord> readSkillBonuses(InputMessage& msg)
{
    // Eleven bytes per entry: an id and two doubles of five bytes each.
    return readEntries(msg, msg.getU8(), 1 + 2 * DoubleBytes, [&] {
        SkillBonusRecord entry;
        entry.skillId = msg.getU8();
        entry.valueA = msg.getDouble();
        entry.valueB = msg.getDouble();
        return entry;
    });
}

std::vector<TimedBonusRecord> readTimedBonuses(InputMessage& msg)
{
    // Eight bytes per entry: id 2, two dropped bytes, duration 4. The dropped ones must still be
    // read, or the duration would begin two bytes early.
    return readEntries(msg, msg.getU8(), 8, [&] {
        TimedBonusRecord entry;
        entry.id = msg.getU16();
        msg.getU8();
        msg.getU8();
        entry.duration = msg.getU32();
        return entry;
    });
}

std::vector<AugmentRecord> readAugments(InputMessage& msg)
{
    return readEntries(msg, msg.getU8(), 3 + DoubleBytes, [&] {
        AugmentRecord entry;
        entry.spellId = msg.getU16();
        entry.type = msg.getU8();
        entry.value = msg.getDouble();
        return entry;
    });
}

// A skill's value; the second half of its entry is dropped.
cyclopedia::TypedValue readSkillValue(InputMessage& msg, uint8_t skill)
{
    // The skill's id is not on the wire: the caller supplies it from its loop, so skills must be
    // asked for in the order the server sends them. Each call takes four bytes.
    const uint16_t value = msg.getU16();
    msg.getU16();
    return {skill, value};
}

// The flat values sit inside each run, right after the equipment value, so they cannot be read
// separately at the end. Without them the block is ten doubles or 50 bytes, with them twelve or
// 60.
void readOffenceCriticals(InputMessage& msg, CharacterOffenceStatsRecord& stats, bool flat)
{
    stats.critChanceTotal = msg.getDouble();
    stats.critChanceEquipment = msg.getDouble();
    if(flat)
        stats.critChanceFlat = msg.getDouble();
    stats.critChanceImbuement = msg.getDouble();
    stats.critChanceWheel = msg.getDouble();
    stats.critChanceConcoction = msg.getDouble();
    stats.critDamageTotal = msg.getDouble();
    stats.critDamageEquipment = msg.getDouble();
    if(flat)
        stats.critDamageFlat = msg.getDouble();
    stats.critDamageImbuement = msg.getDouble();
    stats.critDamageWheel = msg.getDouble();
    stats.critDamageConcoction = msg.getDouble();
}

// Fifteen doubles, 75 bytes, none of which depends on a version or feature.
void readOffenceLeechAndOnslaught(InputMessage& msg, CharacterOffenceStatsRecord& stats)
{
    stats.lifeLeechTotal = msg.getDouble();
    stats.lifeLeechEquipment = msg.getDouble();
    stats.lifeLeechImbuement = msg.getDouble();
    stats.lifeLeechWheel = msg.getDouble();
    stats.lifeLeechEventBonus = msg.getDouble();
    stats.manaLeechTotal = msg.getDouble();
    stats.manaLeechEquipment = msg.getDouble();
    stats.manaLeechImbuement = msg.getDouble();
    stats.manaLeechWheel = msg.getDouble();
    stats.manaLeechEventBonus = msg.getDouble();
    stats.onslaught = msg.getDouble();
    stats.onslaughtBase = msg.getDouble();
    stats.onslaughtBonus = msg.getDouble();
    stats.onslaughtEventBonus = msg.getDouble();
    stats.cleavePercent = msg.getDouble();
}

void readOffenceWeapon(InputMessage& msg, CharacterOffenceStatsRecord& stats, bool widePerfectShot)
{
    // These values have no count on the wire. Five take 10 bytes and seven take 14, so the wrong
    // choice would put flatDamage four bytes off.
    const int perfectShots = widePerfectShot ? WidePerfectShotValues : PerfectShotValues;
    for(int i = 0; i < perfectShots; ++i)
        stats.perfectShotDamage.push_back(msg.getU16());
    stats.flatDamage = msg.getU16();
    stats.flatDamageBase = msg.getU16();
    stats.flatDamageWheel = msg.getU16();
    stats.weaponAttack = msg.getU16();
    stats.weaponFlatModifier = msg.getU16();
    stats.weaponDamage = msg.getU16();
    stats.weaponSkillType = msg.getU8();
    stats.weaponSkillLevel = msg.getU16();
    stats.weaponSkillModifier = msg.getU16();
    stats.weaponElement = msg.getU8();
    stats.weaponElementDamage = msg.getDouble();
    stats.weaponElementType = msg.getU8();
    // Unlike the perfect shot values, the accuracies bring their own count; each is a range byte
    // and a double.
    stats.weaponAccuracy = readEntries(msg, msg.getU8(), 1 + DoubleBytes, [&] {
        AccuracyRecord entry;
        entry.range = msg.getU8();
        entry.chance = msg.getDouble();
        return entry;
    });
}

// What servers of version 1510 add: bonuses by target, element and source.
void readOffenceBonuses(InputMessage& msg, CharacterOffenceStatsRecord& stats)
{
    stats.damagePowerfulFoes = msg.getDouble();
    // This list has a two-byte count where the other lists of the page have one byte. The minimum
    // of seven bytes is an entry with an empty name.
    stats.damageSpecificTargets = readEntries(msg, msg.getU16(), StringBytes + DoubleBytes, [&] {
        TargetBonusRecord entry;
        entry.name = msg.getString();
        entry.value = msg.getDouble();
        return entry;
    });
    stats.damageElements = readElementValues(msg);
    stats.offensiveRuneDamage = msg.getDouble();
    stats.autoAttackDamage = msg.getDouble();
    stats.critDamageElements = readElementValues(msg);
    stats.critDamageOffensiveRunes = msg.getDouble();
    stats.critDamageAutoAttack = msg.getDouble();
    // The gains on hit and on kill are two-byte numbers, unlike the five-byte doubles before them.
    stats.lifeGainHit = msg.getU16();
    stats.manaGainHit = msg.getU16();
    stats.lifeGainKill = msg.getU16();
    stats.manaGainKill = msg.getU16();
    // Three lists of one shape follow each other untagged, so only this order keeps them apart.
    stats.extraDamageSkills = readSkillBonuses(msg);
    stats.extraDamageSpells = readSkillBonuses(msg);
    stats.extraHealingSpells = readSkillBonuses(msg);
}

} // namespace

namespace cyclopedia {

// Position alone names a field here, so a read added, removed or moved shifts all that follow, the
// skill lines and combat values included.
void readGeneralStatsPage(InputMessage& msg)
{
    CharacterGeneralStatsRecord stats;
    stats.experience = msg.getU64();
    stats.level = msg.getU16();
    // The wide percent comes in hundredths.
    stats.levelPercent = g_game.getFeature(LevelPercentU16) ? msg.getU16() / 100 : msg.getU8();
    stats.baseExpGain = msg.getU16();
    // The value is dropped, but it has to be read when the feature is on: the bonuses behind it
    // would otherwise start four bytes early.
    if(g_game.getFeature(FourthCoin))
        msg.getU32();
    stats.lowLevelExpBonus = msg.getU16();
    stats.xpBoostPercent = msg.getU16();
    stats.staminaExpBonus = msg.getU16();
    stats.xpBoostRemainingTime = msg.getU16();
    stats.canBuyXpBoost = msg.getU8();
    stats.health = msg.getU32();
    stats.maxHealth = msg.getU32();
    stats.mana = msg.getU32();
    stats.maxMana = msg.getU32();
    stats.soul = msg.getU8();
    stats.staminaMinutes = msg.getU16();
    stats.regenerationCondition = msg.getU16();
    stats.offlineTrainingTime = msg.getU16();
    stats.speed = msg.getU16();
    stats.baseSpeed = msg.getU16();
    stats.capacity = msg.getU32();
    stats.baseCapacity = msg.getU32();
    stats.freeCapacity = msg.getU32();
    msg.getU8();
    msg.getU8();
    stats.magicLevel = msg.getU16();
    stats.baseMagicLevel = msg.getU16();
    stats.loyaltyMagicLevel = msg.getU16();
    stats.magicLevelPercent = msg.getU16();

    std::vector<SkillLine> skills;
    // Each line is nine bytes, so the seven take 63. As the id is dropped, a skill is known later
    // only by its index in the vector.
    for(int i = 0; i < ClassicSkills; ++i) {
        msg.getU8(); // the skill's id: the lines come in a fixed order
        const uint16_t level = msg.getU16();
        const uint16_t base = msg.getU16();
        msg.getU16();
        const uint16_t percent = msg.getU16();
        // The percent is divided down from hundredths and the remainder is lost: 4275 becomes 42.
        skills.emplace_back(level, base, percent / 100);
    }
    const std::vector<TypedValue> combats = readTypedValues(msg);
    g_game.processCyclopediaCharacterGeneralStats(stats, skills, combats);
}

void readCombatStatsPage(InputMessage& msg)
{
    std::vector<TypedValue> specialSkills;
    // Without the feature none of these skills is read, and an empty list is passed on.
    if(g_game.getFeature(AdditionalSkills)) {
        const bool leech = g_game.getFeature(LeechSkills);
        for(uint8_t skill = FirstSpecialSkill; skill <= LastSpecialSkill; ++skill) {
            // With leech off, skills 10 and 12 must be passed over without a read, since they are
            // absent from the message; 7, 8, 9 and 11 remain. With leech on, all six from 7 to 12
            // are read.
            if(leech || (skill != LifeLeechSkill && skill != ManaLeechSkill))
                specialSkills.push_back(readSkillValue(msg, skill));
        }
    }
    std::vector<TypedValue> furtherSkills;
    if(g_game.getFeature(ForgeSkills)) {
        // Three skills, 13 to 15, or four from version 1332 on, which is 12 or 16 bytes.
        const uint8_t last = g_game.getClientVersion() >= SixteenthSkillVersion ? 16 : 15;
        for(uint8_t skill = FirstForgeSkill; skill <= last; ++skill)
            furtherSkills.push_back(readSkillValue(msg, skill));
    }
    // These three numbers, and the single one after the five below, are dropped. They do not
    // depend on the features, so they stand outside the conditions above.
    for(int i = 0; i < 3; ++i)
        msg.getU16();
    std::vector<uint16_t> five;
    for(int i = 0; i < CombatStatFives; ++i)
        five.push_back(msg.getU16());
    msg.getU16();

    CharacterCombatStatsRecord stats;
    stats.haveBlessings = msg.getU8();
    msg.getU8();
    stats.weaponMaxHitChance = msg.getU16();
    stats.weaponElement = msg.getU8();
    stats.weaponElementDamage = msg.getU8();
    stats.weaponElementType = msg.getU8();
    stats.armor = msg.getU16();
    stats.defense = msg.getU16();
    // Mitigation stays out of the record and is handed to the game as an argument of its own.
    const double mitigation = msg.getDouble();
    const std::vector<TypedValue> combats = readTypedValues(msg);
    const std::vector<ValuePair> pairs = readEntries(msg, msg.getU8(), 4, [&] {
        const uint16_t first = msg.getU16();
        return ValuePair{first, msg.getU16()};
    });
    g_game.processCyclopediaCharacterCombatStats(stats, mitigation, specialSkills, furtherSkills, five, combats, pairs);
}

void readOffenceStatsPage(InputMessage& msg)
{
    const uint16_t version = g_game.getClientVersion();
    CharacterOffenceStatsRecord stats;
    readOffenceCriticals(msg, stats, version >= FlatOffenceVersion);
    readOffenceLeechAndOnslaught(msg, stats);
    readOffenceWeapon(msg, stats, version >= FlatOffenceVersion);
    if(version >= FlatOffenceVersion)
        readOffenceBonuses(msg, stats);
    // A second step above the first: version 1515 gets the flat values and the bonuses but stops
    // before these fields, while 1521 reads them too.
    if(version >= PierceOffenceVersion) {
        stats.damageHighHp = msg.getDouble();
        stats.damageLowHp = msg.getDouble();
        stats.armorPenetration = msg.getDouble();
        stats.elementalPierce = readElementValues(msg);
    }
    g_game.processCyclopediaCharacterOffenceStats(stats);
}

void readDefenceStatsPage(InputMessage& msg)
{
    CharacterDefenceStatsRecord stats;
    stats.dodgeTotal = msg.getDouble();
    stats.dodgeBase = msg.getDouble();
    stats.dodgeBonus = msg.getDouble();
    // This double between the bonus and the wheel value is not kept, yet dodgeWheel starts in
    // place only if it is read.
    msg.getDouble();
    stats.dodgeWheel = msg.getDouble();
    stats.magicShieldCapacity = msg.getU32();
    stats.magicShieldCapacityFlat = msg.getU16();
    stats.magicShieldCapacityPercent = msg.getDouble();
    stats.reflectPhysical = msg.getU16();
    stats.armor = msg.getU16();
    // With the feature on, two more bytes lie between armor and defense; their value is not kept.
    if(g_game.getFeature(DistanceDefense))
        msg.getU16();
    stats.defense = msg.getU16();
    stats.defenseEquipment = msg.getU16();
    stats.defenseSkillType = msg.getU8();
    stats.shieldingSkill = msg.getU16();
    stats.defenseWheel = msg.getU16();
    msg.getU16();
    stats.mitigation = msg.getDouble();
    stats.mitigationBase = msg.getDouble();
    stats.mitigationEquipment = msg.getDouble();
    stats.mitigationShield = msg.getDouble();
    stats.mitigationWheel = msg.getDouble();
    stats.mitigationCombatTactics = msg.getDouble();
    const uint8_t count = msg.getU8();
    // One byte is the least an entry can take, since only a marked one has more behind it.
    checkCount(msg, count, 1);
    for(uint8_t i = 0; i < count; ++i) {
        // An entry with another value is a single byte and stores nothing. For the markers 0, 4, 0
        // the loop takes 1 + 7 + 1 = 9 bytes and stores one resistance, so the stored list can be
        // shorter than count.
        if(msg.getU8() != ResistanceMarker)
            continue;
        ElementValueRecord entry;
        entry.element = msg.getU8();
        entry.value = msg.getDouble();
        stats.resistances.push_back(entry);
    }
    g_game.processCyclopediaCharacterDefenceStats(stats);
}

void readMiscStatsPage(InputMessage& msg)
{
    CharacterMiscStatsRecord stats;
    stats.momentumTotal = msg.getDouble();
    stats.momentumBase = msg.getDouble();
    stats.momentumBonus = msg.getDouble();
    stats.momentumWheel = msg.getDouble();
    // A fifth double follows the four momentum values and is dropped, so that the dodge values
    // start in place.
    msg.getDouble();
    stats.dodgeTotal = msg.getDouble();
    stats.dodgeBase = msg.getDouble();
    stats.dodgeBonus = msg.getDouble();
    stats.dodgeWheel = msg.getDouble();
    stats.damageReflectionTotal = msg.getDouble();
    stats.damageReflectionBase = msg.getDouble();
    stats.damageReflectionBonus = msg.getDouble();
    stats.haveBlesses = msg.getU8();
    stats.totalBlesses = msg.getU8();
    // Concoctions and foods share one layout and differ only by their order; each has its own
    // count, so an empty list still takes a byte.
    stats.concoctions = readTimedBonuses(msg);
    stats.activeFoods = readTimedBonuses(msg);
    // Three augment lists with nothing but their order to say where each comes from; an entry is
    // eight bytes, spell id 2, type 1 and a double of 5.
    stats.weaponProficiencyAugments = readAugments(msg);
    stats.equippedAugments = readAugments(msg);
    stats.wheelAugments = readAugments(msg);
    g_game.processCyclopediaCharacterMiscStats(stats);
}

} // namespace cyclopedia
