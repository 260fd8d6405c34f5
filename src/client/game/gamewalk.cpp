// The player's walking and turning actions, and the server's refusal of a step.
#include "client/game/game.h"
#include "client/lua/gameevents.h"
#include "client/map/map.h"
#include "client/protocol/protocolgame.h"
#include "client/things/tile/tile.h"
#include "foundation/log/logger.h"

bool Game::walk(Krv::Direction direction)
{
    if(!canAct() || direction == Krv::InvalidDirection)
        return false;
    callGameEvent("onWalk", direction);
    // forceWalk() asks canAct() again, because the onWalk handlers have run in between. The result
    // is true even when that second test sends nothing.
    forceWalk(direction);
    return true;
}

void Game::forceWalk(Krv::Direction direction)
{
    if(!canAct())
        return;
    switch(direction) {
        case Krv::North: m_protocolGame->sendWalkNorth(); break;
        case Krv::East: m_protocolGame->sendWalkEast(); break;
        case Krv::South: m_protocolGame->sendWalkSouth(); break;
        case Krv::West: m_protocolGame->sendWalkWest(); break;
        case Krv::NorthEast: m_protocolGame->sendWalkNorthEast(); break;
        case Krv::SouthEast: m_protocolGame->sendWalkSouthEast(); break;
        case Krv::SouthWest: m_protocolGame->sendWalkSouthWest(); break;
        case Krv::NorthWest: m_protocolGame->sendWalkNorthWest(); break;
        default: break;
    }
    callGameEvent("onForceWalk", direction);
}

void Game::autoWalk(const std::vector<Krv::Direction>& directions, const Position& startPos)
{
    if(!canAct() || directions.empty())
        return;
    // A path over the limit is refused whole; it is not cut down to the first steps.
    if(directions.size() > MaxAutoWalkSteps) {
        g_logger.error("Auto walk path too great");
        return;
    }
    // Following's end, the first step and onAutoWalk each run scripts that may end the session.
    const uint32_t session = m_sessionSerial;
    if(isFollowing()) {
        follow(nullptr);
        if(!canStillAct(session))
            return;
    }
    // Already walking ahead of the server from there: the first step starts on the client at once.
    const TilePtr tile = g_map.getTile(translatedToDirection(startPos, directions.front()));
    // This copy of the pointer keeps the player alive for the calls below, even if a script ends
    // the session and m_localPlayer changes.
    const LocalPlayerPtr player = m_localPlayer;
    // The step starts early only if earlier predictions are pending, the predicted position is
    // startPos, the next tile is walkable and no step is under way. canWalk(true) leaves the walk
    // lock out of the question. Otherwise the path is still sent, without a step ahead of the
    // server.
    if(tile && player->isPreWalking() && player->getPosition() == startPos && tile->isWalkable() && !player->isWalking() &&
       player->canWalk(true)) {
        player->preWalk(directions.front());
        if(!canStillAct(session))
            return;
    }
    // The event goes out before the packet, so the session is checked once more after the handlers
    // return.
    callGameEvent("onAutoWalk", player, directions);
    if(canStillAct(session))
        m_protocolGame->sendAutoWalk(directions);
}

void Game::turn(Krv::Direction direction)
{
    if(!canAct())
        return;
    // Turning knows the four straight directions; a diagonal one falls to the default and sends
    // nothing.
    switch(direction) {
        case Krv::North: m_protocolGame->sendTurnNorth(); break;
        case Krv::East: m_protocolGame->sendTurnEast(); break;
        case Krv::South: m_protocolGame->sendTurnSouth(); break;
        case Krv::West: m_protocolGame->sendTurnWest(); break;
        default: break;
    }
}

void Game::stop()
{
    if(!canAct())
        return;
    // Ending the follow can run scripts that close the session or start another; the remembered
    // serial keeps the stop from going to the wrong one.
    const uint32_t session = m_sessionSerial;
    if(isFollowing())
        follow(nullptr);
    if(canStillAct(session))
        m_protocolGame->sendStop();
}

void Game::changeMapAwareRange(uint8_t xrange, uint8_t yrange)
{
    if(canAct())
        m_protocolGame->sendChangeMapAwareRange(xrange, yrange);
}

void Game::processWalkCancel(Krv::Direction direction)
{
    // A refusal needs just a local player and not canAct(), since it corrects client state and
    // sends nothing here.
    if(m_localPlayer)
        m_localPlayer->cancelWalk(direction);
}
