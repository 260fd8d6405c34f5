#pragma once

#include <cstdint>

#include "client/things/position.h"
#include "foundation/zrml/zrmlnode.h"
#include "ui/layout/uianchor.h"
#include "ui/layout/uianchorlayout.h"
#include "ui/uiwidget.h"

// The minimap around a camera position, at a scale of 2^zoom pixels per tile; in satellite mode
// (or with the static minimap) the pre-rendered chunks where there are some. Children can be
// anchored to map positions (marks, flags).
class UIMinimap : public UIWidget
{
public:
    void drawSelf(DrawPoolType drawPane) override;

    bool zoomIn() { return setZoom(m_zoom + 1); }
    bool zoomOut() { return setZoom(m_zoom - 1); }
    // False outside minZoom..maxZoom.
    bool setZoom(int zoom);
    void setMinZoom(int zoom) { m_minZoom = int8_t(zoom); }
    void setMaxZoom(int zoom) { m_maxZoom = int8_t(zoom); }
    int getMinZoom() const { return m_minZoom; }
    int getMaxZoom() const { return m_maxZoom; }
    int getZoom() const { return m_zoom; }
    float getScale() const { return m_scale; }
    void setCameraPosition(const Position& position);
    const Position& getCameraPosition() const { return m_cameraPosition; }
    bool floorUp();
    bool floorDown();

    // (-1, -1) for another floor than the camera's.
    Point getTilePoint(const Position& position) const;
    Position getTilePosition(const Point& point) const;
    // The empty rectangle for another floor than the camera's.
    Rect getTileRect(const Position& position) const;

    // Nothing while the widget has no layout (it gets one at its first draw).
    void anchorPosition(const UIWidgetPtr& widget, Fw::AnchorEdge anchoredEdge, const Position& position,
                        Fw::AnchorEdge hookedEdge);
    void fillPosition(const UIWidgetPtr& widget, const Position& position);
    void centerInPosition(const UIWidgetPtr& widget, const Position& position);

    void setSatelliteMode(bool on);
    bool isSatelliteMode() const { return m_satelliteMode; }
    void setUseStaticMinimap(bool on);
    bool isUseStaticMinimap() const { return m_useStaticMinimap; }
    // Clamped to 0..1.
    void setFloorSeparatorOpacity(float opacity);
    float getFloorSeparatorOpacity() const { return m_floorSeparatorOpacity; }

    // The keys "zoom", "max-zoom" and "min-zoom", after the widget's own style.
    void parseCustomStyle(const ZRMLNodePtr& styleNode) override;

private:
    // The fitting of whole tiles into the padding rectangle, in double: at the outermost zooms
    // the counts and offsets pass what an int holds.
    struct Grid
    {
        Rect area;
        double rows, cols, ox, oy, half;
    };
    Grid grid() const;

    Position m_cameraPosition;
    float m_scale{1.0f};
    int8_t m_zoom{0};
    int8_t m_minZoom{-5};
    int8_t m_maxZoom{5};
    bool m_satelliteMode{false};
    bool m_useStaticMinimap{false};
    float m_floorSeparatorOpacity{1.0f};
};

// An edge hooked to the tile rectangle of a map position on the minimap that holds the widget.
class UIPositionAnchor : public UIAnchor
{
public:
    UIPositionAnchor(Fw::AnchorEdge anchoredEdge, const Position& position, Fw::AnchorEdge hookedEdge)
        : UIAnchor(anchoredEdge, "", hookedEdge), m_hookedPosition(position)
    {}

    UIWidgetPtr resolveTarget(const UIWidgetPtr& anchoredWidget, const UIWidgetPtr& parentWidget) const override;
    int targetCoordinate(const UIWidgetPtr& hookedWidget, const UIWidgetPtr& parentWidget) const override;

private:
    Position m_hookedPosition;
};

// The minimap's layout: anchors as usual, and anchors to map positions.
class UIMapAnchorLayout : public UIAnchorLayout
{
public:
    using UIAnchorLayout::UIAnchorLayout;
};
