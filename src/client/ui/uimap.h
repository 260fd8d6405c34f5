#pragma once

#include <memory>

#include "client/mapview/mapview.h"
#include "foundation/zrml/zrmlnode.h"
#include "ui/uiwidget.h"

// The widget that shows the game map: it owns a map view, turns its own size and zoom (the
// visible height in tiles) into the view's visible dimension, keeps the drawn area centred in
// its padding and hands the pointer to the view.
class UIMap : public UIWidget
{
public:
    UIMap();
    ~UIMap() override;

    // Entry points of the client's frame: the view's pools, and its update before them. The
    // widget's own drawing into a visible area stays as the base class has it.
    using UIWidget::draw;
    void draw(DrawPoolType type);
    void updateMapView();

    void drawSelf(DrawPoolType drawPane) override;
    // The widget's own style keys.
    void parseCustomStyle(const ZRMLNodePtr& styleNode) override;

    const MapViewPtr& getMapView() const { return m_mapView; }
    bool setZoom(int zoom);
    bool zoomIn();
    bool zoomOut();
    uint16_t getZoom() const { return m_zoom; }
    void setMaxZoomIn(uint16_t n) { m_maxZoomIn = n; }
    void setMaxZoomOut(uint16_t n) { m_maxZoomOut = n; }
    uint16_t getMaxZoomIn() const { return m_maxZoomIn; }
    uint16_t getMaxZoomOut() const { return m_maxZoomOut; }
    void setVisibleDimension(const Size& dimension);
    void setLimitVisibleDimension(bool limit);
    void setKeepAspectRatio(bool keep);
    void setLimitVisibleRange(bool limit);
    void setDrawViewportEdge(bool draw);
    void setMinimumAmbientLight(float intensity);
    void setShadowFloorIntensity(float intensity);
    bool isLimitedVisibleDimension() const { return m_mapView->isLimitVisibleDimension(); }
    bool isLimitVisibleRangeEnabled() const { return m_limitVisibleRange; }
    bool isKeepAspectRatioEnabled() const { return m_keepAspectRatio; }
    const Rect& getMapRect() const { return m_mapRect; }
    const Rect& getMapViewRect() const { return m_mapviewRect; }
    void clearTiles();
    bool isDrawingViewportEdge() const;
    // A position of the view's range in window pixels (the top left of its tile); (0, 0) out of range.
    Point getTilePoint(const Position& pos) const;
    // The tile's whole square; the invalid rectangle out of range.
    Rect getTileRect(const Position& pos) const;
    // The topmost tile seen under a point of the widget.
    TilePtr getTile(const Point& point) const;

protected:
    void onGeometryChange(const Rect& oldRect, const Rect& newRect) override;
    void onHoverChange(bool hovered) override;
    bool onMouseMove(const Point& mousePos, const Point& mouseMoved) override;

private:
    void updateMapRect();
    void updateVisibleDimension();
    void resetMouseCursor();
    bool changeZoom(int delta);

    MapViewPtr m_mapView;
    Rect m_mapviewRect;
    Rect m_mapRect;
    float m_aspectRatio{15.0f / 11.0f};
    bool m_keepAspectRatio{true};
    bool m_limitVisibleRange{false};
    uint16_t m_maxZoomIn{3};
    uint16_t m_maxZoomOut{513};
    uint16_t m_zoom{11};
};

using UIMapPtr = std::shared_ptr<UIMap>;
