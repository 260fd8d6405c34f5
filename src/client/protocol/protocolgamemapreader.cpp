// The area readers: floors of tiles visited column by column, each tile a run of things ended
// by a marker whose low byte counts the following tiles that stay empty. The count runs on
// across the floors of one area.
#include <algorithm>

#include "client/game/creature/localplayer.h"
#include "client/game/game.h"
#include "client/game/gameconfig.h"
#include "client/map/map.h"
#include "client/protocol/protocolgame.h"
#include "client/protocol/wirefeatures.h"
#include "client/things/positionformat.h"
#include "foundation/log/logger.h"
#include "net/inputmessage.h"

namespace {

constexpr uint16_t TileEndMarker = 0xFF00;
constexpr int MaxTileEntries = 256;

} // namespace

void ProtocolGame::setMapDescription(const InputMessagePtr& msg, int x, int y, int z, int width, int height)
{
    const int seaFloor = g_gameConfig.getMapSeaFloor();
    int first = seaFloor, last = 0, step = -1;
    if(z > seaFloor) {
        const int range = g_gameConfig.getMapAwareUndergroundFloorRange();
        first = std::max(z - range, 0);
        last = std::min(z + range, int(g_gameConfig.getMapMaxZ()));
        step = 1;
    }
    int skip = 0;
    for(int nz = first; nz != last + step; nz += step)
        skip = setFloorDescription(msg, x, y, nz, width, height, z - nz, skip);
}

int ProtocolGame::setFloorDescription(const InputMessagePtr& msg, int x, int y, int z, int width, int height, int offset,
                                      int skip)
{
    int outside = 0;
    for(int nx = 0; nx < width; ++nx) {
        for(int ny = 0; ny < height; ++ny) {
            // In full width: near the map's edge the sum leaves the coordinate range, and a cast
            // would wrap it onto the far side of the map.
            const int64_t px = int64_t(x) + nx + offset;
            const int64_t py = int64_t(y) + ny + offset;
            const bool onMap = px >= 0 && py >= 0 && px < Position::InvalidXY && py < Position::InvalidXY;
            const Position pos(uint16_t(onMap ? px : 0), uint16_t(onMap ? py : 0), uint8_t(z));
            if(!onMap)
                ++outside;
            if(skip > 0) {
                if(onMap) {
                    const uint32_t session = g_game.getSessionSerial();
                    g_map.cleanTile(pos);
                    stopIfSessionEnded(session);
                }
                --skip;
            } else
                skip = readTileDescription(msg, onMap ? &pos : nullptr);
        }
    }
    if(outside > 0)
        g_logger.errorFormatted("ProtocolGame::setFloorDescription: {} tiles described outside the map on floor {} were dropped", outside, z);
    return skip;
}

int ProtocolGame::setTileDescription(const InputMessagePtr& msg, const Position& pos) { return readTileDescription(msg, &pos); }

// Things go on at the stack position the server gives; where the tile is full its own rule
// decides what it keeps.
int ProtocolGame::readTileDescription(const InputMessagePtr& msg, const Position* pos)
{
    // Every removal and addition runs the things' and the tile's handlers; one that ends the
    // session leaves the rest of the area off the cleared map.
    const uint32_t session = g_game.getSessionSerial();
    if(pos) {
        g_map.cleanTile(*pos);
        stopIfSessionEnded(session);
    }
    const bool environment = g_game.getFeature(wire::TileEnvironment);
    const int maxThings = g_gameConfig.getTileMaxThings();
    bool environmentRead = false;
    for(int stackPos = 0; stackPos < MaxTileEntries; ++stackPos) {
        if(msg->peekU16() >= TileEndMarker)
            return msg->getU16() & 0xFF;
        if(environment && !environmentRead) {
            msg->getU16();
            environmentRead = true;
            continue;
        }
        if(pos && stackPos > maxThings)
            g_logger.errorFormatted("ProtocolGame::setTileDescription: too many things, pos={}, stackpos={}", *pos, stackPos);
        const ThingPtr thing = getThing(msg);
        if(thing && thing->isLocalPlayer())
            std::static_pointer_cast<LocalPlayer>(thing)->clearPreWalks();
        if(pos) {
            g_map.addThing(thing, *pos, int16_t(stackPos));
            stopIfSessionEnded(session);
        }
    }
    return 0;
}
