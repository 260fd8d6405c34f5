/*
 * Builds five statistics pages of the character message byte by byte and checks the script event
 * each one raises. The builders write the fields in wire order and wrap them with a page code.
 * expectCases then plays them into a session of the case's version and features and compares the
 * recorded event text. Most numbers differ from their neighbours, so a swapped or skipped field
 * shows up as a wrong value under some key. Several builders also fill in values, often 9 or 99,
 * that no expected text contains, because the client reads and drops them. A builder and its
 * expected text have to change together.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/cyclopediasessiontest.h"

using namespace testworld;

namespace {

using messages::Writer;

constexpr uint8_t GeneralPage = 1, CombatPage = 2, OffencePage = 13, DefencePage = 14, MiscPage = 15;
// Feature numbers a case asks for; the fixture casts them to Krv::GameFeature. They add or widen
// fields, so a builder's arguments must agree with the features its case lists, or the fields
// behind the difference are read from the wrong place.
constexpr int AdditionalSkills = 76, FourthCoin = 92, LeechSkills = 109, ForgeSkills = 126, DistanceDefense = 130,
              LevelPercentU16 = 131;

// The statistics pages of the character message, each reaching the scripts as one table with the
// modules' keys.
class CharacterStatsTest : public CyclopediaSessionTest
{
protected:
    // The flags change the layout but not the expected event. 4550 in two bytes and 45 in one both
    // arrive as levelPercent=45, and the four-byte 9 of the fourth coin is read and dropped.
    static std::string generalStats(bool wideLevelPercent, bool fourthCoin)
    {
        Writer w;
        w.u64(3000000000ull).u16(80);
        wideLevelPercent ? w.u16(4550) : w.u8(45);
        w.u16(100);
        if(fourthCoin)
            w.u32(9);
        w.u16(50).u16(150).u16(120).u16(3600).u8(1).u32(1000).u32(1100).u32(500).u32(600).u8(100);
        // The line closes with two bytes of 7 that the event doesn't show, and seven skill groups
        // follow them, so the bound of the loop below can't change alone.
        w.u16(2520).u16(30).u16(600).u16(220).u16(210).u32(400000).u32(350000).u32(120000).u8(7).u8(7);
        // 65535, the largest two-byte value, comes through unchanged as magicLevelPercent, unlike
        // the skill percentages below.
        w.u16(40).u16(35).u16(5).u16(65535);
        // The event keeps three values of each group and drops the leading skill number and the
        // 999. The last one is sent in hundredths and loses its fraction: 1999 gives 19 and 250
        // gives 2, so skill 0 becomes {10, 10, 19}.
        for(uint8_t skill = 0; skill < 7; ++skill)
            w.u8(skill).u16(10 + skill).u16(10).u16(999).u16(skill == 0 ? 1999 : 250);
        w.u8(1).u8(3).u16(7);
        return messages::characterInfo(GeneralPage, w.bytes);
    }

    // The combat page with `skills` special and further skill values in front.
    static std::string combatStats(int skills)
    {
        Writer w;
        // Each skill is a pair of which the event shows the first value, 100 + i, and not the 9.
        // No count goes in front, so the client has to know the number of pairs from its version
        // and features, and `skills` must match that exactly.
        for(int i = 0; i < skills; ++i)
            w.u16(100 + i).u16(9);
        // The event lists the fourth to the eighth value as {1, 2, 3, 4, 5}; the 9s around them
        // are dropped.
        w.u16(9).u16(9).u16(9).u16(1).u16(2).u16(3).u16(4).u16(5).u16(9);
        w.u8(1).u8(9).u16(450).u8(2).u8(30).u8(4).u16(55).u16(66);
        thousandths(w, 125);
        // Two lists, each a count of 1 and one pair. Here the pair starts with a single byte; in
        // the next list it starts with two, which leaves room for 65535.
        w.u8(1).u8(5).u16(12);
        w.u8(1).u16(65535).u16(2);
        return messages::characterInfo(CombatPage, w.bytes);
    }

    // The offence page of a version: doubles count up from 1 thousandth in wire order.
    static std::string offenceStats(uint16_t version)
    {
        Writer w;
        // Makes a double's value tell its place: the 25th is sent as 25 and shows as 0.025. An
        // inserted double moves all later ones, so cleavePercent is 0.025 at 1500 but 0.027 with
        // the two flat values in front of it.
        int next = 0;
        const auto doubles = [&](int count) {
            for(int i = 0; i < count; ++i)
                thousandths(w, ++next);
        };
        const bool flat = version >= 1510;
        // The groups of doubles are cut where the flat values go in, not where the meaning
        // changes. These two are critChanceTotal and critChanceEquipament. The five after the flat
        // chance run from critChanceImbuement to critDamageEquipament, and the flat damage follows
        // those.
        doubles(2);
        if(flat)
            doubles(1);
        doubles(5);
        if(flat)
            doubles(1);
        // Three values finish the critical damage, ten are life and mana leech with five each, and
        // the last five are the four onslaught values and cleavePercent.
        doubles(3 + 10 + 5);
        for(int i = 0; i < (flat ? 7 : 5); ++i)
            w.u16(uint16_t(500 + i));
        w.u16(1).u16(2).u16(3).u16(4).u16(5).u16(6).u8(7).u16(8).u16(9).u8(10);
        doubles(1);
        w.u8(11).u8(1).u8(3);
        doubles(1);
        if(flat) {
            doubles(1);
            w.u16(1).str("Dragon");
            doubles(1);
            w.u8(1).u8(2);
            // Just the first of these, 0.032, belongs to the entry of element 2. The other two are
            // offensiveRuneDamage=0.033 and autoAttackDamage=0.034.
            doubles(3);
            // The count of an empty list, expected as critDamageElements={}. The two zero bytes
            // that end this block do the same for the extra damage and healing spells.
            w.u8(0);
            doubles(2);
            w.u16(20).u16(21).u16(22).u16(23);
            w.u8(1).u8(4);
            doubles(2);
            w.u8(0).u8(0);
        }
        if(version >= 1521) {
            // With 38 doubles written before, these are 0.039 to 0.041: damageHighHp, damageLowHp
            // and armorPenetration. One pierce entry follows, element 5 with 0.042.
            doubles(3);
            w.u8(1).u8(5);
            doubles(1);
        }
        return messages::characterInfo(OffencePage, w.bytes);
    }

    // `resistances` is appended as it is, so it must bring its own count byte even when there are
    // none. The fourth double, 0.004, and each 99 have no key in the expected event.
    static std::string defenceStats(bool distanceDefense, const std::string& resistances)
    {
        Writer w;
        for(int i = 1; i <= 5; ++i)
            thousandths(w, i);
        w.u32(3000000000u).u16(7);
        thousandths(w, 125);
        w.u16(11).u16(12);
        if(distanceDefense)
            w.u16(99);
        w.u16(13).u16(14).u8(15).u16(16).u16(17).u16(99);
        for(int i = 6; i <= 11; ++i)
            thousandths(w, i);
        return messages::characterInfo(DefencePage, w.bytes + resistances);
    }

    static std::string miscStats()
    {
        Writer w;
        // The fifth double, 0.005, has no key in the event. The others are four momentum values,
        // four dodge values and three of damage reflection.
        for(int i = 1; i <= 12; ++i)
            thousandths(w, i);
        w.u8(3).u8(8);
        // One concoction with id 40 and duration 600; the two 9s between them are dropped. The
        // zero byte after it is the empty list of active foods.
        w.u8(1).u16(40).u8(9).u8(9).u32(600);
        w.u8(0);
        // Three augment lists of one entry each follow: weapon proficiency, equipped, then wheel.
        // Different spell ids, types and values keep a list that lands under another's key from
        // passing.
        w.u8(1).u16(41).u8(1);
        thousandths(w, 500);
        w.u8(1).u16(42).u8(2);
        thousandths(w, 250);
        w.u8(1).u16(43).u8(3);
        thousandths(w, 125);
        return messages::characterInfo(MiscPage, w.bytes);
    }
};

// The keys stand in byte order, capitals first, and not in the order sent, so a new field belongs
// at its sorted place. The experience of 3000000000 doesn't fit a signed 32-bit integer and would
// show a narrowing on the way to the script.
const std::string GeneralTable =
    "{XpBoostBonusRemainingTime=3600, XpBoostPercent=150, baseCapacity=350000, baseExpGain=100, baseMagicLevel=35, "
    "baseSpeed=210, canBuyXpBoost=1, capacity=400000, freeCapacity=120000, health=1000, level=80, levelPercent=45, "
    "lowLevelExpBonus=50, loyaltyMagicLevel=5, magicLevel=40, magicLevelPercent=65535, mana=500, maxHealth=1100, "
    "maxMana=600, offlineTrainingTime=600, regenerationCondition=30, soul=100, speed=220, staminaExpBonus=120, "
    "staminaMinutes=2520, xperiencee=3000000000}";
const std::string GeneralSkills = "{{10, 10, 19}, {11, 10, 2}, {12, 10, 2}, {13, 10, 2}, {14, 10, 2}, {15, 10, 2}, {16, 10, 2}}";
const std::string CombatTail = "{1, 2, 3, 4, 5} {{5, 12}} {{65535, 2}}";
const std::string CombatTable =
    "{armor=55, defense=66, haveBlessings=1, weaponElement=2, weaponElementDamage=30, weaponElementType=4, "
    "weaponMaxHitChance=450}";

} // namespace

TEST_F(CharacterStatsTest, GeneralStatisticsCarryTheSkillLinesAndCombatValues)
{
    const std::string event = "onParseCyclopediaCharacterGeneralStats " + GeneralTable + " " + GeneralSkills + " {{3, 7}}";
    expectCases({
        {"a byte of level percent", 1100, {}, generalStats(false, false), event},
        {"hundredths of level percent in two bytes", 1100, {LevelPercentU16}, generalStats(true, false), event},
        {"one value more with the fourth coin", 1100, {FourthCoin}, generalStats(false, true), event},
    });
}

TEST_F(CharacterStatsTest, CombatStatisticsReadTheSkillsTheirFeaturesAdd)
{
    const std::string event = "onParseCyclopediaCharacterCombatStats " + CombatTable + " 0.125 ";
    // The values count up from 100 in wire order while the skill ids depend on the features.
    // Without leech the ids 10 and 12 are left out, so the fourth value, 103, belongs to 11; with
    // leech it belongs to 10. The two forge cases sit on either side of the version that adds
    // skill 16.
    expectCases({
        {"no skill features", 1100, {}, combatStats(0), event + "{} {} " + CombatTail},
        {"special skills without leech", 1100, {AdditionalSkills}, combatStats(4),
         event + "{{7, 100}, {8, 101}, {9, 102}, {11, 103}} {} " + CombatTail},
        {"special skills with leech", 1100, {AdditionalSkills, LeechSkills}, combatStats(6),
         event + "{{7, 100}, {8, 101}, {9, 102}, {10, 103}, {11, 104}, {12, 105}} {} " + CombatTail},
        {"forge skills to 15", 1331, {ForgeSkills}, combatStats(3), event + "{} {{13, 100}, {14, 101}, {15, 102}} " + CombatTail},
        {"forge skills to 16 from 1332", 1332, {ForgeSkills}, combatStats(4),
         event + "{} {{13, 100}, {14, 101}, {15, 102}, {16, 103}} " + CombatTail},
    });
}

// The offence page of 1500 and later versions: one session per test, as the test world keeps the
// block frames of a session.
TEST_F(CharacterStatsTest, OffenceStatisticsOf1500HaveNoFlatValuesAndFivePerfectShots)
{
    // Keys whose values 1500 doesn't send are still in the table, as 0 or {}, so scripts find the
    // same set of keys in every version tested here.
    expectCases({
        {"1500", 1500, {}, offenceStats(1500),
         "onCyclopediaCharacterOffenceStats {armorPenetration=0, autoAttackDamage=0, cleavePercent=0.025, "
         "critChanceConcoction=0.005, critChanceEquipament=0.002, critChanceFlat=0, critChanceImbuement=0.003, "
         "critChanceTotal=0.001, critChanceWheel=0.004, critDamageAutoAttack=0, critDamageConcoction=0.01, "
         "critDamageElements={}, critDamageEquipament=0.007, critDamageFlat=0, critDamageImbuement=0.008, "
         "critDamageOffensiveRunes=0, critDamageTotal=0.006, critDamageWheel=0.009, damageElements={}, "
         "damageHighHp=0, damageLowHp=0, damagePowerfulFoes=0, damageSpecificTargets={}, elementalPierce={}, "
         "extraDamageSkills={}, extraDamageSpells={}, extraHealingSpells={}, flatDamage=1, flatDamageBase=2, "
         "flatDamageWheel=3, lifeGainHit=0, lifeGainKill=0, lifeLeechEquipament=0.012, lifeLeechEventBonus=0.015, "
         "lifeLeechImbuement=0.013, lifeLeechTotal=0.011, lifeLeechWheel=0.014, manaGainHit=0, manaGainKill=0, "
         "manaLeechEquipament=0.017, manaLeechEventBonus=0.02, manaLeechImbuement=0.018, manaLeechTotal=0.016, "
         "manaLeechWheel=0.019, offensiveRuneDamage=0, onslaught=0.021, onslaughtBase=0.022, onslaughtBonus=0.023, "
         "onslaughtEventBonus=0.024, perfectShotDamage={500, 501, 502, 503, 504}, "
         "weaponAccuracy={{chance=0.027, range=3}}, weaponAttack=4, weaponDamage=6, weaponElement=10, "
         "weaponElementDamage=0.026, weaponElementType=11, weaponFlatModifier=5, weaponSkillLevel=8, "
         "weaponSkillModifier=9, weaponSkillType=7}"},
    });
}

// With 1510 the flat values, seven perfect shots and the bonuses; the pierce group comes with 1521.
const std::string Offence1510 =
    "armorPenetration=0, autoAttackDamage=0.034, cleavePercent=0.027, critChanceConcoction=0.006, "
    "critChanceEquipament=0.002, critChanceFlat=0.003, critChanceImbuement=0.004, critChanceTotal=0.001, "
    "critChanceWheel=0.005, critDamageAutoAttack=0.036, critDamageConcoction=0.012, critDamageElements={}, "
    "critDamageEquipament=0.008, critDamageFlat=0.009, critDamageImbuement=0.01, critDamageOffensiveRunes=0.035, "
    "critDamageTotal=0.007, critDamageWheel=0.011, damageElements={{element=2, value=0.032}}, damageHighHp=0, "
    "damageLowHp=0, damagePowerfulFoes=0.03, damageSpecificTargets={{name=Dragon, value=0.031}}, elementalPierce={}, "
    "extraDamageSkills={{skillId=4, valueA=0.037, valueB=0.038}}, extraDamageSpells={}, extraHealingSpells={}, "
    "flatDamage=1, flatDamageBase=2, flatDamageWheel=3, lifeGainHit=20, lifeGainKill=22, lifeLeechEquipament=0.014, "
    "lifeLeechEventBonus=0.017, lifeLeechImbuement=0.015, lifeLeechTotal=0.013, lifeLeechWheel=0.016, manaGainHit=21, "
    "manaGainKill=23, manaLeechEquipament=0.019, manaLeechEventBonus=0.022, manaLeechImbuement=0.02, "
    "manaLeechTotal=0.018, manaLeechWheel=0.021, offensiveRuneDamage=0.033, onslaught=0.023, onslaughtBase=0.024, "
    "onslaughtBonus=0.025, onslaughtEventBonus=0.026, perfectShotDamage={500, 501, 502, 503, 504, 505, 506}, "
    "weaponAccuracy={{chance=0.029, range=3}}, weaponAttack=4, weaponDamage=6, weaponElement=10, "
    "weaponElementDamage=0.028, weaponElementType=11, weaponFlatModifier=5, weaponSkillLevel=8, "
    "weaponSkillModifier=9, weaponSkillType=7";

// 1520 is the last version before the 1521 branch of offenceStats, so this pins the upper end of
// the layout that starts with 1510.
TEST_F(CharacterStatsTest, OffenceStatisticsOf1520HaveTheFlatValuesAndBonusesButNoPierce)
{
    expectCases({{"1520", 1520, {}, offenceStats(1520), "onCyclopediaCharacterOffenceStats {" + Offence1510 + "}"}});
}

TEST_F(CharacterStatsTest, OffenceStatisticsOf1521AddThePierceGroup)
{
    std::string fields = Offence1510;
    // Changes the first match. `from` has to occur in the text: otherwise find gives npos and
    // std::string::replace throws std::out_of_range, which fails the test.
    const auto replace = [&fields](const std::string& from, const std::string& to) {
        fields.replace(fields.find(from), from.size(), to);
    };
    replace("armorPenetration=0,", "armorPenetration=0.041,");
    replace("damageHighHp=0, damageLowHp=0,", "damageHighHp=0.039, damageLowHp=0.04,");
    replace("elementalPierce={}", "elementalPierce={{element=5, value=0.042}}");
    expectCases({{"1521", 1521, {}, offenceStats(1521), "onCyclopediaCharacterOffenceStats {" + fields + "}"}});
}

TEST_F(CharacterStatsTest, DefenceStatisticsKeepOnlyTheResistancesWithTheirMarker)
{
    const std::string fields =
        "armor=12, defense=13, defenseEquipment=14, defenseSkillType=15, defenseWheel=17, dodgeBase=0.002, "
        "dodgeBonus=0.003, dodgeTotal=0.001, dodgeWheel=0.005, magicShieldCapacity=3000000000, "
        "magicShieldCapacityFlat=7, magicShieldCapacityPercent=0.125, mitigation=0.006, mitigationBase=0.007, "
        "mitigationCombatTactics=0.011, mitigationEquipment=0.008, mitigationShield=0.009, mitigationWheel=0.01, "
        "reflectPhysical=11, ";
    Writer resistances;
    // The count of 3 covers three markers, not three resistances: 4 starts element 1 with 0.25, a
    // lone 0 has nothing behind it, and 4 starts element 2 with 0.5. An entry without the marker 4
    // is thus one byte long and leaves no trace in the event.
    resistances.u8(3).u8(4).u8(1);
    thousandths(resistances, 250);
    resistances.u8(0).u8(4).u8(2);
    thousandths(resistances, 500);
    expectCases({
        {"one byte markers between the entries", 1100, {}, defenceStats(false, resistances.bytes),
         "onCyclopediaCharacterDefenceStats {" + fields +
             "resistances={{element=1, value=0.25}, {element=2, value=0.5}}, shieldingSkill=16}"},
        {"a dropped value with distance defense, no resistances", 1100, {DistanceDefense},
         defenceStats(true, Writer{}.u8(0).bytes),
         "onCyclopediaCharacterDefenceStats {" + fields + "resistances={}, shieldingSkill=16}"},
    });
}

TEST_F(CharacterStatsTest, MiscStatisticsFillTheirFiveLists)
{
    expectCases({
        {"misc", 1100, {}, miscStats(),
         "onCyclopediaCharacterMiscStats {activeFoods={}, concoctions={{duration=600, id=40}}, "
         "damageReflectionBase=0.011, damageReflectionBonus=0.012, damageReflectionTotal=0.01, dodgeBase=0.007, "
         "dodgeBonus=0.008, dodgeTotal=0.006, dodgeWheel=0.009, equippedAugments={{spellId=42, type=2, value=0.25}}, "
         "haveBlesses=3, momentumBase=0.002, momentumBonus=0.003, momentumTotal=0.001, momentumWheel=0.004, "
         "totalBlesses=8, weaponProficiencyAugments={{spellId=41, type=1, value=0.5}}, "
         "wheelAugments={{spellId=43, type=3, value=0.125}}}"},
    });
}
