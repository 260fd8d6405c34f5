/*
 * Names the bits that Tile::addFlags gathers from a tile's things, so that queries can test one
 * word before they walk the stack.
 */
#pragma once

#include <cstdint>

// What a tile's stack holds, one bit each; set thing by thing, cleared only by a recount.
enum TileFlag : uint32_t
{
    TileFlagFullGround = 0x1,
    TileFlagNotWalkable = 0x2,
    TileFlagNotPathable = 0x4,
    // Also set for a 1 x 1 thing whose type has displacement or elevation, and for a thing without
    // a type.
    TileFlagNotSingleDimension = 0x8,
    TileFlagBlockProjectile = 0x10,
    TileFlagHasDisplacement = 0x20,
    TileFlagHasLight = 0x200,
    TileFlagTallerThanOne = 0x400,
    TileFlagWiderThanOne = 0x800,
    TileFlagTallerThanTwo = 0x1000,
    TileFlagWiderThanTwo = 0x2000,
    TileFlagLargeItem = 0x4000,
    TileFlagHookEast = 0x8000,
    TileFlagHookSouth = 0x10000,
    TileFlagHasCreature = 0x20000,
    TileFlagHasCommonItem = 0x40000,
    TileFlagHasTopItem = 0x80000,
    TileFlagHasBottomItem = 0x100000,
    TileFlagHasGroundBorder = 0x200000,
    TileFlagHasLargeGroundBorder = 0x400000,
    TileFlagElevatedStack = 0x800000,
    TileFlagHasIgnoreLook = 0x1000000,
    TileFlagHasLyingCorpse = 0x2000000,
};
