// Every client singleton, built in this order after the framework's (see
// foundation/singletonorder.h) and destroyed before them. A new one goes in its place:
//   attached effects, client, game, game config, things, minimap, satellite map, map,
//   game sounds, paperdolls, sprite appearances, sprites.

#include "client/client.h"
#include "client/game/attachedeffectmanager.h"
#include "client/game/game.h"
#include "client/game/gameconfig.h"
#include "client/game/creature/paperdollmanager.h"
#include "client/map/map.h"
#include "client/map/minimap.h"
#include "client/map/satellitemap.h"
#include "client/sound/gamesounds.h"
#include "client/things/spriteappearances.h"
#include "client/things/spritemanager.h"
#include "client/things/thingtypemanager.h"
#include "foundation/app/singletonorder.h"

KORVO_CLIENT_SINGLETON AttachedEffectManager g_attachedEffects;
KORVO_CLIENT_SINGLETON Client g_client;
KORVO_CLIENT_SINGLETON Game g_game;
KORVO_CLIENT_SINGLETON GameConfig g_gameConfig;
KORVO_CLIENT_SINGLETON ThingTypeManager g_things;
KORVO_CLIENT_SINGLETON Minimap g_minimap;
KORVO_CLIENT_SINGLETON SatelliteMap g_satelliteMap;
KORVO_CLIENT_SINGLETON Map g_map;
KORVO_CLIENT_SINGLETON GameSounds g_gameSounds;
KORVO_CLIENT_SINGLETON PaperdollManager g_paperdolls;
KORVO_CLIENT_SINGLETON SpriteAppearances g_spriteAppearances;
KORVO_CLIENT_SINGLETON SpriteManager g_sprites;
