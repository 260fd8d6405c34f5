// Server messages of the player's state: flags, blessings, basic data, condition states,
// cooldowns, fight modes, unjustified kills, harmony and resource balances; the items of open
// containers and of the inventory slots.
#include <algorithm>

#include <fmt/format.h>

#include "client/game/game.h"
#include "client/lua/gameevents.h"
#include "client/protocol/protocolgame.h"
#include "foundation/log/logger.h"
#include "net/inputmessage.h"

namespace {

constexpr auto PremiumEndFeature = static_cast<Krv::GameFeature>(57);
constexpr auto BasicDataByteFeature = static_cast<Krv::GameFeature>(82);
constexpr auto SpellIdsU16Feature = static_cast<Krv::GameFeature>(91);
constexpr auto StatesU16Feature = static_cast<Krv::GameFeature>(48);
constexpr auto StatesByteFeature = static_cast<Krv::GameFeature>(108);

constexpr uint16_t SupplyStashByteProtocolVersion = 1220;
constexpr uint16_t BlessingsValueVersion = 1200;
constexpr uint16_t NewPlayerDataVersion = 1281;
constexpr uint16_t States64BitVersion = 1405;

enum HarmonyKind : uint8_t
{
    HarmonyValue = 0,
    SereneState = 1,
    Virtues = 2
};

// Resource types whose balance the server sends in four bytes; every other type takes eight.
bool hasShortBalance(uint8_t type)
{
    return (type >= 30 && type <= 33) || type == 86 || type == 87;
}

uint16_t readSpellId(InputMessage& msg) { return g_game.getFeature(SpellIdsU16Feature) ? msg.getU16() : msg.getU8(); }

} // namespace

void ProtocolGame::parseSupplyStashAvailable(const InputMessagePtr& msg)
{
    const bool available = msg->getU8() != 0;
    if(g_game.getProtocolVersion() >= SupplyStashByteProtocolVersion)
        msg->getU8();
    if(const LocalPlayerPtr& player = g_game.getLocalPlayer())
        player->setSupplyStashAvailable(available);
}

void ProtocolGame::parseCloseContainer(const InputMessagePtr& msg) { g_game.processCloseContainer(msg->getU8()); }

void ProtocolGame::parseAttackCancel(const InputMessagePtr& msg)
{
    const uint32_t sequence = g_game.getFeature(Krv::GameAttackSeq) ? msg->getU32() : 0;
    g_game.processAttackCancel(sequence);
}

void ProtocolGame::parseWalkCancel(const InputMessagePtr& msg)
{
    g_game.processWalkCancel(static_cast<Krv::Direction>(msg->getU8()));
}

void ProtocolGame::parseWalkWait(const InputMessagePtr& msg)
{
    const uint16_t millis = msg->getU16();
    if(const LocalPlayerPtr& player = g_game.getLocalPlayer())
        player->lockWalk(millis);
}

void ProtocolGame::parseContainerAddItem(const InputMessagePtr& msg)
{
    const uint8_t containerId = msg->getU8();
    // Without pages a new item always goes to the front.
    const uint16_t slot = g_game.getFeature(Krv::GameContainerPagination) ? msg->getU16() : 0;
    const ItemPtr item = getItem(msg);
    g_game.processContainerAddItem(containerId, item, slot);
}

void ProtocolGame::parseContainerUpdateItem(const InputMessagePtr& msg)
{
    const uint8_t containerId = msg->getU8();
    const uint16_t slot = g_game.getFeature(Krv::GameContainerPagination) ? msg->getU16() : msg->getU8();
    const ItemPtr item = getItem(msg);
    g_game.processContainerUpdateItem(containerId, slot, item);
}

void ProtocolGame::parseInspectionState(const InputMessagePtr& msg)
{
    const uint32_t playerId = msg->getU32();
    const uint8_t state = msg->getU8();
    g_game.processInspectionState(playerId, state);
}

void ProtocolGame::parseAddInventoryItem(const InputMessagePtr& msg)
{
    const uint8_t slot = msg->getU8();
    const ItemPtr item = getItem(msg);
    g_game.processInventoryChange(slot, item);
}

void ProtocolGame::parseRemoveInventoryItem(const InputMessagePtr& msg)
{
    g_game.processInventoryChange(msg->getU8(), nullptr);
}

void ProtocolGame::parsePlayerBlessings(const InputMessagePtr& msg)
{
    const uint16_t blessings = msg->getU16();
    const uint8_t value = g_game.getClientVersion() >= BlessingsValueVersion ? msg->getU8() : 0;
    if(m_localPlayer)
        m_localPlayer->setBlessings(blessings, value);
}

void ProtocolGame::parsePlayerBasicData(const InputMessagePtr& msg)
{
    const bool premium = msg->getU8() != 0;
    if(g_game.getFeature(PremiumEndFeature))
        msg->getU32();
    const uint8_t vocation = msg->getU8();
    if(g_game.getFeature(BasicDataByteFeature))
        msg->getU8();
    const uint16_t spellCount = msg->getU16();
    std::vector<uint16_t> spells;
    spells.reserve(std::min<int>(spellCount, msg->getUnreadSize()));
    for(uint16_t i = 0; i < spellCount; ++i)
        spells.push_back(readSpellId(*msg));
    if(g_game.getClientVersion() >= NewPlayerDataVersion)
        msg->getU8();
    if(!m_localPlayer)
        return;
    const uint32_t session = g_game.getSessionSerial();
    m_localPlayer->setPremium(premium);
    stopIfSessionEnded(session);
    // The creature's vocation and the player's own one (with its event) stay in step.
    m_localPlayer->Creature::setVocation(vocation);
    m_localPlayer->setVocation(vocation);
    stopIfSessionEnded(session);
    m_localPlayer->setSpells(spells);
}

void ProtocolGame::parsePlayerStates(const InputMessagePtr& msg)
{
    uint64_t states = 0;
    if(g_game.getClientVersion() >= NewPlayerDataVersion) {
        states = g_game.getClientVersion() >= States64BitVersion ? msg->getU64() : msg->getU32();
        if(g_game.getFeature(StatesByteFeature))
            msg->getU8();
    } else
        states = g_game.getFeature(StatesU16Feature) ? msg->getU16() : msg->getU8();
    if(m_localPlayer)
        m_localPlayer->setStates(states);
}

void ProtocolGame::parseSpellCooldown(const InputMessagePtr& msg)
{
    const uint16_t spellId = readSpellId(*msg);
    const uint32_t millis = msg->getU32();
    callGameEvent("onSpellCooldown", spellId, millis);
}

void ProtocolGame::parseSpellGroupCooldown(const InputMessagePtr& msg)
{
    const uint8_t group = msg->getU8();
    const uint32_t millis = msg->getU32();
    callGameEvent("onSpellGroupCooldown", group, millis);
}

void ProtocolGame::parseMultiUseCooldown(const InputMessagePtr& msg) { callGameEvent("onMultiUseCooldown", msg->getU32()); }

void ProtocolGame::parsePlayerModes(const InputMessagePtr& msg)
{
    // Servers that keep the fight mode to themselves send the other three.
    const bool withFightMode = !g_game.getFeature(Krv::GameFightModesWithoutFightMode);
    const uint8_t fightMode = withFightMode ? msg->getU8() : g_game.getFightMode();
    const uint8_t chaseMode = msg->getU8();
    const bool safeFight = msg->getU8() != 0;
    const uint8_t pvpMode = !withFightMode || g_game.getFeature(Krv::GamePVPMode) ? msg->getU8() : 0;
    g_game.processPlayerModes(fightMode, chaseMode, safeFight, pvpMode);
}

void ProtocolGame::parseUnjustifiedStats(const InputMessagePtr& msg)
{
    UnjustifiedPoints points;
    points.killsDay = msg->getU8();
    points.killsDayRemaining = msg->getU8();
    points.killsWeek = msg->getU8();
    points.killsWeekRemaining = msg->getU8();
    points.killsMonth = msg->getU8();
    points.killsMonthRemaining = msg->getU8();
    points.skullTime = msg->getU8();
    g_game.setUnjustifiedPoints(points);
}

void ProtocolGame::parsePvpSituations(const InputMessagePtr& msg) { g_game.setOpenPvpSituations(msg->getU8()); }

void ProtocolGame::parseHarmonyData(const InputMessagePtr& msg)
{
    switch(msg->getU8()) {
        case HarmonyValue: {
            const uint8_t harmony = msg->getU8();
            if(m_localPlayer)
                m_localPlayer->setHarmony(harmony);
            break;
        }
        case SereneState: {
            const bool serene = msg->getU8() != 0;
            if(m_localPlayer)
                m_localPlayer->setSerene(serene);
            break;
        }
        case Virtues: {
            const uint8_t count = msg->getU8();
            for(uint8_t i = 0; i < count; ++i)
                g_logger.debug(fmt::format("Unused virtue {} TO-DO L4381", msg->getU16()));
            break;
        }
        default: break;
    }
}

void ProtocolGame::parseResourceBalance(const InputMessagePtr& msg)
{
    const uint8_t type = msg->getU8();
    const uint64_t value = hasShortBalance(type) ? msg->getU32() : msg->getU64();
    if(m_localPlayer)
        m_localPlayer->setResourceBalance(type, value);
}
