#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <absl/container/flat_hash_map.h>

#include "lua/luaobject.h"

// The player of the session. So far it carries its name, its creature id and its resource
// balances; the creature model grows it into a creature that walks and is drawn.
class LocalPlayer : public LuaObject
{
public:
    void setName(const std::string& name) { m_name = name; }
    const std::string& getName() const { return m_name; }
    void setId(uint32_t id) { m_id = id; }
    uint32_t getId() const { return m_id; }

    // Fires g_game "onResourcesBalanceChange" (amount, old amount, type) when the amount changes.
    void setResourceBalance(uint8_t type, uint64_t amount);
    // 0 for a type never set.
    uint64_t getResourceBalance(uint8_t type) const;
    // The balances of the two money types added.
    uint64_t getTotalMoney() const;

    // Calls the player's own Lua field "onMultiOfflineTrainingDialog".
    void openMultiOfflineTrainingDialog();

private:
    std::string m_name;
    uint32_t m_id{0};
    absl::flat_hash_map<uint8_t, uint64_t> m_resourceBalances;
};

using LocalPlayerPtr = std::shared_ptr<LocalPlayer>;
