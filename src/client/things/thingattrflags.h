#pragma once

#include <array>
#include <cstdint>
#include <utility>

#include "client/things/thingenums.h"

// The flag word of a thing type: one bit per file attribute that has one. Kept in a header so
// that the many per-thing queries fold to a constant mask instead of a call.
namespace thingattrflags {

// Flag-word bit of each attribute that has one; the order is that of the flag word.
inline constexpr std::array<std::pair<Krv::ThingAttr, int>, 46> AttrBits{{
    {Krv::ThingAttrGround, 0},           {Krv::ThingAttrGroundBorder, 1},   {Krv::ThingAttrOnBottom, 2},
    {Krv::ThingAttrOnTop, 3},            {Krv::ThingAttrContainer, 4},      {Krv::ThingAttrStackable, 5},
    {Krv::ThingAttrForceUse, 6},         {Krv::ThingAttrMultiUse, 7},       {Krv::ThingAttrWritable, 8},
    {Krv::ThingAttrChargeable, 9},       {Krv::ThingAttrWritableOnce, 10},  {Krv::ThingAttrFluidContainer, 11},
    {Krv::ThingAttrSplash, 12},          {Krv::ThingAttrNotWalkable, 13},   {Krv::ThingAttrNotMoveable, 14},
    {Krv::ThingAttrBlockProjectile, 15}, {Krv::ThingAttrNotPathable, 16},   {Krv::ThingAttrPickupable, 17},
    {Krv::ThingAttrHangable, 18},        {Krv::ThingAttrHookSouth, 19},     {Krv::ThingAttrHookEast, 20},
    {Krv::ThingAttrRotateable, 21},      {Krv::ThingAttrLight, 22},         {Krv::ThingAttrDontHide, 23},
    {Krv::ThingAttrTranslucent, 24},     {Krv::ThingAttrDisplacement, 25},  {Krv::ThingAttrElevation, 26},
    {Krv::ThingAttrLyingCorpse, 27},     {Krv::ThingAttrAnimateAlways, 28}, {Krv::ThingAttrMinimapColor, 29},
    {Krv::ThingAttrLensHelp, 30},        {Krv::ThingAttrFullGround, 31},    {Krv::ThingAttrIgnoreLook, 32},
    {Krv::ThingAttrCloth, 33},           {Krv::ThingAttrMarket, 34},        {Krv::ThingAttrUsable, 35},
    {Krv::ThingAttrWrapable, 36},        {Krv::ThingAttrUnwrapable, 37},    {Krv::ThingAttrWearOut, 38},
    {Krv::ThingAttrClockExpire, 39},     {Krv::ThingAttrExpire, 40},        {Krv::ThingAttrExpireStop, 41},
    {Krv::ThingAttrPodium, 42},          {Krv::ThingAttrTopEffect, 43},     {Krv::ThingAttrDefaultAction, 44},
    {Krv::ThingAttrDecoKit, 45},
}};

constexpr std::array<uint64_t, 256> makeFlagTable()
{
    std::array<uint64_t, 256> table{};
    for(const auto& [attr, bit] : AttrBits)
        table[attr] = uint64_t(1) << bit;
    table[Krv::ThingAttrFloorChange] = uint64_t(1) << 48;
    return table;
}

inline constexpr std::array<uint64_t, 256> FlagTable = makeFlagTable();

} // namespace thingattrflags

// The flag-word bit mask of a file attribute; 0 for attributes that have no bit.
constexpr uint64_t thingAttrToFlag(Krv::ThingAttr attr)
{
    return thingattrflags::FlagTable[attr];
}
