#include "client/ui/uiminimap.h"

#include <algorithm>
#include <cmath>

#include "client/game/gameconfig.h"
#include "client/map/minimap.h"
#include "client/lua/thingsluacasts.h"
#include "client/map/satellitemap.h"
#include "foundation/memory/recycledblocks.h"
#include "graphics/drawpool/drawpoolmanager.h"

bool UIMinimap::setZoom(int zoom)
{
    if(zoom == m_zoom)
        return true;
    if(zoom < m_minZoom || zoom > m_maxZoom)
        return false;
    const int old = m_zoom;
    m_zoom = int8_t(zoom);
    // 2^zoom for any zoom a script allows, also past the width of an int shift
    m_scale = std::ldexp(1.0f, zoom);
    updateLayout();
    callLuaField("onZoomChange", zoom, old);
    return true;
}

void UIMinimap::setCameraPosition(const Position& position)
{
    if(position == m_cameraPosition)
        return;
    const Position old = m_cameraPosition;
    m_cameraPosition = position;
    updateLayout();
    callLuaField("onCameraPositionChange", position, old);
}

bool UIMinimap::floorUp()
{
    if(m_cameraPosition.z == 0)
        return false;
    Position up = m_cameraPosition;
    --up.z;
    setCameraPosition(up);
    return true;
}

bool UIMinimap::floorDown()
{
    if(m_cameraPosition.z >= g_gameConfig.getMapMaxZ())
        return false;
    Position down = m_cameraPosition;
    ++down.z;
    setCameraPosition(down);
    return true;
}

UIMinimap::Grid UIMinimap::grid() const
{
    Grid g;
    g.area = getPaddingRect();
    const Rect& r = g.area;
    const float s = m_scale;
    g.rows = int(std::ceil(float(r.height()) / s));
    g.cols = int(float(r.width()) / s);
    g.ox = int(float(int(float(g.cols) * s) + r.left() - r.right() - 1) * 0.5f);
    g.oy = int(float(int(float(g.rows) * s) + r.top() - r.bottom() - 1) * 0.5f);
    g.half = int(float(int(s)) * 0.5f);
    return g;
}

Point UIMinimap::getTilePoint(const Position& position) const
{
    const Grid g = grid();
    if(!g.area.isValid() || position.z != m_cameraPosition.z)
        return {-1, -1};
    return {g.area.left() + g.half + int(float(position.x + (g.cols - 1) / 2 - m_cameraPosition.x) * m_scale) - g.ox,
            g.area.top() + g.half + int(float(position.y + (g.rows - 1) / 2 - m_cameraPosition.y) * m_scale) - g.oy};
}

Position UIMinimap::getTilePosition(const Point& point) const
{
    const Grid g = grid();
    if(!g.area.isValid())
        return {};
    return {uint16_t(m_cameraPosition.x + int(float(point.x + g.ox - g.area.left()) / m_scale) - (g.cols - 1) / 2),
            uint16_t(m_cameraPosition.y + int(float(point.y + g.oy - g.area.top()) / m_scale) - (g.rows - 1) / 2),
            m_cameraPosition.z};
}

Rect UIMinimap::getTileRect(const Position& position) const
{
    const Grid g = grid();
    if(!g.area.isValid() || position.z != m_cameraPosition.z)
        return Rect(Point(0, 0), Point(-1, -1));
    const int side = int(float(g_gameConfig.getSpriteSize()) * m_scale) - 1;
    const int m = g.half - side / 2;
    const int left = g.area.left() + m + int(float(position.x + (g.cols - 1) / 2 - m_cameraPosition.x) * m_scale) - g.ox;
    const int top = g.area.top() + m + int(float(position.y + (g.rows - 1) / 2 - m_cameraPosition.y) * m_scale) - g.oy;
    return Rect(Point(left, top), Point(left + side, top + side));
}

void UIMinimap::anchorPosition(const UIWidgetPtr& widget, Fw::AnchorEdge anchoredEdge, const Position& position,
                               Fw::AnchorEdge hookedEdge)
{
    const auto layout = std::dynamic_pointer_cast<UIAnchorLayout>(getLayout());
    if(!layout)
        return;
    layout->addAnchor(widget, std::make_shared<UIPositionAnchor>(anchoredEdge, position, hookedEdge));
}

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
    if(!getLayout())
        setLayout(makeRecycled<UIMapAnchorLayout>(self()));
    const Rect area = getPaddingRect();
    const Color& color = getColor();
    if(m_satelliteMode && g_satelliteMap.hasChunksForView(m_cameraPosition.z))
        g_satelliteMap.draw(area, m_cameraPosition, m_scale, color, m_floorSeparatorOpacity);
    else if(m_useStaticMinimap && g_satelliteMap.hasMinimapChunksForFloor(m_cameraPosition.z))
        g_satelliteMap.drawMinimap(area, m_cameraPosition, m_scale, color);
    else
        g_minimap.draw(area, m_cameraPosition, m_scale, color);
}

void UIMinimap::parseCustomStyle(const ZRMLNodePtr& styleNode)
{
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
    if(!t.isValid())
        return 0;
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
