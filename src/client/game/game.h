#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <tuple>
#include <vector>

#include <absl/container/flat_hash_map.h>

#include "client/game/container.h"
#include "client/game/cyclopedia/cyclopediarecords.h"
#include "client/game/flagbyte.h"
#include "client/game/gamefeatures.h"
#include "client/game/item.h"
#include "client/game/creature/localplayer.h"
#include "client/game/creature/unjustifiedpoints.h"
#include "client/things/assetversion.h"
#include "foundation/dispatch/scheduledevent.h"
#include "foundation/dispatch/timer.h"

class ProtocolGame;
using ProtocolGamePtr = std::shared_ptr<ProtocolGame>;
// The bestiary's records (client/lua/records/bestiaryrecords.h).
struct BestiaryRaceRecord;
struct BestiaryOverviewEntryRecord;
struct BestiaryMonsterRecord;
struct BestiaryCharmsRecord;
struct BosstiaryEntryRecord;
struct BosstiarySlotsRecord;

// The session with one game world (`g_game`): login and logout, record playback, the game start,
// pings and the connection watch, and the client and protocol versions with the game features.
// Its events are calls of the functions scripts store in the global table g_game. Everything
// runs on the processing thread.
class Game
{
public:
    // A connection without data for this long counts as failing.
    static constexpr int64_t ConnectionFailingMillis = 5000;
    static constexpr int32_t ConnectionCheckDelay = 1000;

    void init();
    void terminate();

    // The session.
    void loginWorld(const std::string& account, const std::string& password, const std::string& worldName,
                    const std::string& worldHost, int worldPort, const std::string& characterName,
                    const std::string& authenticatorToken, const std::string& sessionKey, const std::string& recordTo);
    void playRecord(const std::string& file);
    void cancelLogin();
    void forceLogout();
    void safeLogout();

    bool isOnline() const { return m_online; }
    bool isLogging() const { return !m_online && m_protocolGame; }
    bool isDead() const { return m_dead; }
    bool isConnectionOk() const;
    // Changes whenever a session or a login ends. Work begun in one session that calls into
    // scripts compares it afterwards: a handler may have ended the session.
    uint32_t getSessionSerial() const { return m_sessionSerial; }
    // The milliseconds from the session's start to its first map or floor description, stored
    // once a session.
    void noteMapTime();
    bool hasMapTime() const { return m_mapTimeSet; }
    uint16_t getMapTime() const { return m_mapTime; }

    void ping();
    int64_t getPing() const { return m_ping; }
    void setPingDelay(uint16_t delay) { m_pingDelay = delay; }
    uint16_t getPingDelay() const { return m_pingDelay; }
    uint16_t getServerBeat() const { return m_serverBeat; }
    const std::string& getCharacterName() const { return m_characterName; }
    const std::string& getWorldName() const { return m_worldName; }
    const LocalPlayerPtr& getLocalPlayer() const { return m_localPlayer; }
    const ProtocolGamePtr& getProtocolGame() const { return m_protocolGame; }
    uint32_t getRecivedPacketsCount() const;
    uint32_t getRecivedPacketsSize() const;
    uint16_t getOs() const;
    void setCustomOs(uint16_t os) { m_customOs = os; }
    bool canReportBugs() const { return m_canReportBugs; }
    void setCanReportBugs(bool enable) { m_canReportBugs = enable; }
    bool canExivaOptions() const { return m_canUseExivaOptions; }
    void enableTileThingLuaCallback(bool enable);
    bool isTileThingLuaCallbackEnabled() const { return m_tileThingLuaCallback; }
    uint8_t getWalkMaxSteps() const { return m_walkMaxSteps; }
    void setWalkMaxSteps(uint8_t steps) { m_walkMaxSteps = steps; }
    uint8_t getFightMode() const { return m_fightMode; }
    uint8_t getChaseMode() const { return m_chaseMode; }
    uint8_t getPVPMode() const { return m_pvpMode; }
    bool isSafeFight() const { return m_safeFight; }

    // Versions and features.
    void setClientVersion(uint16_t version);
    uint16_t getClientVersion() const { return m_clientVersion; }
    void setProtocolVersion(uint16_t version);
    uint16_t getProtocolVersion() const { return m_protocolVersion; }
    bool getFeature(Krv::GameFeature feature) const { return m_features.getFeature(feature); }
    void setFeature(Krv::GameFeature feature, bool enabled);
    void enableFeature(Krv::GameFeature feature) { setFeature(feature, true); }
    void disableFeature(Krv::GameFeature feature) { setFeature(feature, false); }
    bool isUsingProtobuf() const;
    // What the asset loaders read: a copy of the versions and features at the time of the call.
    AssetVersion assetVersion() const { return {m_clientVersion, m_protocolVersion, m_features}; }
    std::string formatCreatureName(const std::string& name) const;

    // Server events (called by the game protocol).
    void processLogin();
    void processLoginError(const std::string& error);
    void processLoginAdvice(const std::string& message);
    void processLoginWait(const std::string& message, int time);
    void processUpdateNeeded(const std::string& signature);
    void processSessionEnd(int reason);
    void processPendingGame();
    void processEnterGame();
    void processGameStart();
    void processPing();
    void processPingBack();
    void processDeath(int deathType, int penalty);
    void processConnectionError(const std::error_code& error);
    void processDisconnect();
    // processDisconnect, unless the session of that protocol has ended already.
    void endSessionOf(const ProtocolGame* protocol);

    // Session values of the server's login message.
    static constexpr uint16_t DefaultServerBeat = 50;
    // A beat of 0 would leave walking nothing to round to: it is taken as the default.
    void setServerBeat(uint16_t beat);
    // The speed law of newer servers; a set with a value that is not finite is refused.
    void setSpeedLawCoefficients(double k1, double k2, double k3);
    const std::array<double, 3>& getSpeedLawCoefficients() const { return m_speedLawCoefficients; }
    void setCanUseExivaOptions(bool enable) { m_canUseExivaOptions = enable; }
    // A capability flag of the login message from version 1058; its meaning is the server's.
    void setSessionFlag(bool flag) { m_sessionFlag = flag; }
    bool getSessionFlag() const { return m_sessionFlag; }

    // Server events of the player's state.
    void processPlayerModes(uint8_t fightMode, uint8_t chaseMode, bool safeFight, uint8_t pvpMode);
    void processGMActions(const std::vector<uint8_t>& actions);
    bool isGM() const { return !m_gmActions.empty(); }
    const std::vector<uint8_t>& getGMActions() const { return m_gmActions; }
    void processPlayerHelpers(uint16_t helpers);
    void processTutorialHint(uint8_t hintId);
    void processAddAutomapFlag(const Position& pos, uint8_t icon, const std::string& description);
    void processRemoveAutomapFlag(const Position& pos, uint8_t icon, const std::string& description);
    void processInspectionState(uint32_t playerId, uint8_t state);
    void setOpenPvpSituations(uint8_t count);
    uint8_t getOpenPvpSituations() const { return m_openPvpSituations; }
    void setUnjustifiedPoints(const UnjustifiedPoints& points);
    const UnjustifiedPoints& getUnjustifiedPoints() const { return m_unjustifiedPoints; }

    // Open containers by id, and the inventory (gamecontainers.cpp). Reopening an id replaces its
    // container; the item events do nothing for an id without one.
    void processOpenContainer(uint8_t containerId, const ItemPtr& containerItem, const std::string& name, uint8_t capacity,
                              bool hasParent, const std::vector<ItemPtr>& items, bool unlocked, bool hasPages,
                              uint16_t containerSize, uint16_t firstIndex);
    void processCloseContainer(uint8_t containerId);
    void processContainerAddItem(uint8_t containerId, const ItemPtr& item, uint16_t slot);
    void processContainerUpdateItem(uint8_t containerId, uint16_t slot, const ItemPtr& item);
    void processContainerRemoveItem(uint8_t containerId, uint16_t slot, const ItemPtr& lastItem);
    void processInventoryChange(uint8_t slot, const ItemPtr& item);
    // Null for an id without a container.
    ContainerPtr getContainer(uint8_t containerId) const;
    const std::map<uint8_t, ContainerPtr>& getContainers() const { return m_containers; }

    // Player actions on things, containers and trades (gameitems.cpp, gametrade.cpp). Without
    // the action guard or a required object they do nothing.
    void look(const ThingPtr& thing, bool isBattleList);
    void move(const ThingPtr& thing, const Position& toPos, int count);
    void moveToParentContainer(const ThingPtr& thing, int count);
    void rotate(const ThingPtr& thing);
    void wrap(const ThingPtr& thing);
    void use(const ThingPtr& thing);
    void useWith(const ItemPtr& item, const ThingPtr& toThing);
    void useInventoryItem(int itemId);
    void useInventoryItemWith(int itemId, const ThingPtr& toThing);
    // The first item of the open containers, in ascending container id, with that id and tier,
    // and that subtype unless it is -1. No guard.
    ItemPtr findItemInContainers(uint32_t itemId, int subType, uint8_t tier) const;
    // The id of the container it opens, or -1 when nothing was sent.
    int open(const ItemPtr& item, const ContainerPtr& previousContainer);
    void openParent(const ContainerPtr& container);
    void close(const ContainerPtr& container);
    void refreshContainer(const ContainerPtr& container);
    void seekInContainer(uint8_t containerId, uint16_t index);
    void browseField(const Position& position);
    void requestItemInfo(const ItemPtr& item, uint8_t value);
    void mount(bool mounted);
    void equipItem(const ItemPtr& item);
    void equipItemId(uint16_t itemId, uint8_t tierOrCount);
    void requestTrade(const ItemPtr& item, const CreaturePtr& creature);
    void inspectTrade(bool counterOffer, uint8_t index);
    void acceptTrade();
    void rejectTrade();
    void inspectNpcTrade(const ItemPtr& item);
    void buyItem(const ItemPtr& item, uint32_t amount, bool ignoreCapacity, bool buyWithBackpack);
    void sellItem(const ItemPtr& item, uint32_t amount, bool ignoreEquipped);
    void closeNpcTrade();
    void stashStowItem(const Position& position, uint16_t itemId, uint32_t count, uint8_t stackPos, uint8_t action);
    void stashWithdraw(uint16_t itemId, uint32_t count, uint8_t stackPos);
    void sendQuickLoot(uint8_t variant, const ItemPtr& item);
    void requestQuickLootBlackWhiteList(uint8_t filter, uint16_t size, const std::vector<uint16_t>& itemIds);
    void openContainerQuickLoot(uint8_t action, uint8_t category, const Position& position, uint16_t itemId,
                                uint8_t stackPos, FlagByte useMainAsFallback);
    void inspectionNormalObject(const Position& position);
    void inspectionObject(uint8_t kind, uint16_t id, uint8_t value);
    void sendGmTeleport(const Position& position);

    // Talking and chat channels (gamechat.cpp). Empty texts send nothing.
    void talk(const std::string& message);
    void talkChannel(uint8_t mode, uint16_t channelId, const std::string& message);
    void talkPrivate(uint8_t mode, const std::string& receiver, const std::string& message);
    void requestChannels();
    void joinChannel(uint16_t channelId);
    void leaveChannel(uint16_t channelId);
    void openPrivateChannel(const std::string& receiver);
    void openOwnChannel();
    void inviteToOwnChannel(const std::string& name);
    void excludeFromOwnChannel(const std::string& name);
    void closeNpcChannel();

    // Parties, the VIP list, outfits, reports, texts, dialogs, quests and inspection (gamesocial.cpp).
    void partyInvite(uint32_t creatureId);
    void partyJoin(uint32_t creatureId);
    void partyRevokeInvitation(uint32_t creatureId);
    void partyPassLeadership(uint32_t creatureId);
    void partyLeave();
    void partyShareExperience(bool active);
    void sendPartyAnalyzerReset();
    void sendPartyAnalyzerPriceType();
    void sendPartyAnalyzerPriceValue();
    // The entry is added when the server answers.
    void addVip(const std::string& name);
    // Only for a listed player; the entry goes at once.
    void removeVip(uint32_t playerId);
    // Only for a listed player; the client's copy changes even where the server takes no edits.
    void editVip(uint32_t playerId, const std::string& description, uint32_t iconId, bool notifyLogin,
                 const std::vector<uint8_t>& groups);
    void editVipGroups(uint8_t action, uint8_t groupId, const std::string& name);
    void requestOutfit();
    void changeOutfit(const Outfit& outfit);
    void openRuleViolation(const std::string& reporter);
    void closeRuleViolation(const std::string& reporter);
    void cancelRuleViolation();
    void reportRuleViolation(const std::string& target, uint8_t reason, uint8_t action, const std::string& comment,
                             const std::string& statement, uint16_t statementId, FlagByte ipBanishment);
    void reportBug(const std::string& comment);
    void debugReport(const std::string& a, const std::string& b, const std::string& c, const std::string& d);
    void editText(uint32_t id, const std::string& text);
    void editList(uint32_t listId, uint8_t kind, const std::string& text);
    void answerModalDialog(uint32_t dialogId, uint8_t button, uint8_t choice);
    void requestQuestLog();
    void requestQuestLine(uint16_t questId);
    void sendTutorialChangeVocation(uint8_t vocation);
    // Player id 0 sends nothing.
    void inspectCharacter(uint32_t playerId, uint8_t kind);
    void requestCharacterInfo(uint32_t playerId, uint8_t kind, uint16_t entriesPerPage, uint16_t page);
    void sendRequestTrackerQuestLog(const std::vector<uint16_t>& questIds, FlagByte a, FlagByte b, uint8_t c);
    // Only where the server offers exiva options.
    void sendExivaOptions(FlagByte a, FlagByte b, FlagByte c, FlagByte d, FlagByte e, FlagByte f,
                          const std::vector<std::string>& first, const std::vector<std::string>& second,
                          const std::vector<std::string>& third, const std::vector<std::string>& fourth);

    // The store, coins and the market (features/gamestore.cpp). A coin amount above 65535 is
    // refused: the store transfers at most that many.
    void openStore(uint8_t serviceType, const std::string& category);
    void buyStoreOffer(uint32_t offerId, uint8_t productKind, const std::string& name, uint8_t value,
                       const std::string& secondName);
    void requestStoreOffers(const std::string& first, const std::string& second, uint8_t a, uint8_t b);
    void sendRequestStoreHome();
    void sendRequestStoreOfferById(uint32_t offerId, uint8_t a, uint8_t b);
    void sendRequestStorePremiumBoost();
    void sendRequestStoreSearch(const std::string& text, uint8_t a, uint8_t b);
    void sendRequestUsefulThings(uint8_t value);
    void transferCoins(const std::string& recipient, uint32_t amount);
    void openTransactionHistory(uint8_t entriesPerPage);
    void requestTransactionHistory(uint32_t page, uint32_t entriesPerPage);
    void browseMarket(uint8_t browseKind, uint16_t browseValue, uint8_t tier);
    void createMarketOffer(uint8_t kind, uint16_t itemId, uint8_t tier, uint32_t amount, uint64_t price, uint8_t finalFlag);
    void cancelMarketOffer(uint32_t timestamp, uint16_t counter);
    void acceptMarketOffer(uint32_t timestamp, uint16_t counter, uint32_t amount);
    // Fires onMarketLeave after the message.
    void leaveMarket();
    // Prey, imbuements and the forge (features/gameforge.cpp).
    void preyAction(uint8_t slot, uint8_t action, uint16_t option);
    // Both open the portable forge.
    void preyRequest();
    void openPortableForgeRequest();
    void applyImbuement(uint8_t slot, uint32_t imbuementId, FlagByte protection);
    void clearImbuement(uint8_t slot);
    void closeImbuingWindow();
    void selectImbuementItem(uint16_t itemId, const Position& position, uint8_t stackPos);
    void selectImbuementScroll();
    void imbuementDurations(FlagByte value);
    void forgeRequest(uint8_t action, FlagByte a, uint16_t b, uint8_t c, uint16_t d, FlagByte e, FlagByte f);
    void sendForgeBrowseHistoryRequest(uint16_t page);
    // The task board and soulseals (features/gametaskboard.cpp): the scripts' action codes become
    // the server's; unknown codes are logged and send nothing.
    void bountyTaskAction(uint8_t type, uint16_t value);
    void bountyPreferredAction(uint8_t type, uint16_t first, uint16_t second);
    void bountyTalismanUpgrade(uint8_t pathIndex);
    void weeklyTaskAction(uint8_t type, uint16_t value);
    void taskHuntingShopRequest();
    void taskHuntingShopPurchase(uint8_t offer);
    void soulsealFightAction(uint16_t id);
    // The bestiary, bosstiary, highscores, blessings, rewards and house auctions
    // (features/gamecyclopedia.cpp).
    void requestBestiary();
    void requestBestiaryOverview(const std::string& category, FlagByte search, const std::vector<uint16_t>& raceIds);
    void requestBestiarySearch(uint16_t raceId);
    void BuyCharmRune(uint8_t a, uint8_t b, uint16_t c);
    void sendStatusTrackerBestiary(uint16_t raceId, FlagByte status);
    void requestBosstiaryInfo();
    void requestBossSlootInfo();
    void requestBossSlotAction(uint8_t slot, uint32_t bossId);
    void requestHighscore(uint8_t a, uint8_t b, uint32_t c, const std::string& d, uint8_t e, uint8_t f, uint16_t g,
                          uint8_t h);
    void requestBless();
    void sendOpenRewardWall();
    void requestOpenRewardHistory();
    void requestGetRewardDaily(uint8_t value, const std::map<uint16_t, uint8_t>& items);
    void sendCyclopediaHouseAuction(uint8_t action, uint32_t first, uint32_t second, uint64_t value,
                                    const std::string& text);
    // The skill wheel, weapon proficiency and offline training (features/gamewheel.cpp).
    void openWheel(uint32_t playerId);
    void sendApplyWheelPoints(const std::vector<uint16_t>& points, uint16_t green, uint16_t red, uint16_t acqua,
                              uint16_t purple);
    void gemAction(uint8_t action, uint16_t param, uint8_t pos);
    void sendWeaponProficiencyAction(uint8_t action, uint16_t value);
    void sendWeaponProficiencyApply(uint16_t value, const std::vector<uint8_t>& first, const std::vector<uint8_t>& second);
    void sendStartOfflineTraining(uint8_t choice);

    // Server events of chat channels and rule violations.
    void processTalk(const std::string& name, uint16_t level, uint8_t mode, const std::string& text, uint16_t channelId,
                     const Position& position);
    void processTextMessage(uint8_t mode, const std::string& text);
    void processChannelList(const std::vector<std::tuple<uint16_t, std::string>>& channels);
    void processOpenChannel(uint16_t channelId, const std::string& name);
    void processOpenPrivateChannel(const std::string& name);
    void processOpenOwnPrivateChannel(uint16_t channelId, const std::string& name);
    void processCloseChannel(uint16_t channelId);
    void processRuleViolationChannel(uint16_t channelId);
    void processRuleViolationRemove(const std::string& name);
    void processRuleViolationCancel(const std::string& name);
    void processRuleViolationLock();

    // The VIP list, by player id.
    struct Vip
    {
        std::string name;
        uint32_t status{0};
        std::string description;
        uint32_t iconId{0};
        bool notifyLogin{false};
        std::vector<uint8_t> groups;
    };
    void processVipAdd(uint32_t id, const std::string& name, uint32_t status, const std::string& description, uint32_t iconId,
                       bool notifyLogin, const std::vector<uint8_t>& groups);
    void processVipStateChange(uint32_t id, uint32_t status);
    void processVipGroupChange(const std::vector<std::tuple<uint8_t, std::string, bool>>& groups, uint8_t groupsLeft);
    const absl::flat_hash_map<uint32_t, Vip>& getVips() const { return m_vips; }
    // Far above any real list: past it the server is only growing the client's memory.
    static constexpr std::size_t MaxVips = 5000;

    // Server events of trades, dialogs and quests.
    void processOwnTrade(const std::string& name, const std::vector<ItemPtr>& items);
    void processCounterTrade(const std::string& name, const std::vector<ItemPtr>& items);
    void processCloseTrade();
    // Item, name, weight, buy price, sell price.
    using NpcTradeItems = std::vector<std::tuple<ItemPtr, std::string, uint32_t, uint32_t, uint32_t>>;
    void processOpenNpcTrade(const NpcTradeItems& items);
    void processPlayerGoods(uint64_t money, const std::vector<std::tuple<ItemPtr, uint16_t>>& goods);
    void processCloseNpcTrade();
    void processEditText(uint32_t id, uint16_t itemId, uint16_t maxLength, const std::string& text, const std::string& writer,
                         const std::string& date);
    void processEditList(uint32_t id, uint8_t kind, const std::string& text);
    using DialogEntries = std::vector<std::tuple<uint8_t, std::string>>;
    void processModalDialog(uint32_t id, const std::string& title, const std::string& message, const DialogEntries& buttons,
                            uint8_t enterButton, uint8_t escapeButton, const DialogEntries& choices, bool priority);
    void processQuestLog(const std::vector<std::tuple<uint16_t, std::string, bool>>& quests);
    void processQuestLine(uint16_t questId, const std::vector<std::tuple<std::string, std::string, uint16_t>>& missions);
    // The outfit window: look type, name, addons, mode; mount id, name, mode; and five lists of
    // further appearances by id and name.
    using OutfitEntries = std::vector<std::tuple<uint16_t, std::string, uint8_t, uint8_t>>;
    using MountEntries = std::vector<std::tuple<uint16_t, std::string, uint8_t>>;
    using NamedIds = std::vector<std::tuple<uint16_t, std::string>>;
    void processOpenOutfitWindow(const Outfit& current, const OutfitEntries& outfits, const MountEntries& mounts,
                                 const std::array<NamedIds, 5>& lists);

    // Server events of the cyclopedia's character pages, inspections and highscores
    // (cyclopedia/gamecyclopedia.cpp); each only fires its event.
    void processCyclopediaCharacterGeneralStats(const CharacterGeneralStatsRecord& stats,
                                                const std::vector<cyclopedia::SkillLine>& skills,
                                                const std::vector<cyclopedia::TypedValue>& combats);
    void processCyclopediaCharacterCombatStats(const CharacterCombatStatsRecord& stats, double mitigation,
                                               const std::vector<cyclopedia::TypedValue>& specialSkills,
                                               const std::vector<cyclopedia::TypedValue>& furtherSkills,
                                               const std::vector<uint16_t>& five,
                                               const std::vector<cyclopedia::TypedValue>& combats,
                                               const std::vector<cyclopedia::ValuePair>& pairs);
    void processCyclopediaCharacterRecentDeaths(const std::vector<RecentDeathRecord>& deaths);
    void processCyclopediaCharacterRecentPvpKills(const std::vector<RecentKillRecord>& kills);
    void processCyclopediaCharacterItemSummary(const CharacterItemSummaryRecord& summary);
    void processCyclopediaCharacterAppearances(const AppearanceColorsRecord& colors,
                                               const std::vector<OutfitEntryRecord>& outfits,
                                               const std::vector<MountEntryRecord>& mounts,
                                               const std::vector<FamiliarEntryRecord>& familiars);
    void processCyclopediaCharacterInspection(const CharacterInspectionRecord& inspection);
    void processCyclopediaCharacterGeneralStatsBadge(uint8_t first, uint8_t second, uint8_t third, const std::string& name,
                                                     const std::vector<cyclopedia::Badge>& badges);
    void processCyclopediaCharacterOffenceStats(const CharacterOffenceStatsRecord& stats);
    void processCyclopediaCharacterDefenceStats(const CharacterDefenceStatsRecord& stats);
    void processCyclopediaCharacterMiscStats(const CharacterMiscStatsRecord& stats);
    void processItemDetail(const ItemDetailRecord& detail);
    void processHighscore(const std::string& world, const std::string& secondWorld, uint8_t category, uint8_t second,
                          const std::vector<cyclopedia::HighscoreWorld>& worlds,
                          const std::vector<cyclopedia::HighscoreVocation>& vocations, uint16_t page, uint16_t pageCount,
                          const std::vector<cyclopedia::HighscoreEntry>& entries, uint32_t last);

    // Server events of the bestiary and the bosstiary (bestiary/gamebestiaryevents.cpp).
    void processParseBestiaryRaces(const std::vector<BestiaryRaceRecord>& races);
    void processParseBestiaryOverview(const std::string& className, const std::vector<BestiaryOverviewEntryRecord>& entries,
                                      uint16_t bonus);
    void processUpdateBestiaryMonsterData(const BestiaryMonsterRecord& monster);
    void processUpdateBestiaryCharmsData(const BestiaryCharmsRecord& charms);
    void processBosstiaryInfo(const std::vector<BosstiaryEntryRecord>& bosses);
    void processBosstiarySlots(const BosstiarySlotsRecord& slots);

    // Walking, turning and combat (gamewalk.cpp, gamecombat.cpp). Actions do nothing unless the
    // game can act: online, a living player and a connected protocol.
    bool canPerformGameAction() const { return canAct(); }
    bool walk(Krv::Direction direction);
    void forceWalk(Krv::Direction direction);
    static constexpr std::size_t MaxAutoWalkSteps = 127;
    void autoWalk(const std::vector<Krv::Direction>& directions, const Position& startPos);
    void turn(Krv::Direction direction);
    void stop();
    void changeMapAwareRange(uint8_t xrange, uint8_t yrange);
    void attack(CreaturePtr creature);
    void cancelAttack() { attack(nullptr); }
    void follow(CreaturePtr creature);
    void cancelFollow() { follow(nullptr); }
    void cancelAttackAndFollow();
    const CreaturePtr& getAttackingCreature() const { return m_attackingCreature; }
    const CreaturePtr& getFollowingCreature() const { return m_followingCreature; }
    bool isAttacking() const { return m_attackingCreature && !m_attackingCreature->isRemoved(); }
    bool isFollowing() const { return m_followingCreature && !m_followingCreature->isRemoved(); }
    void setFightMode(uint8_t mode);
    void setChaseMode(uint8_t mode);
    void setSafeFight(bool on);
    void setPVPMode(uint8_t mode);
    // Server events of combat and walking.
    void setAttackingCreature(const CreaturePtr& creature);
    void setFollowingCreature(const CreaturePtr& creature);
    void processAttackCancel(uint32_t sequence);
    void processWalkCancel(Krv::Direction direction);

private:
    // The sequence number an attack or follow message carries.
    uint32_t nextSequence(const CreaturePtr& target);
    void sendFightModes();
    CreaturePtr m_attackingCreature;
    CreaturePtr m_followingCreature;
    uint32_t m_sequence{0};

    // Hands what things and tiles read of the session to them (see thingRules()).
    void publishThingRules();
    void checkCanLogin() const;
    void keepOwnPlayer(const LocalPlayerPtr& player);
    void resetGameStates();
    bool hasPingCycle() const;
    void schedulePing();
    void checkConnection();
    // Marks every open container closed and calls its onClose; they stay listed.
    void closeContainers();
    // Online with a living player and a connected protocol.
    bool canAct() const;
    // After a call into scripts: the game can still act, in the session that the action began in.
    bool canStillAct(uint32_t session) const { return canAct() && m_sessionSerial == session; }
    // The smallest container id that no open container uses.
    uint8_t findEmptyContainerId() const;

    LocalPlayerPtr m_localPlayer;
    ProtocolGamePtr m_protocolGame;
    uint8_t m_fightMode{2};
    uint8_t m_chaseMode{0};
    uint8_t m_pvpMode{0};
    uint16_t m_customOs{0};
    ScheduledEventPtr m_pingEvent;
    ScheduledEventPtr m_connectionCheckEvent;
    bool m_tileThingLuaCallback{false};
    bool m_online{false};
    bool m_dead{false};
    bool m_connectionFailing{false};
    bool m_safeFight{true};
    bool m_canReportBugs{false};
    bool m_canUseExivaOptions{false};
    uint8_t m_walkMaxSteps{1};
    bool m_sessionFlag{false};
    uint8_t m_openPvpSituations{0};
    uint16_t m_serverBeat{DefaultServerBeat};
    uint16_t m_pingDelay{1000};
    uint16_t m_protocolVersion{0};
    uint16_t m_clientVersion{0};
    uint32_t m_pingsSent{0};
    uint32_t m_pingsReceived{0};
    uint32_t m_sessionSerial{0};
    std::string m_characterName;
    std::string m_worldName;
    GameFeatures m_features;
    std::vector<uint8_t> m_gmActions;
    UnjustifiedPoints m_unjustifiedPoints{};
    absl::flat_hash_map<uint32_t, Vip> m_vips;
    bool m_warnedOfVipBound{false};
    std::map<uint8_t, ContainerPtr> m_containers;
    std::array<double, 3> m_speedLawCoefficients{};
    int64_t m_pingStart{0};
    int64_t m_ping{-1};
    Timer m_mapTimer;
    uint16_t m_mapTime{0};
    bool m_mapTimeSet{false};
};

extern Game g_game;
