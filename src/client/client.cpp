#include "client/client.h"

#include "client/game/game.h"
#include "client/game/gameconfig.h"
#include "client/lua/gamebindings.h"

#include "client/things/spriteappearances.h"
#include "client/things/spritemanager.h"
#include "client/lua/thingsbindings.h"
#include "client/things/thingtypemanager.h"

void Client::init(std::vector<std::string>&)
{
    registerThingsLuaInterface();
    registerGameLuaInterface();
    g_gameConfig.init();
    g_game.init();

    g_spriteAppearances.init();
    g_sprites.init();
    g_things.init();
}

void Client::terminate()
{
    g_things.unload();
    g_sprites.unload();
    g_spriteAppearances.unload();
    g_game.terminate();
    g_gameConfig.terminate();
}

bool Client::isUsingProtobuf() { return g_game.isUsingProtobuf(); }
