// The client messages of parties, the VIP list, rule violations, reports, text and list
// editing, dialogs, quests and character inspection.
#include <algorithm>
#include <limits>

#include "client/game/game.h"
#include "client/game/creature/outfit.h"
#include "client/protocol/clientmessage.h"
#include "client/protocol/protocolgame.h"

namespace {

namespace ClientOpcode {
constexpr uint8_t PartyAnalyzerAction = 0x2B;
constexpr uint8_t TutorialChangeVocation = 0x6E;
constexpr uint8_t EditText = 0x89;
constexpr uint8_t EditList = 0x8A;
constexpr uint8_t OpenRuleViolation = 0x9B;
constexpr uint8_t CloseRuleViolation = 0x9C;
constexpr uint8_t CancelRuleViolation = 0x9D;
constexpr uint8_t InviteToParty = 0xA3;
constexpr uint8_t JoinParty = 0xA4;
constexpr uint8_t RevokeInvitation = 0xA5;
constexpr uint8_t PassLeadership = 0xA6;
constexpr uint8_t LeaveParty = 0xA7;
constexpr uint8_t ShareExperience = 0xA8;
constexpr uint8_t InspectCharacter = 0xCE;
constexpr uint8_t RequestOutfit = 0xD2;
constexpr uint8_t ChangeOutfit = 0xD3;
constexpr uint8_t AddVip = 0xDC;
constexpr uint8_t RemoveVip = 0xDD;
constexpr uint8_t EditVip = 0xDE;
constexpr uint8_t EditVipGroups = 0xDF;
constexpr uint8_t BugReport = 0xE6;
constexpr uint8_t RuleViolation = 0xE7;
constexpr uint8_t DebugReport = 0xE8;
constexpr uint8_t RequestQuestLog = 0xF0;
constexpr uint8_t RequestQuestLine = 0xF1;
constexpr uint8_t AnswerModalDialog = 0xF9;
constexpr uint8_t ExivaOptions = 0xCA;
constexpr uint8_t RequestTrackerQuestLog = 0xD0;
constexpr uint8_t CyclopediaCharacterInfo = 0xE5;
} // namespace ClientOpcode

// With this feature sendEditVip adds the list of groups to its message.
constexpr auto VipGroups = Krv::GameFeature(96);
// Decides whether sendChangeOutfit writes the outfit id in two bytes or in one.
constexpr auto LookTypeU16 = Krv::GameFeature(42);
// From these versions the outfit message carries padding bytes and the mounted flag.
constexpr uint16_t OutfitPaddingVersion = 1281;
// Both limits include the version they name: 1281 to 1333 get the padding without the mounted
// flag, and from 1334 on both are sent.
constexpr uint16_t OutfitMountedFlagVersion = 1334;
// Below this version sharing experience carries a trailing zero.
constexpr uint16_t ShareExperienceTrailerBelow = 910;
// Above this protocol version a bug report names its category (3: other).
constexpr uint16_t BugCategoryAbove = 1000;
constexpr uint8_t BugCategoryOther = 3;
// From this version the tracked quests carry three more values.
constexpr uint16_t TrackerValuesVersion = 1410;
// The number of quests travels in one byte, and 255 is the most it can hold.
constexpr std::size_t MaxTrackedQuests = 255;
// The character-sheet pages that are paged.
constexpr uint8_t RecentDeathsInfo = 3, RecentPvpKillsInfo = 4;

// The VIP group edits: add a group, rename one, remove one.
enum VipGroupAction : uint8_t
{
    // These values are written into the message as they are, so they are part of the protocol and
    // must not be renumbered.
    AddGroup = 1,
    RenameGroup = 2,
    RemoveGroup = 3
};

using clientmessage::withNumber;
using clientmessage::withOpcode;
using clientmessage::withString;

// Writes a two-byte count and then the strings in list order. An empty list is still written, as a
// count of 0, so the reader always finds a count.
void addStringList(OutputMessage& msg, const std::vector<std::string>& list)
{
    msg.addU16(static_cast<uint16_t>(list.size()));
    for(const std::string& text : list)
        msg.addString(text);
}

} // namespace

// The four party requests from here to sendPassLeadership have the same form, an opcode and a
// 32-bit creature id. The opcode alone says what is to happen to that creature.
void ProtocolGame::sendInviteToParty(uint32_t creatureId) { send(withNumber(ClientOpcode::InviteToParty, creatureId)); }

void ProtocolGame::sendJoinParty(uint32_t creatureId) { send(withNumber(ClientOpcode::JoinParty, creatureId)); }

void ProtocolGame::sendRevokeInvitation(uint32_t creatureId) { send(withNumber(ClientOpcode::RevokeInvitation, creatureId)); }

void ProtocolGame::sendPassLeadership(uint32_t creatureId) { send(withNumber(ClientOpcode::PassLeadership, creatureId)); }

void ProtocolGame::sendLeaveParty() { send(withOpcode(ClientOpcode::LeaveParty)); }

void ProtocolGame::sendShareExperience(bool active)
{
    const auto msg = withOpcode(ClientOpcode::ShareExperience);
    msg->addU8(active ? 1 : 0);
    // The trailing zero is for old clients: version 909 sends the flag and the zero, version 910
    // the flag alone.
    if(g_game.getClientVersion() < ShareExperienceTrailerBelow)
        msg->addU8(0);
    send(msg);
}

void ProtocolGame::sendPartyAnalyzerAction(uint8_t action)
{
    const auto msg = withOpcode(ClientOpcode::PartyAnalyzerAction);
    msg->addU8(action);
    send(msg);
}

void ProtocolGame::sendAddVip(const std::string& name) { send(withString(ClientOpcode::AddVip, name)); }

void ProtocolGame::sendRemoveVip(uint32_t playerId) { send(withNumber(ClientOpcode::RemoveVip, playerId)); }

// Player id, description, icon and the login flag are always sent. The groups are added just with
// the VipGroups feature; without it the argument has no effect on the message.
void ProtocolGame::sendEditVip(uint32_t playerId, const std::string& description, uint32_t iconId, bool notifyLogin,
                               const std::vector<uint8_t>& groups)
{
    const auto msg = withNumber(ClientOpcode::EditVip, playerId);
    msg->addString(description);
    msg->addU32(iconId);
    msg->addU8(notifyLogin ? 1 : 0);
    if(g_game.getFeature(VipGroups)) {
        // At most the first 255 groups, as many as the count byte says.
        const std::size_t count = std::min<std::size_t>(groups.size(), std::numeric_limits<uint8_t>::max());
        // The count byte and the loop below use the same limited number. With 300 groups the byte
        // is 255 and 255 ids follow; writing groups.size() here instead would give 44 and leave
        // the other bytes to be misread.
        msg->addU8(static_cast<uint8_t>(count));
        for(std::size_t i = 0; i < count; ++i)
            msg->addU8(groups[i]);
    }
    send(msg);
}

// The fields after the action byte depend on the action: adding carries the name, renaming the
// group id and then the name, removing the group id. An argument the action does not use is
// ignored.
void ProtocolGame::sendEditVipGroups(uint8_t action, uint8_t groupId, const std::string& name)
{
    const auto msg = withOpcode(ClientOpcode::EditVipGroups);
    msg->addU8(action);
    switch(action) {
        case AddGroup: msg->addString(name); break;
        case RenameGroup:
            msg->addU8(groupId);
            msg->addString(name);
            break;
        case RemoveGroup: msg->addU8(groupId); break;
        // An unknown action leaves before send, so the message begun above never goes out.
        default: return;
    }
    send(msg);
}

void ProtocolGame::sendRequestOutfit() { send(withOpcode(ClientOpcode::RequestOutfit)); }

// The fields carry no tags, so a reader can find them only by order and width. Each condition
// below therefore has to agree with what the server expects for the same version and features; one
// byte too many or too few shifts all that follows.
void ProtocolGame::sendChangeOutfit(const Outfit& outfit)
{
    // Used three times below: a zero byte before the outfit id, four zero bytes after the mount
    // id, and a zero byte after the familiar's place.
    const bool padded = g_game.getClientVersion() >= OutfitPaddingVersion;
    const auto msg = withOpcode(ClientOpcode::ChangeOutfit);
    if(padded)
        msg->addU8(0);
    if(g_game.getFeature(LookTypeU16))
        msg->addU16(outfit.getId());
    else
        msg->addU8(static_cast<uint8_t>(outfit.getId()));
    // One byte for each colour, in the fixed order head, body, legs, feet.
    for(const uint8_t color : {outfit.getHead(), outfit.getBody(), outfit.getLegs(), outfit.getFeet()})
        msg->addU8(color);
    if(g_game.getFeature(Krv::GamePlayerAddons))
        msg->addU8(outfit.getAddons());
    // The four padding bytes belong to the mount field. They need both the mount feature and the
    // padding version, so they sit inside this block.
    if(g_game.getFeature(Krv::GamePlayerMounts)) {
        msg->addU16(outfit.getMount());
        if(padded)
            msg->addU32(0);
    }
    // The flag is worked out from the mount id: 0 gives 0, any other id gives 1. It depends on the
    // version alone and not on the mount feature, so it stays outside the block above.
    if(g_game.getClientVersion() >= OutfitMountedFlagVersion)
        msg->addU8(outfit.getMount() > 0 ? 1 : 0);
    if(g_game.getFeature(Krv::GamePlayerFamiliars))
        msg->addU16(outfit.getFamiliar());
    if(padded)
        msg->addU8(0);
    // These four fields close the message and go out together or not at all. The first three are
    // two-byte ids, while the shader is sent as a string.
    if(g_game.getFeature(Krv::GameWingsAurasEffectsShader)) {
        msg->addU16(outfit.getWings());
        msg->addU16(outfit.getAura());
        msg->addU16(outfit.getEffects());
        msg->addString(outfit.getShader());
    }
    send(msg);
}

void ProtocolGame::sendOpenRuleViolation(const std::string& reporter)
{
    send(withString(ClientOpcode::OpenRuleViolation, reporter));
}

void ProtocolGame::sendCloseRuleViolation(const std::string& reporter)
{
    send(withString(ClientOpcode::CloseRuleViolation, reporter));
}

void ProtocolGame::sendCancelRuleViolation() { send(withOpcode(ClientOpcode::CancelRuleViolation)); }

// The target's name comes first, written along with the opcode. The comment and the statement are
// both strings standing side by side, so their order alone tells them apart.
void ProtocolGame::sendRuleViolation(const std::string& target, uint8_t reason, uint8_t action, const std::string& comment,
                                     const std::string& statement, uint16_t statementId, uint8_t ipBanishment)
{
    const auto msg = withString(ClientOpcode::RuleViolation, target);
    msg->addU8(reason);
    msg->addU8(action);
    msg->addString(comment);
    msg->addString(statement);
    msg->addU16(statementId);
    msg->addU8(ipBanishment);
    send(msg);
}

void ProtocolGame::sendBugReport(const std::string& comment)
{
    const auto msg = withOpcode(ClientOpcode::BugReport);
    // This tests the protocol version, where the other checks in this file use the client version.
    // The limit itself is excluded: 1000 sends the text alone, 1001 puts the category byte in
    // front.
    if(g_game.getProtocolVersion() > BugCategoryAbove)
        msg->addU8(BugCategoryOther);
    msg->addString(comment);
    send(msg);
}

void ProtocolGame::sendDebugReport(const std::string& a, const std::string& b, const std::string& c, const std::string& d)
{
    const auto msg = withOpcode(ClientOpcode::DebugReport);
    // Looping over pointers avoids copying the four strings, which a braced list of std::string
    // values would do. They are written in parameter order without a count, so there must always
    // be four.
    for(const std::string* text : {&a, &b, &c, &d})
        msg->addString(*text);
    send(msg);
}

// The id names the text being edited, and the whole new text follows it.
void ProtocolGame::sendEditText(uint32_t id, const std::string& text)
{
    const auto msg = withNumber(ClientOpcode::EditText, id);
    msg->addString(text);
    send(msg);
}

// The kind goes out before the list id, although the parameters have them the other way round.
void ProtocolGame::sendEditList(uint32_t listId, uint8_t kind, const std::string& text)
{
    const auto msg = withOpcode(ClientOpcode::EditList);
    msg->addU8(kind);
    msg->addU32(listId);
    msg->addString(text);
    send(msg);
}

// The dialog id comes first, then the button, then the choice. The last two are single bytes, so
// swapping them would still give a well-formed message with another meaning.
void ProtocolGame::sendAnswerModalDialog(uint32_t dialogId, uint8_t button, uint8_t choice)
{
    const auto msg = withNumber(ClientOpcode::AnswerModalDialog, dialogId);
    msg->addU8(button);
    msg->addU8(choice);
    send(msg);
}

void ProtocolGame::sendRequestQuestLog() { send(withOpcode(ClientOpcode::RequestQuestLog)); }

void ProtocolGame::sendRequestQuestLine(uint16_t questId)
{
    const auto msg = withOpcode(ClientOpcode::RequestQuestLine);
    msg->addU16(questId);
    send(msg);
}

void ProtocolGame::sendTutorialChangeVocation(uint8_t vocation)
{
    const auto msg = withOpcode(ClientOpcode::TutorialChangeVocation);
    msg->addU8(vocation);
    send(msg);
}

// The kind is written before the player id here, while sendCyclopediaRequestCharacterInfo writes
// the id first. The two bodies are not interchangeable.
void ProtocolGame::sendInspectCharacter(uint32_t playerId, uint8_t kind)
{
    const auto msg = withOpcode(ClientOpcode::InspectCharacter);
    msg->addU8(kind);
    msg->addU32(playerId);
    send(msg);
}

// Kinds 3 and 4 are followed by the page size and the page number, two bytes each. For any other
// kind both arguments are ignored and the message ends after the kind.
void ProtocolGame::sendCyclopediaRequestCharacterInfo(uint32_t playerId, uint8_t kind, uint16_t entriesPerPage, uint16_t page)
{
    const auto msg = withNumber(ClientOpcode::CyclopediaCharacterInfo, playerId);
    msg->addU8(kind);
    if(kind == RecentDeathsInfo || kind == RecentPvpKillsInfo) {
        msg->addU16(entriesPerPage);
        msg->addU16(page);
    }
    send(msg);
}

void ProtocolGame::sendRequestTrackerQuestLog(const std::vector<uint16_t>& questIds, uint8_t a, uint8_t b, uint8_t c)
{
    const auto msg = withOpcode(ClientOpcode::RequestTrackerQuestLog);
    // Keeps the count within its byte: of 300 quests the first 255 are sent and the rest left out
    // without notice. An empty list gives a count of 0 and no ids.
    const std::size_t count = std::min(questIds.size(), MaxTrackedQuests);
    msg->addU8(static_cast<uint8_t>(count));
    for(std::size_t i = 0; i < count; ++i)
        msg->addU16(questIds[i]);
    // Version 1410 is included. Below it the three values are ignored and the message ends with
    // the last quest id.
    if(g_game.getClientVersion() >= TrackerValuesVersion) {
        msg->addU8(a);
        msg->addU8(b);
        msg->addU8(c);
    }
    send(msg);
}

// Writes the flags first and then the lists. Neither the number of flags nor the number of lists
// is sent, only the length of each list, so changing how many ExivaOptions holds changes the
// message format.
void ProtocolGame::sendExivaOptions(const ExivaOptions& options)
{
    const auto msg = withOpcode(ClientOpcode::ExivaOptions);
    for(const uint8_t flag : options.flags)
        msg->addU8(flag);
    for(const auto& list : options.lists)
        addStringList(*msg, list);
    send(msg);
}
