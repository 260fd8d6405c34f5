#include "client/client.h"

#include "client/game/game.h"
#include "client/game/gameconfig.h"
#include "client/game/creature/paperdollmanager.h"
#include "client/map/map.h"
#include "client/map/minimap.h"
#include "client/sound/gamesounds.h"
#include "client/things/spriteappearances.h"
#include "client/things/spritemanager.h"
#include "client/things/thingtypemanager.h"
#include "foundation/dispatch/eventdispatcher.h"

namespace {

// Thing-type textures nobody drew for a minute are released, a few hundred types at a time.
constexpr int32_t TextureReleaseMillis = 2000;
ScheduledEventPtr s_textureRelease;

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

bool Client::isUsingProtobuf() { return g_game.isUsingProtobuf(); }
