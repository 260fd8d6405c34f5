#pragma once

#include <array>

#include "foundation/text/color.h"
#include "graphics/geometry.h"

class ThingType;

// The colours of an outfit's four mask parts, in the order head, body, legs, feet.
using OutfitMaskColors = std::array<Color, 4>;

// Tints a drawn creature frame: the type's four colour masks are multiplied over it, the head
// mask first, then body, legs and feet. Types of one layer have no masks and draw nothing.
void drawOutfitMasks(ThingType& type, const Point& dest, int xPattern, int yPattern, int zPattern, int phase,
                     const OutfitMaskColors& colors);
