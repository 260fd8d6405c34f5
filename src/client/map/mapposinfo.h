#pragma once

#include "client/things/position.h"
#include "graphics/geometry.h"

// Where a map view shows its frame: the destination rectangle in the widget, the source in the
// view's frame buffer, how it is stretched and scaled, and the camera it was drawn around.
struct MapPosInfo
{
    Rect rect;
    Rect srcRect;
    Point drawOffset;
    float horizontalStretchFactor{1.0f};
    float verticalStretchFactor{1.0f};
    float scaleFactor{1.0f};
    Position camera;
};
