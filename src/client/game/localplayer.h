#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <absl/container/flat_hash_map.h>

#include "client/game/creature.h"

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
};

using LocalPlayerPtr = std::shared_ptr<LocalPlayer>;
