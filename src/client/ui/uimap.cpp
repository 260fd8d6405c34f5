/*
 * Shows the game map in a widget by way of a MapView that it creates and registers with g_map for
 * its own lifetime. The zoom is the number of tiles seen vertically before rounding to odd, and
 * the aspect ratio gives the horizontal number. updateMapRect fits the screen rectangle and
 * updateVisibleDimension the tile counts. Each calls the other, but under opposite values of
 * m_keepAspectRatio, so a change passes through both once and stops.
 */
#include "client/ui/uimap.h"

#include "client/map/map.h"
#include "graphics/app/mouse.h"
#include "graphics/drawpool/drawpoolmanager.h"
#include "graphics/painter/glheaders.h"
#include "platform/platformwindow.h"

namespace {

// An odd number of tiles has a single middle one.
int madeOdd(int n) { return n % 2 == 0 ? n + 1 : n; }

} // namespace

UIMap::UIMap() : m_mapView(std::make_shared<MapView>())
{
    setDraggable(true);
    const Size& visible = m_mapView->getVisibleDimension();
    m_zoom = uint16_t(visible.height());
    m_aspectRatio = float(visible.width()) / float(visible.height());
    // Paired with removeMapView in the destructor.
    g_map.addMapView(m_mapView);
}

UIMap::~UIMap() { g_map.removeMapView(m_mapView); }

void UIMap::draw(DrawPoolType type)
{
    switch(type) {
        case DrawPoolType::MAP: m_mapView->recordMap(); break;
        case DrawPoolType::LIGHT: m_mapView->recordLight(); break;
        case DrawPoolType::FOREGROUND_MAP: m_mapView->recordForegroundMap(m_mapRect); break;
        default: break;
    }
}

void UIMap::updateMapView()
{
    // The rectangle goes in first so that preDraw works with the current one.
    m_mapView->updateRect(m_mapRect);
    m_mapView->preDraw();
}

void UIMap::drawSelf(DrawPoolType drawPane)
{
    UIWidget::drawSelf(drawPane);
    if(drawPane != DrawPoolType::FOREGROUND)
        return;
    const Rect& r = m_mapviewRect;
    // The frame lies one pixel outside the map; updateMapRect leaves that pixel free within the
    // padding rectangle.
    g_drawPool.addBoundingRect(Rect(Point(r.left() - 1, r.top() - 1), Point(r.right() + 1, r.bottom() + 1)),
                               Color::black);
    // a clear window through which the map's frame buffer shows
    DrawPool* pool = g_drawPool.getCurrentPool();
    if(!pool)
        return;
    // With usual blending a transparent fill would leave the pixels as they were; switched off, it
    // overwrites them. The three steps must stay in this order, and blending must come back on for
    // what is drawn next.
    pool->addAction([] { glDisable(GL_BLEND); });
    g_drawPool.addFilledRect(r, Color::alpha);
    pool->addAction([] { glEnable(GL_BLEND); });
}

bool UIMap::setZoom(int zoom)
{
    m_zoom = uint16_t(std::clamp<int>(zoom, m_maxZoomIn, m_maxZoomOut));
    updateVisibleDimension();
    // Scripts have always got false here and read the zoom back; only the steps report a change.
    return false;
}

bool UIMap::zoomIn()
{
    // Steps by 2, or by 1 when 2 would pass the limit: with a limit of 3, a zoom of 4 goes to 3,
    // and at 3 changeZoom refuses.
    return changeZoom(m_zoom - 2 < m_maxZoomIn ? -1 : -2);
}

bool UIMap::zoomOut()
{
    return changeZoom(m_zoom + 2 > m_maxZoomOut ? 1 : 2);
}

bool UIMap::changeZoom(int delta)
{
    const int zoom = m_zoom + delta;
    if(zoom < m_maxZoomIn || zoom > m_maxZoomOut)
        return false;
    const uint16_t old = m_zoom;
    m_zoom = uint16_t(zoom);
    updateVisibleDimension();
    // The handler runs last and so finds the new dimension in place; setZoom does not call it.
    callLuaField("onZoomChange", m_zoom, old);
    return true;
}

void UIMap::setVisibleDimension(const Size& dimension)
{
    m_mapView->setVisibleDimension(dimension);
    // A height of 0 would divide by zero, so the former ratio is kept.
    if(dimension.height() != 0)
        m_aspectRatio = float(dimension.width()) / float(dimension.height());
    if(m_keepAspectRatio)
        updateMapRect();
}

void UIMap::setLimitVisibleDimension(bool limit)
{
    m_mapView->setLimitVisibleDimension(limit);
    updateVisibleDimension();
}

void UIMap::setKeepAspectRatio(bool keep)
{
    m_keepAspectRatio = keep;
    if(keep) {
        // The ratio is taken from what is visible now, before updateMapRect fits the rectangle to
        // it.
        const Size& visible = m_mapView->getVisibleDimension();
        if(visible.height() != 0)
            m_aspectRatio = float(visible.width()) / float(visible.height());
    }
    updateMapRect();
}

void UIMap::setLimitVisibleRange(bool limit)
{
    m_limitVisibleRange = limit;
    updateVisibleDimension();
}

void UIMap::setDrawViewportEdge(bool draw)
{
    m_mapView->setDrawViewportEdge(draw);
    updateVisibleDimension();
}

void UIMap::setMinimumAmbientLight(float intensity)
{
    m_mapView->setMinimumAmbientLight(intensity);
    m_mapView->updateLight();
}

void UIMap::setShadowFloorIntensity(float intensity)
{
    m_mapView->setShadowFloorIntensity(intensity);
    m_mapView->updateLight();
}

void UIMap::clearTiles()
{
    // Iterates over a copy, because removing a tile changes the list it came from.
    for(const TilePtr& tile : std::vector<TilePtr>(m_mapView->getForegroundTiles()))
        m_mapView->removeForegroundTile(tile);
}

void UIMap::onGeometryChange(const Rect& oldRect, const Rect& newRect)
{
    UIWidget::onGeometryChange(oldRect, newRect);
    updateMapRect();
}

void UIMap::onHoverChange(bool hovered)
{
    UIWidget::onHoverChange(hovered);
    if(!hovered)
        resetMouseCursor();
}

bool UIMap::onMouseMove(const Point& mousePos, const Point& mouseMoved)
{
    const Position pos = m_mapView->getPosition(mousePos);
    // Outside the map the base handler is not called and the move counts as unhandled.
    if(!pos.isValid()) {
        if(isHovered())
            resetMouseCursor();
        return false;
    }
    // The cursor is worked out only when the mouse reaches another tile, not on each move within
    // one.
    if(isHovered() && pos != m_mapView->getMousePosition()) {
        m_mapView->updateMouseCursor(pos);
        m_mapView->setMousePosition(pos);
    }
    return UIWidget::onMouseMove(mousePos, mouseMoved);
}

void UIMap::resetMouseCursor()
{
    // Leaves the cursor alone when the view has no cursor animations or g_mouse reports a changed
    // one.
    if(!m_mapView->hasCursorAnimations() || g_mouse.isCursorChanged())
        return;
    if(const int cursor = g_mouse.getCursorId("default"); cursor != -1)
        g_window.setMouseCursor(cursor);
    else
        g_window.restoreMouseCursor();
}

void UIMap::updateMapRect()
{
    const Rect p = getPaddingRect();
    // A padding rectangle from 0 to 99 gives W = 98 and a map from 1 to 98, with one pixel on
    // either side for the frame.
    int W = p.right() - p.left() - 1;
    int H = p.bottom() - p.top() - 1;
    if(m_keepAspectRatio) {
        const int v = int(m_zoom * m_aspectRatio);
        if(v != 0 && m_zoom != 0) {
            // Fits the tile ratio into the space. For 15 by 11 tiles and H = 440 the width would
            // be 600: if W is 800 it shrinks to 600, if W is 500 then H becomes 500 * 11 / 15 =
            // 366.
            const int scaledWidth = H * v / m_zoom;
            if(W < scaledWidth)
                H = W * m_zoom / v;
            else
                W = scaledWidth;
        }
    }
    const int left = (p.left() + p.right()) / 2 - (W - 1) / 2;
    const int top = (p.top() + p.bottom()) / 2 - (H - 1) / 2;
    m_mapviewRect = Rect(Point(left, top), Point(left + W - 1, top + H - 1));
    const float k = g_window.getDisplayDensity();
    // m_mapRect is the same rectangle scaled by the display density: at 2, a left edge of 1 and a
    // width of 98 become 2 and 196.
    const int x = int(left * k), y = int(top * k);
    m_mapRect = Rect(Point(x, y), Point(x + int(W * k) - 1, int(H * k) + y - 1));
    if(!m_keepAspectRatio)
        updateVisibleDimension();
}

void UIMap::updateVisibleDimension()
{
    float r = m_aspectRatio;
    // With neither limit nor fixed ratio, the tile counts follow the shape of the widget; an
    // invalid rectangle falls back on the stored ratio.
    if(!m_limitVisibleRange && !m_keepAspectRatio && m_mapviewRect.isValid())
        r = float(m_mapviewRect.width()) / float(m_mapviewRect.height());
    // A zoom of 14 at a ratio of 1.5 gives 21 by 15 tiles; m_zoom itself stays 14.
    m_mapView->setVisibleDimension(Size(madeOdd(int(m_zoom * r)), madeOdd(m_zoom)));
    if(m_keepAspectRatio)
        updateMapRect();
}
