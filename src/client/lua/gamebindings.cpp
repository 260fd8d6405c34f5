/*
 * Builds the g_game and g_gameConfig singletons, the LocalPlayer and ProtocolGame classes, and the
 * loaders that need the game's version. The registration order matters: registerSession creates
 * the g_game table that the later groups and the two action files fill. Most bindings pass a
 * method with the address of its global object, so a script call acts on the live game. Lambdas
 * stand where a value must be checked or supplied first, as with feature numbers and asset
 * versions.
 */
#include "client/lua/gamebindings.h"

#include <cmath>

#include "client/game/game.h"
#include "client/game/gameconfig.h"
#include "client/lua/featureactionbindings.h"
#include "client/lua/gameactionbindings.h"
#include "client/lua/gameluacasts.h"
#include "client/lua/localplayerbindings.h"
#include "client/lua/scriptsignature.h"
#include "client/protocol/protocolgame.h"
#include "client/things/spritemanager.h"
#include "client/things/thingtypemanager.h"
#include "foundation/text/exception.h"
#include "graphics/app/graphicalapplication.h"
#include "lua/luainterface.h"

namespace {

// Feature numbers come from scripts as Lua numbers: a fraction, a negative or a huge number is
// refused like any number past the last feature, never truncated into a valid one.
Krv::GameFeature checkedFeature(double number)
{
    // The range test is written as a negated "inside" so that NaN, for which each comparison is
    // false, is refused too. LastGameFeature itself is outside the range. For example, 3.5 passes
    // the range test but trunc gives 3, so it throws, and -1 fails at the first comparison.
    if(!(number >= 0 && number < static_cast<int>(Krv::LastGameFeature)) || std::trunc(number) != number)
        throw stdext::exception("invalid bitset position");
    // The cast comes after the check because converting a double that does not fit the target type
    // is undefined behaviour.
    return static_cast<Krv::GameFeature>(number);
}

// Has to run before any other function that binds to g_game, here or in the action files, because
// it creates the table they store into.
void registerSession()
{
    g_lua.registerSingleton("g_game");
    // The address of the global g_game is bound along with the method, so the call sees the game's
    // state at that time and not a copy from registration.
    g_lua.bindSingletonFunction("g_game", "loginWorld", &Game::loginWorld, &g_game);
    g_lua.bindSingletonFunction("g_game", "playRecord", &Game::playRecord, &g_game);
    g_lua.bindSingletonFunction("g_game", "cancelLogin", &Game::cancelLogin, &g_game);
    g_lua.bindSingletonFunction("g_game", "forceLogout", &Game::forceLogout, &g_game);
    g_lua.bindSingletonFunction("g_game", "safeLogout", &Game::safeLogout, &g_game);
    g_lua.bindSingletonFunction("g_game", "isOnline", &Game::isOnline, &g_game);
    g_lua.bindSingletonFunction("g_game", "isLogging", &Game::isLogging, &g_game);
    g_lua.bindSingletonFunction("g_game", "isDead", &Game::isDead, &g_game);
    g_lua.bindSingletonFunction("g_game", "isConnectionOk", &Game::isConnectionOk, &g_game);
    g_lua.bindSingletonFunction("g_game", "ping", &Game::ping, &g_game);
    g_lua.bindSingletonFunction("g_game", "getPing", &Game::getPing, &g_game);
    g_lua.bindSingletonFunction("g_game", "setPingDelay", &Game::setPingDelay, &g_game);
    g_lua.bindSingletonFunction("g_game", "getServerBeat", &Game::getServerBeat, &g_game);
    g_lua.bindSingletonFunction("g_game", "getCharacterName", &Game::getCharacterName, &g_game);
    g_lua.bindSingletonFunction("g_game", "getWorldName", &Game::getWorldName, &g_game);
    g_lua.bindSingletonFunction("g_game", "getLocalPlayer", &Game::getLocalPlayer, &g_game);
    g_lua.bindSingletonFunction("g_game", "getProtocolGame", &Game::getProtocolGame, &g_game);
    // Scripts look functions up by the exact string, so the spelling of this name and the next is
    // part of the script interface.
    g_lua.bindSingletonFunction("g_game", "getRecivedPacketsCount", &Game::getRecivedPacketsCount, &g_game);
    g_lua.bindSingletonFunction("g_game", "getRecivedPacketsSize", &Game::getRecivedPacketsSize, &g_game);
    g_lua.bindSingletonFunction("g_game", "getOs", &Game::getOs, &g_game);
    g_lua.bindSingletonFunction("g_game", "setCustomOs", &Game::setCustomOs, &g_game);
    g_lua.bindSingletonFunction("g_game", "canReportBugs", &Game::canReportBugs, &g_game);
    g_lua.bindSingletonFunction("g_game", "canExivaOptions", &Game::canExivaOptions, &g_game);
    g_lua.bindSingletonFunction("g_game", "enableTileThingLuaCallback", &Game::enableTileThingLuaCallback, &g_game);
    g_lua.bindSingletonFunction("g_game", "isTileThingLuaCallbackEnabled", &Game::isTileThingLuaCallbackEnabled, &g_game);
    g_lua.bindSingletonFunction("g_game", "getWalkMaxSteps", &Game::getWalkMaxSteps, &g_game);
    g_lua.bindSingletonFunction("g_game", "setWalkMaxSteps", &Game::setWalkMaxSteps, &g_game);
}

// The player's fight modes and what the server's events leave in the game.
void registerServerState()
{
    // There is no registerSingleton here: these go into the table that registerSession has already
    // made.
    g_lua.bindSingletonFunction("g_game", "setChaseMode", &Game::setChaseMode, &g_game);
    g_lua.bindSingletonFunction("g_game", "setFightMode", &Game::setFightMode, &g_game);
    g_lua.bindSingletonFunction("g_game", "setPVPMode", &Game::setPVPMode, &g_game);
    g_lua.bindSingletonFunction("g_game", "setSafeFight", &Game::setSafeFight, &g_game);
    g_lua.bindSingletonFunction("g_game", "getChaseMode", &Game::getChaseMode, &g_game);
    g_lua.bindSingletonFunction("g_game", "getFightMode", &Game::getFightMode, &g_game);
    g_lua.bindSingletonFunction("g_game", "getPVPMode", &Game::getPVPMode, &g_game);
    g_lua.bindSingletonFunction("g_game", "isGM", &Game::isGM, &g_game);
    g_lua.bindSingletonFunction("g_game", "getGMActions", &Game::getGMActions, &g_game);
    g_lua.bindSingletonFunction("g_game", "getUnjustifiedPoints", &Game::getUnjustifiedPoints, &g_game);
    g_lua.bindSingletonFunction("g_game", "getOpenPvpSituations", &Game::getOpenPvpSituations, &g_game);
    g_lua.bindSingletonFunction("g_game", "isSafeFight", &Game::isSafeFight, &g_game);
}

// Versions and features belong together because the asset loaders depend on both. A script has to
// set them before it calls a loader, as a later change does not reload what was loaded.
void registerVersions()
{
    g_lua.bindSingletonFunction("g_game", "setClientVersion", &Game::setClientVersion, &g_game);
    g_lua.bindSingletonFunction("g_game", "getClientVersion", &Game::getClientVersion, &g_game);
    g_lua.bindSingletonFunction("g_game", "setProtocolVersion", &Game::setProtocolVersion, &g_game);
    g_lua.bindSingletonFunction("g_game", "getProtocolVersion", &Game::getProtocolVersion, &g_game);
    // The parameter is a double and not an integer or the enum, so that a fraction reaches
    // checkedFeature intact instead of being cut off on the way. The check runs before the call
    // into Game, so a refused number leaves the features unchanged.
    g_lua.bindSingletonFunction("g_game", "enableFeature", [](double feature) { g_game.enableFeature(checkedFeature(feature)); });
    g_lua.bindSingletonFunction("g_game", "disableFeature", [](double feature) { g_game.disableFeature(checkedFeature(feature)); });
    g_lua.bindSingletonFunction("g_game", "setFeature",
                                [](double feature, bool enabled) { g_game.setFeature(checkedFeature(feature), enabled); });
    g_lua.bindSingletonFunction("g_game", "getFeature", [](double feature) { return g_game.getFeature(checkedFeature(feature)); });
    g_lua.bindSingletonFunction("g_game", "isUsingProtobuf", &Game::isUsingProtobuf, &g_game);
}

// The settings get a singleton of their own, and its table must be made before the bindings below
// it. They act on the same g_gameConfig from which loadSpr takes the sprite size.
void registerGameConfig()
{
    g_lua.registerSingleton("g_gameConfig");
    g_lua.bindSingletonFunction("g_gameConfig", "loadFonts", &GameConfig::loadFonts, &g_gameConfig);
    g_lua.bindSingletonFunction("g_gameConfig", "getSpriteSize", &GameConfig::getSpriteSize, &g_gameConfig);
    g_lua.bindSingletonFunction("g_gameConfig", "isDrawingInformationByWidget", &GameConfig::isDrawingInformationByWidget,
                                &g_gameConfig);
    g_lua.bindSingletonFunction("g_gameConfig", "isAdjustCreatureInformationBasedCropSize",
                                &GameConfig::isAdjustCreatureInformationBasedCropSize, &g_gameConfig);
    g_lua.bindSingletonFunction("g_gameConfig", "isUseCropSizeForUIDraw", &GameConfig::isUseCropSizeForUIDraw, &g_gameConfig);
    g_lua.bindSingletonFunction("g_gameConfig", "isExtendedViewUI", &GameConfig::isExtendedViewUI, &g_gameConfig);
    g_lua.bindSingletonFunction("g_gameConfig", "getShieldBlinkTicks", &GameConfig::getShieldBlinkTicks, &g_gameConfig);
    g_lua.bindSingletonFunction("g_gameConfig", "getCreatureNameFontName", &GameConfig::getCreatureNameFontName, &g_gameConfig);
    g_lua.bindSingletonFunction("g_gameConfig", "getAnimatedTextFontName", &GameConfig::getAnimatedTextFontName, &g_gameConfig);
    g_lua.bindSingletonFunction("g_gameConfig", "getStaticTextFontName", &GameConfig::getStaticTextFontName, &g_gameConfig);
    g_lua.bindSingletonFunction("g_gameConfig", "getWidgetTextFontName", &GameConfig::getWidgetTextFontName, &g_gameConfig);
    g_lua.bindSingletonFunction("g_gameConfig", "setLastSupportedVersion", &GameConfig::setLastSupportedVersion, &g_gameConfig);
}

void registerClasses()
{
    // Player must already be registered by the creature bindings, since LocalPlayer is linked to
    // its tables here. Only the money and resource functions are bound at this point; the class
    // has to stand before registerLocalPlayerLuaInterface is called.
    g_lua.registerClass<LocalPlayer, Player>();
    g_lua.bindClassMemberFunction<LocalPlayer>("getResourceBalance", &LocalPlayer::getResourceBalance);
    g_lua.bindClassMemberFunction<LocalPlayer>("setResourceBalance", &LocalPlayer::setResourceBalance);
    g_lua.bindClassMemberFunction<LocalPlayer>("getTotalMoney", &LocalPlayer::getTotalMoney);

    // Protocol, the base, must likewise have its tables before this line.
    g_lua.registerClass<ProtocolGame, Protocol>();
    // Each call makes a new ProtocolGame in a shared_ptr; it is not the one that
    // g_game.getProtocolGame returns.
    g_lua.bindClassStaticFunction<ProtocolGame>("create", [] { return std::make_shared<ProtocolGame>(); });
    // Whether it was sent stays with the protocol: scripts get no result.
    g_lua.bindClassMemberFunction<ProtocolGame>(
        "sendExtendedOpcode", scriptSignature<ProtocolGame, void(uint8_t, std::string)>(&ProtocolGame::sendExtendedOpcode));
}

// The loaders read the versions and features as they are at the call.
void registerAssetLoaders()
{
    // Scripts pass only the file. The lambda adds the asset version, so a script cannot load with
    // a version that differs from the game's. Since the version is read inside the lambda, setting
    // it after registration but before the call still counts.
    g_lua.bindSingletonFunction("g_things", "loadDat",
                                [](const std::string& file) { return g_things.loadDat(file, g_game.assetVersion()); });
    g_lua.bindSingletonFunction("g_things", "loadAppearances",
                                [](const std::string& dir) { return g_things.loadAppearances(dir, g_game.assetVersion()); });
    g_lua.bindSingletonFunction("g_things", "resolveProficienciesFile", [](const std::string& dir) {
        return g_things.resolveProficienciesFile(dir, g_game.assetVersion());
    });
    g_lua.bindSingletonFunction("g_things", "getProficienciesFile",
                                [] { return g_things.getProficienciesFile(g_game.assetVersion()); });
    // Takes the current sprite options, replaces the three that depend on the game and the
    // application, and puts them back before loading. Starting from the existing options keeps the
    // others as they were; building a fresh set would reset them.
    g_lua.bindSingletonFunction("g_sprites", "loadSpr", [](const std::string& file) {
        auto options = g_sprites.getOptions();
        options.version = g_game.assetVersion();
        // Read at the call, so the game configuration must hold its final sprite size before a
        // script loads sprites.
        options.spriteSize = g_gameConfig.getSpriteSize();
        options.asyncTextureLoading = g_app.isLoadingAsyncTexture();
        // Must come before loadSpr so that the load starts with the new options. They stay in
        // place afterwards, whatever loadSpr returns.
        g_sprites.setOptions(options);
        return g_sprites.loadSpr(file);
    });
}

} // namespace

// Expects the thing and creature bindings to have run: LocalPlayer derives from Player, and the
// loaders are stored into g_things and g_sprites, which are not registered here. Within this
// function registerSession stays first and registerClasses stays ahead of the local player's
// bindings.
void registerGameLuaInterface()
{
    registerSession();
    registerServerState();
    registerVersions();
    registerGameConfig();
    registerClasses();
    registerLocalPlayerLuaInterface();
    registerGameActionLuaInterface();
    registerFeatureActionLuaInterface();
    registerAssetLoaders();
}
