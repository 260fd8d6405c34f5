// The camera of a map view: a followed creature or a fixed position, nudged by pixels.
#include <algorithm>

#include "client/game/creature/creature.h"
#include "client/game/gameconfig.h"
#include "client/mapview/mapview.h"
#include "client/things/tile/tile.h"

// Switches the camera between a followed creature and a fixed position, and turns map changes into
// requests for later work. The methods collect no tiles themselves: they set
// m_refreshVisibleTiles, which preDraw acts on, or m_rectCacheDirty, which updateRect acts on.
// When the target changes, the old creature loses its following mark before the pointer to it is
// replaced.
void MapView::followCreature(const CreaturePtr& creature)
{
    if(creature == m_followingCreature)
        return;
    if(creature) {
        if(m_followingCreature)
            m_followingCreature->setCameraFollowing(false);
        m_followingCreature = creature;
        creature->setCameraFollowing(true);
        // With an invalid last position, startFades does not take the jump to the new creature for
        // a small step.
        m_lastCameraPosition = Position();
        m_follow = true;
    } else {
        // The camera stays where the creature was, so its position is read before the pointer is
        // cleared. The pointer is set here, because two nulls have already returned as equal.
        m_customCameraPosition = m_followingCreature ? m_followingCreature->getPosition() : Position();
        m_followingCreature->setCameraFollowing(false);
        m_follow = false;
        m_followingCreature = nullptr;
    }
    m_refreshVisibleTiles = true;
}

void MapView::setCameraPosition(const Position& pos)
{
    if(m_followingCreature)
        m_followingCreature->setCameraFollowing(false);
    m_follow = false;
    m_customCameraPosition = pos;
    m_followingCreature = nullptr;
    m_refreshVisibleTiles = true;
}

Position MapView::getCameraPosition() const
{
    if(isFollowingCreature())
        return m_followingCreature->getPosition();
    return m_customCameraPosition;
}

void MapView::updateViewport()
{
    const bool walking = m_followingCreature && m_followingCreature->isWalking();
    // Entry 8 serves a creature that stands still, and the minimum keeps a larger direction inside
    // the table.
    m_viewport = m_viewportByDirection[walking ? std::min<int>(m_followingCreature->getDirection(), 8) : 8];
}

void MapView::movePixels(int x, int y)
{
    m_moveOffset += Point(x, y);
    const int s = g_gameConfig.getSpriteSize();
    bool wholeTile = false;
    if(m_moveOffset.x / s != 0) {
        // Whole tiles go into the position and the rest stays in the offset with its sign: with
        // sprites of 32 pixels, 70 gives two tiles and 6 pixels, and -40 gives one tile back and
        // -8 pixels.
        m_customCameraPosition.x = uint16_t(m_customCameraPosition.x + m_moveOffset.x / s);
        m_moveOffset.x %= s;
        wholeTile = true;
    }
    if(m_moveOffset.y / s != 0) {
        m_customCameraPosition.y = uint16_t(m_customCameraPosition.y + m_moveOffset.y / s);
        m_moveOffset.y %= s;
        wholeTile = true;
    }
    if(wholeTile)
        m_refreshVisibleTiles = true;
    m_rectCacheDirty = true;
    if(m_followingCreature)
        updateViewport();
}

void MapView::onCameraMove()
{
    m_rectCacheDirty = true;
    updateViewport();
}

void MapView::onTileUpdate(const Position& pos, const ThingPtr& thing, int operation)
{
    if(operation == 1) {
        // the tiles below may show again
        if(thing && thing->isOpaque())
            m_resetCoveredCache = true;
        return;
    }
    if(operation != 2)
        return;
    if(m_lastHighlightTile && m_lastHighlightTile->getPosition() == pos)
        dropHighlight();
    m_refreshVisibleTiles = true;
}

void MapView::addForegroundTile(const TilePtr& tile)
{
    // A tile is listed once however often it is added, or drawText would draw its texts twice.
    if(tile && std::find(m_foregroundTiles.begin(), m_foregroundTiles.end(), tile) == m_foregroundTiles.end())
        m_foregroundTiles.push_back(tile);
}

void MapView::removeForegroundTile(const TilePtr& tile)
{
    const auto it = std::find(m_foregroundTiles.begin(), m_foregroundTiles.end(), tile);
    if(it != m_foregroundTiles.end())
        m_foregroundTiles.erase(it);
}

Point MapView::transformPositionTo2D(const Position& pos) const
{
    const Position& camera = m_posInfo.camera;
    const int dz = int(pos.z) - int(camera.z);
    // Each floor above the camera moves a tile one step up and left, so the tile at x + 1, y + 1
    // one floor up lands on the same point.
    return Point((m_virtualCenterOffset.x + int(pos.x) - int(camera.x) + dz) * m_tileSize,
                 (m_virtualCenterOffset.y + int(pos.y) - int(camera.y) + dz) * m_tileSize);
}

void MapView::dropHighlight()
{
    if(m_lastHighlightTile) {
        m_lastHighlightTile->unselect();
        m_lastHighlightTile = nullptr;
    }
}
