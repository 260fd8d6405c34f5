#include "client/client.h"

#include "client/game/game.h"
#include "client/game/gameconfig.h"
#include "client/game/creature/paperdollmanager.h"
#include "client/map/map.h"
#include "client/map/minimap.h"
#include "client/sound/gamesounds.h"
#include "client/things/spriteappearances.h"
#include "client/things/spritemanager.h"
#include "client/things/thingrules.h"
#include "client/things/thingtypemanager.h"
#include "foundation/dispatch/eventdispatcher.h"

namespace {

// Thing-type textures nobody drew for a minute are released, a few hundred types at a time.
constexpr int32_t TextureReleaseMillis = 2000;
ScheduledEventPtr s_textureRelease;
// From this client version the assets are appearances with sprite sheets.
constexpr uint16_t ModernClientVersion = 1281;

} // namespace

void Client::init(std::vector<std::string>&)
{
    registerLuaFunctions();
    g_gameConfig.init();
    g_game.init();
    g_minimap.init();
    g_map.init();
    g_gameSounds.setListener(localPlayerListener);
    g_gameSounds.init();

    g_spriteAppearances.init();
    g_sprites.init();
    g_things.init();
    s_textureRelease = g_dispatcher.cycleEvent([] { g_things.releaseUnusedTextures(); }, TextureReleaseMillis);
}

void Client::terminate()
{
    setMapWidget(nullptr);
    if(s_textureRelease) {
        s_textureRelease->cancel();
        s_textureRelease.reset();
    }
    g_things.unload();
    g_sprites.unload();
    g_spriteAppearances.unload();
    g_gameSounds.terminate();
    g_map.terminate();
    g_paperdolls.clear();
    g_minimap.terminate();
    g_game.terminate();
    g_gameConfig.terminate();
}

// Read by the drawing tasks too, which the processing thread waits for (see thingRules()).
bool Client::isModernClient()
{
    const AssetVersion& version = thingRules().version;
    return version.clientVersion >= ModernClientVersion && !version.has(Krv::GameSpritesFromFile);
}

void Client::onLoadingAsyncTextureChanged(bool)
{
    SpriteManager::Options options = g_sprites.getOptions();
    options.asyncTextureLoading = g_app.isLoadingAsyncTexture();
    g_sprites.setOptions(options);
    if(g_sprites.isLoaded())
        g_sprites.init();
}
