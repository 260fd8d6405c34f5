/*
 * Draws the map around a camera position and converts between map positions and widget pixels in
 * both directions. Zoom and camera changes store the new state, update the layout and then call
 * the script, so children anchored to positions can follow the map. The conversions all start from
 * grid(), which derives from the padding rectangle and the scale how many tiles fit and how far
 * they are shifted. Position anchors ask the minimap for a tile rectangle, and they can be added
 * only once an anchor layout exists, which the first foreground draw supplies if there is none.
 */
#include "client/ui/uiminimap.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "client/game/gameconfig.h"
#include "client/map/minimap.h"
#include "client/lua/thingsluacasts.h"
#include "client/map/satellitemap.h"
#include "foundation/memory/recycledblocks.h"
#include "graphics/drawpool/drawpoolmanager.h"

// The current zoom counts as success even if the limits have since moved past it, and then neither
// the layout nor the script is touched.
bool UIMinimap::setZoom(int zoom)
{
    if(zoom == m_zoom)
        return true;
    if(zoom < m_minZoom || zoom > m_maxZoom)
        return false;
    const int old = m_zoom;
    // The limits are int8_t themselves, so a zoom that passed the range test fits without loss.
    m_zoom = int8_t(zoom);
    // 2^zoom for any zoom a script allows, also past the width of an int shift
    m_scale = std::ldexp(1.0f, zoom);
    // Has to follow the scale, because position anchors get their coordinates through
    // getTileRect(), which reads m_scale. The script comes last and sees the finished state.
    updateLayout();
    callLuaField("onZoomChange", zoom, old);
    return true;
}

void UIMinimap::setCameraPosition(const Position& position)
{
    // Also ends recursion: a handler that sets the same position again returns here.
    if(position == m_cameraPosition)
        return;
    const Position old = m_cameraPosition;
    m_cameraPosition = position;
    updateLayout();
    callLuaField("onCameraPositionChange", position, old);
}

bool UIMinimap::floorUp()
{
    // Floors are numbered downwards, so 0 is the topmost and going up decrements z.
    if(m_cameraPosition.z == 0)
        return false;
    Position up = m_cameraPosition;
    --up.z;
    setCameraPosition(up);
    return true;
}

bool UIMinimap::floorDown()
{
    // With >= a camera that was set beyond the last floor is refused too.
    if(m_cameraPosition.z >= g_gameConfig.getMapMaxZ())
        return false;
    Position down = m_cameraPosition;
    ++down.z;
    setCameraPosition(down);
    return true;
}

namespace {

// Truncated toward zero, as the int arithmetic of the tile geometry has it.
double whole(double v) { return std::trunc(v); }

// A coordinate within what an int holds (passed only at the outermost zooms).
int bounded(double v)
{
    // std::clamp hands a NaN back unchanged, and converting that to int would be undefined.
    if(std::isnan(v))
        return 0;
    return int(std::clamp(v, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
}

// Pixels from the grid's first column (or row) to the tile p, of count columns around camera.
double tileOffset(int p, double count, int camera, double scale)
{
    // The camera's tile sits (count - 1) / 2 tiles into the grid. With 15 columns that is 7, so at
    // scale 4 a tile two to the right of the camera starts at (2 + 7) * 4 = 36 pixels.
    return whole((p + whole((count - 1) / 2) - camera) * scale);
}

// The tile of the column (or row) at pixel p, from the grid's offset and its first pixel.
double tileAt(int p, double offset, int first, double count, int camera, double scale)
{
    // The inverse of tileOffset(): with 15 columns at scale 4, a pixel 37 past the grid's start
    // gives 9 whole tiles, less 7, which is the camera's column plus 2.
    return camera + whole((p + offset - first) / scale) - whole((count - 1) / 2);
}

} // namespace

UIMinimap::Grid UIMinimap::grid() const
{
    Grid g;
    g.area = getPaddingRect();
    const Rect& r = g.area;
    const double s = m_scale;
    // Rows round up and columns round down. A 110 by 110 area at scale 4 has 28 rows (112 pixels,
    // partly outside) and 27 columns (108 pixels, with a margin).
    g.rows = std::ceil(r.height() / s);
    g.cols = whole(r.width() / s);
    // left - right - 1 is the negative width, so this is half of the grid's excess over the area.
    // The 110 pixel example gives ox = -1 and oy = 1; callers subtract them, which centres the
    // grid.
    g.ox = whole((whole(g.cols * s) + r.left() - r.right() - 1) * 0.5);
    g.oy = whole((whole(g.rows * s) + r.top() - r.bottom() - 1) * 0.5);
    // Half a tile in whole pixels: 4 at scale 8, and 0 at scale 1 or below.
    g.half = whole(whole(s) * 0.5);
    return g;
}

Point UIMinimap::getTilePoint(const Position& position) const
{
    const Grid g = grid();
    if(!g.area.isValid() || position.z != m_cameraPosition.z)
        return {-1, -1};
    const double s = m_scale;
    // Adding half moves the result from the tile's corner to its middle. The sum stays in double
    // and is bounded once at the end, so no step can overflow an int.
    return {bounded(g.area.left() + g.half + tileOffset(position.x, g.cols, m_cameraPosition.x, s) - g.ox),
            bounded(g.area.top() + g.half + tileOffset(position.y, g.rows, m_cameraPosition.y, s) - g.oy)};
}

// The floor is the camera's. An invalid padding rectangle gives a default Position, and a pixel
// one tile before the map's first column gives x 65535.
Position UIMinimap::getTilePosition(const Point& point) const
{
    const Grid g = grid();
    if(!g.area.isValid())
        return {};
    const double s = m_scale;
    // as the int sums would give them: bounded, then wrapped into the map's coordinates
    return {uint16_t(bounded(tileAt(point.x, g.ox, g.area.left(), g.cols, m_cameraPosition.x, s))),
            uint16_t(bounded(tileAt(point.y, g.oy, g.area.top(), g.rows, m_cameraPosition.y, s))), m_cameraPosition.z};
}

Rect UIMinimap::getTileRect(const Position& position) const
{
    const Grid g = grid();
    if(!g.area.isValid() || position.z != m_cameraPosition.z)
        return Rect(Point(0, 0), Point(-1, -1));
    const double s = m_scale;
    // The rectangle spans the sprite size times the scale, centred on the tile, not the tile's own
    // pixels. With a sprite size of 32 at scale 1, side is 31 and m is -15, so it reaches from 15
    // pixels before the tile to 16 after it. A product below 1 makes side -1 and the rectangle
    // empty.
    const double side = whole(g_gameConfig.getSpriteSize() * s) - 1;
    const double m = g.half - whole(side / 2);
    const double left = g.area.left() + m + tileOffset(position.x, g.cols, m_cameraPosition.x, s) - g.ox;
    const double top = g.area.top() + m + tileOffset(position.y, g.rows, m_cameraPosition.y, s) - g.oy;
    return Rect(Point(bounded(left), bounded(top)), Point(bounded(left + side), bounded(top + side)));
}

void UIMinimap::anchorPosition(const UIWidgetPtr& widget, Fw::AnchorEdge anchoredEdge, const Position& position,
                               Fw::AnchorEdge hookedEdge)
{
    // The cast also turns away a layout of another kind, and then no anchor is added.
    const auto layout = std::dynamic_pointer_cast<UIAnchorLayout>(getLayout());
    if(!layout)
        return;
    layout->addAnchor(widget, std::make_shared<UIPositionAnchor>(anchoredEdge, position, hookedEdge));
}

// Hooking each edge to its counterpart makes the widget take both the place and the size of the
// tile rectangle, whereas centerInPosition() leaves the size alone.
void UIMinimap::fillPosition(const UIWidgetPtr& widget, const Position& position)
{
    for(const Fw::AnchorEdge edge : {Fw::AnchorLeft, Fw::AnchorRight, Fw::AnchorTop, Fw::AnchorBottom})
        anchorPosition(widget, edge, position, edge);
}

void UIMinimap::centerInPosition(const UIWidgetPtr& widget, const Position& position)
{
    anchorPosition(widget, Fw::AnchorHorizontalCenter, position, Fw::AnchorHorizontalCenter);
    anchorPosition(widget, Fw::AnchorVerticalCenter, position, Fw::AnchorVerticalCenter);
}

void UIMinimap::setSatelliteMode(bool on)
{
    if(on == m_satelliteMode)
        return;
    m_satelliteMode = on;
    // A repaint is enough, since the mode changes neither the scale nor the camera that anchored
    // children depend on.
    repaint();
}

void UIMinimap::setUseStaticMinimap(bool on)
{
    if(on == m_useStaticMinimap)
        return;
    m_useStaticMinimap = on;
    repaint();
}

void UIMinimap::setFloorSeparatorOpacity(float opacity)
{
    // Clamped before the comparison, so 1.5 on a value already at 1 causes no repaint.
    opacity = std::clamp(opacity, 0.0f, 1.0f);
    if(opacity == m_floorSeparatorOpacity)
        return;
    m_floorSeparatorOpacity = opacity;
    repaint();
}

void UIMinimap::drawSelf(DrawPoolType drawPane)
{
    UIWidget::drawSelf(drawPane);
    if(drawPane != DrawPoolType::FOREGROUND)
        return;
    // Created on demand, and a layout that was set earlier is kept. Anchors requested before this
    // point were dropped by anchorPosition().
    if(!getLayout())
        setLayout(makeRecycled<UIMapAnchorLayout>(self()));
    const Rect area = getPaddingRect();
    const Color& color = getColor();
    // Each pre-rendered source needs both its switch and chunks for the camera's floor. A floor
    // without satellite chunks falls through to the static minimap if that is on, and otherwise to
    // g_minimap.
    if(m_satelliteMode && g_satelliteMap.hasChunksForView(m_cameraPosition.z))
        g_satelliteMap.draw(area, m_cameraPosition, m_scale, color, m_floorSeparatorOpacity);
    else if(m_useStaticMinimap && g_satelliteMap.hasMinimapChunksForFloor(m_cameraPosition.z))
        g_satelliteMap.drawMinimap(area, m_cameraPosition, m_scale, color);
    else
        g_minimap.draw(area, m_cameraPosition, m_scale, color);
}

void UIMinimap::parseCustomStyle(const ZRMLNodePtr& styleNode)
{
    // Keys apply in the order they are written, so limits belong before the zoom: with the default
    // maximum of 5, a zoom of 6 ahead of a max-zoom of 7 is refused.
    for(const ZRMLNodePtr& node : styleNode->children()) {
        const std::string& tag = node->tag();
        if(tag == "zoom")
            setZoom(node->value<int>());
        else if(tag == "max-zoom")
            setMaxZoom(node->value<int>());
        else if(tag == "min-zoom")
            setMinZoom(node->value<int>());
    }
}

// The hook is the parent itself, because the real target is a map position that the parent can
// locate.
UIWidgetPtr UIPositionAnchor::resolveTarget(const UIWidgetPtr& /*anchoredWidget*/, const UIWidgetPtr& parentWidget) const
{
    return parentWidget;
}

int UIPositionAnchor::targetCoordinate(const UIWidgetPtr& hookedWidget, const UIWidgetPtr& /*parentWidget*/) const
{
    const auto minimap = std::dynamic_pointer_cast<UIMinimap>(hookedWidget);
    if(!minimap)
        return 0;
    const Rect t = minimap->getTileRect(m_hookedPosition);
    // A position on another floor ends here, so its edges all resolve to 0.
    if(!t.isValid())
        return 0;
    // Centres round toward the top or left: edges 10 and 41 give 10 + 31 / 2 = 25.
    switch(getHookedEdge()) {
        case Fw::AnchorTop: return t.top();
        case Fw::AnchorBottom: return t.bottom();
        case Fw::AnchorLeft: return t.left();
        case Fw::AnchorRight: return t.right();
        case Fw::AnchorVerticalCenter: return t.top() + (t.bottom() - t.top()) / 2;
        case Fw::AnchorHorizontalCenter: return t.left() + (t.right() - t.left()) / 2;
        default: return 0;
    }
}
