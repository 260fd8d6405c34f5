#include "client/client.h"

#include "client/things/spriteappearances.h"
#include "client/things/spritemanager.h"
#include "client/lua/thingsbindings.h"
#include "client/things/thingtypemanager.h"

void Client::init(std::vector<std::string>&)
{
    registerThingsLuaInterface();

    g_spriteAppearances.init();
    g_sprites.init();
    g_things.init();
}

void Client::terminate()
{
    g_things.unload();
    g_sprites.unload();
    g_spriteAppearances.unload();
}
