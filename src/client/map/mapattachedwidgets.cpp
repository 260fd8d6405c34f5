// The widgets attached to map objects, kept over their object as each view draws the map.
#include <cmath>
#include <utility>
#include <vector>

#include "client/game/creature/creature.h"
#include "client/game/game.h"
#include "client/map/map.h"
#include "client/mapview/mapview.h"
#include "client/things/tile/tile.h"
#include "graphics/app/graphicalapplication.h"
#include "graphics/drawpool/drawpoolmanager.h"
#include "ui/uiwidget.h"

namespace {

// Servers whose things have signed displacements: their creatures' widgets go without them.
constexpr auto NoWidgetDisplacement = Krv::GameSignedDisplacement;

// Where the object stands; invalid for an object that is neither a tile nor a thing.
Position objectPosition(const AttachableObject& object)
{
    if(object.isTile())
        return static_cast<const Tile&>(object).getPosition();
    if(object.isThing())
        return static_cast<const Thing&>(object).getPosition();
    return {};
}

// A creature's widget goes with its picture: the step under way, the jump, the elevation and the
// displacement, at the map's zoom.
Point creatureDrawOffset(const Creature& creature, float scale)
{
    const bool displaced = !g_game.getFeature(NoWidgetDisplacement);
    const int dx = displaced ? creature.getDisplacementX() : 0;
    const int dy = displaced ? creature.getDisplacementY() : 0;
    const int elevation = creature.getDrawElevation();
    const Point& walk = creature.getWalkOffset();
    const PointF& jump = creature.getJumpOffset();
    return {int(float(walk.x + 16 - dx - elevation) * scale) - int(std::round(jump.x * scale)),
            int(float(walk.y - 2 - dy - elevation) * scale) - int(std::round(jump.y * scale))};
}

// The interface drawn scaled shows a point of the map nearer its origin.
int unscaled(int v, float scale) { return scale == 1.0f ? v : int(float(v) - float(v) * (1.0f - 1.0f / scale)); }

} // namespace

void Map::updateAttachedWidgets(const MapView& view)
{
    if(m_attachedWidgets.empty()) // most frames: nothing to copy or place
        return;
    // Placing a widget runs no script, but the table is walked as it stood all the same.
    std::vector<std::pair<UIWidgetPtr, std::shared_ptr<AttachableObject>>> attached(m_attachedWidgets.begin(),
                                                                                      m_attachedWidgets.end());
    const MapPosInfo& info = view.getPosInfo();
    const Point& centre = view.getVirtualCenterOffset();
    const int tileSize = view.getTileSize();
    const DrawPool* mapPool = g_drawPool.get(DrawPoolType::MAP);
    const float zoom = mapPool ? mapPool->getScaleFactor() : 1.0f;
    const float hudScale = g_app.getHUDScale();
    bool moved = false;
    for(const auto& [widget, object] : attached) {
        if(!object || widget->isDestroyed() || widget->isHidden())
            continue;
        const Position pos = objectPosition(*object);
        if(!isMapPosition(pos))
            continue;
        const int dz = int(pos.z) - int(info.camera.z);
        Point p((centre.x + int(pos.x) - int(info.camera.x) + dz) * tileSize - info.drawOffset.x,
                (centre.y + int(pos.y) - int(info.camera.y) + dz) * tileSize - info.drawOffset.y);
        if(object->isThing() && static_cast<const Thing&>(*object).isCreature())
            p += creatureDrawOffset(static_cast<const Creature&>(*object), zoom);
        const Point screen(
            unscaled(int(float(p.x) * info.horizontalStretchFactor) - widget->getMarginRight() + widget->getMarginLeft() +
                         info.rect.x(),
                     hudScale),
            unscaled(int(float(p.y) * info.verticalStretchFactor) - widget->getMarginBottom() + widget->getMarginTop() +
                         info.rect.y(),
                     hudScale));
        if(screen == widget->getPosition())
            continue;
        widget->disableUpdateTemporarily();
        widget->setRect(Rect(screen, widget->getSize()));
        moved = true;
    }
    if(!moved)
        return;
    if(DrawPool* foreground = g_drawPool.get(DrawPoolType::FOREGROUND))
        foreground->repaint();
}
