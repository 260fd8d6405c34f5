#pragma once

#include <cstdint>
#include <functional>

#include "client/things/assetversion.h"
#include "client/things/spritesheet.h"

// What reading an appearance needs besides the entry: the game's asset version, the sprite side of
// the game configuration, and the sheet that holds a sprite id (found, not loaded).
struct AppearanceContext
{
    const AssetVersion& version;
    int spriteSize{32};
    std::function<SpriteSheetPtr(uint32_t spriteId)> findSheet;
};
