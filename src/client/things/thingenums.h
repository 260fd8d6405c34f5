/*
 * Gives directions, thing categories and type attributes their numeric codes. A ThingAttr is not a
 * bit position: thingAttrToFlag uses it as an index into a 256-entry table, which the uint8_t base
 * keeps in range, and gets a mask. A ThingFlagBit is already a position in that same flag word,
 * and ThingType shifts by it directly.
 */
#pragma once

#include <cstdint>

namespace Krv {

enum Direction : uint8_t
{
    North = 0,
    East = 1,
    South = 2,
    West = 3,
    // Diagonals follow the four straight directions, both groups running clockwise.
    NorthEast = 4,
    SouthEast = 5,
    SouthWest = 6,
    NorthWest = 7,
    InvalidDirection = 8
};

enum ThingCategory : uint8_t
{
    ThingCategoryItem = 0,
    ThingCategoryCreature = 1,
    ThingCategoryEffect = 2,
    ThingCategoryMissile = 3,
    ThingInvalidCategory = 4, // also the number of categories
    ThingLastCategory = ThingInvalidCategory
};

// Attributes of the thing-type file after the version translation.
enum ThingAttr : uint8_t
{
    ThingAttrGround = 0,
    ThingAttrGroundBorder = 1,
    ThingAttrOnBottom = 2,
    ThingAttrOnTop = 3,
    ThingAttrContainer = 4,
    ThingAttrStackable = 5,
    ThingAttrForceUse = 6,
    ThingAttrMultiUse = 7,
    ThingAttrWritable = 8,
    // From here on value and flag bit differ: this 9 maps to bit 10, because ThingAttrChargeable,
    // 254, holds bit 9.
    ThingAttrWritableOnce = 9,
    ThingAttrFluidContainer = 10,
    ThingAttrSplash = 11,
    ThingAttrNotWalkable = 12,
    ThingAttrNotMoveable = 13,
    ThingAttrBlockProjectile = 14,
    ThingAttrNotPathable = 15,
    ThingAttrPickupable = 16,
    ThingAttrHangable = 17,
    ThingAttrHookSouth = 18,
    ThingAttrHookEast = 19,
    ThingAttrRotateable = 20,
    ThingAttrLight = 21,
    ThingAttrDontHide = 22,
    ThingAttrTranslucent = 23,
    ThingAttrDisplacement = 24,
    ThingAttrElevation = 25,
    ThingAttrLyingCorpse = 26,
    ThingAttrAnimateAlways = 27,
    ThingAttrMinimapColor = 28,
    ThingAttrLensHelp = 29,
    ThingAttrFullGround = 30,
    ThingAttrIgnoreLook = 31,
    ThingAttrCloth = 32,
    ThingAttrMarket = 33,
    ThingAttrUsable = 34,
    ThingAttrWrapable = 35,
    ThingAttrUnwrapable = 36,
    ThingAttrTopEffect = 37,
    ThingAttrWearOut = 39,
    ThingAttrClockExpire = 40,
    ThingAttrExpire = 41,
    ThingAttrExpireStop = 42,
    ThingAttrPodium = 43,
    ThingAttrDecoKit = 44,
    ThingAttrDefaultAction = 251,
    ThingAttrFloorChange = 252,
    // Has no entry in the flag table, so its mask is 0 and hasAttribute is false for it.
    ThingAttrNoMoveAnimation = 253,
    ThingAttrChargeable = 254,
    ThingAttrLast = 255 // end of a type's attribute list
};

// Bits of the thing-type flag word that no file attribute sets (the appearance reader does).
enum ThingFlagBit : uint8_t
{
    ThingFlagNpcSaleData = 46,
    ThingFlagAmmo = 47,
    // Bit 48 is left out above because makeFlagTable gives it to ThingAttrFloorChange.
    ThingFlagDualWield = 49,
    ThingFlagSkillWheelGem = 50,
    ThingFlagProficiency = 51,
    ThingFlagImbueable = 52
};

} // namespace Krv
