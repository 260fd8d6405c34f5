// The VIP list from the server: one entry, a player's state, and the groups (or, without
// groups, a player's logout).
#include <string>
#include <tuple>
#include <vector>

#include "client/game/game.h"
#include "client/protocol/protocolgame.h"
#include "client/protocol/wirelists.h"
#include "net/inputmessage.h"

namespace {

constexpr auto VipStates = Krv::GameFeature(35);
constexpr auto VipDetails = Krv::GameFeature(52);
constexpr auto VipGroups = Krv::GameFeature(96);
// Without a state byte every state message means online; a logout means offline.
constexpr uint32_t VipOnline = 1, VipOffline = 0;
// A group: id, the length of its name, and whether it may be edited.
constexpr std::size_t MinGroupSize = 1 + 2 + 1;

std::vector<uint8_t> readGroupIds(InputMessage& msg)
{
    return wire::readList<uint8_t>(msg, msg.getU8(), 1, [&msg] { return msg.getU8(); });
}

} // namespace

void ProtocolGame::parseVipAdd(const InputMessagePtr& msg)
{
    const uint32_t id = msg->getU32();
    const std::string name = g_game.formatCreatureName(msg->getString());
    std::string description;
    uint32_t iconId = 0;
    bool notifyLogin = false;
    if(g_game.getFeature(VipDetails)) {
        description = msg->getString();
        iconId = msg->getU32();
        notifyLogin = msg->getU8() != 0;
    }
    const uint8_t status = msg->getU8();
    std::vector<uint8_t> groups;
    if(g_game.getFeature(VipGroups))
        groups = readGroupIds(*msg);
    g_game.processVipAdd(id, name, status, description, iconId, notifyLogin, groups);
}

void ProtocolGame::parseVipState(const InputMessagePtr& msg)
{
    const uint32_t id = msg->getU32();
    const uint32_t status = g_game.getFeature(VipStates) ? msg->getU8() : VipOnline;
    g_game.processVipStateChange(id, status);
}

void ProtocolGame::parseVipGroupData(const InputMessagePtr& msg)
{
    if(!g_game.getFeature(VipGroups)) {
        g_game.processVipStateChange(msg->getU32(), VipOffline);
        return;
    }
    using Group = std::tuple<uint8_t, std::string, bool>;
    const auto groups = wire::readList<Group>(*msg, msg->getU8(), MinGroupSize, [&msg] {
        const uint8_t id = msg->getU8();
        std::string name = msg->getString();
        return Group{id, std::move(name), msg->getU8() != 0};
    });
    g_game.processVipGroupChange(groups, msg->getU8());
}
