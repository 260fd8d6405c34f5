// The trackers and analyzers of the hunt: the last kill, impacts, supplies, the party's figures,
// and the player's exiva options.
#include <array>
#include <string>
#include <vector>

#include "client/lua/gameevents.h"
#include "client/lua/records/outfitrecords.h"
#include "client/lua/records/rewardrecords.h"
#include "client/protocol/protocolgame.h"
#include "client/protocol/wirelists.h"
#include "net/inputmessage.h"

namespace {

// The impact kinds that name an element, and an element with its source's name.
constexpr uint8_t ImpactWithElement = 1, ImpactWithElementAndName = 2;
// The smallest party entries: a member's id, highlight and four figures; a name's id and length.
constexpr std::size_t MinMemberSize = 4 + 1 + 4 * 8;
constexpr std::size_t MinMemberNameSize = 4 + 2;

} // namespace

void ProtocolGame::parseKillTracker(const InputMessagePtr& msg)
{
    const std::string name = msg->getString();
    const Outfit outfit = getOutfit(msg, false);
    const std::vector<ItemPtr> items = getItems(msg);
    callGameEvent("onKillTracker", name, outfit, items);
}

void ProtocolGame::parseImpactTracker(const InputMessagePtr& msg)
{
    const uint8_t kind = msg->getU8();
    const uint32_t amount = msg->getU32();
    uint8_t element = 0;
    std::string name;
    if(kind == ImpactWithElement || kind == ImpactWithElementAndName)
        element = msg->getU8();
    if(kind == ImpactWithElementAndName)
        name = msg->getString();
    callGameEvent("onImpactTracker", kind, amount, element, name);
}

void ProtocolGame::parseSupplyTracker(const InputMessagePtr& msg) { callGameEvent("onSupplyTracker", msg->getU16()); }

void ProtocolGame::parsePartyAnalyzer(const InputMessagePtr& msg)
{
    const uint32_t first = msg->getU32();
    const uint32_t second = msg->getU32();
    const uint8_t third = msg->getU8();
    const auto members = wire::readList<PartyMemberStatsRecord>(*msg, msg->getU8(), MinMemberSize, [&msg] {
        PartyMemberStatsRecord member;
        member.memberId = msg->getU32();
        member.highlight = msg->getU8();
        for(uint64_t* figure : {&member.loot, &member.supply, &member.damage, &member.healing})
            *figure = msg->getU64();
        return member;
    });
    std::vector<PartyMemberNameRecord> names;
    if(msg->getU8() != 0) {
        names = wire::readList<PartyMemberNameRecord>(*msg, msg->getU8(), MinMemberNameSize, [&msg] {
            PartyMemberNameRecord member;
            member.memberId = msg->getU32();
            member.memberName = msg->getString();
            return member;
        });
    }
    // The server may send the figures many times a second; the window takes one a second.
    if(m_partyAnalyzerInterval.pass(m_realMillis()))
        callGameEvent("onPartyAnalyzer", first, second, third, members, names);
}

void ProtocolGame::parseExivaSuppressed(const InputMessagePtr& msg)
{
    std::array<bool, 6> flags{};
    for(bool& flag : flags)
        flag = msg->getU8() != 0;
    std::array<std::vector<std::string>, 4> lists;
    for(auto& list : lists)
        list = wire::readStrings(*msg);
    callGameEvent("onReceiveExivaOptions", flags[0], flags[1], flags[2], flags[3], flags[4], flags[5], lists[0], lists[1],
                  lists[2], lists[3]);
}
