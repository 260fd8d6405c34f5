/*
 * Keeps the session player's balances by type and reports changes to Lua. A type never stored
 * reads as 0, so a first amount of 0 neither stores nor fires, while a first 50 fires with old 0.
 * The money total uses the same lookup.
 */
#include "client/game/creature/localplayer.h"

#include "client/lua/gameevents.h"

namespace {

constexpr uint8_t BankBalance = 0;
constexpr uint8_t GoldEquipped = 1;

} // namespace

void LocalPlayer::setResourceBalance(uint8_t type, uint64_t amount)
{
    const uint64_t old = getResourceBalance(type);
    if(old == amount)
        return;
    m_resourceBalances[type] = amount;
    callGameEvent("onResourcesBalanceChange", amount, old, type);
}

uint64_t LocalPlayer::getResourceBalance(uint8_t type) const
{
    const auto it = m_resourceBalances.find(type);
    return it == m_resourceBalances.end() ? 0 : it->second;
}

uint64_t LocalPlayer::getTotalMoney() const { return getResourceBalance(BankBalance) + getResourceBalance(GoldEquipped); }

void LocalPlayer::openMultiOfflineTrainingDialog()
{
    if(g_lua.getLuaState())
        callLuaField("onMultiOfflineTrainingDialog");
}
