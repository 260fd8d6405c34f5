// The server's numbers of the local player: statistics, skills with the combat values of newer
// servers, and the item counts of the whole inventory.
#include <algorithm>

#include <fmt/format.h>

#include "client/game/game.h"
#include "client/lua/gameevents.h"
#include "client/protocol/protocolgame.h"
#include "client/things/thingtypemanager.h"
#include "foundation/log/logger.h"
#include "foundation/text/exception.h"
#include "net/inputmessage.h"

namespace {

// Statistics, skills and inventory counts are decoded here and stored in the local player, mostly
// through one setter per value or group. Feature switches and the client version choose the width
// and presence of fields, so reads must keep their exact order. From version 1281 the magic level
// moves from the statistics message to the skills message, and total capacity is no longer read
// with the statistics. The first two messages can work on a temporary player and check the session
// between setters; the inventory is collected in full before it replaces the old counts.
constexpr auto CapacityU32Feature = static_cast<Krv::GameFeature>(6);
constexpr auto ExperienceU64Feature = static_cast<Krv::GameFeature>(7);
constexpr auto TotalCapacityFeature = static_cast<Krv::GameFeature>(8);
constexpr auto BaseSkillsFeature = static_cast<Krv::GameFeature>(9);
constexpr auto RegenerationTimeFeature = static_cast<Krv::GameFeature>(10);
constexpr auto OfflineTrainingFeature = static_cast<Krv::GameFeature>(20);
constexpr auto DoubleHealthFeature = static_cast<Krv::GameFeature>(28);
constexpr auto DoubleSkillsFeature = static_cast<Krv::GameFeature>(29);
constexpr auto StaminaFeature = static_cast<Krv::GameFeature>(43);
constexpr auto BaseSkillU16Feature = static_cast<Krv::GameFeature>(53);
constexpr auto ExperienceRatesFeature = static_cast<Krv::GameFeature>(66);
constexpr auto AdditionalSkillsFeature = static_cast<Krv::GameFeature>(76);
constexpr auto LevelU16Feature = static_cast<Krv::GameFeature>(78);
constexpr auto SoulFeature = static_cast<Krv::GameFeature>(79);
constexpr auto SkillsByteFeature = static_cast<Krv::GameFeature>(94);
constexpr auto LeechSkillsFeature = static_cast<Krv::GameFeature>(109);
constexpr auto ForgeSkillsFeature = static_cast<Krv::GameFeature>(126);
constexpr auto CombatValuesFeature = static_cast<Krv::GameFeature>(127);
constexpr auto DistanceDefenseFeature = static_cast<Krv::GameFeature>(130);
constexpr auto LevelPercentU16Feature = static_cast<Krv::GameFeature>(131);

constexpr uint16_t CapacityHundredthsVersion = 773;
constexpr uint16_t DoubleRateVersion = 1096;
constexpr uint16_t BoostTimeVersion = 1097;
constexpr uint16_t NewPlayerDataVersion = 1281;
constexpr uint16_t SixteenthSkillVersion = 1332;
constexpr uint16_t CompactCountProtocolVersion = 1500;

constexpr uint16_t MaxInventoryEntries = 10000;
// The classic skills are numbered 0 to 6; the later groups go on from 7.
constexpr uint8_t ClassicSkills = 7;

// Reads four bytes with the feature on and two without it; the result is widened to 32 bits either
// way.
uint32_t readU16OrU32(InputMessage& msg, Krv::GameFeature wide)
{
    return g_game.getFeature(wide) ? msg.getU32() : msg.getU16();
}

// The readers below call `stopIfEnded` after each change that fires an event: a handler that
// ends the session stops the message there.
template<typename StopIfEnded>
void readExperienceRates(InputMessage& msg, LocalPlayer& player, const StopIfEnded& stopIfEnded)
{
    const uint16_t version = g_game.getClientVersion();
    if(version <= DoubleRateVersion) {
        // A server's rate outside 0..655.35 (or not a number) is held at the nearest end.
        const double percent = msg.getDouble() * 100;
        // The comparison is false for a NaN, which therefore gives 0. The upper bound is applied
        // before the cast, because converting a double that does not fit the integer type is
        // undefined. A rate of 1.5 is stored as 150, and 1000.0 becomes 100000 and is held at
        // 65535.
        player.setExperienceRate(0, percent > 0 ? static_cast<uint16_t>(std::min(percent, 65535.0)) : 0);
        stopIfEnded();
        return;
    }
    // From version 1097 the rates are separate two-byte numbers. From 1281 rate 1 is not on the
    // wire, so it is skipped without a read and four values fill the rates 0, 2, 3 and 4.
    for(uint8_t rate = 0; rate <= 4; ++rate) {
        if(rate == 1 && version >= NewPlayerDataVersion)
            continue;
        player.setExperienceRate(rate, msg.getU16());
        stopIfEnded();
    }
}

// The skills past the classic ones: level and base, no percent.
template<typename StopIfEnded>
void readExtraSkill(InputMessage& msg, LocalPlayer& player, uint8_t skill, const StopIfEnded& stopIfEnded)
{
    const uint16_t level = msg.getU16();
    const uint16_t base = msg.getU16();
    player.setSkill(skill, level, 0);
    stopIfEnded();
    player.setBaseSkill(skill, base);
    stopIfEnded();
}

// Reads group by group, storing each group before the next is read. When the session ends midway,
// the groups already stored stay and the rest is left unread. The last setter needs no check,
// since nothing follows it here or in the caller.
template<typename StopIfEnded>
void readCombatValues(InputMessage& msg, LocalPlayer& player, const StopIfEnded& stopIfEnded)
{
    // The total comes before the base on the wire, though the base is stored first. Both arrive in
    // hundredths and lose their fraction: 41250 becomes 412.
    const uint32_t totalCapacity = msg.getU32();
    const uint32_t baseCapacity = msg.getU32();
    player.setBaseCapacity(baseCapacity / 100);
    stopIfEnded();
    player.setTotalCapacity(totalCapacity / 100);
    stopIfEnded();
    player.setFlatDamageHealing(msg.getU16());
    stopIfEnded();

    const uint16_t attackValue = msg.getU16();
    const uint8_t attackElement = msg.getU8();
    player.setAttackInfo(attackValue, attackElement);
    stopIfEnded();
    const double convertedDamage = msg.getDouble();
    const uint8_t convertedElement = msg.getU8();
    player.setConvertedDamage(convertedDamage, convertedElement);
    stopIfEnded();

    const double lifeLeech = msg.getDouble();
    const double manaLeech = msg.getDouble();
    const double critChance = msg.getDouble();
    const double critDamage = msg.getDouble();
    const double onslaught = msg.getDouble();
    player.setImbuements(lifeLeech, manaLeech, critChance, critDamage, onslaught);
    stopIfEnded();

    const uint16_t defense = msg.getU16();
    const uint16_t armor = msg.getU16();
    // With the feature off this field takes no bytes and counts as 0, so the mitigation follows
    // the armor directly.
    const uint16_t distanceDefense = g_game.getFeature(DistanceDefenseFeature) ? msg.getU16() : 0;
    const double mitigation = msg.getDouble();
    const double dodge = msg.getDouble();
    const uint16_t damageReflection = msg.getU16();
    player.setDefenseInfo(defense, armor, distanceDefense, mitigation, dodge, damageReflection);
    stopIfEnded();

    std::map<uint8_t, double> absorbValues;
    const uint8_t absorbCount = msg.getU8();
    // An element sent twice keeps its later value. A count of zero leaves the map empty, and the
    // empty map is still handed to the player.
    for(uint8_t i = 0; i < absorbCount; ++i) {
        const uint8_t element = msg.getU8();
        absorbValues[element] = msg.getDouble();
    }
    player.setCombatAbsorbValues(absorbValues);
    stopIfEnded();

    const double momentum = msg.getDouble();
    const double transcendence = msg.getDouble();
    const double amplification = msg.getDouble();
    player.setForgeBonuses(momentum, transcendence, amplification);
}

// Below 0x40 one byte; up to 0x7F two bytes of 14 bits; else three more bytes of 24 bits.
uint32_t readCompactCount(InputMessage& msg)
{
    // The first byte picks the form. 0x25 alone is 37; 0x41 0x02 is 1 * 256 + 2 = 258, and this
    // form ends at 0x7F 0xFF, which is 16383. From 0x80 on the first byte only marks the long form
    // and adds nothing: 0x80 0x01 0x00 0x05 is 65541.
    const uint8_t first = msg.getU8();
    if(first < 0x40)
        return first;
    if(first < 0x80)
        return uint32_t(first - 0x40) * 256 + msg.getU8();
    // The two upper bytes are read in statements of their own, because C++ does not fix the order
    // in which the operands of a sum are evaluated.
    const uint32_t high = msg.getU8();
    const uint32_t middle = msg.getU8();
    return high * 65536 + middle * 256 + msg.getU8();
}

} // namespace

// Most values are read into locals first and stored at the end in a fixed order. The experience
// rates, the magic level and the boost time are stored during the reading.
void ProtocolGame::parsePlayerStats(const InputMessagePtr& msg)
{
    // Without a player the message is read all the same, to stay aligned.
    const LocalPlayerPtr player = m_localPlayer ? m_localPlayer : std::make_shared<LocalPlayer>();
    const uint16_t version = g_game.getClientVersion();
    const bool newPlayerData = version >= NewPlayerDataVersion;
    // The serial is captured when the lambda is made, so every later check compares against the
    // session in which this message began.
    const auto stopIfEnded = [session = g_game.getSessionSerial()] { stopIfSessionEnded(session); };

    const uint32_t health = readU16OrU32(*msg, DoubleHealthFeature);
    const uint32_t maxHealth = readU16OrU32(*msg, DoubleHealthFeature);
    uint32_t freeCapacity = readU16OrU32(*msg, CapacityU32Feature);
    if(version >= CapacityHundredthsVersion)
        freeCapacity /= 100;
    // Newer servers send the total capacity with the skills only.
    const bool hasTotalCapacity = !newPlayerData && g_game.getFeature(TotalCapacityFeature);
    // The total is also sent in hundredths, and the cast cuts the fraction: 41299 becomes 412.
    const uint32_t totalCapacity = hasTotalCapacity ? static_cast<uint32_t>(msg->getU32() / 100.0) : 0;
    const uint64_t experience = g_game.getFeature(ExperienceU64Feature) ? msg->getU64() : msg->getU32();
    const uint16_t level = g_game.getFeature(LevelU16Feature) ? msg->getU16() : msg->getU8();
    const uint16_t levelPercent = g_game.getFeature(LevelPercentU16Feature) ? msg->getU16() : msg->getU8();
    if(g_game.getFeature(ExperienceRatesFeature))
        readExperienceRates(*msg, *player, stopIfEnded);
    const uint32_t mana = readU16OrU32(*msg, DoubleHealthFeature);
    const uint32_t maxMana = readU16OrU32(*msg, DoubleHealthFeature);
    // Older servers send the magic level here, in single bytes with the base between level and
    // percent. Without a base on the wire, the level serves as its own base. Newer servers send
    // these values in the skills message, which `parsePlayerSkills` reads.
    if(!newPlayerData) {
        const uint8_t magicLevel = msg->getU8();
        const uint8_t baseMagicLevel = g_game.getFeature(BaseSkillsFeature) ? msg->getU8() : magicLevel;
        const uint8_t magicLevelPercent = msg->getU8();
        player->setMagicLevel(magicLevel, magicLevelPercent);
        stopIfEnded();
        player->setBaseMagicLevel(baseMagicLevel);
        stopIfEnded();
    }
    // A field whose feature is off takes no bytes and becomes 0. That 0 is still stored below, so
    // it replaces whatever the player held.
    const uint8_t soul = g_game.getFeature(SoulFeature) ? msg->getU8() : 0;
    const uint16_t stamina = g_game.getFeature(StaminaFeature) ? msg->getU16() : 0;
    const uint16_t baseSpeed = g_game.getFeature(BaseSkillsFeature) ? msg->getU16() : 0;
    const uint16_t regenerationTime = g_game.getFeature(RegenerationTimeFeature) ? msg->getU16() : 0;
    const uint16_t offlineTrainingTime = g_game.getFeature(OfflineTrainingFeature) ? msg->getU16() : 0;
    // One more byte follows the boost time; it is read only to reach the next field.
    if(version >= BoostTimeVersion) {
        player->setStoreExpBoostTime(msg->getU16());
        msg->getU8();
    }
    // Below version 1281 no shield is sent, and both numbers are stored as 0.
    uint32_t manaShield = 0;
    uint32_t maxManaShield = 0;
    if(newPlayerData) {
        manaShield = readU16OrU32(*msg, DoubleHealthFeature);
        maxManaShield = readU16OrU32(*msg, DoubleHealthFeature);
    }

    // Nothing is read from here on. The check after a setter keeps the remaining values from being
    // stored once a handler has ended the session.
    player->setHealth(health, maxHealth);
    stopIfEnded();
    player->setFreeCapacity(freeCapacity);
    stopIfEnded();
    // Below version 1281 the total is stored even with its feature off, as 0 then. From 1281 it is
    // left alone, so that the total set by the skills message is not overwritten.
    if(hasTotalCapacity || !newPlayerData) {
        player->setTotalCapacity(totalCapacity);
        stopIfEnded();
    }
    player->setExperience(experience);
    stopIfEnded();
    player->setLevel(level, levelPercent);
    stopIfEnded();
    player->setMana(mana, maxMana);
    stopIfEnded();
    player->setManaShield(manaShield, maxManaShield);
    stopIfEnded();
    player->setStamina(stamina);
    stopIfEnded();
    player->setSoul(soul);
    stopIfEnded();
    player->setBaseSpeed(baseSpeed);
    stopIfEnded();
    player->setRegenerationTime(regenerationTime);
    stopIfEnded();
    player->setOfflineTrainingTime(offlineTrainingTime);
}

// Skills arrive in rising order: 0 to 6 for everyone, then 7 to 12 and 13 upwards behind their
// features, with the combat values last. As with the statistics, a temporary player takes the
// values when there is no local one.
void ProtocolGame::parsePlayerSkills(const InputMessagePtr& msg)
{
    const LocalPlayerPtr player = m_localPlayer ? m_localPlayer : std::make_shared<LocalPlayer>();
    const bool newPlayerData = g_game.getClientVersion() >= NewPlayerDataVersion;
    const auto stopIfEnded = [session = g_game.getSessionSerial()] { stopIfSessionEnded(session); };
    if(newPlayerData) {
        const uint16_t magicLevel = msg->getU16();
        const uint16_t baseMagicLevel = msg->getU16();
        // The number between base and percent is dropped. The percent itself is in hundredths
        // here, so 4275 is stored as 42.
        msg->getU16();
        const uint16_t percent = msg->getU16();
        player->setMagicLevel(magicLevel, percent / 100);
        stopIfEnded();
        player->setBaseMagicLevel(baseMagicLevel);
        stopIfEnded();
    }
    for(uint8_t skill = 0; skill < ClassicSkills; ++skill) {
        const uint16_t level = g_game.getFeature(DoubleSkillsFeature) ? msg->getU16() : msg->getU8();
        // Without base skills on the wire, the level is its own base, which shows neither a bonus
        // nor a loss.
        uint16_t base = level;
        if(g_game.getFeature(BaseSkillsFeature))
            base = g_game.getFeature(BaseSkillU16Feature) ? msg->getU16() : msg->getU8();
        uint16_t percent = 0;
        // Newer servers put an unused number before the percent and send the percent in
        // hundredths; older ones send whole percents in one byte.
        if(newPlayerData) {
            msg->getU16();
            percent = msg->getU16() / 100;
        } else
            percent = msg->getU8();
        player->setSkill(skill, level, percent);
        stopIfEnded();
        player->setBaseSkill(skill, base);
        stopIfEnded();
    }
    if(g_game.getFeature(AdditionalSkillsFeature)) {
        const bool leech = g_game.getFeature(LeechSkillsFeature);
        // Without the leech feature the skills 10 and 12 are not on the wire and must not be read:
        // the entries then belong to 7, 8, 9 and 11.
        for(const uint8_t skill : {7, 8, 9, 10, 11, 12}) {
            if(leech || (skill != 10 && skill != 12))
                readExtraSkill(*msg, *player, skill, stopIfEnded);
        }
    }
    if(g_game.getFeature(SkillsByteFeature))
        msg->getU8();
    if(g_game.getFeature(ForgeSkillsFeature)) {
        // Three skills follow, 13 to 15, or four from version 1332 on. Reading one too many or too
        // few would shift the capacities behind them.
        const uint8_t lastSkill = g_game.getClientVersion() >= SixteenthSkillVersion ? 16 : 15;
        for(uint8_t skill = 13; skill <= lastSkill; ++skill)
            readExtraSkill(*msg, *player, skill, stopIfEnded);
        const uint32_t totalCapacity = msg->getU32();
        msg->getU32();
        player->setTotalCapacity(totalCapacity);
        stopIfEnded();
    }
    if(g_game.getFeature(CombatValuesFeature))
        readCombatValues(*msg, *player, stopIfEnded);
}

// The counts are gathered in a map and replace the player's old ones in one step, before the event
// tells the handlers. Without a local player the entries are still read and then discarded.
void ProtocolGame::parsePlayerInventory(const InputMessagePtr& msg)
{
    const uint16_t entries = msg->getU16();
    if(entries > MaxInventoryEntries) {
        g_logger.warning(fmt::format("[game_actionBar][parsePlayerInventory]: inventory size {} exceeds maximum allowed {}",
                                     entries, MaxInventoryEntries));
        // Its entries would otherwise be read as the next messages.
        throw stdext::exception("the inventory counts are refused; the rest of the message is dropped");
    }
    // This depends on the protocol version, not on the client version that the other two messages
    // test.
    const bool compact = g_game.getProtocolVersion() >= CompactCountProtocolVersion;
    LocalPlayer::InventoryCounts counts;
    for(uint16_t i = 0; i < entries; ++i) {
        const uint16_t itemId = msg->getU16();
        const uint8_t tier = msg->getU8();
        const uint32_t count = compact ? readCompactCount(*msg) : msg->getU16();
        // Tiers count apart only for items that can have one.
        const ThingType* type = g_things.getRawThingType(itemId, Krv::ThingCategoryItem);
        // A new key starts at 0, and entries with the same key add up. For an unknown type or one
        // without a classification the tier is set to 0, so 3 pieces at tier 0 and 2 at tier 1
        // become one total of 5.
        uint32_t& total = counts[{itemId, type && type->getClassification() != 0 ? tier : uint8_t(0)}];
        // The sum is made in 64 bits and held at the 32-bit maximum; in 32 bits it would wrap
        // round to a small number.
        total = uint32_t(std::min<uint64_t>(uint64_t(total) + count, UINT32_MAX));
    }
    if(const LocalPlayerPtr& player = g_game.getLocalPlayer()) {
        player->setInventoryItems(std::move(counts));
        callGameEvent("updateInventoryItems");
    }
}
