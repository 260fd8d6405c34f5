// Player actions of parties, the VIP list, outfits, reports, text and list editing, dialogs,
// quests and character inspection.
#include "client/game/game.h"
#include "client/protocol/protocolgame.h"

namespace {

constexpr auto VipEditing = Krv::GameFeature(52);
constexpr auto VipGroups = Krv::GameFeature(96);
// The party analyzer's actions without a price list.
constexpr uint8_t AnalyzerReset = 0, AnalyzerPriceType = 1, AnalyzerPriceValue = 2;

} // namespace

// The party calls check only that the player can act; the creature id is passed on as given,
// without a look at whether such a creature is known.
void Game::partyInvite(uint32_t creatureId)
{
    if(canAct())
        m_protocolGame->sendInviteToParty(creatureId);
}

void Game::partyJoin(uint32_t creatureId)
{
    if(canAct())
        m_protocolGame->sendJoinParty(creatureId);
}

void Game::partyRevokeInvitation(uint32_t creatureId)
{
    if(canAct())
        m_protocolGame->sendRevokeInvitation(creatureId);
}

void Game::partyPassLeadership(uint32_t creatureId)
{
    if(canAct())
        m_protocolGame->sendPassLeadership(creatureId);
}

void Game::partyLeave()
{
    if(canAct())
        m_protocolGame->sendLeaveParty();
}

void Game::partyShareExperience(bool active)
{
    if(canAct())
        m_protocolGame->sendShareExperience(active);
}

// This and the next two calls share one message and differ only in the action byte: 0, 1 or 2.
void Game::sendPartyAnalyzerReset()
{
    if(canAct())
        m_protocolGame->sendPartyAnalyzerAction(AnalyzerReset);
}

void Game::sendPartyAnalyzerPriceType()
{
    if(canAct())
        m_protocolGame->sendPartyAnalyzerAction(AnalyzerPriceType);
}

void Game::sendPartyAnalyzerPriceValue()
{
    if(canAct())
        m_protocolGame->sendPartyAnalyzerAction(AnalyzerPriceValue);
}

void Game::addVip(const std::string& name)
{
    // An empty name is dropped here. The call does not add an entry to m_vips, so the list is
    // unchanged when it returns.
    if(canAct() && !name.empty())
        m_protocolGame->sendAddVip(name);
}

void Game::removeVip(uint32_t playerId)
{
    // erase() returns how many entries it removed, so an id that is not in the list gives 0 and
    // nothing is sent. canAct() must come first: in the other order a refused call would still
    // drop the entry. The entry goes at once, without waiting for an answer.
    if(!canAct() || !m_vips.erase(playerId))
        return;
    m_protocolGame->sendRemoveVip(playerId);
}

void Game::editVip(uint32_t playerId, const std::string& description, uint32_t iconId, bool notifyLogin,
                   const std::vector<uint8_t>& groups)
{
    if(!canAct())
        return;
    // Only a player already in the list can be edited; find() is used because operator[] would add
    // an empty entry for an unknown id.
    const auto it = m_vips.find(playerId);
    if(it == m_vips.end())
        return;
    // A reference, so the assignments change the entry in m_vips itself and not a copy.
    Vip& vip = it->second;
    vip.description = description;
    vip.iconId = iconId;
    vip.notifyLogin = notifyLogin;
    vip.groups = groups;
    // The local entry is already updated at this point: without the feature the edit stays in this
    // client. Without VipGroups the server gets an empty group list, while the entry keeps the
    // groups it was given.
    if(getFeature(VipEditing))
        m_protocolGame->sendEditVip(playerId, description, iconId, notifyLogin,
                                    getFeature(VipGroups) ? groups : std::vector<uint8_t>{});
}

void Game::editVipGroups(uint8_t action, uint8_t groupId, const std::string& name)
{
    // Works on the groups themselves and leaves the entries in m_vips alone, including the group
    // ids they hold.
    if(canAct())
        m_protocolGame->sendEditVipGroups(action, groupId, name);
}

void Game::requestOutfit()
{
    if(canAct())
        m_protocolGame->sendRequestOutfit();
}

void Game::changeOutfit(const Outfit& outfit)
{
    if(canAct())
        m_protocolGame->sendChangeOutfit(outfit);
}

void Game::openRuleViolation(const std::string& reporter)
{
    if(canAct())
        m_protocolGame->sendOpenRuleViolation(reporter);
}

void Game::closeRuleViolation(const std::string& reporter)
{
    if(canAct())
        m_protocolGame->sendCloseRuleViolation(reporter);
}

void Game::cancelRuleViolation()
{
    if(canAct())
        m_protocolGame->sendCancelRuleViolation();
}

void Game::reportRuleViolation(const std::string& target, uint8_t reason, uint8_t action, const std::string& comment,
                               const std::string& statement, uint16_t statementId, FlagByte ipBanishment)
{
    if(canAct())
        m_protocolGame->sendRuleViolation(target, reason, action, comment, statement, statementId, ipBanishment);
}

void Game::reportBug(const std::string& comment)
{
    if(canAct())
        m_protocolGame->sendBugReport(comment);
}

// Also while logging in: a protocol is all it needs.
void Game::debugReport(const std::string& a, const std::string& b, const std::string& c, const std::string& d)
{
    // With no protocol the report is dropped without notice. canAct() would be too strict here, as
    // it also asks for a started game and a living player.
    if(m_protocolGame)
        m_protocolGame->sendDebugReport(a, b, c, d);
}

void Game::editText(uint32_t id, const std::string& text)
{
    // An empty text is sent too, unlike an empty name in addVip(), so a text can be cleared.
    if(canAct())
        m_protocolGame->sendEditText(id, text);
}

void Game::editList(uint32_t listId, uint8_t kind, const std::string& text)
{
    if(canAct())
        m_protocolGame->sendEditList(listId, kind, text);
}

void Game::answerModalDialog(uint32_t dialogId, uint8_t button, uint8_t choice)
{
    // All three values pass through unchanged; nothing here checks that a dialog with this id is
    // open, so the caller must keep the id it was given.
    if(canAct())
        m_protocolGame->sendAnswerModalDialog(dialogId, button, choice);
}

void Game::requestQuestLog()
{
    if(canAct())
        m_protocolGame->sendRequestQuestLog();
}

void Game::requestQuestLine(uint16_t questId)
{
    if(canAct())
        m_protocolGame->sendRequestQuestLine(questId);
}

void Game::sendTutorialChangeVocation(uint8_t vocation)
{
    if(canAct())
        m_protocolGame->sendTutorialChangeVocation(vocation);
}

void Game::inspectCharacter(uint32_t playerId, uint8_t kind)
{
    // Id 0 is refused here, whereas requestCharacterInfo() below passes a 0 on to the server.
    if(canAct() && playerId != 0)
        m_protocolGame->sendInspectCharacter(playerId, kind);
}

void Game::requestCharacterInfo(uint32_t playerId, uint8_t kind, uint16_t entriesPerPage, uint16_t page)
{
    // The page and its size go out as given, with no bounds applied to either.
    if(canAct())
        m_protocolGame->sendCyclopediaRequestCharacterInfo(playerId, kind, entriesPerPage, page);
}

void Game::sendRequestTrackerQuestLog(const std::vector<uint16_t>& questIds, FlagByte a, FlagByte b, uint8_t c)
{
    if(canAct())
        m_protocolGame->sendRequestTrackerQuestLog(questIds, a, b, c);
}

void Game::sendExivaOptions(FlagByte a, FlagByte b, FlagByte c, FlagByte d, FlagByte e, FlagByte f,
                            const std::vector<std::string>& first, const std::vector<std::string>& second,
                            const std::vector<std::string>& third, const std::vector<std::string>& fourth)
{
    // Besides canAct() this needs m_canUseExivaOptions, which resetGameStates() clears, so the
    // permission has to be given again in each session. The inner braces group the six flags and
    // the four lists, and their order is the order of the parameters: swapping two of them would
    // still compile.
    if(canAct() && m_canUseExivaOptions)
        m_protocolGame->sendExivaOptions({{a, b, c, d, e, f}, {first, second, third, fourth}});
}
