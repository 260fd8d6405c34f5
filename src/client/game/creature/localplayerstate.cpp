// The local player's statistics, skills, inventory and states, as the server sends them, with
// the change events the interface modules listen to.
#include <algorithm>
#include <optional>
#include <utility>

#include "client/game/game.h"
#include "client/game/gameconfig.h"
#include "client/game/creature/localplayer.h"
#include "client/lua/thingsluacasts.h"
#include "client/map/map.h"
#include "foundation/log/logger.h"

namespace {

// The state bit of a paralysed player.
constexpr uint64_t ParalyzeState = 0x20;
// Inventory items may carry a duration that runs while worn.
constexpr Krv::GameFeature ItemDurationFeature = static_cast<Krv::GameFeature>(88);
// The level percent arrives in hundredths of a percent.
constexpr Krv::GameFeature LevelPercentHundredthsFeature = static_cast<Krv::GameFeature>(131);

// Stores the value; false when it was stored already.
template<typename T>
bool store(T& stored, const T& value)
{
    // Equality is exact, also for doubles and for whole maps and arrays, so a difference in one
    // element counts as a change of the whole value.
    if(stored == value)
        return false;
    stored = value;
    return true;
}

// Stores both values; the pair stored before when either changed.
template<typename A, typename B>
std::optional<std::pair<A, B>> storePair(A& first, B& second, A newFirst, B newSecond)
{
    // One differing half is enough to store and report both: health 100 of 150 followed by 90 of
    // 150 returns {100, 150}, which the caller passes on as the old values.
    if(first == newFirst && second == newSecond)
        return std::nullopt;
    // Each exchange stores the new value and hands back the old one, so the fields are already
    // current when the caller fires its event.
    return std::pair<A, B>{std::exchange(first, newFirst), std::exchange(second, newSecond)};
}

// Whether a worn item's duration runs: only in its own slot, and only for types that expire.
void updateDurationClock(uint8_t slot, Item& item)
{
    // An item with no duration, or in a slot other than its own cloth slot, is left as it is: its
    // clock is neither started nor stopped.
    if(!g_game.getFeature(ItemDurationFeature) || item.getDurationTime() == 0 || slot != item.getClothSlot())
        return;
    const bool run = item.hasExpire() || item.hasClockExpire();
    // Only a difference acts, so a clock that runs already is not started a second time.
    if(run == item.isDurationRunning())
        return;
    run ? item.startDurationClock() : item.stopDurationClock();
}

} // namespace

void LocalPlayer::setHealth(uint32_t health, uint32_t maxHealth)
{
    // The new values are stored before the event fires, so a listener that asks getHealth sees
    // them; the old pair reaches it only as arguments. The setters below that store a value and
    // fire keep the same order.
    const auto old = storePair(m_health, m_maxHealth, health, maxHealth);
    if(!old)
        return;
    fireEvent("onHealthChange", health, maxHealth, old->first, old->second);
    // A dying player takes no more steps ahead of the server.
    if(getHealthPercent() == 0) {
        if(isPreWalking())
            stopWalk();
        // Locks also when no step was predicted. An unchanged pair returned above, so repeating
        // the same health does not renew the lock.
        lockWalk();
    }
}

void LocalPlayer::setMana(uint32_t mana, uint32_t maxMana)
{
    if(const auto old = storePair(m_mana, m_maxMana, mana, maxMana))
        fireEvent("onManaChange", mana, maxMana, old->first, old->second);
}

void LocalPlayer::setManaShield(uint32_t manaShield, uint32_t maxManaShield)
{
    if(const auto old = storePair(m_manaShield, m_maxManaShield, manaShield, maxManaShield))
        fireEvent("onManaShieldChange", manaShield, maxManaShield, old->first, old->second);
}

void LocalPlayer::setLevel(uint16_t level, uint16_t levelPercent)
{
    // The event carries the percent as stored: with the hundredths feature a listener receives
    // 4575 where getLevelPercent returns 45.
    if(const auto old = storePair(m_level, m_levelPercent, level, levelPercent))
        fireEvent("onLevelChange", level, levelPercent, old->first, old->second);
}

void LocalPlayer::setMagicLevel(uint16_t magicLevel, uint16_t magicLevelPercent)
{
    if(const auto old = storePair(m_magicLevel, m_magicLevelPercent, magicLevel, magicLevelPercent))
        fireEvent("onMagicLevelChange", magicLevel, magicLevelPercent, old->first, old->second);
}

void LocalPlayer::setBaseMagicLevel(uint16_t baseMagicLevel)
{
    const uint16_t old = m_baseMagicLevel;
    if(store(m_baseMagicLevel, baseMagicLevel))
        fireEvent("onBaseMagicLevelChange", baseMagicLevel, old);
}

void LocalPlayer::setSkill(uint8_t skill, uint16_t level, uint16_t levelPercent)
{
    // Valid skills are 0 to 16. The check has to come before the table is indexed, since the index
    // operator of std::array does not check bounds.
    if(skill >= SkillCount) {
        g_logger.traceError("invalid skill");
        return;
    }
    SkillValues& values = m_skills[skill];
    if(const auto old = storePair(values.level, values.levelPercent, level, levelPercent))
        fireEvent("onSkillChange", skill, level, levelPercent, old->first, old->second);
}

void LocalPlayer::setBaseSkill(uint8_t skill, uint16_t baseLevel)
{
    if(skill >= SkillCount) {
        g_logger.traceError("invalid skill");
        return;
    }
    // The old level is copied first because store overwrites it; read afterwards, it would equal
    // the new one.
    const uint16_t old = m_skills[skill].baseLevel;
    if(store(m_skills[skill].baseLevel, baseLevel))
        fireEvent("onBaseSkillChange", skill, baseLevel, old);
}

void LocalPlayer::setExperience(uint64_t experience)
{
    const uint64_t old = m_experience;
    if(store(m_experience, experience))
        fireEvent("onExperienceChange", experience, old);
}

void LocalPlayer::setFreeCapacity(uint32_t freeCapacity)
{
    const uint32_t old = m_freeCapacity;
    if(store(m_freeCapacity, freeCapacity))
        fireEvent("onFreeCapacityChange", freeCapacity, old);
}

void LocalPlayer::setTotalCapacity(uint32_t totalCapacity)
{
    const uint32_t old = m_totalCapacity;
    if(store(m_totalCapacity, totalCapacity))
        fireEvent("onTotalCapacityChange", totalCapacity, old);
}

void LocalPlayer::setBaseCapacity(uint32_t baseCapacity)
{
    // This event carries the new value alone, without the old one.
    if(store(m_baseCapacity, baseCapacity))
        fireEvent("onBaseCapacityChange", baseCapacity);
}

void LocalPlayer::setSoul(uint8_t soul)
{
    const uint8_t old = m_soul;
    if(store(m_soul, soul))
        fireEvent("onSoulChange", soul, old);
}

void LocalPlayer::setStamina(uint16_t stamina)
{
    const uint16_t old = m_stamina;
    if(store(m_stamina, stamina))
        fireEvent("onStaminaChange", stamina, old);
}

void LocalPlayer::setRegenerationTime(uint16_t regenerationTime)
{
    const uint16_t old = m_regenerationTime;
    if(store(m_regenerationTime, regenerationTime))
        fireEvent("onRegenerationChange", regenerationTime, old);
}

void LocalPlayer::setOfflineTrainingTime(uint16_t offlineTrainingTime)
{
    const uint16_t old = m_offlineTrainingTime;
    if(store(m_offlineTrainingTime, offlineTrainingTime))
        fireEvent("onOfflineTrainingChange", offlineTrainingTime, old);
}

// A change here fires no event, so code that shows the time has to read getStoreExpBoostTime.
void LocalPlayer::setStoreExpBoostTime(uint16_t storeExpBoostTime) { store(m_storeExpBoostTime, storeExpBoostTime); }

// Any change that leaves bit 0x20 set re-times a server walk, not just the arrival of paralysis:
// 0x20 to 0x21 does so again, while 0x21 to 0x01 does not.
void LocalPlayer::setStates(uint64_t states)
{
    const uint64_t old = m_states;
    if(!store(m_states, states))
        return;
    // Paralysis re-times the step the server is making now.
    if((states & ParalyzeState) && isServerWalking())
        updateWalk(false);
    // Fired after the re-timing, so listeners meet the walk already adjusted.
    fireEvent("onStatesChange", states, old);
}

void LocalPlayer::setBlessings(uint16_t blessings, uint8_t value)
{
    // A change of the value alone fires too, and then the first two arguments are equal. The old
    // value is not passed on.
    if(const auto old = storePair(m_blessings, m_blessingsValue, blessings, value))
        fireEvent("onBlessingsChange", blessings, old->first, value);
}

void LocalPlayer::setPremium(bool premium)
{
    if(store(m_premium, premium))
        fireEvent("onPremiumChange", premium);
}

void LocalPlayer::setVocation(uint8_t vocation)
{
    const uint8_t old = m_playerVocation;
    if(store(m_playerVocation, vocation))
        fireEvent("onVocationChange", vocation, old);
}

void LocalPlayer::setHarmony(uint8_t harmony)
{
    const uint8_t old = m_harmony;
    m_harmony = harmony;
    fireEvent("onHarmonyChange", harmony, old);
}

void LocalPlayer::setSerene(bool serene)
{
    const bool old = m_serene;
    m_serene = serene;
    fireEvent("onSereneChange", serene, old);
}

void LocalPlayer::setSpells(const std::vector<uint16_t>& spells)
{
    // Lists are compared in order: {1, 2} followed by {2, 1} counts as a change and fires.
    if(m_spells == spells)
        return;
    const std::vector<uint16_t> old = std::exchange(m_spells, spells);
    fireEvent("onSpellsChange", spells, old);
}

void LocalPlayer::setAttackInfo(uint16_t attackValue, uint8_t attackElement)
{
    if(store(m_attackInfo, {attackValue, attackElement}))
        fireEvent("onAttackInfoChange", attackValue, attackElement);
}

void LocalPlayer::setConvertedDamage(double convertedDamage, uint8_t convertedElement)
{
    if(store(m_convertedDamage, {convertedDamage, convertedElement}))
        fireEvent("onConvertedDamageChange", convertedDamage, convertedElement);
}

void LocalPlayer::setDefenseInfo(uint16_t defense, uint16_t armor, uint16_t distanceDefense, double mitigation,
                                 double dodge, uint16_t damageReflection)
{
    // The defaulted comparison of DefenseInfo covers its six members, so one difference stores and
    // reports them all. The braces fill the members in declaration order, which this list must
    // follow.
    if(store(m_defenseInfo, {defense, armor, distanceDefense, mitigation, dodge, damageReflection}))
        fireEvent("onDefenseInfoChange", defense, armor, distanceDefense, mitigation, dodge, damageReflection);
}

void LocalPlayer::setFlatDamageHealing(uint16_t flatDamageHealing)
{
    if(store(m_flatDamageHealing, flatDamageHealing))
        fireEvent("onFlatDamageHealingChange", flatDamageHealing);
}

void LocalPlayer::setImbuements(double lifeLeech, double manaLeech, double critChance, double critDamage, double onslaught)
{
    // The array has no names for its five places: this order alone puts life leech at index 0 and
    // onslaught at index 4.
    if(store(m_imbuements, {lifeLeech, manaLeech, critChance, critDamage, onslaught}))
        fireEvent("onImbuementsChange", lifeLeech, manaLeech, critChance, critDamage, onslaught);
}

void LocalPlayer::setForgeBonuses(double momentum, double transcendence, double amplification)
{
    if(store(m_forgeBonuses, {momentum, transcendence, amplification}))
        fireEvent("onForgeBonusesChange", momentum, transcendence, amplification);
}

void LocalPlayer::setCombatAbsorbValues(const std::map<uint8_t, double>& absorbValues)
{
    // The new map replaces the old one as a whole: a type missing from it loses its stored value
    // instead of keeping the last one.
    if(store(m_combatAbsorbValues, absorbValues))
        fireEvent("onCombatAbsorbValuesChange", absorbValues);
}

void LocalPlayer::setExperienceRate(uint8_t type, uint16_t value)
{
    const auto it = m_experienceRates.find(type);
    // A type without an entry reads as 0, so a first rate of 0 is neither stored nor fired, while
    // a first rate of 150 is both.
    if((it == m_experienceRates.end() ? 0 : it->second) == value)
        return;
    m_experienceRates[type] = value;
    fireEvent("onExperienceRateChange", type, value);
}

void LocalPlayer::setInventoryItem(uint8_t slot, const ItemPtr& item)
{
    if(slot >= InventorySlotCount) {
        g_logger.traceError("invalid slot");
        return;
    }
    // Pointers are compared, not contents: another Item object with the same id and count still
    // replaces and fires, while the same object changed in place does not.
    if(m_inventory[slot] == item)
        return;
    const ItemPtr old = std::exchange(m_inventory[slot], item);
    // A null item empties the slot and has no clock to update. The clock is set before the event
    // so that listeners find it in its final state.
    if(item)
        updateDurationClock(slot, *item);
    fireEvent("onInventoryChange", slot, item, old);
}

void LocalPlayer::takeScreenshot(uint8_t type) { fireEvent("onTakeScreenshot", type); }

uint16_t LocalPlayer::getLevelPercent() const
{
    // Integer division cuts the fraction: 4575 hundredths become 45, and 99 become 0.
    return g_game.getFeature(LevelPercentHundredthsFeature) ? m_levelPercent / 100 : m_levelPercent;
}

bool LocalPlayer::hasEquippedItemId(uint16_t itemId, uint8_t tier) const
{
    if(itemId == 0)
        return false;
    // Empty slots hold null and are skipped. The tier must match exactly, so a tier 2 item does
    // not answer for tier 1.
    return std::any_of(m_inventory.begin(), m_inventory.end(), [&](const ItemPtr& item) {
        return item && item->getId() == itemId && item->getTier() == tier;
    });
}

uint32_t LocalPlayer::getInventoryCount(uint16_t itemId, uint8_t tier) const
{
    if(itemId == 0)
        return 0;
    // An entry for this id and tier wins even when it says 0. A missing entry falls through to the
    // sum below, also when counts for other items are stored.
    if(const auto it = m_inventoryCounts.find({itemId, tier}); it != m_inventoryCounts.end())
        return it->second;
    // Summed in 64 bits so that many stacks cannot wrap before the result is clamped to the
    // largest 32-bit value.
    uint64_t count = 0;
    const auto add = [&](const ItemPtr& item) {
        if(item && item->getId() == itemId && item->getTier() == tier)
            count += uint64_t(item->getCount());
    };
    std::for_each(m_inventory.begin(), m_inventory.end(), add);
    // Containers add to the worn items: 3 in a slot and 2 in an open container give 5.
    for(const auto& [id, container] : g_game.getContainers()) {
        for(const ItemPtr& item : container->getItems())
            add(item);
    }
    return uint32_t(std::min<uint64_t>(count, UINT32_MAX));
}

bool LocalPlayer::hasSight(const Position& pos) const
{
    // The server's position: a predicted step does not widen the view.
    const Position& own = m_position;
    if(pos.z != own.z)
        return false;
    const AwareRange range = g_map.getAwareRange();
    const Size& viewport = g_gameConfig.getViewport();
    // The smaller of viewport and aware range decides, and left and top serve for both sides. If
    // the smaller width is 8, a tile 7 columns away is in sight and one 8 away is not; at 0 not
    // even the player's own tile passes.
    const int width = std::min<int>(viewport.width(), range.left);
    const int height = std::min<int>(viewport.height(), range.top);
    return std::abs(int(pos.x) - int(own.x)) <= width - 1 && std::abs(int(pos.y) - int(own.y)) <= height - 1;
}
