/*
 * Adds the player's actions to the g_game table, from handling things and containers to trade,
 * chat, party and reports. Nearly all are Game methods bound unchanged through one helper, so
 * checks on their arguments belong in Game and not here. Two inventory actions use lambdas to fix
 * the type of the item id. registerSession must have registered g_game before the entry point
 * runs, and the names share one table with the session and feature bindings.
 */
#include "client/lua/gameactionbindings.h"

#include "client/game/game.h"
#include "client/lua/flagbytecast.h"
#include "client/lua/gameluacasts.h"
#include "client/lua/records/outfitrecords.h"
#include "client/lua/thingsluacasts.h"
#include "lua/luainterface.h"

namespace {

// Binds a method of the one global Game under the given script name. The types are deduced from
// the pointer, so a changed signature in Game changes the script's call as well, and a second
// overload of a bound method stops the build here.
void bind(const char* name, auto function) { g_lua.bindSingletonFunction("g_game", name, function, &g_game); }

void registerThingActions()
{
    // Defaults declared on Game methods are lost through a pointer, so scripts should pass each
    // argument they care about.
    bind("look", &Game::look);
    bind("move", &Game::move);
    bind("moveToParentContainer", &Game::moveToParentContainer);
    bind("rotate", &Game::rotate);
    bind("wrap", &Game::wrap);
    bind("use", &Game::use);
    bind("useWith", &Game::useWith);
    // Item ids come from scripts as 16-bit numbers, their low bits kept.
    g_lua.bindSingletonFunction("g_game", "useInventoryItem", [](uint16_t itemId) { g_game.useInventoryItem(itemId); });
    // The 16-bit parameter keeps the low bits here too: 65537 is 0x10001 and reaches the game as
    // item 1. The thing is taken by const reference, so the lambda itself does not keep it alive
    // after the call.
    g_lua.bindSingletonFunction("g_game", "useInventoryItemWith",
                                [](uint16_t itemId, const ThingPtr& toThing) { g_game.useInventoryItemWith(itemId, toThing); });
    bind("findItemInContainers", &Game::findItemInContainers);
    bind("browseField", &Game::browseField);
    bind("requestItemInfo", &Game::requestItemInfo);
    bind("mount", &Game::mount);
    bind("equipItem", &Game::equipItem);
    bind("equipItemId", &Game::equipItemId);
    bind("inspectionNormalObject", &Game::inspectionNormalObject);
    bind("inspectionObject", &Game::inspectionObject);
    bind("sendGmTeleport", &Game::sendGmTeleport);
}

void registerContainerActions()
{
    // These share the table with the thing actions, so short names such as open and close are
    // taken for containers in all of g_game.
    bind("open", &Game::open);
    bind("openParent", &Game::openParent);
    bind("close", &Game::close);
    bind("refreshContainer", &Game::refreshContainer);
    bind("seekInContainer", &Game::seekInContainer);
}

void registerTradeActions()
{
    bind("requestTrade", &Game::requestTrade);
    bind("inspectTrade", &Game::inspectTrade);
    bind("acceptTrade", &Game::acceptTrade);
    bind("rejectTrade", &Game::rejectTrade);
    bind("inspectNpcTrade", &Game::inspectNpcTrade);
    // Buying and selling act on the NPC trade, whereas requestTrade to rejectTrade belong to the
    // trade between players; scripts must not mix the two sets.
    bind("buyItem", &Game::buyItem);
    bind("sellItem", &Game::sellItem);
    bind("closeNpcTrade", &Game::closeNpcTrade);
    bind("stashStowItem", &Game::stashStowItem);
    bind("stashWithdraw", &Game::stashWithdraw);
    bind("sendQuickLoot", &Game::sendQuickLoot);
    bind("requestQuickLootBlackWhiteList", &Game::requestQuickLootBlackWhiteList);
    bind("openContainerQuickLoot", &Game::openContainerQuickLoot);
}

void registerChatActions()
{
    // The three talk functions have separate names, so a script picks the kind of message by name
    // and not by the arguments it passes.
    bind("talk", &Game::talk);
    bind("talkChannel", &Game::talkChannel);
    bind("talkPrivate", &Game::talkPrivate);
    bind("requestChannels", &Game::requestChannels);
    bind("joinChannel", &Game::joinChannel);
    bind("leaveChannel", &Game::leaveChannel);
    bind("openPrivateChannel", &Game::openPrivateChannel);
    bind("openOwnChannel", &Game::openOwnChannel);
    bind("inviteToOwnChannel", &Game::inviteToOwnChannel);
    bind("excludeFromOwnChannel", &Game::excludeFromOwnChannel);
    bind("closeNpcChannel", &Game::closeNpcChannel);
}

void registerSocialActions()
{
    bind("partyInvite", &Game::partyInvite);
    bind("partyJoin", &Game::partyJoin);
    bind("partyRevokeInvitation", &Game::partyRevokeInvitation);
    bind("partyPassLeadership", &Game::partyPassLeadership);
    bind("partyLeave", &Game::partyLeave);
    bind("partyShareExperience", &Game::partyShareExperience);
    bind("sendPartyAnalyzerReset", &Game::sendPartyAnalyzerReset);
    bind("sendPartyAnalyzerPriceType", &Game::sendPartyAnalyzerPriceType);
    bind("sendPartyAnalyzerPriceValue", &Game::sendPartyAnalyzerPriceValue);
    bind("addVip", &Game::addVip);
    bind("removeVip", &Game::removeVip);
    bind("editVip", &Game::editVip);
    bind("editVipGroups", &Game::editVipGroups);
    bind("getVips", &Game::getVips);
    bind("requestOutfit", &Game::requestOutfit);
    bind("changeOutfit", &Game::changeOutfit);
    bind("openRuleViolation", &Game::openRuleViolation);
    bind("closeRuleViolation", &Game::closeRuleViolation);
    bind("cancelRuleViolation", &Game::cancelRuleViolation);
    bind("reportRuleViolation", &Game::reportRuleViolation);
    bind("reportBug", &Game::reportBug);
    bind("debugReport", &Game::debugReport);
    bind("editText", &Game::editText);
    bind("editList", &Game::editList);
    bind("answerModalDialog", &Game::answerModalDialog);
    bind("requestQuestLog", &Game::requestQuestLog);
    bind("requestQuestLine", &Game::requestQuestLine);
    bind("sendTutorialChangeVocation", &Game::sendTutorialChangeVocation);
    bind("inspectCharacter", &Game::inspectCharacter);
    bind("requestCharacterInfo", &Game::requestCharacterInfo);
    bind("sendRequestTrackerQuestLog", &Game::sendRequestTrackerQuestLog);
    bind("sendExivaOptions", &Game::sendExivaOptions);
}

} // namespace

// Runs after registerSession within registerGameLuaInterface. The five groups only store functions
// in an existing table, so they may be reordered, but none may move ahead of that registration.
void registerGameActionLuaInterface()
{
    registerThingActions();
    registerContainerActions();
    registerTradeActions();
    registerChatActions();
    registerSocialActions();
}
