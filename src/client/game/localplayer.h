#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include <absl/container/flat_hash_map.h>

#include "client/game/creature.h"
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

private:
    absl::flat_hash_map<uint8_t, uint64_t> m_resourceBalances;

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
