#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <absl/container/flat_hash_map.h>

#include "client/game/creature/creature.h"
#include "client/game/item.h"
#include "client/map/pathfinding.h"

// The player of the session: the player's own creature, with its resource balances.
class LocalPlayer : public Player
{
public:
    bool isLocalPlayer() const override { return true; }

    // Fires g_game "onResourcesBalanceChange" (amount, old amount, type) when the amount changes.
    void setResourceBalance(uint8_t type, uint64_t amount);
    // 0 for a type never set.
    uint64_t getResourceBalance(uint8_t type) const;
    // The balances of the two money types added.
    uint64_t getTotalMoney() const;

    // Calls the player's own Lua field "onMultiOfflineTrainingDialog".
    void openMultiOfflineTrainingDialog();

    // The statistics, skills, inventory and states the server sends (localplayerstate.cpp). A
    // setter stores and fires the player's Lua change event only when a value changed, unless it
    // says otherwise.
    static constexpr uint8_t SkillCount = 17;
    static constexpr uint8_t InventorySlotCount = 16;
    // The server's item counts of the whole inventory, by item id and tier.
    using InventoryCounts = std::map<std::pair<uint16_t, uint8_t>, uint32_t>;

    void setHealth(uint32_t health, uint32_t maxHealth);
    void setMana(uint32_t mana, uint32_t maxMana);
    void setManaShield(uint32_t manaShield, uint32_t maxManaShield);
    void setLevel(uint16_t level, uint16_t levelPercent);
    void setMagicLevel(uint16_t magicLevel, uint16_t magicLevelPercent);
    void setBaseMagicLevel(uint16_t baseMagicLevel);
    // Skills of SkillCount and above are traced and refused.
    void setSkill(uint8_t skill, uint16_t level, uint16_t levelPercent);
    void setBaseSkill(uint8_t skill, uint16_t baseLevel);
    void setExperience(uint64_t experience);
    void setFreeCapacity(uint32_t freeCapacity);
    void setTotalCapacity(uint32_t totalCapacity);
    void setBaseCapacity(uint32_t baseCapacity);
    void setSoul(uint8_t soul);
    void setStamina(uint16_t stamina);
    void setRegenerationTime(uint16_t regenerationTime);
    void setOfflineTrainingTime(uint16_t offlineTrainingTime);
    void setStoreExpBoostTime(uint16_t storeExpBoostTime);
    void setStates(uint64_t states);
    void setBlessings(uint16_t blessings, uint8_t value);
    void setPremium(bool premium);
    void setKnown(bool known) { m_known = known; }
    void setSupplyStashAvailable(bool available) { m_supplyStashAvailable = available; }
    // The player's own vocation; the creature's vocation (Creature::setVocation) is separate.
    void setVocation(uint8_t vocation);
    // Harmony and serenity fire even when unchanged.
    void setHarmony(uint8_t harmony);
    void setSerene(bool serene);
    void setSpells(const std::vector<uint16_t>& spells);
    void setAttackInfo(uint16_t attackValue, uint8_t attackElement);
    void setConvertedDamage(double convertedDamage, uint8_t convertedElement);
    void setDefenseInfo(uint16_t defense, uint16_t armor, uint16_t distanceDefense, double mitigation, double dodge,
                        uint16_t damageReflection);
    void setFlatDamageHealing(uint16_t flatDamageHealing);
    void setImbuements(double lifeLeech, double manaLeech, double critChance, double critDamage, double onslaught);
    void setForgeBonuses(double momentum, double transcendence, double amplification);
    void setCombatAbsorbValues(const std::map<uint8_t, double>& absorbValues);
    void setExperienceRate(uint8_t type, uint16_t value);
    // Slots of InventorySlotCount and above are traced and refused.
    void setInventoryItem(uint8_t slot, const ItemPtr& item);
    void setInventoryItems(InventoryCounts counts) { m_inventoryCounts = std::move(counts); }
    void takeScreenshot(uint8_t type);

    uint64_t getStates() const { return m_states; }
    // 0 for skills past the table.
    uint16_t getSkillLevel(uint8_t skill) const { return skill < SkillCount ? m_skills[skill].level : 0; }
    uint16_t getSkillBaseLevel(uint8_t skill) const { return skill < SkillCount ? m_skills[skill].baseLevel : 0; }
    uint16_t getSkillLevelPercent(uint8_t skill) const { return skill < SkillCount ? m_skills[skill].levelPercent : 0; }
    uint32_t getHealth() const { return m_health; }
    uint32_t getMaxHealth() const { return m_maxHealth; }
    uint32_t getFreeCapacity() const { return m_freeCapacity; }
    uint32_t getTotalCapacity() const { return m_totalCapacity; }
    uint32_t getBaseCapacity() const { return m_baseCapacity; }
    uint64_t getExperience() const { return m_experience; }
    uint16_t getLevel() const { return m_level; }
    // Whole percents, also where the server sends hundredths.
    uint16_t getLevelPercent() const;
    uint32_t getMana() const { return m_mana; }
    uint32_t getMaxMana() const { return m_maxMana; }
    uint32_t getManaShield() const { return m_manaShield; }
    uint32_t getMaxManaShield() const { return m_maxManaShield; }
    uint16_t getMagicLevel() const { return m_magicLevel; }
    uint16_t getMagicLevelPercent() const { return m_magicLevelPercent; }
    uint16_t getBaseMagicLevel() const { return m_baseMagicLevel; }
    uint8_t getSoul() const { return m_soul; }
    uint16_t getStamina() const { return m_stamina; }
    uint16_t getRegenerationTime() const { return m_regenerationTime; }
    uint16_t getOfflineTrainingTime() const { return m_offlineTrainingTime; }
    uint16_t getStoreExpBoostTime() const { return m_storeExpBoostTime; }
    uint8_t getVocation() const { return m_playerVocation; }
    uint16_t getBlessings() const { return m_blessings; }
    bool isPremium() const { return m_premium; }
    bool isKnown() const { return m_known; }
    bool isSupplyStashAvailable() const { return m_supplyStashAvailable; }
    uint8_t getHarmony() const { return m_harmony; }
    bool isSerene() const { return m_serene; }
    const std::vector<uint16_t>& getSpells() const { return m_spells; }
    // Null for an empty or invalid slot.
    ItemPtr getInventoryItem(uint8_t slot) const { return slot < InventorySlotCount ? m_inventory[slot] : nullptr; }
    bool hasEquippedItemId(uint16_t itemId, uint8_t tier) const;
    // The server's count when it sent one, else what the inventory and the open containers hold.
    uint32_t getInventoryCount(uint16_t itemId, uint8_t tier) const;
    // Within the viewport around the player's server position, on its floor.
    bool hasSight(const Position& pos) const;

private:
    struct SkillValues
    {
        uint16_t level{0};
        uint16_t baseLevel{0};
        uint16_t levelPercent{0};
    };
    struct DefenseInfo
    {
        uint16_t defense{0}, armor{0}, distanceDefense{0};
        double mitigation{0}, dodge{0};
        uint16_t damageReflection{0};
        bool operator==(const DefenseInfo&) const = default;
    };

    absl::flat_hash_map<uint8_t, uint64_t> m_resourceBalances;

    uint8_t m_playerVocation{0};
    bool m_premium{false};
    bool m_known{false};
    bool m_serene{false};
    bool m_supplyStashAvailable{false};
    std::array<ItemPtr, InventorySlotCount> m_inventory;
    InventoryCounts m_inventoryCounts;
    std::array<SkillValues, SkillCount> m_skills{};
    std::vector<uint16_t> m_spells;
    std::map<uint8_t, double> m_combatAbsorbValues;
    std::map<uint8_t, uint16_t> m_experienceRates;
    uint64_t m_states{0};
    uint16_t m_blessings{0};
    uint8_t m_blessingsValue{0};
    uint32_t m_freeCapacity{0}, m_totalCapacity{0}, m_baseCapacity{0};
    uint32_t m_health{0}, m_maxHealth{0};
    uint64_t m_experience{0};
    uint16_t m_level{0}, m_levelPercent{0};
    uint32_t m_mana{0}, m_maxMana{0}, m_manaShield{0}, m_maxManaShield{0};
    uint16_t m_magicLevel{0}, m_magicLevelPercent{0}, m_baseMagicLevel{0};
    uint8_t m_soul{0};
    uint16_t m_stamina{0}, m_regenerationTime{0}, m_offlineTrainingTime{0}, m_storeExpBoostTime{0};
    uint8_t m_harmony{0};
    std::pair<uint16_t, uint8_t> m_attackInfo{};
    std::pair<double, uint8_t> m_convertedDamage{};
    DefenseInfo m_defenseInfo;
    uint16_t m_flatDamageHealing{0};
    std::array<double, 5> m_imbuements{};
    std::array<double, 3> m_forgeBonuses{};

    // Walking ahead of the server, walk locks and automatic walks (localplayerwalk.cpp).
public:
    static constexpr uint16_t CancelWalkLockMillis = 250;
    static constexpr uint8_t MaxAutoWalkRetries = 3;

    // The newest predicted position while steps wait for the server's confirmation.
    Position getPosition() const override;
    void lockWalk(uint16_t millis = CancelWalkLockMillis);
    void unlockWalk() { m_walkLockExpiration = 0; }
    bool isWalkLocked() const;
    bool canWalk(bool ignoreLock = false);
    // Starts the step on the client at once and queues its position until the server confirms it.
    void preWalk(Krv::Direction direction);
    bool isPreWalking() const { return !m_preWalks.empty(); }
    std::size_t getPreWalkCount() const { return m_preWalks.size(); }
    // The server placed the player: what it predicted no longer counts.
    void clearPreWalks() { m_preWalks.clear(); }
    bool isServerWalking() const { return m_serverWalking; }
    // Searches a path there and walks it; failed searches are retried before "onAutoWalkFail".
    bool autoWalk(const Position& destination, bool retry = false);
    bool isAutoWalking() const { return m_autoWalkDestination.isValid(); }
    const Position& getAutoWalkDestination() const { return m_autoWalkDestination; }
    void stopAutoWalk();
    // The server refused a step (or a creature blocks the predicted one): the predictions are
    // undone, walking locks for a moment and an automatic walk retries.
    void cancelWalk(Krv::Direction direction = Krv::InvalidDirection);
    // Drops the predictions the server has not confirmed after a few steps' time.
    void registerAdjustInvalidPosEvent();
    void cancelAdjustInvalidPosEvent();

    void walk(const Position& oldPos, const Position& newPos) override;
    void terminateWalk() override;
    void cancelWalkEvents() override;
    void checkWalkCollision() override;
    void onPositionChange(const Position& newPos, const Position& oldPos) override;

private:
    std::shared_ptr<LocalPlayer> selfPlayer() { return std::static_pointer_cast<LocalPlayer>(self()); }
    void onAutoWalkResult(const PathFindResult& result);
    bool retryAutoWalk();
    void scheduleAutoWalk(const Position& destination, int32_t delay);

    std::deque<Position> m_preWalks;
    int64_t m_walkLockExpiration{0};
    ScheduledEventPtr m_adjustInvalidPosEvent;
    bool m_serverWalking{false};
    Position m_autoWalkDestination;
    // Where a path that ends short of the destination ends: arriving there searches on.
    Position m_lastAutoWalkPosition;
    ScheduledEventPtr m_autoWalkContinueEvent;
    uint8_t m_autoWalkRetries{0};
};

using LocalPlayerPtr = std::shared_ptr<LocalPlayer>;
