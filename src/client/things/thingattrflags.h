#pragma once

#include <array>
#include <cstdint>
#include <utility>

#include "client/things/thingenums.h"

// The flag word of a thing type: one bit per file attribute that has one. In a header so that
// the type's flag queries, asked several times per drawn thing, fold to a constant mask.
namespace thingattrflags {

using namespace Krv;

// Flag-word bit of each attribute that has one; the order is that of the flag word.
inline constexpr std::array<std::pair<ThingAttr, int>, 46> AttrBits{{
    {ThingAttrGround, 0},           {ThingAttrGroundBorder, 1},   {ThingAttrOnBottom, 2},
    {ThingAttrOnTop, 3},            {ThingAttrContainer, 4},      {ThingAttrStackable, 5},
    {ThingAttrForceUse, 6},         {ThingAttrMultiUse, 7},       {ThingAttrWritable, 8},
    {ThingAttrChargeable, 9},       {ThingAttrWritableOnce, 10},  {ThingAttrFluidContainer, 11},
    {ThingAttrSplash, 12},          {ThingAttrNotWalkable, 13},   {ThingAttrNotMoveable, 14},
    {ThingAttrBlockProjectile, 15}, {ThingAttrNotPathable, 16},   {ThingAttrPickupable, 17},
    {ThingAttrHangable, 18},        {ThingAttrHookSouth, 19},     {ThingAttrHookEast, 20},
    {ThingAttrRotateable, 21},      {ThingAttrLight, 22},         {ThingAttrDontHide, 23},
    {ThingAttrTranslucent, 24},     {ThingAttrDisplacement, 25},  {ThingAttrElevation, 26},
    {ThingAttrLyingCorpse, 27},     {ThingAttrAnimateAlways, 28}, {ThingAttrMinimapColor, 29},
    {ThingAttrLensHelp, 30},        {ThingAttrFullGround, 31},    {ThingAttrIgnoreLook, 32},
    {ThingAttrCloth, 33},           {ThingAttrMarket, 34},        {ThingAttrUsable, 35},
    {ThingAttrWrapable, 36},        {ThingAttrUnwrapable, 37},    {ThingAttrWearOut, 38},
    {ThingAttrClockExpire, 39},     {ThingAttrExpire, 40},        {ThingAttrExpireStop, 41},
    {ThingAttrPodium, 42},          {ThingAttrTopEffect, 43},     {ThingAttrDefaultAction, 44},
    {ThingAttrDecoKit, 45},
}};

constexpr std::array<uint64_t, 256> makeFlagTable()
{
    std::array<uint64_t, 256> table{};
    for(const auto& [attr, bit] : AttrBits)
        table[attr] = uint64_t(1) << bit;
    table[ThingAttrFloorChange] = uint64_t(1) << 48;
    return table;
}

inline constexpr auto FlagTable = makeFlagTable();

} // namespace thingattrflags

// The flag-word bit mask of a file attribute; 0 for attributes that have no bit.
constexpr uint64_t thingAttrToFlag(Krv::ThingAttr attr)
{
    return thingattrflags::FlagTable[attr];
}
