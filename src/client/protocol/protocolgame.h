#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "client/protocol/market/marketrecords.h"
#include "client/protocol/eventinterval.h"
#include "client/things/thingenums.h"
#include "client/game/item.h"
#include "client/game/cyclopedia/cyclopediarecords.h"
#include "client/game/creature/localplayer.h"
#include "client/game/creature/outfit.h"
#include "client/game/creature/paperdoll.h"
#include "client/things/position.h"
#include "client/things/thing.h"
#include "foundation/dispatch/clock.h"
#include "net/protocol.h"

// The connection of one game session: the credentials for the login message, the rules of the
// first message, and the dispatcher of server messages. The game makes one per world login.
class ProtocolGame : public Protocol
{
public:
    ~ProtocolGame() override;

    void login(const std::string& accountName, const std::string& accountPassword, std::string_view host, uint16_t port,
               const std::string& characterName, const std::string& authenticatorToken, const std::string& sessionKey);

    // Reads every game message of one server message; never throws.
    void parseMessage(const InputMessagePtr& msg);

    // Client messages.
    void sendLoginPacket(uint32_t challengeTimestamp, uint8_t challengeRandom);
    void sendEnterGame();
    void sendLogout();
    // False when nothing could be sent (a ping on the extended channel before the server opened it).
    bool sendPing();
    void sendPingBack();
    void sendChangeFightModes(uint8_t fightMode, uint8_t chaseMode, bool safeFight, uint8_t pvpMode);
    bool sendExtendedOpcode(uint8_t opcode, const std::string& buffer);
    void sendChangeMapAwareRange(uint8_t xrange, uint8_t yrange);
    // Walking and turning.
    void sendAutoWalk(const std::vector<Krv::Direction>& path);
    void sendWalkNorth();
    void sendWalkEast();
    void sendWalkSouth();
    void sendWalkWest();
    void sendStop();
    void sendWalkNorthEast();
    void sendWalkSouthEast();
    void sendWalkSouthWest();
    void sendWalkNorthWest();
    void sendTurnNorth();
    void sendTurnEast();
    void sendTurnSouth();
    void sendTurnWest();
    // Items, containers and looking. A missing thing sends nothing.
    void sendEquipItemWithCountOrSubType(uint16_t itemId, uint16_t countOrSubType);
    void sendEquipItemWithTier(uint16_t itemId, uint8_t tier);
    void sendMove(const ThingPtr& thing, const Position& toPos, uint16_t count);
    // The used item is named by the game, which has its own rule for items without a position.
    void sendUseItem(const Position& position, uint16_t itemId, uint8_t stackPos, uint8_t containerIndex);
    void sendUseItemWith(const Position& fromPos, uint16_t itemId, uint8_t fromStackPos, const Position& toPos,
                         uint16_t toThingId, uint8_t toStackPos);
    void sendUseOnCreature(const Position& position, uint16_t itemId, uint8_t stackPos, uint32_t creatureId);
    void sendRotateItem(const ThingPtr& thing);
    void sendOnWrapItem(const ThingPtr& thing);
    void sendLook(const ThingPtr& thing);
    void sendLookCreature(uint32_t creatureId);
    void sendCloseContainer(uint8_t containerId);
    void sendUpContainer(uint8_t containerId);
    void sendRefreshContainer(uint8_t containerId);
    void sendBrowseField(const Position& position);
    void sendSeekInContainer(uint8_t containerId, uint16_t index);
    void sendRequestItemInfo(uint16_t itemId, uint8_t subType, uint8_t value);
    void sendMountStatus(bool mounted);
    void sendInspectionNormalObject(const Position& position);
    void sendInspectionObject(uint8_t kind, uint16_t id, uint8_t value);
    void sendGmTeleport(const Position& position);
    // Trades with players and NPCs, the stash and quick loot (protocolgamesendtrade.cpp).
    void sendRequestTrade(const ThingPtr& item, uint32_t creatureId);
    void sendInspectTrade(bool counterOffer, uint8_t index);
    void sendAcceptTrade();
    void sendRejectTrade();
    void sendInspectNpcTrade(uint16_t itemId, uint16_t count);
    void sendBuyItem(uint16_t itemId, uint8_t subType, uint32_t amount, bool ignoreCapacity, bool buyWithBackpack);
    void sendSellItem(uint16_t itemId, uint8_t subType, uint32_t amount, bool ignoreEquipped);
    void sendCloseNpcTrade();
    void sendStashAction(const Position& position, uint16_t itemId, uint32_t count, uint8_t stackPos, uint8_t action);
    void sendStashWithdraw(uint16_t itemId, uint32_t count, uint8_t stackPos);
    void sendQuickLoot(uint8_t variant, const Position& position, uint16_t itemId, uint8_t stackPos);
    void requestQuickLootBlackWhiteList(uint8_t filter, const std::vector<uint16_t>& itemIds);
    void openContainerQuickLoot(uint8_t action, uint8_t category, const Position& position, uint16_t itemId,
                                uint8_t stackPos, uint8_t useMainAsFallback);
    // Talk and chat channels (protocolgamesendchat.cpp).
    void sendTalk(uint8_t mode, uint16_t channelId, const std::string& receiver, const std::string& message);
    void sendRequestChannels();
    void sendJoinChannel(uint16_t channelId);
    void sendLeaveChannel(uint16_t channelId);
    void sendOpenPrivateChannel(const std::string& receiver);
    void sendOpenOwnChannel();
    void sendInviteToOwnChannel(const std::string& name);
    void sendExcludeFromOwnChannel(const std::string& name);
    void sendCloseNpcChannel();
    void sendTyping(bool typing);
    // Parties, the VIP list, reports, texts, dialogs, quests and inspection (protocolgamesendsocial.cpp).
    void sendInviteToParty(uint32_t creatureId);
    void sendJoinParty(uint32_t creatureId);
    void sendRevokeInvitation(uint32_t creatureId);
    void sendPassLeadership(uint32_t creatureId);
    void sendLeaveParty();
    void sendShareExperience(bool active);
    // Only the actions without a price list.
    void sendPartyAnalyzerAction(uint8_t action);
    void sendAddVip(const std::string& name);
    void sendRemoveVip(uint32_t playerId);
    void sendEditVip(uint32_t playerId, const std::string& description, uint32_t iconId, bool notifyLogin,
                     const std::vector<uint8_t>& groups);
    // Unknown actions send nothing.
    void sendEditVipGroups(uint8_t action, uint8_t groupId, const std::string& name);
    void sendRequestOutfit();
    void sendChangeOutfit(const Outfit& outfit);
    void sendOpenRuleViolation(const std::string& reporter);
    void sendCloseRuleViolation(const std::string& reporter);
    void sendCancelRuleViolation();
    void sendRuleViolation(const std::string& target, uint8_t reason, uint8_t action, const std::string& comment,
                           const std::string& statement, uint16_t statementId, uint8_t ipBanishment);
    void sendBugReport(const std::string& comment);
    void sendDebugReport(const std::string& a, const std::string& b, const std::string& c, const std::string& d);
    void sendEditText(uint32_t id, const std::string& text);
    void sendEditList(uint32_t listId, uint8_t kind, const std::string& text);
    void sendAnswerModalDialog(uint32_t dialogId, uint8_t button, uint8_t choice);
    void sendRequestQuestLog();
    void sendRequestQuestLine(uint16_t questId);
    void sendTutorialChangeVocation(uint8_t vocation);
    void sendInspectCharacter(uint32_t playerId, uint8_t kind);
    void sendCyclopediaRequestCharacterInfo(uint32_t playerId, uint8_t kind, uint16_t entriesPerPage, uint16_t page);
    // At most the first 255 quests.
    void sendRequestTrackerQuestLog(const std::vector<uint16_t>& questIds, uint8_t a, uint8_t b, uint8_t c);
    // Six flags and four name lists, in the scripts' order.
    struct ExivaOptions
    {
        std::array<uint8_t, 6> flags;
        std::array<std::vector<std::string>, 4> lists;
    };
    void sendExivaOptions(const ExivaOptions& options);
    // Combat.
    void sendAttack(uint32_t creatureId, uint32_t sequence);
    void sendFollow(uint32_t creatureId, uint32_t sequence);
    void sendCancelAttackAndFollow();
    // The market, the store, coins and the daily reward (send/protocolgamesendmarket.cpp,
    // send/protocolgamesendstore.cpp).
    void sendMarketLeave();
    // The tier only goes with kind 3 and a classified item.
    void sendMarketBrowse(uint8_t browseKind, uint16_t browseValue, uint8_t tier);
    void sendMarketCreateOffer(uint8_t kind, uint16_t itemId, uint8_t tier, uint32_t amount, uint64_t price,
                               uint8_t finalFlag);
    void sendMarketCancelOffer(uint32_t timestamp, uint16_t counter);
    void sendMarketAcceptOffer(uint32_t timestamp, uint16_t counter, uint32_t amount);
    void sendOpenStore(uint8_t serviceType, const std::string& category);
    void sendRequestStoreHome();
    void sendRequestStorePremiumBoost();
    void sendRequestStoreOffers(const std::string& first, const std::string& second, uint8_t a, uint8_t b);
    void sendRequestUsefulThings(uint8_t value);
    void sendRequestStoreOfferById(uint32_t offerId, uint8_t a, uint8_t b);
    void sendRequestStoreSearch(const std::string& text, uint8_t a, uint8_t b);
    void sendBuyStoreOffer(uint32_t offerId, uint8_t productKind, const std::string& name, uint8_t value,
                           const std::string& secondName);
    void sendOpenTransactionHistory(uint8_t entriesPerPage);
    void sendRequestTransactionHistory(uint32_t page, uint32_t entriesPerPage);
    void sendTransferCoins(const std::string& recipient, uint32_t amount);
    void sendOpenRewardWall();
    void sendOpenRewardHistory();
    // At most the 255 lowest item ids.
    void sendGetRewardDaily(uint8_t value, const std::map<uint16_t, uint8_t>& items);
    // Imbuements and the forge (send/protocolgamesendforge.cpp).
    void sendImbuementDurations(uint8_t value);
    // Only kind 1 names an item.
    void sendImbuementWindowAction(uint8_t kind, uint16_t itemId, const Position& position, uint8_t stackPos);
    void sendApplyImbuement(uint8_t slot, uint32_t imbuementId, uint8_t protection);
    void sendClearImbuement(uint8_t slot);
    void sendCloseImbuingWindow();
    void sendForgeRequest(uint8_t action, uint8_t a, uint16_t b, uint8_t c, uint16_t d, uint8_t e, uint8_t f);
    void sendForgeBrowseHistoryRequest(uint16_t page);
    void sendOpenPortableForge();
    // Prey, the bestiary, charms and the bosstiary (send/protocolgamesendbestiary.cpp).
    void sendPreyAction(uint8_t slot, uint8_t action, uint16_t option);
    void sendRequestBestiary();
    void sendRequestBestiaryOverview(const std::string& category, uint8_t search, const std::vector<uint16_t>& raceIds);
    void sendRequestBestiarySearch(uint16_t raceId);
    void sendBuyCharmRune(uint8_t a, uint8_t b, uint16_t c);
    void sendStatusTrackerBestiary(uint16_t raceId, uint8_t status);
    void sendRequestBosstiaryInfo();
    void sendRequestBossSlootInfo();
    void sendRequestBossSlotAction(uint8_t slot, uint32_t bossId);
    // Highscores, house auctions, blessings, the wheel, weapon proficiency, the task board and
    // training (send/protocolgamesendprogress.cpp, send/protocolgamesendwheel.cpp).
    void sendHighscoreInfo(uint8_t a, uint8_t b, uint32_t c, const std::string& d, uint8_t e, uint8_t f, uint16_t g,
                           uint8_t h);
    void sendCyclopediaHouseAuction(uint8_t action, uint32_t first, uint32_t second, uint64_t value,
                                    const std::string& text);
    void sendRequestBless();
    void sendOpenWheel(uint32_t playerId);
    // 36 slots whatever the list's length; a gem id of 0xFFFF is no gem.
    void sendApplyWheelPoints(const std::vector<uint16_t>& points, uint16_t green, uint16_t red, uint16_t acqua,
                              uint16_t purple);
    void sendWheelGemAction(uint8_t action, uint16_t param, uint8_t pos);
    void sendWeaponProficiencyAction(uint8_t action, uint16_t value);
    // At most 255 pairs.
    void sendWeaponProficiencyApply(uint16_t value, const std::vector<uint8_t>& first, const std::vector<uint8_t>& second);
    // Byte values above 255 are sent as 255; actions above 16 are refused.
    void sendTaskBoardAction(uint8_t action, uint16_t first, uint16_t second);
    void sendSoulsealFightAction(uint16_t id);
    void sendStartOfflineTraining(uint8_t choice);

    bool isGameStartProcessed() const { return m_gameStartProcessed; }
    bool isMapKnown() const { return m_mapKnown; }
    bool isExtendedOpcodesEnabled() const { return m_extendedOpcodesEnabled; }
    uint32_t getPacketCount() const { return m_packetCount; }
    uint32_t getByteCount() const { return m_byteCount; }
    const std::string& getCharacterName() const { return m_characterName; }

    // The times the readers go by: real milliseconds for the throttles, wall-clock seconds for
    // dated messages. Tests set them to choose the moment.
    void setRealMillisClock(std::function<int64_t()> clock) { m_realMillis = std::move(clock); }
    void setWallClock(std::function<int64_t()> clock) { m_wallSeconds = std::move(clock); }

protected:
    void onConnect() override;
    void onRecv(const InputMessagePtr& message) override;
    void onError(const std::error_code& error) override;

private:
    // Skips what the first message carries in front of its game messages; false when its size is wrong.
    bool acceptFirstMessage(InputMessage& message);
    // The dispatcher's parts (protocolgameparse.cpp, opcodetable.cpp).
    enum class GameMessageEnd
    {
        Read,
        TakenByScripts,
        MessageEnds // the rest of the message stays unread
    };
    GameMessageEnd readGameMessage(uint8_t opcode, int prevOpcode, const InputMessagePtr& msg, uint32_t session);
    GameMessageEnd readTimedGameMessage(uint8_t opcode, int prevOpcode, const InputMessagePtr& msg, uint32_t session);
    bool offerToScripts(uint8_t opcode, const InputMessagePtr& msg);
    bool mayHookOpcodes() const;
    // False when the opcode has no handler.
    bool dispatch(uint8_t opcode, const InputMessagePtr& msg);
    void startGameOnce();
    // Thrown by readers that call scripts for each of many things: a handler ended the session
    // whose serial is given, and the parse ends with the rest of the message unread.
    struct SessionEnded
    {
    };
    static void stopIfSessionEnded(uint32_t session);
    // Readers that make many entries from a few bytes (a range of look types, a list of every
    // known race) draw on one allowance per server message, so that one message cannot ask for
    // minutes of work. Past it, throws: the message is malformed and the rest of it is dropped.
    void spendMadeEntries(uint64_t entries, std::string_view reader, std::string_view what);
    // The session messages.
    void parsePendingGame(const InputMessagePtr& msg);
    void parseEnterGame(const InputMessagePtr& msg);
    void parseUpdateNeeded(const InputMessagePtr& msg);
    void parseLoginError(const InputMessagePtr& msg);
    void parseLoginAdvice(const InputMessagePtr& msg);
    void parseLoginWait(const InputMessagePtr& msg);
    void parseSessionEnd(const InputMessagePtr& msg);
    void parseBugReportFlag(const InputMessagePtr& msg);
    void parseMultiOfflineTrainingDialog(const InputMessagePtr& msg);
    void parsePing(const InputMessagePtr& msg);
    void parsePingBack(const InputMessagePtr& msg);
    void parseChallenge(const InputMessagePtr& msg);
    void parseDeath(const InputMessagePtr& msg);
    void parseExtendedOpcode(const InputMessagePtr& msg);
    void parseFeatures(const InputMessagePtr& msg);
    // Notices for the scripts (protocolgamenotices.cpp).
    void parseGMActions(const InputMessagePtr& msg);
    void parseServerError(const InputMessagePtr& msg);
    void parseTutorialHint(const InputMessagePtr& msg);
    void parseAutomapFlag(const InputMessagePtr& msg);
    void parseRestingAreaState(const InputMessagePtr& msg);
    void parsePassiveData(const InputMessagePtr& msg);
    // The session values (protocolgamesessionvalues.cpp).
    void parseLogin(const InputMessagePtr& msg);
    void parseCoinBalance(const InputMessagePtr& msg);
    void parseCompleteStorePurchase(const InputMessagePtr& msg);
    // Effects, missiles and positional sounds (protocolgameeffects.cpp).
    void parseMagicEffect(const InputMessagePtr& msg);
    void parseDistanceMissile(const InputMessagePtr& msg);
    // The player's state, containers and inventory (protocolgameplayer.cpp).
    void parseSupplyStashAvailable(const InputMessagePtr& msg);
    void parseCloseContainer(const InputMessagePtr& msg);
    void parseAttackCancel(const InputMessagePtr& msg);
    void parseWalkCancel(const InputMessagePtr& msg);
    void parseWalkWait(const InputMessagePtr& msg);
    void parseContainerAddItem(const InputMessagePtr& msg);
    void parseContainerUpdateItem(const InputMessagePtr& msg);
    void parseAddInventoryItem(const InputMessagePtr& msg);
    void parseInspectionState(const InputMessagePtr& msg);
    void parseRemoveInventoryItem(const InputMessagePtr& msg);
    void parsePlayerBlessings(const InputMessagePtr& msg);
    void parsePlayerBasicData(const InputMessagePtr& msg);
    void parsePlayerStates(const InputMessagePtr& msg);
    void parseSpellCooldown(const InputMessagePtr& msg);
    void parseSpellGroupCooldown(const InputMessagePtr& msg);
    void parseMultiUseCooldown(const InputMessagePtr& msg);
    void parsePlayerModes(const InputMessagePtr& msg);
    void parseUnjustifiedStats(const InputMessagePtr& msg);
    void parsePvpSituations(const InputMessagePtr& msg);
    void parseHarmonyData(const InputMessagePtr& msg);
    void parseResourceBalance(const InputMessagePtr& msg);
    // The player's statistics, skills and inventory counts (protocolgamestats.cpp).
    void parsePlayerStats(const InputMessagePtr& msg);
    void parsePlayerSkills(const InputMessagePtr& msg);
    void parsePlayerInventory(const InputMessagePtr& msg);
    // The map, its floors and tiles (protocolgamemap.cpp, protocolgametiles.cpp).
    void parseMapDescription(const InputMessagePtr& msg);
    void parseFloorDescription(const InputMessagePtr& msg);
    void parseFloorChangeUp(const InputMessagePtr& msg);
    void parseFloorChangeDown(const InputMessagePtr& msg);
    void parseChangeMapAwareRange(const InputMessagePtr& msg);
    void parseMapShader(const InputMessagePtr& msg);
    // One row or column of tiles after a step: dx and dy of the step.
    void parseMapMove(const InputMessagePtr& msg, int dx, int dy);
    void parseUpdateTile(const InputMessagePtr& msg);
    void parseTileAddThing(const InputMessagePtr& msg);
    void parseTileTransformThing(const InputMessagePtr& msg);
    void parseTileRemoveThing(const InputMessagePtr& msg);
    void parseWorldLight(const InputMessagePtr& msg);
    void parseAnimatedText(const InputMessagePtr& msg);
    void parseWorldTime(const InputMessagePtr& msg);
    // The player's new place after a full description or the floor it stands on (0x64, 0x4B).
    void takeCentralPosition(const Position& pos);
    void announceMap(const Position& pos, const Position& oldPos);
    // Creature moves, data and updates (protocolgamecreatures.cpp, protocolgamecreatureupdates.cpp).
    void parseCreatureMove(const InputMessagePtr& msg);
    void parseCreatureData(const InputMessagePtr& msg);
    void parseAttachPaperdoll(const InputMessagePtr& msg);
    void parseDetachPaperdoll(const InputMessagePtr& msg);
    void parseAttachedEffect(const InputMessagePtr& msg);
    void parseDetachEffect(const InputMessagePtr& msg);
    void parseCreatureShader(const InputMessagePtr& msg);
    void parseCreatureTyping(const InputMessagePtr& msg);
    void parseCreatureMark(const InputMessagePtr& msg);
    void parseCreatureHealth(const InputMessagePtr& msg);
    void parseCreatureLight(const InputMessagePtr& msg);
    void parseCreatureOutfit(const InputMessagePtr& msg);
    void parseCreatureSpeed(const InputMessagePtr& msg);
    void parseCreatureSkulls(const InputMessagePtr& msg);
    void parseCreatureShields(const InputMessagePtr& msg);
    void parseCreatureUnpass(const InputMessagePtr& msg);
    void parseCreaturesMark(const InputMessagePtr& msg);
    void parsePlayerHelpers(const InputMessagePtr& msg);
    void parseCreatureType(const InputMessagePtr& msg);
    // The area readers (protocolgamemapreader.cpp). Each described tile is cleaned first; the
    // skip count is the number of following tiles left empty.
    void setMapDescription(const InputMessagePtr& msg, int x, int y, int z, int width, int height);
    int setFloorDescription(const InputMessagePtr& msg, int x, int y, int z, int width, int height, int offset, int skip);
    int setTileDescription(const InputMessagePtr& msg, const Position& pos);
    // Reads a tile and places its things at the position; with none (a tile described outside
    // the map) the things are read and dropped, so the stream stays in step.
    int readTileDescription(const InputMessagePtr& msg, const Position* pos);
    // The records many messages carry (protocolgamereaders.cpp, protocolgamecreaturereader.cpp).
    // They throw on records that cannot be read on; missing objects are logged and read past.
    Position getPosition(const InputMessagePtr& msg);
    ThingPtr getThing(const InputMessagePtr& msg);
    // A type code of 0 reads it from the message.
    CreaturePtr getCreature(const InputMessagePtr& msg, int type = 0);
    // An id of 0 reads it from the message.
    ItemPtr getItem(const InputMessagePtr& msg, int id = 0);
    Outfit getOutfit(const InputMessagePtr& msg, bool withMount = true);
    ThingPtr getMappedThing(const InputMessagePtr& msg);
    void addCreatureIcon(const InputMessagePtr& msg, uint32_t creatureId);
    // Null for an id no template has; the record is read all the same.
    PaperdollPtr getPaperdoll(const InputMessagePtr& msg);
    // The head of a new creature's record (0x61): the creature it names, found or made, and its id.
    CreaturePtr readNewCreatureHead(const InputMessagePtr& msg, uint32_t& id);
    void readCreatureBody(const InputMessagePtr& msg, const CreaturePtr& creature, uint32_t creatureId, bool isNew);
    uint32_t localPlayerId() const;
    // Speech, text messages, channels and the NPC chat window (protocolgamechat.cpp).
    void parseTalk(const InputMessagePtr& msg);
    void parseTextMessage(const InputMessagePtr& msg);
    void parseOpenChannel(const InputMessagePtr& msg);
    void parseOpenOwnPrivateChannel(const InputMessagePtr& msg);
    void parseNpcChatWindow(const InputMessagePtr& msg);
    // Containers, NPC shops, player trades and the supply stash (protocolgamecontainers.cpp).
    void parseOpenContainer(const InputMessagePtr& msg);
    void parseContainerRemoveItem(const InputMessagePtr& msg);
    void parseOpenNpcTrade(const InputMessagePtr& msg);
    void parsePlayerGoods(const InputMessagePtr& msg);
    void parseOwnTrade(const InputMessagePtr& msg);
    void parseCounterTrade(const InputMessagePtr& msg);
    void parseSupplyStash(const InputMessagePtr& msg);
    // A byte count, then that many item records.
    std::vector<ItemPtr> getItems(const InputMessagePtr& msg);
    // The cyclopedia's character pages and entry list, inspections, item information,
    // highscores and the cyclopedia tracker (cyclopedia/).
    void parseCyclopediaCharacterInfo(const InputMessagePtr& msg);
    void skipCyclopediaBasePage(const InputMessagePtr& msg);
    void parseCyclopediaEntryList(const InputMessagePtr& msg);
    void parseInspectionList(const InputMessagePtr& msg);
    // The inspected character after its item count; the record names the creature id given.
    CharacterInspectionRecord parseInspectionData(const InputMessagePtr& msg, uint8_t itemCount, uint32_t creatureId);
    // A byte count, then that many key and value strings.
    std::vector<DescriptionPairRecord> parseDescriptionPairs(const InputMessagePtr& msg);
    void parseHighscores(const InputMessagePtr& msg);
    void parseCyclopediaTracker(const InputMessagePtr& msg);
    // The market (market/protocolgamemarket.cpp) and the records its messages share
    // (market/marketreaders.cpp); each offer read fires its own event.
    void parseMarketEnter(const InputMessagePtr& msg);
    void parseMarketEnterOld(const InputMessagePtr& msg);
    void parseMarketBrowse(const InputMessagePtr& msg);
    void parseMarketDetail(const InputMessagePtr& msg);
    static MarketItemDescriptions parseMarketItemDescriptions(const InputMessagePtr& msg, uint16_t version);
    static uint8_t parseMarketItemTier(const InputMessagePtr& msg, uint16_t itemId, uint16_t version);
    static MarketOffer parseMarketOffer(const InputMessagePtr& msg, uint8_t action, uint16_t requestId);
    // Every row dates from the day before the given day (seconds since the epoch).
    static std::vector<MarketStatisticsRow> parseMarketStatistics(const InputMessagePtr& msg, bool sales, uint64_t day,
                                                                  bool wide);
    // Quick-loot containers, looted items and item texts (market/protocolgameloot.cpp).
    void parseQuickLootContainers(const InputMessagePtr& msg);
    void parseLootTracker(const InputMessagePtr& msg);
    void parseItemInfo(const InputMessagePtr& msg);
    // The store (market/protocolgamestore.cpp, market/protocolgamestoreoffers.cpp).
    void parseStoreCategories(const InputMessagePtr& msg);
    void parseStoreOffers(const InputMessagePtr& msg);
    void parseStoreTransactionHistory(const InputMessagePtr& msg);
    void parseStoreError(const InputMessagePtr& msg);
    void parseStoreOfferDescription(const InputMessagePtr& msg);
    void parseStoreCoinUpdate(const InputMessagePtr& msg);
    // Imbuements and the forge (forge/protocolgameimbuements.cpp, forge/protocolgameforge.cpp).
    void parseImbuementWindow(const InputMessagePtr& msg);
    void parseImbuementDurations(const InputMessagePtr& msg);
    void parseItemClasses(const InputMessagePtr& msg);
    void parseForgeResult(const InputMessagePtr& msg);
    void parseOpenForge(const InputMessagePtr& msg);
    void parseBrowseForgeHistory(const InputMessagePtr& msg);
    void parseTrappers(const InputMessagePtr& msg);
    // Channels, rule violations, the VIP list, server dialogs, the outfit window and client
    // events (chat/).
    void parseChannelList(const InputMessagePtr& msg);
    void parseOpenPrivateChannel(const InputMessagePtr& msg);
    void parseChannelEvent(const InputMessagePtr& msg);
    void parseCloseChannel(const InputMessagePtr& msg);
    void parseRuleViolationChannel(const InputMessagePtr& msg);
    void parseRuleViolationRemove(const InputMessagePtr& msg);
    void parseRuleViolationCancel(const InputMessagePtr& msg);
    void parseRuleViolationLock(const InputMessagePtr& msg);
    void parseVipAdd(const InputMessagePtr& msg);
    void parseVipState(const InputMessagePtr& msg);
    void parseVipGroupData(const InputMessagePtr& msg);
    void parseModalDialog(const InputMessagePtr& msg);
    void parseEditText(const InputMessagePtr& msg);
    void parseEditList(const InputMessagePtr& msg);
    void parseOpenOutfitWindow(const InputMessagePtr& msg);
    void parseClientEvent(const InputMessagePtr& msg);
    void takeServerScreenshot(uint8_t type);
    // Quests, trackers, analyzers, blessings and rewards (quests/).
    void parseQuestLog(const InputMessagePtr& msg);
    void parseQuestLine(const InputMessagePtr& msg);
    void parseQuestTracker(const InputMessagePtr& msg);
    void parseBlessDialog(const InputMessagePtr& msg);
    void parseDailyReward(const InputMessagePtr& msg);
    void parseDailyRewardCollectionState(const InputMessagePtr& msg);
    void parseOpenRewardWall(const InputMessagePtr& msg);
    void parseRewardHistory(const InputMessagePtr& msg);
    void parseKillTracker(const InputMessagePtr& msg);
    void parseImpactTracker(const InputMessagePtr& msg);
    void parseSupplyTracker(const InputMessagePtr& msg);
    void parsePartyAnalyzer(const InputMessagePtr& msg);
    void parseExivaSuppressed(const InputMessagePtr& msg);
    // The bestiary, bosstiary, prey, task board, soulseals, destiny wheel and weapon proficiency
    // (bestiary/). Counts that size a list reserve no more than the unread bytes can hold.
    void parseBestiaryRaces(const InputMessagePtr& msg);
    void parseBestiaryOverview(const InputMessagePtr& msg);
    void parseBestiaryMonsterData(const InputMessagePtr& msg);
    void parseBestiaryCharmsData(const InputMessagePtr& msg);
    void parseBosstiaryInfo(const InputMessagePtr& msg);
    void parseBosstiarySlots(const InputMessagePtr& msg);
    void parseBossCooldown(const InputMessagePtr& msg);
    void parsePreyData(const InputMessagePtr& msg);
    void parsePreyFreeRerolls(const InputMessagePtr& msg);
    void parsePreyTimeLeft(const InputMessagePtr& msg);
    void parsePreyRerollPrice(const InputMessagePtr& msg);
    // A monster's name and its outfit without mount; a byte count of them, split in two lists.
    std::pair<std::string, Outfit> getNamedOutfit(const InputMessagePtr& msg);
    void getNamedOutfitList(const InputMessagePtr& msg, std::vector<std::string>& names, std::vector<Outfit>& outfits);
    // Throws on a subtype without a reader.
    void parseTaskBoardData(const InputMessagePtr& msg);
    void parseBountyTaskData(const InputMessagePtr& msg);
    void parseWeeklyTaskData(const InputMessagePtr& msg);
    void parseTaskHuntingShopData(const InputMessagePtr& msg);
    void parseSoulsealsData(const InputMessagePtr& msg);
    void parseOpenWheelWindow(const InputMessagePtr& msg);
    void parseWeaponProficiency(const InputMessagePtr& msg);
    void parseWeaponProficiencyExperience(const InputMessagePtr& msg);
    // From version 1320 (protocolgameeffects.cpp).
    void parseRemoveMagicEffect(const InputMessagePtr& msg);
    // Messages this client reads only to stay aligned.
    void skipDroppedMessage(uint8_t opcode, const InputMessagePtr& msg);
    // The credentials live from login until the login message has been built.
    void wipeCredentials();
    // Builds and sends the login message; the reason when it refuses to.
    std::string buildAndSendLogin(uint32_t challengeTimestamp, uint8_t challengeRandom);
    // What the scripts add to the login; empty without a handler or a usable answer.
    std::string loginExtendedData();

    bool m_extendedOpcodesEnabled{false};
    bool m_gameStartProcessed{false};
    AbsentMethodMemo m_opcodeHookMemo; // the scripts' onOpcode hook, asked for on every game message
    bool m_mapKnown{false};
    bool m_firstReceive{true};
    uint32_t m_packetCount{0};
    uint32_t m_byteCount{0};
    uint64_t m_madeEntries{0}; // drawn from the allowance by the server message being read
    std::string m_accountName;
    std::string m_accountPassword;
    std::string m_authenticatorToken;
    std::string m_sessionKey;
    std::string m_characterName;
    LocalPlayerPtr m_localPlayer;
    // What the server may ask for at most once a second.
    EventInterval m_partyAnalyzerInterval{1000};
    EventInterval m_serverScreenshots{1000};
    std::function<int64_t()> m_realMillis{[] { return g_clock.realMillis(); }};
    std::function<int64_t()> m_wallSeconds{[] { return static_cast<int64_t>(std::time(nullptr)); }};
};

using ProtocolGamePtr = std::shared_ptr<ProtocolGame>;
