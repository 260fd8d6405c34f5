// The area readers: floors of tiles visited column by column, each tile a run of things ended
// by a marker whose low byte counts the following tiles that stay empty. The count runs on
// across the floors of one area.
#include <algorithm>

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
    for(int nx = 0; nx < width; ++nx) {
        for(int ny = 0; ny < height; ++ny) {
            const Position pos(uint16_t(x + nx + offset), uint16_t(y + ny + offset), uint8_t(z));
            if(skip > 0) {
                const uint32_t session = g_game.getSessionSerial();
                g_map.cleanTile(pos);
                stopIfSessionEnded(session);
                --skip;
            } else
                skip = setTileDescription(msg, pos);
        }
    }
    return skip;
}

// Things go on at the stack position the server gives; where the tile is full its own rule
// decides what it keeps.
int ProtocolGame::setTileDescription(const InputMessagePtr& msg, const Position& pos)
{
    // Every removal and addition runs the things' and the tile's handlers; one that ends the
    // session leaves the rest of the area off the cleared map.
    const uint32_t session = g_game.getSessionSerial();
    g_map.cleanTile(pos);
    stopIfSessionEnded(session);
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
        if(stackPos > maxThings)
            g_logger.errorFormatted("ProtocolGame::setTileDescription: too many things, pos={}, stackpos={}", pos, stackPos);
        const ThingPtr thing = getThing(msg);
        g_map.addThing(thing, pos, int16_t(stackPos));
        stopIfSessionEnded(session);
    }
    return 0;
}
