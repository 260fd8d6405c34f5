/*
 * Holds a hand-written list of what the client adds to the Lua state and checks the live state
 * against it. The first test checks the list itself, its totals and its repeats; the second walks
 * the same list and asks Lua whether the tables, functions and base classes are there and whether
 * anything unlisted has appeared. Two small sets adjust that comparison: notBuiltYet takes names
 * out of it and additions puts extra ones in. The remaining tests run short Lua snippets through
 * the bindings and compare the answers as text, covering inheritance, argument rules and script
 * fields on new objects. A change to the registration therefore has to be matched in Manifest, or
 * in one of the two sets, and in the stated totals.
 */
#include <numeric>
#include <set>
#include <string_view>
#include <vector>

#include "client/game/creature/creature.h"
#include "clientluatest.h"

namespace {

// What the client's registration leaves in the Lua state, in its order: each singleton table,
// global function group and class with its Lua base and the functions it holds.
struct ManifestEntry
{
    // The kind decides which checks an entry gets. Singleton and Class entries are tables whose
    // function count must match exactly, and a Class also brings two companion globals and a base
    // name. Globals entries have no table: their functions sit directly in _G. AddedToFramework
    // marks a table the framework already owns, so the listed functions must be present but the
    // table may hold others.
    enum Kind { Singleton, Globals, Class, AddedToFramework } kind;
    // For a Globals entry this text is not looked up in Lua; it serves as a label in failure
    // traces and in the set of listed names.
    std::string_view name; // a class or singleton; for globals a short label
    // The direct Lua base, compared with the class's __baseName. It stays empty for the kinds that
    // are not classes.
    std::string_view base;
    // The functions stored in the table itself. One that a class binds again is listed again, as
    // getId is under Thing, Creature and Item, because the lookups are raw and do not see the
    // base's copy. An empty list, as for Player, still states something: the class table must hold
    // no functions of its own.
    std::vector<std::string_view> functions;
};

// The tests look entries up by name and do not depend on their order here. Adding one function to
// a class moves two stated figures: a new one under Item, for example, takes the class total from
// 634 to 635 and the overall total from 937 to 938.
const ManifestEntry Manifest[] = {
    {ManifestEntry::Singleton, "g_things", "",
     {"loadAppearances", "setHdTexture", "clearHdTextures", "isHdDirectional", "loadStaticData",
      "resolveProficienciesFile", "loadDat", "loadZrml", "isDatLoaded", "getDatSignature", "getContentRevision",
      "getThingType", "getThingTypes", "findThingTypeByAttr", "getProficiencyThings", "getCyclopediaItemName",
      "getRaceData", "getRacesByName", "getProficienciesFile"}},
    {ManifestEntry::Singleton, "g_sprites", "",
     {"loadSpr", "unload", "isLoaded", "getSprSignature", "getSpritesCount"}},
    {ManifestEntry::Singleton, "g_spriteAppearances", "",
     {"saveSpriteToFile", "saveSheetToFileBySprite"}},
    {ManifestEntry::Globals, "viewport edge", "",
     {"setDrawViewportEdge", "isDrawingViewportEdge"}},
    {ManifestEntry::Singleton, "g_map", "",
     {"isLookPossible", "addThing", "addStaticText", "addAnimatedText", "getThing", "removeThingByPos",
      "removeThing", "removeThingColor", "colorizeThing", "clean", "cleanTile", "cleanTexts", "getTile", "getTiles",
      "setCentralPosition", "getCentralPosition", "getCreatureById", "removeCreatureById", "getSpectators",
      "getSpectatorsInRange", "getSpectatorsInRangeEx", "findPath", "createTile", "setWidth", "setHeight", "getSize",
      "beginGhostMode", "endGhostMode", "findItemsById", "setFloatingEffect", "isDrawingFloatingEffects",
      "getMinimapColor", "isSightClear", "findEveryPath", "getSpectatorsByPattern"}},
    {ManifestEntry::Singleton, "g_minimap", "",
     {"clean", "loadImage", "saveImage", "loadZrmm", "saveZrmm"}},
    {ManifestEntry::Singleton, "g_satelliteMap", "",
     {"loadDirectory", "loadFloors", "clear", "hasChunksForFloor", "hasChunksForView", "hasMinimapChunksForFloor"}},
    {ManifestEntry::Singleton, "g_game", "",
     {"loginWorld", "playRecord", "cancelLogin", "forceLogout", "safeLogout", "walk", "autoWalk", "forceWalk",
      "turn", "stop", "look", "move", "moveToParentContainer", "rotate", "wrap", "use", "useWith",
      "useInventoryItem", "useInventoryItemWith", "findItemInContainers", "open", "openParent", "close",
      "refreshContainer", "attack", "cancelAttack", "follow", "cancelFollow", "cancelAttackAndFollow", "talk",
      "talkChannel", "talkPrivate", "openPrivateChannel", "requestChannels", "joinChannel", "leaveChannel",
      "closeNpcChannel", "openOwnChannel", "inviteToOwnChannel", "excludeFromOwnChannel", "partyInvite", "partyJoin",
      "partyRevokeInvitation", "partyPassLeadership", "partyLeave", "partyShareExperience", "sendPartyAnalyzerReset",
      "sendPartyAnalyzerPriceType", "sendPartyAnalyzerPriceValue", "requestOutfit", "changeOutfit", "addVip",
      "removeVip", "editVip", "editVipGroups", "setChaseMode", "setFightMode", "setPVPMode", "setSafeFight",
      "getChaseMode", "getFightMode", "getPVPMode", "getUnjustifiedPoints", "getOpenPvpSituations", "isSafeFight",
      "inspectNpcTrade", "buyItem", "sellItem", "closeNpcTrade", "requestTrade", "inspectTrade", "acceptTrade",
      "rejectTrade", "openRuleViolation", "closeRuleViolation", "cancelRuleViolation", "reportBug",
      "reportRuleViolation", "debugReport", "editText", "editList", "requestQuestLog", "requestQuestLine",
      "equipItem", "equipItemId", "mount", "requestItemInfo", "ping", "setPingDelay", "changeMapAwareRange",
      "canReportBugs", "canExivaOptions", "sendExivaOptions", "isOnline", "isLogging", "isDead", "isAttacking",
      "isFollowing", "isConnectionOk", "getPing", "getRecivedPacketsCount", "getRecivedPacketsSize", "getContainer",
      "getContainers", "getVips", "getAttackingCreature", "getFollowingCreature", "getServerBeat", "getLocalPlayer",
      "getProtocolGame", "getProtocolVersion", "setProtocolVersion", "getClientVersion", "setClientVersion",
      "setCustomOs", "getOs", "getCharacterName", "getWorldName", "getGMActions", "getFeature", "setFeature",
      "enableFeature", "disableFeature", "isGM", "answerModalDialog", "browseField", "seekInContainer",
      "buyStoreOffer", "sendRequestStoreSearch", "sendRequestStoreOfferById", "sendRequestStorePremiumBoost",
      "sendRequestUsefulThings", "sendRequestStoreHome", "requestTransactionHistory", "requestStoreOffers",
      "openStore", "transferCoins", "openTransactionHistory", "leaveMarket", "browseMarket", "createMarketOffer",
      "cancelMarketOffer", "acceptMarketOffer", "preyAction", "preyRequest", "bountyTaskAction", "weeklyTaskAction",
      "taskHuntingShopRequest", "taskHuntingShopPurchase", "bountyTalismanUpgrade", "bountyPreferredAction",
      "soulsealFightAction", "openPortableForgeRequest", "forgeRequest", "sendForgeBrowseHistoryRequest",
      "applyImbuement", "clearImbuement", "closeImbuingWindow", "selectImbuementItem", "selectImbuementScroll",
      "isUsingProtobuf", "enableTileThingLuaCallback", "isTileThingLuaCallbackEnabled", "stashWithdraw",
      "stashStowItem", "requestHighscore", "imbuementDurations", "requestBless", "sendQuickLoot",
      "requestQuickLootBlackWhiteList", "openContainerQuickLoot", "sendGmTeleport", "inspectionNormalObject",
      "inspectionObject", "inspectCharacter", "requestBestiary", "requestBestiaryOverview", "requestBestiarySearch",
      "BuyCharmRune", "requestCharacterInfo", "requestBosstiaryInfo", "requestBossSlootInfo",
      "requestBossSlotAction", "sendStatusTrackerBestiary", "sendCyclopediaHouseAuction", "getWalkMaxSteps",
      "setWalkMaxSteps", "sendOpenRewardWall", "requestOpenRewardHistory", "requestGetRewardDaily",
      "sendRequestTrackerQuestLog", "openWheel", "sendApplyWheelPoints", "gemAction", "sendWeaponProficiencyAction",
      "sendWeaponProficiencyApply", "sendStartOfflineTraining", "sendTutorialChangeVocation"}},
    {ManifestEntry::Singleton, "g_gameConfig", "",
     {"loadFonts", "getSpriteSize", "isDrawingInformationByWidget", "isAdjustCreatureInformationBasedCropSize",
      "isUseCropSizeForUIDraw", "isExtendedViewUI", "getShieldBlinkTicks", "getCreatureNameFontName",
      "getAnimatedTextFontName", "getStaticTextFontName", "getWidgetTextFontName", "setLastSupportedVersion"}},
    {ManifestEntry::Singleton, "g_client", "",
     {"setEffectAlpha", "setOwnSpellEffectAlpha", "setOtherPlayerSpellEffectAlpha", "setCreatureSpellEffectAlpha",
      "setBossAreaCreatureEffectAlpha", "setMissileAlpha"}},
    {ManifestEntry::Singleton, "g_attachedEffects", "",
     {"getById", "registerByThing", "registerByImage", "remove", "clear"}},
    {ManifestEntry::Singleton, "g_paperdolls", "",
     {"getById", "register", "remove", "clear"}},
    {ManifestEntry::Globals, "positions and colours", "",
     {"getOutfitColor", "getAngleFromPos", "getDirectionFromPos"}},
    {ManifestEntry::Class, "ProtocolGame", "Protocol",
     {"create", "sendExtendedOpcode"}},
    {ManifestEntry::Class, "Container", "LuaObject",
     {"getItem", "getItems", "getItemsCount", "getSlotPosition", "getName", "getId", "getCapacity",
      "getContainerItem", "hasParent", "isClosed", "isUnlocked", "hasPages", "getSize", "getFirstIndex"}},
    {ManifestEntry::Class, "AttachableObject", "LuaObject",
     {"getAttachedEffects", "attachEffect", "detachEffect", "detachEffectById", "getAttachedEffectById",
      "clearAttachedEffects", "attachParticleEffect", "detachParticleEffectByName", "clearAttachedParticlesEffect",
      "getAttachedWidgets", "attachWidget", "detachWidget", "detachWidgetById", "getAttachedWidgetById"}},
    {ManifestEntry::Class, "Thing", "AttachableObject",
     {"setId", "setShader", "setPosition", "setMarked", "setAnimate", "isMarked", "getId", "getTile", "getPosition",
      "getStackPos", "getMarketData", "getNpcSaleData", "getMeanPrice", "getStackPriority", "getParentContainer",
      "isItem", "isMonster", "isNpc", "isCreature", "isEffect", "isMissile", "isPlayer", "isLocalPlayer", "isGround",
      "isGroundBorder", "isOnBottom", "isOnTop", "isContainer", "isForceUse", "isMultiUse", "isRotateable",
      "isNotMoveable", "isPickupable", "isIgnoreLook", "isStackable", "isHookSouth", "isTranslucent", "isFullGround",
      "isMarketable", "isUsable", "isWrapable", "isUnwrapable", "isTopEffect", "isLyingCorpse", "getDefaultAction",
      "getClassification", "getCyclopediaType", "getProficiencyId", "setHighlight", "isHighlighted", "getExactSize",
      "getScaleFactor", "setScaleFactor", "canAnimate", "isAmmo", "hasExpireStop", "hasWearout"}},
    {ManifestEntry::Class, "Creature", "Thing",
     {"create", "getId", "getMasterId", "getName", "getHealthPercent", "getManaPercent", "getSpeed", "getBaseSpeed",
      "getSkull", "getShield", "getEmblem", "getType", "getIcon", "getIcons", "setOutfit", "getOutfit",
      "getDirection", "getStepDuration", "getStepProgress", "getWalkTicksElapsed", "getStepTicksLeft",
      "setDirection", "setSkullTexture", "setShieldTexture", "setEmblemTexture", "setTypeTexture", "setIconTexture",
      "setIconsTexture", "setStaticWalking", "setManaPercent", "showStaticSquare", "hideStaticSquare", "isWalking",
      "isInvisible", "isDead", "isRemoved", "canBeSeen", "jump", "setMountShader", "setNameShader", "getNameShader",
      "setDrawOutfitColor", "setDisableWalkAnimation", "isDisabledWalkAnimation", "isTimedSquareVisible",
      "getTimedSquareColor", "isStaticSquareVisible", "getStaticSquareColor", "setBounce", "setTyping", "getTyping",
      "sendTyping", "setTypingIconTexture", "getWidgetInformation", "setWidgetInformation", "isFullHealth",
      "isCovered", "getPaperdolls", "attachPaperdoll", "detachPaperdollById", "getPaperdollById", "clearPaperdolls",
      "setText", "getText", "clearText", "canShoot", "setVocation", "getVocation"}},
    {ManifestEntry::Class, "ThingType", "LuaObject",
     {"create", "getId", "getClothSlot", "getCategory", "getSize", "getWidth", "getHeight", "getDisplacement",
      "getDisplacementX", "getDisplacementY", "getRealSize", "getLayers", "getNumPatternX", "getNumPatternY",
      "getNumPatternZ", "getAnimationPhases", "getGroundSpeed", "getMaxTextLength", "getLight", "getMinimapColor",
      "getLensHelp", "getElevation", "isGround", "isGroundBorder", "isOnBottom", "isOnTop", "isContainer",
      "isStackable", "isForceUse", "isMultiUse", "isWritable", "isChargeable", "isWritableOnce", "isFluidContainer",
      "isSplash", "isNotWalkable", "isNotMoveable", "blockProjectile", "isNotPathable", "setPathable",
      "isPickupable", "isHangable", "isHookSouth", "isHookEast", "isRotateable", "hasLight", "isDontHide",
      "isTranslucent", "hasDisplacement", "hasElevation", "hasFloorChange", "isLyingCorpse", "isAnimateAlways",
      "hasMiniMapColor", "hasLensHelp", "isFullGround", "isIgnoreLook", "isCloth", "isMarketable", "getMarketData",
      "getNpcSaleData", "getMeanPrice", "isUsable", "isWrapable", "isUnwrapable", "isTopEffect", "getSprites",
      "hasAttribute", "getClassification", "hasWearOut", "hasClockExpire", "hasExpire", "hasExpireStop", "isPodium",
      "getDefaultAction", "getName", "getDescription", "isAmmo", "isDualWield", "hasSkillWheelGem",
      "getSkillWheelGemQualityId", "getSkillWheelGemVocationId", "getCyclopediaType", "getProficiencyId",
      "getWeaponType", "getMinimumLevel", "getImbueSlots", "getRestrictVocation"}},
    {ManifestEntry::Class, "Item", "Thing",
     {"create", "clone", "setCount", "setTooltip", "setTier", "getCount", "getSubType", "getCountOrSubType", "getId",
      "getTooltip", "getDurationTime", "getTier", "getCharges", "isStackable", "isMarketable", "isFluidContainer",
      "getMarketData", "getNpcSaleData", "getMeanPrice", "getClothSlot", "hasWearOut", "hasClockExpire", "hasExpire",
      "hasExpireStop", "getCyclopediaType", "getProficiencyId", "getWeaponType", "getMinimumLevel", "getImbueSlots",
      "getRestrictVocation", "isDualWield"}},
    {ManifestEntry::Class, "Effect", "Thing",
     {"create", "setId", "setPermanent", "isPermanent"}},
    {ManifestEntry::Class, "Missile", "Thing",
     {"create", "setId", "setPath"}},
    {ManifestEntry::Class, "AttachedEffect", "LuaObject",
     {"create", "clone", "getId", "getSpeed", "setOnTop", "setSpeed", "setDisableWalkAnimation", "setOpacity",
      "setDuration", "getDuration", "setHideOwner", "setLoop", "setPermanent", "isPermanent", "setTransform",
      "setOffset", "setDirOffset", "setOnTopByDir", "setShader", "setSize", "canDrawOnUI", "setCanDrawOnUI",
      "attachEffect", "setDrawOrder", "setLight", "setBounce", "setPulse", "setFade", "setFollowOwner",
      "isFollowingOwner", "setDirection", "getDirection", "move", "setDirTexture", "hasDirTextures",
      "setMountDirOffset", "setOwnerFly", "setDrawOverWalls"}},
    {ManifestEntry::Class, "Paperdoll", "LuaObject",
     {"clone", "getId", "getSpeed", "setOnTop", "setSpeed", "setOpacity", "setOffset", "setDirOffset",
      "setOnTopByDir", "setShader", "setSizeFactor", "setPriority", "canDrawOnUI", "setCanDrawOnUI", "setOnlyAddon",
      "setAddons", "hasAddon", "setAddon", "removeAddon", "reset", "setColor", "setHeadColor", "setBodyColor",
      "setLegsColor", "setFeetColor", "getHeadColor", "getBodyColor", "getLegsColor", "getFeetColor",
      "setColorByOutfit", "setMountOffset", "setMountOnTopByDir", "setMountDirOffset", "setUseMountPattern",
      "setShowOnMount"}},
    {ManifestEntry::Class, "StaticText", "LuaObject",
     {"create", "addMessage", "setText", "setFont", "setColor", "getColor"}},
    {ManifestEntry::Class, "AnimatedText", "LuaObject",
     {"getText", "getOffset", "getColor"}},
    {ManifestEntry::Class, "Player", "Creature", {}},
    {ManifestEntry::Class, "Npc", "Creature", {}},
    {ManifestEntry::Class, "Monster", "Creature", {}},
    {ManifestEntry::Class, "LocalPlayer", "Player",
     {"unlockWalk", "lockWalk", "isWalkLocked", "canWalk", "setStates", "setSkill", "setHealth", "setTotalCapacity",
      "setFreeCapacity", "setExperience", "setLevel", "setMana", "setManaShield", "setMagicLevel", "setSoul",
      "setStamina", "setKnown", "setInventoryItem", "getStates", "getSkillLevel", "getSkillBaseLevel",
      "getSkillLevelPercent", "getHealth", "getMaxHealth", "getFreeCapacity", "getExperience", "getLevel",
      "getLevelPercent", "getMana", "getMaxMana", "getManaShield", "getMaxManaShield", "getMagicLevel",
      "getMagicLevelPercent", "getSoul", "getStamina", "getOfflineTrainingTime", "getStoreExpBoostTime",
      "getRegenerationTime", "getBaseMagicLevel", "getTotalCapacity", "getBaseCapacity", "getInventoryItem",
      "hasEquippedItemId", "getInventoryCount", "getVocation", "getBlessings", "isPremium", "isKnown", "preWalk",
      "hasSight", "isAutoWalking", "stopAutoWalk", "isServerWalking", "isPreWalking", "isSupplyStashAvailable",
      "autoWalk", "getResourceBalance", "setResourceBalance", "getTotalMoney", "getHarmony", "isSerene"}},
    {ManifestEntry::Class, "Tile", "AttachableObject",
     {"clean", "addThing", "getThing", "getThings", "getItems", "getThingStackPos", "getThingCount", "getTopThing",
      "removeThing", "getTopLookThing", "getTopUseThing", "getTopCreature", "getTopMoveThing", "getTopMultiUseThing",
      "getPosition", "getCreatures", "getGround", "isWalkable", "hasElevation", "hasFloorChange", "isCovered",
      "isCompletelyCovered", "isFullGround", "isFullyOpaque", "isLookPossible", "isEmpty", "isClickable",
      "isPathable", "hasCreatures", "select", "unselect", "isSelected", "setText", "getText", "setTimer", "getTimer",
      "setFill", "canShoot"}},
    {ManifestEntry::Class, "UIItem", "UIWidget",
     {"create", "setItemId", "setItemCount", "setItemSubType", "setItemVisible", "setItem", "setVirtual",
      "setShowCount", "setShowDuration", "setShowCharges", "setDisplayCount", "clearItem", "getItemId",
      "getItemCount", "getItemSubType", "getItemCountOrSubType", "getItem", "isVirtual", "isItemVisible",
      "setFlipDirection", "getFlipDirection"}},
    {ManifestEntry::Class, "UIEffect", "UIWidget",
     {"create", "setEffectId", "setEffectVisible", "setEffect", "setVirtual", "clearEffect", "getEffectId",
      "getEffect", "isVirtual", "isEffectVisible"}},
    {ManifestEntry::Class, "UIMissile", "UIWidget",
     {"create", "setMissileId", "setMissileVisible", "setMissile", "setVirtual", "clearMissile", "getMissileId",
      "getMissile", "isVirtual", "isMissileVisible", "setDirection", "getDirection"}},
    {ManifestEntry::Class, "UISprite", "UIWidget",
     {"create", "setSpriteId", "clearSprite", "getSpriteId", "setSpriteColor", "hasSprite"}},
    {ManifestEntry::Class, "UICreature", "UIWidget",
     {"create", "setCreature", "setOutfit", "setCreatureSize", "getCreature", "getCreatureSize", "getDirection",
      "setDirection", "setCenter", "isCentered", "setFrameTiles", "getFrameTiles"}},
    {ManifestEntry::Class, "UIMap", "UIWidget",
     {"create", "drawSelf", "movePixels", "setZoom", "zoomIn", "zoomOut", "followCreature", "setCameraPosition",
      "setMaxZoomIn", "setMaxZoomOut", "lockVisibleFloor", "unlockVisibleFloor", "setVisibleDimension",
      "setFloorViewMode", "setDrawNames", "setDrawHealthBars", "setDrawLights", "setLimitVisibleDimension",
      "setDrawManaBar", "setKeepAspectRatio", "setShader", "getShader", "getNextShader", "isSwitchingShader",
      "setMinimumAmbientLight", "setShadowFloorIntensity", "setLimitVisibleRange", "setDrawViewportEdge",
      "isDrawingNames", "isDrawingHealthBars", "isDrawingLights", "isLimitedVisibleDimension", "isDrawingManaBar",
      "isLimitVisibleRangeEnabled", "isKeepAspectRatioEnabled", "isInRange", "getVisibleDimension",
      "getFloorViewMode", "getFollowingCreature", "getCameraPosition", "getTilePoint", "getTileRect", "getPosition",
      "getTile", "getMaxZoomIn", "getMaxZoomOut", "getZoom", "getMinimumAmbientLight", "getSpectators",
      "getSightSpectators", "setCrosshairTexture", "setDrawHighlightTarget", "setCursorAnimations",
      "setAntiAliasingMode", "setFloorFading", "clearTiles", "setDrawHarmony"}},
    {ManifestEntry::AddedToFramework, "g_sounds", "",
     {"getDebugSnapshot"}},
    {ManifestEntry::Class, "UIMinimap", "UIWidget",
     {"create", "zoomIn", "zoomOut", "setZoom", "setMixZoom", "setMaxZoom", "setCameraPosition", "floorUp",
      "floorDown", "getTilePoint", "getTilePosition", "getTileRect", "getCameraPosition", "getMinZoom", "getMaxZoom",
      "getZoom", "getScale", "anchorPosition", "fillPosition", "centerInPosition", "setSatelliteMode",
      "setUseStaticMinimap", "isUseStaticMinimap", "isSatelliteMode", "setFloorSeparatorOpacity",
      "getFloorSeparatorOpacity"}},
    {ManifestEntry::Class, "UIProgressRect", "UIWidget",
     {"create", "setPercent", "getPercent", "stop", "setDuration", "start", "showTime", "showProgress",
      "getTimeElapsed", "getDuration", "setPercentReverse", "isPercentReverse"}},
    {ManifestEntry::Class, "UIGraph", "UIWidget",
     {"create", "clear", "createGraph", "getGraphsCount", "addValue", "setCapacity", "setTitle", "setShowLabels",
      "setShowInfo", "setLineWidth", "setLineColor", "setInfoText", "setInfoLineColor", "setTextBackground",
      "setGraphVisible"}},
    {ManifestEntry::Class, "UIMapAnchorLayout", "UIAnchorLayout", {}},
};

// What the engine does not offer yet, so nothing is registered for it: whole tables and classes
// by name, functions as "table.function", global functions by their own name.
const std::set<std::string, std::less<>> notBuiltYet{
};

// Functions beyond the interface's own: the map's aware range, for scripts that set up a map
// of their own.
const std::set<std::string, std::less<>> additions{"g_map.getAwareRange", "g_map.setAwareRange",
                                                   "g_map.isAwareOfPosition"};

// Adds up the listed functions of one kind, counting what Manifest says and not what Lua holds.
// For Globals that is 2 for the viewport edge group plus 3 for positions and colours, giving 5.
// Entries with an empty list add 0.
int total(ManifestEntry::Kind kind)
{
    // The starting value 0 makes the running sum an int, which is also the type of the literals
    // the result is compared with.
    return std::accumulate(std::begin(Manifest), std::end(Manifest), 0, [kind](int sum, const ManifestEntry& e) {
        // size() is unsigned, so the cast keeps the addition and both branches of the conditional
        // in int.
        return sum + (e.kind == kind ? static_cast<int>(e.functions.size()) : 0);
    });
}

// The helpers put their question to Lua as a piece of source text and read the answer back as
// text, so table and function names are pasted into the code. They must be plain names that need
// no escaping.
class ClientRegistrationTest : public ClientLuaTest
{
protected:
    // The functions stored in the global table of that name, not counting inherited ones.
    int functionCount(std::string_view table)
    {
        // pairs walks the table's own entries and does not follow __index, which is what leaves
        // inherited functions out. The type test skips strings and other values stored beside the
        // functions. The name is pasted in as an expression, so the table has to exist: pairs
        // raises an error on nil. That is why callers deal with absent tables before counting.
        return std::stoi(run(fmt::format("local n = 0 for _, v in pairs({}) do n = n + (type(v) == 'function' and 1 or 0) end"
                                         " return n",
                                         table)));
    }
    bool isFunction(std::string_view table, std::string_view name)
    {
        // rawget is used twice so that no metatable can supply an answer: neither one on _G for a
        // missing table nor a class's link to its base for a missing function. The test for
        // 'table' comes first because rawget on nil would raise an error; with it, a missing table
        // simply gives false.
        return run(fmt::format("local t = rawget(_G, '{}') return type(t) == 'table' and type(rawget(t, '{}')) == 'function'",
                               table, name)) == "true";
    }
    bool isGlobalFunction(std::string_view name)
    {
        // Raw again, so the function must really be stored in _G under that name. A missing name
        // gives the type 'nil' and therefore false.
        return run(fmt::format("return type(rawget(_G, '{}')) == 'function'", name)) == "true";
    }
};

} // namespace

// Checks the list for consistency before it is used as a yardstick. None of the checks here
// queries a Lua table; they concern Manifest, notBuiltYet and additions alone.
TEST_F(ClientRegistrationTest, ManifestCountsMatchTheStatedTotals)
{
    // The totals are written out as literals, so a name dropped or added by accident while editing
    // Manifest fails here even if the registration changed in the same way.
    EXPECT_EQ(total(ManifestEntry::Singleton), 297);
    EXPECT_EQ(total(ManifestEntry::Globals), 5);
    EXPECT_EQ(total(ManifestEntry::Class), 634);
    // The three totals give 297 + 5 + 634 = 936, and the one function listed for g_sounds makes it
    // 937. That kind has no figure of its own, so this sum is what pins it down.
    EXPECT_EQ(total(ManifestEntry::Singleton) + total(ManifestEntry::Globals) + total(ManifestEntry::Class) +
                  total(ManifestEntry::AddedToFramework),
              937);
    // Collects names in the form that notBuiltYet and additions use, so both can be looked up in
    // it further down.
    std::set<std::string, std::less<>> listed;
    for(const auto& entry : Manifest) {
        // Table and class names go in as well as their functions, since notBuiltYet may name a
        // whole table.
        listed.emplace(entry.name);
        for(std::string_view function : entry.functions) {
            // A global function is keyed by its bare name, such as "getOutfitColor", and the
            // others by table and function, such as "Item.getId". The table prefix is what lets
            // Thing and Item both list getId without counting as a repeat.
            const std::string name = entry.kind == ManifestEntry::Globals ? std::string(function)
                                                                          : fmt::format("{}.{}", entry.name, function);
            // insert reports false in second when the key was already there. A repeat would
            // inflate the totals above and make the next test expect one function more than the
            // table can hold.
            EXPECT_TRUE(listed.insert(name).second) << name << " is listed twice";
        }
    }
    // A misspelt entry would match nothing in the next test and so have no effect there, which is
    // why it is reported here. While the set is empty the loop does nothing.
    for(const auto& name : notBuiltYet)
        EXPECT_TRUE(listed.contains(name)) << name << " is not in the manifest";
    // The two lists must not overlap, because the next test adds these on top of the manifest's
    // count. With g_map.setAwareRange in both, it would be counted twice and the expected size of
    // g_map would be one too high.
    for(const auto& name : additions)
        EXPECT_FALSE(listed.contains(name)) << name;
}

// Every global the client adds is a manifest name, every table holds exactly its manifest's
// functions but those not built yet, and a class is linked to its manifest base.
TEST_F(ClientRegistrationTest, RegisteredTablesFollowTheManifest)
{
    // The global names the client may add. AddedToFramework entries are left out on purpose:
    // g_sounds has to be found among the framework's globals, or it is reported below as unknown.
    std::set<std::string> expected;
    for(const auto& entry : Manifest) {
        if(entry.kind == ManifestEntry::Singleton)
            expected.emplace(entry.name);
        // Here the functions themselves are the globals; the group's label is not a Lua name and
        // stays out.
        if(entry.kind == ManifestEntry::Globals)
            expected.insert(entry.functions.begin(), entry.functions.end());
        if(entry.kind == ManifestEntry::Class) {
            // A class accounts for three globals. Item, for example, stands for Item,
            // Item_fieldmethods and Item_mt.
            for(const char* suffix : {"", "_fieldmethods", "_mt"})
                expected.insert(std::string(entry.name) + suffix);
        }
    }
    // Taken once and used twice: for the search for unknown names that follows, and later to show
    // that a table not built yet is absent.
    const std::set<std::string> now = globalNames();
    for(const auto& name : now) {
        // Names the framework had already are passed over, so what is left must come from the
        // client. This loop finds surplus globals; missing ones come to light in the loop over
        // Manifest, which asks for each entry's contents.
        if(!frameworkGlobals.contains(name)) {
            EXPECT_TRUE(expected.contains(name)) << name << " is not a client name";
        }
    }

    for(const auto& entry : Manifest) {
        // A std::string copy of the view, needed for the lookup in now, whose comparison takes
        // std::string, and for joining with + below.
        const std::string name(entry.name);
        // Puts the table's name on every failure within this pass of the loop. The messages below
        // print just the function, and a name such as getId occurs in many tables.
        SCOPED_TRACE(name);
        if(entry.kind == ManifestEntry::Globals) {
            // The comparison works in both directions: a function missing from Lua fails, and so
            // does one that is registered while notBuiltYet still names it. The lookup can take a
            // string_view because that set uses std::less<>.
            for(std::string_view function : entry.functions)
                EXPECT_EQ(isGlobalFunction(function), !notBuiltYet.contains(function)) << function;
            // The label names no table, so the table checks below would have nothing to read.
            continue;
        }
        // A table or class named as a whole must not exist at all. The rest is skipped because
        // counting or reading fields of a missing table would raise a Lua error.
        if(notBuiltYet.contains(name)) {
            EXPECT_FALSE(now.contains(name));
            continue;
        }
        // Becomes the exact number of functions the table should hold: the manifest's own, less
        // the pending ones, plus those from additions.
        int count = 0;
        for(std::string_view function : entry.functions) {
            const bool pending = notBuiltYet.contains(fmt::format("{}.{}", name, function));
            // A pending function has to be absent, not merely optional, so its entry in
            // notBuiltYet must be removed when the function is registered.
            EXPECT_EQ(isFunction(name, function), !pending) << function;
            count += pending ? 0 : 1;
        }
        // The framework keeps functions of its own in this table, such as
        // g_sounds.setAudioEnabled, so an exact count from the manifest would not fit.
        if(entry.kind == ManifestEntry::AddedToFramework)
            continue;
        // The dot makes the whole table name match, so a longer name that merely begins the same
        // way is not counted. For g_map the manifest lists 35 functions and the three additions
        // bring the expected count to 38.
        for(const auto& extra : additions)
            count += extra.starts_with(name + ".") ? 1 : 0;
        // The lookups by name above find what is missing, and this count finds what is too many.
        // Together they mean the table holds the expected functions and no others.
        EXPECT_EQ(functionCount(name), count);
        // The base name is the direct parent and not the root of the chain: LocalPlayer must
        // report Player, and Player in turn Creature.
        if(entry.kind == ManifestEntry::Class) {
            EXPECT_EQ(run("return " + name + ".__name"), name);
            EXPECT_EQ(run("return " + name + ".__baseName"), entry.base);
        }
    }
}

// Calls methods through the chain of bases, where the manifest test compared just the names
// recorded for it.
TEST_F(ClientRegistrationTest, ClassesInheritTheirBasesFunctions)
{
    // Establishes that Item holds no isItem of its own, so the call on the next line can succeed
    // only by reaching the one bound on Thing.
    EXPECT_EQ(run("return tostring(rawget(Item, 'isItem'))"), "nil");
    EXPECT_EQ(run("return tostring(Item.create(0):isItem())"), "true");
    EXPECT_EQ(run("return tostring(Creature.create():isCreature())"), "true");
    // The framework's g_sounds table is kept, not registered again.
    EXPECT_EQ(run("return type(g_sounds.setAudioEnabled)"), "function");
}

TEST_F(ClientRegistrationTest, GlobalPositionFunctions)
{
    // A smaller y lies north, so (5,4) seen from (5,5) gives direction 0 and the angle pi/2 =
    // 1.5708. Angles grow anticlockwise from east, which puts (6,6), to the south-east, at 7*pi/4
    // = 5.4978. Positions on different floors have no angle: the result is -1, and the direction
    // made from it is 8. In the last case select(2, ...) picks pcall's error message, and each +
    // is escaped because it is special in a Lua pattern.
    const struct
    {
        // A single Lua expression, since the loop puts "return " in front of it.
        std::string_view call;
        std::string_view result;
    } cases[] = {
        {"getDirectionFromPos({x=5,y=5,z=7}, {x=5,y=4,z=7})", "0"},
        {"getDirectionFromPos({x=5,y=5,z=7}, {x=5,y=6,z=7})", "2"},
        {"getDirectionFromPos({x=5,y=5,z=7}, {x=6,y=4,z=7})", "4"},
        {"getDirectionFromPos({x=5,y=5,z=7}, {x=4,y=5,z=7})", "3"},
        {"getDirectionFromPos({x=5,y=5,z=7}, {x=5,y=5,z=6})", "8"}, // the angle -1 is no direction
        {"getAngleFromPos({x=5,y=5,z=7}, {x=5,y=5,z=6})", "-1"},
        {"string.format('%.4f', getAngleFromPos({x=5,y=5,z=7}, {x=5,y=4,z=7}))", "1.5708"},
        {"string.format('%.4f', getAngleFromPos({x=5,y=5,z=7}, {x=6,y=6,z=7}))", "5.4978"},
        {"show(getOutfitColor(0))", "{a=255, b=255, g=255, r=255}"},
        {"select(2, pcall(getAngleFromPos, 5, {})):match('C%+%+ call failed: ') ~= nil", "true"},
    };
    for(const auto& c : cases)
        EXPECT_EQ(run("return " + std::string(c.call)), c.result) << c.call;
}

// The rules for a bound method's object argument. Nil, or an object of a class the method does not
// accept, skips the call with one warning and yields the empty value of the return type: 0, false,
// an empty string or an empty table. A value that is no object, such as the number 5, raises a Lua
// error instead, and its text names the type that was wanted. That text also tells the members
// apart: hasWearOut on Item asks for an Item, while isStackable on Item asks for a Thing.
TEST_F(ClientRegistrationTest, BoundCallsFollowTheCallRules)
{
    const struct
    {
        // A complete chunk with its own return, so a case can set up locals first. select('#',
        // ...) counts the returned values, which tells a call that returns nothing (0) from one
        // that returns nil (1).
        std::string_view code;
        std::string_view result;
        // The exact number of skip messages the call must log. It is 0 for the cases that raise an
        // error, as they do not take the skipping path.
        int warnings;
    } cases[] = {
        {"return Thing.getId(nil)", "0", 1},
        {"return #Item.getRestrictVocation(Creature.create())", "0", 1}, // an item getter of its own
        {"return Creature.isCreature(Item.create(0))", "false", 0}, // a member of Thing takes any thing
        {"return #Tile.getThings(Item.create(0))", "0", 1},
        // A base-class member bound on a derived table takes any object of the member's class:
        // the virtual getId answers with the creature's own id.
        {"local c = Creature.create() c:setId(77) return Item.getId(c)", "77", 0},
        {"return Item.isStackable(Creature.create())", "false", 0},
        {"return Item.getCount(Creature.create())", "0", 1}, // a member of Item itself
        // Getters the code keeps on Thing that scripts know as an item's own take items only.
        {"return Item.hasExpireStop(Creature.create())", "false", 1},
        {"return Item.getWeaponType(Creature.create())", "0", 1},
        {"return Item.getWeaponType(Item.create(0))", "0", 0},
        {"local ok, e = pcall(Item.hasWearOut, 5) return e:match('shared_ptr<Item>') ~= nil", "true", 0},
        {"return Creature.getName(Item.create(0)) == ''", "true", 1},
        {"local ok, e = pcall(Item.isStackable, 5) return e:match('shared_ptr<Thing>') ~= nil", "true", 0},
        // Members bound from small functions skip a missing object as the others do.
        {"return select('#', Thing.setMarked(nil, '#ff0000'))", "0", 1},
        {"return select('#', Thing.setHighlight(nil, '#ff0000'))", "0", 1},
        {"return select('#', UIMap.movePixels(nil, 1, 2))", "0", 1},
        {"return select('#', UIMap.drawSelf(nil, 0))", "0", 1},
        {"local ok, e = pcall(Thing.getId, 5) return e:match(\"attempt to cast a 'number' lua value to '\") ~= nil", "true", 0},
        {"g_map.setWidth(18) g_map.setHeight(14) return show(g_map.getSize(1, 2, 3))", "{height=14, width=18}", 0},
        {"return select('#', g_map.setWidth(18))", "0", 0},
        {"return tostring(pcall(g_map.getTile, nil))", "false", 0},
        // without the game's map panel the viewport-edge switch does nothing
        {"setDrawViewportEdge(true) return tostring(isDrawingViewportEdge())", "false", 0},
        {"return select('#', setDrawViewportEdge())", "0", 0},
        // A bound call made inside a coroutine returns to that coroutine.
        {"local co = coroutine.create(function() local s = g_map.getSize() coroutine.yield(s.width) return 'done' end)"
         " g_map.setWidth(21) local _, w = coroutine.resume(co) local _, d = coroutine.resume(co) return w .. d",
         "21done", 0},
    };
    // The cases run one after another, and g_map keeps the size an earlier one gave it. Those that
    // read the size therefore set what they need first. In the coroutine case the width becomes 21
    // before the first resume, so that resume yields 21 and the second returns 'done', joined as
    // "21done".
    for(const auto& c : cases) {
        // Starts the count afresh, so warnings from earlier cases are not charged to this one. It
        // has to come before run, which is what produces them.
        log.mark();
        EXPECT_EQ(run(std::string(c.code)), c.result) << c.code;
        EXPECT_EQ(log.count("member function call skipped because the passed object is nil"), c.warnings) << c.code;
    }
}

// Objects made by create must accept script fields straight away, and C++ must be able to call
// such a field later. The test sets the field from Lua and then calls it from C++ on the same
// object.
TEST_F(ClientRegistrationTest, CreatedObjectsTakeFieldCallsAtOnce)
{
    // ipairs keeps the order of the class list, so created[1] is the Creature and created[2] the
    // Effect, which the checks below depend on. The three arguments go to each create alike, so
    // creation has to put up with more of them than it needs. The created table is global so that
    // the objects stay reachable for the later run calls and for the C++ side.
    run("created = {} for _, class in ipairs({Creature, Effect, ThingType, StaticText, ProtocolGame}) do"
        "  local object = class.create(1, 2, 3) object.onPing = function(self, n) pinged = (pinged or 0) + n end"
        "  created[#created + 1] = object end");
    // An error at any of the five classes would have ended the loop early and left fewer objects
    // in the table.
    EXPECT_EQ(run("return #created"), "5");
    // Setting a field must not hide the methods: both objects still find the type tests they
    // inherit from Thing.
    EXPECT_EQ(run("return created[1]:isCreature() and created[2]:isEffect() and 'things' or 'wrong'"), "things");
    // Pushes the table, and rawGeti then pushes its first element on top of it. popValue takes the
    // element off and the final pop removes the table, leaving the Lua stack as it was.
    g_lua.getGlobal("created");
    g_lua.rawGeti(1);
    const auto creature = g_lua.popValue<CreaturePtr>();
    g_lua.pop();
    // Ends the test before the pointer is used if the value did not convert to a creature. The
    // stack has already been restored by then.
    ASSERT_TRUE(creature);
    // The object itself goes in as self and 5 as n, so pinged, still nil, becomes 0 + 5.
    creature->callLuaField("onPing", 5);
    // The value is 5 and not a multiple of it, which shows that the one creature's handler ran
    // once and those of the other four objects did not.
    EXPECT_EQ(run("return pinged"), "5");
}
