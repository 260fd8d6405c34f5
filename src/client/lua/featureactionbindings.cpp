/*
 * Adds the feature windows' actions to the g_game table, each as a direct call to a Game method.
 * The entry point runs one function per group of windows, and all of them go through the same
 * small helper. The groups only order the source: every name lands in one table shared with the
 * other g_game bindings, so it must be unique among them all. The g_game singleton has to be
 * registered first, which registerSession does.
 */
#include "client/lua/featureactionbindings.h"

#include "client/game/game.h"
#include "client/lua/flagbytecast.h"
#include "client/lua/thingsluacasts.h"
#include "lua/luainterface.h"

namespace {

// The auto parameter makes this a template, so each method keeps its own argument and result
// types. It takes the method's address, so an overloaded Game method cannot be passed as it is.
// The unnamed namespace keeps it apart from the helper of the same name in the player action
// bindings.
void bind(const char* name, auto function) { g_lua.bindSingletonFunction("g_game", name, function, &g_game); }

void registerStoreActions()
{
    // The string is what scripts call and the pointer is what runs. Renaming a Game method leaves
    // scripts working as long as the string stays.
    bind("buyStoreOffer", &Game::buyStoreOffer);
    bind("sendRequestStoreSearch", &Game::sendRequestStoreSearch);
    bind("sendRequestStoreOfferById", &Game::sendRequestStoreOfferById);
    bind("sendRequestStorePremiumBoost", &Game::sendRequestStorePremiumBoost);
    bind("sendRequestUsefulThings", &Game::sendRequestUsefulThings);
    bind("sendRequestStoreHome", &Game::sendRequestStoreHome);
    bind("requestTransactionHistory", &Game::requestTransactionHistory);
    bind("requestStoreOffers", &Game::requestStoreOffers);
    bind("openStore", &Game::openStore);
    bind("transferCoins", &Game::transferCoins);
    bind("openTransactionHistory", &Game::openTransactionHistory);
}

void registerMarketActions()
{
    bind("leaveMarket", &Game::leaveMarket);
    bind("browseMarket", &Game::browseMarket);
    bind("createMarketOffer", &Game::createMarketOffer);
    bind("cancelMarketOffer", &Game::cancelMarketOffer);
    bind("acceptMarketOffer", &Game::acceptMarketOffer);
}

void registerPreyAndForgeActions()
{
    bind("preyAction", &Game::preyAction);
    bind("preyRequest", &Game::preyRequest);
    bind("openPortableForgeRequest", &Game::openPortableForgeRequest);
    bind("forgeRequest", &Game::forgeRequest);
    bind("sendForgeBrowseHistoryRequest", &Game::sendForgeBrowseHistoryRequest);
    bind("applyImbuement", &Game::applyImbuement);
    bind("clearImbuement", &Game::clearImbuement);
    bind("closeImbuingWindow", &Game::closeImbuingWindow);
    bind("selectImbuementItem", &Game::selectImbuementItem);
    bind("selectImbuementScroll", &Game::selectImbuementScroll);
    bind("imbuementDurations", &Game::imbuementDurations);
}

void registerTaskBoardActions()
{
    // Where a Game method takes a FlagByte, flagbytecast.h converts the script's value: true
    // arrives as 1, nil as 0, and a number as its low byte.
    bind("bountyTaskAction", &Game::bountyTaskAction);
    bind("weeklyTaskAction", &Game::weeklyTaskAction);
    bind("taskHuntingShopRequest", &Game::taskHuntingShopRequest);
    bind("taskHuntingShopPurchase", &Game::taskHuntingShopPurchase);
    bind("bountyTalismanUpgrade", &Game::bountyTalismanUpgrade);
    bind("bountyPreferredAction", &Game::bountyPreferredAction);
    bind("soulsealFightAction", &Game::soulsealFightAction);
}

void registerCyclopediaActions()
{
    bind("requestHighscore", &Game::requestHighscore);
    bind("requestBless", &Game::requestBless);
    bind("requestBestiary", &Game::requestBestiary);
    bind("requestBestiaryOverview", &Game::requestBestiaryOverview);
    bind("requestBestiarySearch", &Game::requestBestiarySearch);
    // Lua names are case-sensitive, so scripts must write this one with its capital B.
    bind("BuyCharmRune", &Game::BuyCharmRune);
    bind("requestBosstiaryInfo", &Game::requestBosstiaryInfo);
    bind("requestBossSlootInfo", &Game::requestBossSlootInfo);
    bind("requestBossSlotAction", &Game::requestBossSlotAction);
    bind("sendStatusTrackerBestiary", &Game::sendStatusTrackerBestiary);
    bind("sendCyclopediaHouseAuction", &Game::sendCyclopediaHouseAuction);
    bind("sendOpenRewardWall", &Game::sendOpenRewardWall);
    bind("requestOpenRewardHistory", &Game::requestOpenRewardHistory);
    bind("requestGetRewardDaily", &Game::requestGetRewardDaily);
}

void registerWheelActions()
{
    bind("openWheel", &Game::openWheel);
    bind("sendApplyWheelPoints", &Game::sendApplyWheelPoints);
    bind("gemAction", &Game::gemAction);
    bind("sendWeaponProficiencyAction", &Game::sendWeaponProficiencyAction);
    bind("sendWeaponProficiencyApply", &Game::sendWeaponProficiencyApply);
    bind("sendStartOfflineTraining", &Game::sendStartOfflineTraining);
}

} // namespace

// The groups do not depend on one another, so their order is free; only g_game must exist
// beforehand.
void registerFeatureActionLuaInterface()
{
    registerStoreActions();
    registerMarketActions();
    registerPreyAndForgeActions();
    registerTaskBoardActions();
    registerCyclopediaActions();
    registerWheelActions();
}
