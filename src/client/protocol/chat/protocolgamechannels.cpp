// The server's channel traffic besides speech: the channel list, private channels, channel
// notices, closed channels and the rule-violation reports of game masters.
#include <string>
#include <tuple>

#include "client/game/game.h"
#include "client/lua/gameevents.h"
#include "client/protocol/protocolgame.h"
#include "client/protocol/wirelists.h"
#include "net/inputmessage.h"

namespace {

// From this version a removed report names its ids instead of the reporter.
constexpr uint16_t ReportIdsVersion = 1200;
// A channel entry: its id and the length of its name.
constexpr std::size_t MinChannelSize = 2 + 2;

} // namespace

void ProtocolGame::parseChannelList(const InputMessagePtr& msg)
{
    using Channel = std::tuple<uint16_t, std::string>;
    const auto channels = wire::readList<Channel>(*msg, msg->getU8(), MinChannelSize, [&msg] {
        const uint16_t id = msg->getU16();
        return Channel{id, msg->getString()};
    });
    g_game.processChannelList(channels);
}

void ProtocolGame::parseOpenPrivateChannel(const InputMessagePtr& msg)
{
    g_game.processOpenPrivateChannel(g_game.formatCreatureName(msg->getString()));
}

void ProtocolGame::parseChannelEvent(const InputMessagePtr& msg)
{
    const uint16_t channelId = msg->getU16();
    const std::string name = msg->getString();
    const uint8_t type = msg->getU8();
    callGameEvent("onChannelEvent", channelId, name, type);
}

void ProtocolGame::parseCloseChannel(const InputMessagePtr& msg) { g_game.processCloseChannel(msg->getU16()); }

void ProtocolGame::parseRuleViolationChannel(const InputMessagePtr& msg)
{
    g_game.processRuleViolationChannel(msg->getU16());
}

void ProtocolGame::parseRuleViolationRemove(const InputMessagePtr& msg)
{
    if(g_game.getClientVersion() >= ReportIdsVersion) {
        msg->getU64();
        msg->getU64();
        return;
    }
    g_game.processRuleViolationRemove(msg->getString());
}

void ProtocolGame::parseRuleViolationCancel(const InputMessagePtr& msg)
{
    g_game.processRuleViolationCancel(msg->getString());
}

void ProtocolGame::parseRuleViolationLock(const InputMessagePtr&) { g_game.processRuleViolationLock(); }
