// The messages that describe areas of the map: the full description around the player, one
// floor of it, the floors that come into view on a floor change, and the row or column that
// comes into view after a step.
#include <algorithm>

#include "client/game/game.h"
#include "client/game/gameconfig.h"
#include "client/lua/gameevents.h"
#include "client/lua/thingsluacasts.h"
#include "client/map/map.h"
#include "client/mapview/mapview.h"
#include "client/protocol/mapstep.h"
#include "client/protocol/protocolgame.h"
#include "client/protocol/wirefeatures.h"
#include "client/things/positionformat.h"
#include "foundation/dispatch/eventdispatcher.h"
#include "foundation/text/exception.h"
#include "net/inputmessage.h"

namespace {

int areaWidth(const AwareRange& range) { return uint8_t(range.left + range.right + 1); }
int areaHeight(const AwareRange& range) { return uint8_t(range.top + range.bottom + 1); }

} // namespace

void ProtocolGame::parseMapDescription(const InputMessagePtr& msg)
{
    const Position pos = getPosition(msg);
    const Position oldPos = m_localPlayer ? m_localPlayer->getPosition() : Position();
    // The player's new place fires its events before the tiles: one that ends the session
    // leaves the tiles unread.
    takeCentralPosition(pos);
    const AwareRange& range = g_map.getStoredAwareRange();
    setMapDescription(msg, pos.x - range.left, pos.y - range.top, pos.z, areaWidth(range), areaHeight(range));
    g_game.noteMapTime();
    announceMap(pos, oldPos);
}

void ProtocolGame::parseFloorDescription(const InputMessagePtr& msg)
{
    const Position pos = getPosition(msg);
    const uint8_t floor = msg->getU8();
    if(floor == pos.z) {
        // The player's own floor: the events come before its tiles.
        const uint32_t session = g_game.getSessionSerial();
        const Position oldPos = m_localPlayer ? m_localPlayer->getPosition() : Position();
        takeCentralPosition(pos);
        announceMap(pos, oldPos);
        stopIfSessionEnded(session);
    }
    const AwareRange& range = g_map.getStoredAwareRange();
    setFloorDescription(msg, pos.x - range.left, pos.y - range.top, floor, areaWidth(range), areaHeight(range),
                        pos.z - floor, 0);
    g_game.noteMapTime();
}

// The map is known from its first description on; its events run after the message.
// They are left out when the session ended meanwhile.
void ProtocolGame::announceMap(const Position& pos, const Position& oldPos)
{
    const uint32_t session = g_game.getSessionSerial();
    const auto announce = [session](const char* event) {
        g_dispatcher.addEvent([session, event] {
            if(g_game.getSessionSerial() == session)
                callGameEvent(event);
        });
    };
    if(!m_mapKnown) {
        announce("onMapKnown");
        m_mapKnown = true;
    }
    announce("onMapDescription");
    callGameEvent("onTeleport", m_localPlayer, pos, oldPos);
}

// The first description of a session puts the local player where it says. The player's
// position handlers and the map's clean-up of what is out of sight run scripts: one that ends
// the session stops the message.
void ProtocolGame::takeCentralPosition(const Position& pos)
{
    const uint32_t session = g_game.getSessionSerial();
    if(!m_mapKnown && m_localPlayer) {
        m_localPlayer->setPosition(pos);
        stopIfSessionEnded(session);
    }
    g_map.setCentralPosition(pos);
    stopIfSessionEnded(session);
}

// The floors that come into view, each drawn with its fixed offset. A floor past the top or the
// bottom of the map is not read: reading stops at floor 0 and at the highest floor.
void ProtocolGame::parseFloorChangeUp(const InputMessagePtr& msg)
{
    Position pos = g_game.getFeature(wire::MapMovePosition) ? getPosition(msg) : g_map.getCentralPosition();
    // A server's floor outside the map would wrap around to the far end of it.
    if(pos.z == 0)
        throw stdext::exception("ProtocolGame::parseFloorChangeUp: no floor above {}", pos);
    pos.z = uint8_t(pos.z - 1);
    // The floor above is seen one tile up and left: its centre lies one down and right.
    const Position center = stepWithinMap(pos, 1, 1, "ProtocolGame::parseFloorChangeUp");
    const AwareRange& range = g_map.getStoredAwareRange();
    const int x = pos.x - range.left, y = pos.y - range.top;
    const int seaFloor = g_gameConfig.getMapSeaFloor();
    const int floors = g_gameConfig.getMapAwareUndergroundFloorRange();
    if(pos.z == seaFloor) {
        int skip = 0;
        for(int z = seaFloor - floors; z >= 0; --z)
            skip = setFloorDescription(msg, x, y, z, areaWidth(range), areaHeight(range), 8 - z, skip);
    } else if(pos.z > seaFloor && pos.z >= floors) {
        setFloorDescription(msg, x, y, pos.z - floors, areaWidth(range), areaHeight(range), 3, 0);
    }
    g_game.noteMapTime();
    const uint32_t session = g_game.getSessionSerial();
    g_map.setCentralPosition(center);
    stopIfSessionEnded(session);
    callGameEvent("onTeleport", m_localPlayer, center, pos);
}

void ProtocolGame::parseFloorChangeDown(const InputMessagePtr& msg)
{
    Position pos = g_game.getFeature(wire::MapMovePosition) ? getPosition(msg) : g_map.getCentralPosition();
    const int maxZ = g_gameConfig.getMapMaxZ();
    if(pos.z >= maxZ)
        throw stdext::exception("ProtocolGame::parseFloorChangeDown: no floor below {}", pos);
    pos.z = uint8_t(pos.z + 1);
    const Position center = stepWithinMap(pos, -1, -1, "ProtocolGame::parseFloorChangeDown");
    const AwareRange& range = g_map.getStoredAwareRange();
    const int x = pos.x - range.left, y = pos.y - range.top;
    const int underground = g_gameConfig.getMapUndergroundFloor();
    const int floors = g_gameConfig.getMapAwareUndergroundFloorRange();
    if(pos.z == underground) {
        int skip = 0;
        for(int z = pos.z; z <= std::min(pos.z + floors, maxZ); ++z)
            skip = setFloorDescription(msg, x, y, z, areaWidth(range), areaHeight(range), pos.z - z - 1, skip);
    } else if(pos.z > underground && pos.z < maxZ - 1 && pos.z + floors <= maxZ) {
        setFloorDescription(msg, x, y, pos.z + floors, areaWidth(range), areaHeight(range), -3, 0);
    }
    g_game.noteMapTime();
    const uint32_t session = g_game.getSessionSerial();
    g_map.setCentralPosition(center);
    stopIfSessionEnded(session);
    callGameEvent("onTeleport", m_localPlayer, center, pos);
}

// Half the width to each side, the odd tile to the right and below.
void ProtocolGame::parseChangeMapAwareRange(const InputMessagePtr& msg)
{
    const uint8_t width = msg->getU8();
    const uint8_t height = msg->getU8();
    const auto lower = [](uint8_t size) { return uint8_t((size - 1) / 2); };
    // What leaves the range leaves the map with its handlers: one that ends the session stops here.
    const uint32_t session = g_game.getSessionSerial();
    g_map.setAwareRange({lower(width), lower(height), uint8_t(width / 2), uint8_t(height / 2)});
    stopIfSessionEnded(session);
    callGameEvent("onMapChangeAwareRange", width, height);
}

// The server's shader for the whole map, switched at once on the first view.
void ProtocolGame::parseMapShader(const InputMessagePtr& msg)
{
    const std::string name = msg->getString();
    const auto& views = g_map.getMapViews();
    if(!views.empty())
        views.front()->setShader(name, 0.0f, 0.0f);
}

void ProtocolGame::parseMapMove(const InputMessagePtr& msg, int dx, int dy)
{
    const Position old = g_game.getFeature(wire::MapMovePosition) ? getPosition(msg) : g_map.getCentralPosition();
    const Position pos = stepWithinMap(old, dx, dy, "ProtocolGame::parseMapMove");
    const AwareRange& range = g_map.getStoredAwareRange();
    const int x = dx > 0 ? pos.x + range.right : pos.x - range.left;
    const int y = dy > 0 ? pos.y + range.bottom : pos.y - range.top;
    const int width = dx == 0 ? areaWidth(range) : 1;
    const int height = dy == 0 ? areaHeight(range) : 1;
    setMapDescription(msg, x, y, pos.z, width, height);
    g_map.setCentralPosition(pos);
}
