// Which handler reads each server opcode. Opcodes whose handlers this client does not have yet
// answer false, and the dispatcher logs and skips them.
#include "client/game/game.h"
#include "client/lua/gameevents.h"
#include "client/protocol/protocolgame.h"
#include "net/inputmessage.h"

namespace {

// From this version the forge result message has fields; before it, the opcode carries nothing.
constexpr uint16_t ForgeVersion = 1281;
// From this version 0x86 carries item classes, not a creature's mark.
constexpr uint16_t ItemClassesVersion = 1281;
// From this version 0x84 removes a magic effect instead of showing a floating text.
constexpr uint16_t RemoveMagicEffectVersion = 1320;
// From this version 0xB1 carries highscores instead of a rule-violation lock.
constexpr uint16_t HighscoresVersion = 1310;
// From this version the market opening lists tiers instead of the balance and vocation.
constexpr uint16_t MarketTiersVersion = 1281;

} // namespace

bool ProtocolGame::dispatch(uint8_t opcode, const InputMessagePtr& msg)
{
    switch(opcode) {
        case 0x0A:
            // Without a pending state the server sends the login success under this opcode.
            g_game.getFeature(Krv::GameLoginPending) ? parsePendingGame(msg) : parseLogin(msg);
            return true;
        case 0x0F: parseEnterGame(msg); return true;
        case 0x11: parseUpdateNeeded(msg); return true;
        case 0x14: parseLoginError(msg); return true;
        case 0x15: parseLoginAdvice(msg); return true;
        case 0x16: parseLoginWait(msg); return true;
        case 0x18: parseSessionEnd(msg); return true;
        case 0x17: parseLogin(msg); return true;
        case 0x1A: parseBugReportFlag(msg); return true;
        case 0x1B: parseMultiOfflineTrainingDialog(msg); return true;
        case 0x1D:
            g_game.getFeature(Krv::GameClientPing) ? parsePing(msg) : parsePingBack(msg);
            return true;
        case 0x1E:
            g_game.getFeature(Krv::GameClientPing) ? parsePingBack(msg) : parsePing(msg);
            return true;
        case 0x1F: parseChallenge(msg); return true;
        case 0x28: parseDeath(msg); return true;
        case 0x32: parseExtendedOpcode(msg); return true;
        case 0x43: parseFeatures(msg); return true;
        case 0xDF: parseCoinBalance(msg); return true;
        case 0xFE: parseCompleteStorePurchase(msg); return true;
        case 0x83: parseMagicEffect(msg); return true;
        case 0x2A: parseSupplyStashAvailable(msg); return true;
        case 0x6F: parseCloseContainer(msg); return true;
        case 0xA3: parseAttackCancel(msg); return true;
        case 0xB5: parseWalkCancel(msg); return true;
        case 0xB6: parseWalkWait(msg); return true;
        case 0x70: parseContainerAddItem(msg); return true;
        case 0x71: parseContainerUpdateItem(msg); return true;
        case 0x78: parseAddInventoryItem(msg); return true;
        case 0x77: parseInspectionState(msg); return true;
        case 0x79: parseRemoveInventoryItem(msg); return true;
        case 0x7C: g_game.processCloseNpcTrade(); return true;
        case 0x7F: g_game.processCloseTrade(); return true;
        case 0x9C: parsePlayerBlessings(msg); return true;
        case 0x9F: parsePlayerBasicData(msg); return true;
        case 0xA0: parsePlayerStats(msg); return true;
        case 0xA1: parsePlayerSkills(msg); return true;
        case 0xA2: parsePlayerStates(msg); return true;
        case 0xA4: parseSpellCooldown(msg); return true;
        case 0xA5: parseSpellGroupCooldown(msg); return true;
        case 0xA6: parseMultiUseCooldown(msg); return true;
        case 0xA7: parsePlayerModes(msg); return true;
        case 0xB7: parseUnjustifiedStats(msg); return true;
        case 0xB8: parsePvpSituations(msg); return true;
        case 0xC1: parseHarmonyData(msg); return true;
        case 0xEE: parseResourceBalance(msg); return true;
        case 0xF5: parsePlayerInventory(msg); return true;
        case 0xC0: parseQuickLootContainers(msg); return true;
        case 0xCF: parseLootTracker(msg); return true;
        case 0xE0: parseStoreError(msg); return true;
        case 0xEA: parseStoreOfferDescription(msg); return true;
        case 0xF2: parseStoreCoinUpdate(msg); return true;
        case 0xF4: parseItemInfo(msg); return true;
        case 0xF6:
            g_game.getClientVersion() >= MarketTiersVersion ? parseMarketEnter(msg) : parseMarketEnterOld(msg);
            return true;
        case 0xF8: parseMarketDetail(msg); return true;
        case 0xF9: parseMarketBrowse(msg); return true;
        case 0xFB: parseStoreCategories(msg); return true;
        case 0xFC: parseStoreOffers(msg); return true;
        case 0xFD: parseStoreTransactionHistory(msg); return true;
        case 0x0B: parseGMActions(msg); return true;
        case 0xDC: parseTutorialHint(msg); return true;
        case 0xDD: parseAutomapFlag(msg); return true;
        case 0xED: parseServerError(msg); return true;
        case 0xA9: parseRestingAreaState(msg); return true;
        case 0x5E: parsePassiveData(msg); return true;
        case 0x1C: parseNpcChatWindow(msg); return true;
        case 0x29: parseSupplyStash(msg); return true;
        case 0x6E: parseOpenContainer(msg); return true;
        case 0x72: parseContainerRemoveItem(msg); return true;
        case 0x7A: parseOpenNpcTrade(msg); return true;
        case 0x7B: parsePlayerGoods(msg); return true;
        case 0x7D: parseOwnTrade(msg); return true;
        case 0x7E: parseCounterTrade(msg); return true;
        case 0xAA: parseTalk(msg); return true;
        case 0xAC: parseOpenChannel(msg); return true;
        case 0xB2: parseOpenOwnPrivateChannel(msg); return true;
        case 0xB4: parseTextMessage(msg); return true;
        // Channels, the VIP list, dialogs, the outfit window and client events.
        case 0xAB: parseChannelList(msg); return true;
        case 0xAD: parseOpenPrivateChannel(msg); return true;
        case 0xAE: parseRuleViolationChannel(msg); return true;
        case 0xAF: parseRuleViolationRemove(msg); return true;
        case 0xB0: parseRuleViolationCancel(msg); return true;
        case 0xB1:
            g_game.getClientVersion() >= HighscoresVersion ? parseHighscores(msg) : parseRuleViolationLock(msg);
            return true;
        case 0xB3: parseCloseChannel(msg); return true;
        case 0xF3: parseChannelEvent(msg); return true;
        case 0xD2: parseVipAdd(msg); return true;
        case 0xD3: parseVipState(msg); return true;
        case 0xD4: parseVipGroupData(msg); return true;
        case 0xFA: parseModalDialog(msg); return true;
        case 0x96: parseEditText(msg); return true;
        case 0x97: parseEditList(msg); return true;
        case 0xC8: parseOpenOutfitWindow(msg); return true;
        case 0x75: parseClientEvent(msg); return true;
        // Quests, trackers, analyzers, blessings and rewards.
        case 0xF0: parseQuestLog(msg); return true;
        case 0xF1: parseQuestLine(msg); return true;
        case 0xD0: parseQuestTracker(msg); return true;
        case 0x9B: parseBlessDialog(msg); return true;
        case 0xE4: parseDailyReward(msg); return true;
        case 0xDE: parseDailyRewardCollectionState(msg); return true;
        case 0xE2: parseOpenRewardWall(msg); return true;
        case 0xE5: parseRewardHistory(msg); return true;
        case 0xD1: parseKillTracker(msg); return true;
        case 0xCC: parseImpactTracker(msg); return true;
        case 0xCE: parseSupplyTracker(msg); return true;
        case 0x2B: parsePartyAnalyzer(msg); return true;
        case 0xCA: parseExivaSuppressed(msg); return true;
        case 0x33: parseChangeMapAwareRange(msg); return true;
        case 0x34: parseAttachedEffect(msg); return true;
        case 0x35: parseDetachEffect(msg); return true;
        case 0x36: parseCreatureShader(msg); return true;
        case 0x37: parseMapShader(msg); return true;
        case 0x38: parseCreatureTyping(msg); return true;
        case 0x3C: parseAttachPaperdoll(msg); return true;
        case 0x3D: parseDetachPaperdoll(msg); return true;
        case 0x4B: parseFloorDescription(msg); return true;
        case 0x64: parseMapDescription(msg); return true;
        case 0x65: parseMapMove(msg, 0, -1); return true;
        case 0x66: parseMapMove(msg, 1, 0); return true;
        case 0x67: parseMapMove(msg, 0, 1); return true;
        case 0x68: parseMapMove(msg, -1, 0); return true;
        case 0x69: parseUpdateTile(msg); return true;
        case 0x6A: parseTileAddThing(msg); return true;
        case 0x6B: parseTileTransformThing(msg); return true;
        case 0x6C: parseTileRemoveThing(msg); return true;
        case 0x6D: parseCreatureMove(msg); return true;
        case 0x82: parseWorldLight(msg); return true;
        case 0x84:
            g_game.getClientVersion() >= RemoveMagicEffectVersion ? parseRemoveMagicEffect(msg) : parseAnimatedText(msg);
            return true;
        case 0x86:
            g_game.getClientVersion() >= ItemClassesVersion ? parseItemClasses(msg) : parseCreatureMark(msg);
            return true;
        case 0x8B: parseCreatureData(msg); return true;
        case 0x8C: parseCreatureHealth(msg); return true;
        case 0x8D: parseCreatureLight(msg); return true;
        case 0x8E: parseCreatureOutfit(msg); return true;
        case 0x8F: parseCreatureSpeed(msg); return true;
        case 0x90: parseCreatureSkulls(msg); return true;
        case 0x91: parseCreatureShields(msg); return true;
        case 0x92: parseCreatureUnpass(msg); return true;
        case 0x93: parseCreaturesMark(msg); return true;
        case 0x94: parsePlayerHelpers(msg); return true;
        case 0x95: parseCreatureType(msg); return true;
        case 0xBE: parseFloorChangeUp(msg); return true;
        case 0xBF: parseFloorChangeDown(msg); return true;
        case 0xEF: parseWorldTime(msg); return true;
        case 0x76: parseInspectionList(msg); return true;
        case 0xB9: parseCyclopediaTracker(msg); return true;
        case 0xC7: parseCyclopediaEntryList(msg); return true;
        case 0xDA: parseCyclopediaCharacterInfo(msg); return true;
        case 0xD5: parseBestiaryRaces(msg); return true;
        case 0xD6: parseBestiaryOverview(msg); return true;
        case 0xD7: parseBestiaryMonsterData(msg); return true;
        case 0xD8: parseBestiaryCharmsData(msg); return true;
        case 0x62: parseBosstiarySlots(msg); return true;
        case 0x73: parseBosstiaryInfo(msg); return true;
        case 0xBD: parseBossCooldown(msg); return true;
        case 0xE6: parsePreyFreeRerolls(msg); return true;
        case 0xE7: parsePreyTimeLeft(msg); return true;
        case 0xE8: parsePreyData(msg); return true;
        case 0xE9: parsePreyRerollPrice(msg); return true;
        case 0x5B: parseTaskBoardData(msg); return true;
        case 0xBA: parseSoulsealsData(msg); return true;
        case 0x5F: parseOpenWheelWindow(msg); return true;
        case 0xC4: parseWeaponProficiency(msg); return true;
        case 0x5C: parseWeaponProficiencyExperience(msg); return true;
        case 0x85:
            if(!g_game.getFeature(Krv::GameDistanceEffectKinds))
                parseDistanceMissile(msg);
            else
                skipDroppedMessage(opcode, msg);
            return true;
        // Imbuements and the forge; before the forge existed 0x8A carries nothing.
        case 0x8A:
            if(g_game.getClientVersion() >= ForgeVersion)
                parseForgeResult(msg);
            return true;
        case 0x87: g_game.getClientVersion() >= ForgeVersion ? parseOpenForge(msg) : parseTrappers(msg); return true;
        case 0x88: parseBrowseForgeHistory(msg); return true;
        case 0x89: callGameEvent("onCloseForgeCloseWindows"); return true;
        case 0xEB: parseImbuementWindow(msg); return true;
        case 0xEC: callGameEvent("onCloseImbuementWindow"); return true;
        case 0x5D: parseImbuementDurations(msg); return true;
        case 0x19:
        case 0x61:
        case 0x63:
        case 0x98:
        case 0x9A:
        case 0x9D:
        case 0x9E:
        case 0xA8:
        case 0xBB:
        case 0xC3:
        case 0xC6:
        case 0xCD:
        case 0xD9:
        case 0xE1: skipDroppedMessage(opcode, msg); return true;
        default: return false;
    }
}
