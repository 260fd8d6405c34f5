#pragma once

#include <cstdint>

namespace Krv {

enum FloorViewMode : int
{
    Normal = 0,
    Fade = 1,
    Locked = 2,
    ShowAll = 3,
    ShowAllTransparent = 4,
};

enum AntialiasingMode : uint8_t
{
    AntialiasingNone = 0,
    AntialiasingSupersampled = 1, // the map frame buffer at twice the tile size
    AntialiasingSmooth = 2,
};

} // namespace Krv
