// Where a map position shows inside the map widget, in window pixels, and the tile under a point.
#include <cmath>

#include "client/game/gameconfig.h"
#include "client/mapview/mapview.h"
#include "client/things/tile/tile.h"
#include "client/ui/uimap.h"
#include "platform/platformwindow.h"

namespace {

// Both coordinates may go up to 65534, so 65535 fails; z may equal the highest floor number.
bool onMap(const Position& pos)
{
    return pos.x <= 65534 && pos.y <= 65534 && pos.z <= g_gameConfig.getMapMaxZ();
}

} // namespace

Point UIMap::getTilePoint(const Position& pos) const
{
    // Both tests come first because the arithmetic below would also yield a plausible point for a
    // position that the view does not show.
    if(!onMap(pos) || !m_mapView->isInRange(pos, false))
        return Point(0, 0);
    const MapPosInfo& info = m_mapView->getPosInfo();
    const Position& c = info.camera;
    const Point& center = m_mapView->getVirtualCenterOffset();
    const int tileSize = m_mapView->getTileSize();
    const float k = g_window.getDisplayDensity();
    // a floor above the camera's shows one tile down and right per floor
    const int dx = int(pos.z) + center.x + int(pos.x) - int(c.z) - int(c.x);
    // The z difference enters both axes alike: with the camera at z 7, a position at z 6 gets dx
    // and dy one smaller than the same x and y at z 7.
    const int dy = int(pos.z) + center.y + int(pos.y) - int(c.z) - int(c.y);
    const int x = int(float(dx * tileSize - info.drawOffset.x) * info.horizontalStretchFactor) + info.rect.left();
    const int y = int(float(dy * tileSize - info.drawOffset.y) * info.verticalStretchFactor) + info.rect.top();
    return Point(int(float(x) / k), int(float(y) / k));
}

Rect UIMap::getTileRect(const Position& pos) const
{
    // Tested here as well, since the (0, 0) that getTilePoint() returns on failure could not be
    // told from a real corner.
    if(!onMap(pos) || !m_mapView->isInRange(pos, false))
        return Rect();
    const MapPosInfo& info = m_mapView->getPosInfo();
    const float k = g_window.getDisplayDensity();
    const float tileSize = m_mapView->getTileSize();
    // Rounded to the nearest pixel: a tile size of 32 with stretch 1.5 and density 2 gives 24.
    const int w = int(std::lround(tileSize * info.horizontalStretchFactor / k));
    const int h = int(std::lround(tileSize * info.verticalStretchFactor / k));
    const Point topLeft = getTilePoint(pos);
    // The second corner is inclusive, hence the - 1: a width of 32 from x 100 ends at 131. Widths
    // below 2 collapse onto the first pixel.
    return Rect(topLeft, Point(w < 2 ? topLeft.x : topLeft.x + w - 1, h < 2 ? topLeft.y : topLeft.y + h - 1));
}

TilePtr UIMap::getTile(const Point& point) const
{
    return m_mapView->getTopTile(m_mapView->getPosition(point));
}

bool UIMap::isDrawingViewportEdge() const { return m_mapView->isDrawingViewportEdge(); }
