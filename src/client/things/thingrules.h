#pragma once

#include <cstdint>

#include "client/things/assetversion.h"

// What things, tiles and thing-type textures read of the game session and its configuration. The
// game keeps it current (at start, at login and through its script setters, all on the processing
// thread). It is read there and in the drawing tasks the processing thread waits for (the pools
// recorded beside the map, the map view's tile collection); a task that runs on its own, such as a
// texture build on a pool worker, is handed what it needs when it is queued and never reads it.
struct ThingRules
{
    AssetVersion version;              // client and protocol versions, game features
    uint8_t spriteSize{32};            // "sprite-size"
    uint8_t maxThings{10};             // "max-things": a tile's stack keeps one more than this
    uint8_t maxElevation{24};          // "max-elevation"
    uint8_t maxZ{15};                  // "max-z"
    uint16_t staticDurationPerCharacter{60}; // "static-duration-per-character", milliseconds
    uint16_t minStaticTextDuration{3000};    // "min-static-text-duration", milliseconds
    uint16_t serverBeat{50};           // milliseconds
    bool tileThingLuaCallback{false};  // tiles call "onAddThing" and "onRemoveThing"
};

ThingRules& thingRules();
