#pragma once

#include <cstdint>

#include "client/game/gamefeatures.h"

// Which generation of the asset files to read: the game's client and protocol versions and its
// features. The game owns these values; the loaders take a copy at each load.
struct AssetVersion
{
    uint16_t clientVersion{0};
    uint16_t protocolVersion{0};
    GameFeatures features;

    bool has(Krv::GameFeature feature) const { return features.getFeature(feature); }
    // Newer protocols keep their sprites in sheets unless told to read the sprite file.
    bool usesSpriteSheets() const { return protocolVersion > 1280 && !has(Krv::GameSpritesFromFile); }
};
