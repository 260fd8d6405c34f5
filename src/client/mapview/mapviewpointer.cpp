// Where the pointer is on the map, what it points at, the cursor it shows there, and the
// view's range and spectators.
#include <cmath>

#include "client/game/creature/creature.h"
#include "client/game/gameconfig.h"
#include "client/map/positionmoves.h"
#include "client/mapview/mapview.h"
#include "client/things/thingrules.h"
#include "client/things/tile/tile.h"
#include "graphics/app/mouse.h"
#include "graphics/drawpool/drawpoolmanager.h"
#include "platform/input.h"
#include "platform/platformwindow.h"

namespace {

// Ties the screen to the map in both directions. updateRect stores the camera and the part of the
// frame buffer to show, which the drawing passes then use, and finds the position under the
// pointer. getPosition reverses that projection onto the camera's floor, and getTopTile searches
// the floors along the same line of sight for the tile actually seen. A changed position or shift
// key leads to updateMouseCursor, which moves the highlight and picks the cursor. The range and
// spectator queries share m_awareRange, which updateGeometry sets.
constexpr auto LootCursorFeature = Krv::GameFeature(19);

} // namespace

// One rule for every pointer reading: window pixels times the window's scale factor, once.
Point MapView::scaledPointer(const Point& windowPoint)
{
    const float k = g_window.getDisplayDensity();
    return Point(int(float(windowPoint.x) * k), int(float(windowPoint.y) * k));
}

void MapView::updateRect(const Rect& rect)
{
    const Position camera = getCameraPosition();
    // The camera is compared on each call, so a followed creature that changes tile triggers a
    // refresh without telling the view.
    if(camera != m_posInfo.camera) {
        m_posInfo.camera = camera;
        m_refreshVisibleTiles = true;
        m_rectCacheDirty = true;
    }
    if(rect == m_posInfo.rect && !m_rectCacheDirty)
        return;
    m_rectCacheDirty = false;
    const Rect srcRect = calcFramebufferSource(rect.size());
    // Where the frame buffer lands reaches the screen only with a published frame: an unchanged
    // map would keep showing at its old place and size.
    if(m_mapPool && (rect != m_posInfo.rect || srcRect != m_posInfo.srcRect))
        m_mapPool->repaint();
    m_posInfo.rect = rect;
    m_posInfo.srcRect = srcRect;
    m_posInfo.drawOffset = m_posInfo.srcRect.topLeft();
    m_posInfo.horizontalStretchFactor = float(rect.width()) / float(m_posInfo.srcRect.width());
    m_posInfo.verticalStretchFactor = float(rect.height()) / float(m_posInfo.srcRect.height());

    // The map can move under a pointer that rests, so the position is worked out again whenever
    // the source rectangle is.
    const Point pointer = scaledPointer(g_window.getMousePosition());
    const Position pos = rect.contains(pointer) ? getPosition(pointer - rect.topLeft(), rect.size()) : Position();
    if(pos == m_mousePosition)
        return;
    m_mousePosition = pos;
    updateMouseCursor(pos);
}

Rect MapView::calcFramebufferSource(const Size& destSize) const
{
    const Size& visible = m_visibleDimension;
    const int t = m_tileSize;
    // Skips the spare tile on the left and top: with 18 drawn and 15 visible tiles, the source
    // starts one tile in.
    int x = int((m_drawDimension.width() - visible.width() - 1) * 0.5) * t;
    int y = int((m_drawDimension.height() - visible.height() - 1) * 0.5) * t;
    const float scale = m_mapPool ? m_mapPool->getScaleFactor() : m_posInfo.scaleFactor;
    if(isFollowingCreature()) {
        const Point& walk = m_followingCreature->getWalkOffset();
        // Walk and move offsets are in unscaled sprite pixels, while the frame buffer uses the
        // pool's scale.
        x += int(float(walk.x) * scale);
        y += int(float(walk.y) * scale);
    } else if(!m_moveOffset.isNull()) {
        x += int(float(m_moveOffset.x) * scale);
        y += int(float(m_moveOffset.y) * scale);
    }
    const int fullWidth = visible.width() * t, fullHeight = visible.height() * t;
    int w = fullWidth, h = fullHeight;
    if(destSize.width() > 0 && destSize.height() > 0) {
        // the destination's aspect is kept: the source is cut in the longer direction
        const int keptWidth = h * destSize.width() / destSize.height();
        if(fullWidth < keptWidth) {
            h = fullWidth * destSize.height() / destSize.width();
            w = fullWidth;
        } else {
            w = keptWidth;
        }
    }
    // The cut is shared by both sides. At 32 pixels a tile, 15 by 11 tiles are 480 by 352; shown
    // at 800 by 600 the width kept is 469, and the source moves in by 5.
    x += (fullWidth - w) / 2;
    y += (fullHeight - h) / 2;
    return Rect(Point(x, y), Point(x + w - 1, y + h - 1));
}

Position MapView::getPosition(const Point& widgetPoint) const
{
    // The point is scaled before the test, because m_posInfo.rect is compared with scaled points
    // here as in updateRect. A point outside gives an invalid position.
    const Point q = scaledPointer(widgetPoint);
    if(!m_posInfo.rect.contains(q))
        return Position();
    return getPosition(q - m_posInfo.rect.topLeft(), m_posInfo.rect.size());
}

Position MapView::getPosition(const Point& point, const Size& mapSize) const
{
    const Position camera = getCameraPosition();
    if(!camera.isValid() || mapSize.isEmpty() || m_tileSize == 0)
        return Position();
    const Rect src = calcFramebufferSource(mapSize);
    const int fx = src.left() + int(float(src.width()) / float(mapSize.width()) * float(point.x));
    const int fy = src.top() + int(float(src.height()) / float(mapSize.height()) * float(point.y));
    // Turns a frame buffer tile into a distance from the camera: with 18 drawn tiles and a centre
    // of 8, column 8 gives 0 and column 1 gives -7.
    const int tx = fx / m_tileSize + m_virtualCenterOffset.x - m_drawDimension.width() + 2;
    const int ty = fy / m_tileSize + m_virtualCenterOffset.y - m_drawDimension.height() + 2;
    const int x = tx + camera.x, y = ty + camera.y;
    if(x < 0 && y < 0)
        return Position();
    const Position pos(uint16_t(x), uint16_t(y), camera.z);
    return pos;
}

TilePtr MapView::getTopTile(Position pos) const
{
    if(!pos.isValid())
        return nullptr;
    const uint8_t maxZ = g_gameConfig.getMapMaxZ();
    const Position& last = m_lastCameraPosition;
    if(m_floorViewMode == Krv::ShowAllTransparent && pos.z == last.z) {
        const int range = g_gameConfig.getTileTransparentFloorViewRange();
        // Near the camera the upper floors are see-through, so the tile on the camera's floor is
        // meant and not one above it.
        if(std::abs(int(pos.x) - last.x) <= range && std::abs(int(pos.y) - last.y) <= range)
            return g_map.getTile(pos);
    }
    // Starts at the highest visible floor and follows the covered tiles down, so the first hit is
    // the one on top.
    pos = positionmoves::projectedTo(pos, m_cachedFirstVisibleFloor, maxZ);
    for(int z = m_cachedFirstVisibleFloor; z <= m_floorMax; ++z) {
        const TilePtr& tile = g_map.getTile(pos);
        // On the camera's floor any existing tile will do; on other floors it must be clickable,
        // or the search goes on below it.
        if(tile && (pos.z == last.z || tile->isClickable()))
            return tile;
        const auto down = positionmoves::coveredDown(pos, maxZ);
        if(!down)
            break;
        pos = *down;
    }
    return nullptr;
}

void MapView::updateMouseCursor(const Position& pos)
{
    // The old highlight goes first, so that at most one tile stays selected by this view.
    dropHighlight();
    if(m_drawHighlightTarget) {
        // With shift held the tile seen on top is selected without the filter, otherwise the one
        // at the position itself.
        m_lastHighlightTile = m_shiftPressed ? getTopTile(pos) : g_map.getTile(pos);
        if(m_lastHighlightTile)
            m_lastHighlightTile->select(m_shiftPressed ? TileSelectNoFilter : TileSelectFiltered);
    }
    // A cursor set elsewhere is left alone, though the highlight above has already followed the
    // pointer.
    if(g_mouse.isCursorChanged())
        return;
    int cursor = -1;
    if(m_cursorAnimations) {
        if(const TilePtr tile = getTopTile(pos)) {
            const auto pick = [&cursor](const char* name) {
                // The first cursor found wins, so the order of the calls below is the priority:
                // creature, container or corpse, usable thing, walkable tile. A name without a
                // cursor leaves -1 and the next call gets its chance.
                if(cursor == -1)
                    cursor = g_mouse.getCursorId(name);
            };
            if(const CreaturePtr creature = tile->getTopCreature()) {
                if(creature->isMonster())
                    pick("attack");
                else if(creature->isNpc())
                    pick("talk");
            }
            const ThingPtr useThing = tile->getTopUseThing();
            if(useThing && (useThing->isContainer() || useThing->isLyingCorpse()))
                pick(useThing->isLyingCorpse() && thingRules().version.has(LootCursorFeature) ? "quicklootcursor"
                                                                                                  : "containercursor");
            if(useThing && useThing->isUsable())
                pick("pointinghand");
            if(tile->isWalkable(false))
                pick("walk");
        }
    }
    if(cursor == -1)
        cursor = g_mouse.getCursorId("default");
    m_cursorId = cursor;
    // Without even a default cursor, the window's own one is restored.
    if(cursor == -1)
        g_window.restoreMouseCursor();
    else
        g_window.setMouseCursor(cursor);
}

void MapView::onKeyboardModifiers(const InputEvent& event)
{
    const bool shift = (event.modifiers & Fw::KeyboardShiftModifier) != 0;
    // Other modifiers change nothing here. When shift changes, the last known position is used
    // again, as the pointer itself has not moved.
    if(shift == m_shiftPressed)
        return;
    m_shiftPressed = shift;
    updateMouseCursor(m_mousePosition);
}

bool MapView::isInRange(const Position& pos, bool ignoreZ) const
{
    const Position camera = getCameraPosition();
    Position p = pos;
    if(p.z != camera.z) {
        if(!ignoreZ)
            return false;
        // On request a position on another floor is judged by where it appears on the camera's
        // floor.
        p = positionmoves::projectedTo(p, camera.z, 255);
    }
    const auto below = [](int value, int amount) { return int(uint16_t(value - amount)); };
    // These bounds leave out the border that is drawn but not seen: a range of 8 left and 9 right
    // reaches 7 tiles either way, 15 columns in all.
    return below(camera.x, m_awareRange.left - 1) <= p.x && p.x <= camera.x + (m_awareRange.right - 2) &&
           below(camera.y, m_awareRange.top - 1) <= p.y && p.y <= camera.y + (m_awareRange.bottom - 2);
}

std::vector<CreaturePtr> MapView::getSpectators(bool multiFloor) const
{
    const AwareRange& r = m_awareRange;
    return g_map.getSpectatorsInRangeEx(getCameraPosition(), multiFloor, r.left, r.right, r.top, r.bottom);
}

std::vector<CreaturePtr> MapView::getSightSpectators(bool multiFloor) const
{
    const AwareRange& r = m_awareRange;
    // The same narrower bounds as isInRange: ranges of 8, 9, 6 and 7 cover 15 by 11 tiles here,
    // against 18 by 14 in getSpectators.
    return g_map.getSpectatorsInRangeEx(getCameraPosition(), multiFloor, r.left - 1, r.right - 2, r.top - 1,
                                        r.bottom - 2);
}
