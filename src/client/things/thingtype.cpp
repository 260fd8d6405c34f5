#include "client/things/thingtype.h"

#include <algorithm>
#include <array>

#include "foundation/text/exception.h"

using namespace Krv;

namespace {

// Flag-word bit of each attribute that has one; the order is that of the flag word.
constexpr std::array<std::pair<ThingAttr, int>, 46> AttrBits{{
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

constexpr auto FlagTable = makeFlagTable();

} // namespace

uint64_t thingAttrToFlag(ThingAttr attr)
{
    return FlagTable[attr];
}

void ThingType::checkSpriteCount(uint64_t count)
{
    if(count > MaxSprites)
        throw stdext::exception("a thing type has more than 4096 sprites");
}

void ThingType::setFullGround(bool fullGround)
{
    if(fullGround)
        m_flags |= thingAttrToFlag(ThingAttrFullGround);
    else
        m_flags &= ~thingAttrToFlag(ThingAttrFullGround);
}

void ThingType::setPathable(bool pathable)
{
    if(pathable)
        m_flags &= ~thingAttrToFlag(ThingAttrNotPathable);
    else
        m_flags |= thingAttrToFlag(ThingAttrNotPathable);
}

int ThingType::getAnimationPhases() const
{
    return m_animator ? m_animator->getPhaseCount() : m_animationPhases;
}

int ThingType::getIdleAnimationPhases() const
{
    if(m_idleAnimator)
        return m_idleAnimator->getPhaseCount();
    if(m_animator)
        return std::max(int(m_animationPhases) - int(m_animator->getPhaseCount()), 0);
    return 0;
}

uint32_t ThingType::getMeanPrice() const
{
    // Coins and a few currency items are worth their face value, whatever the NPCs pay.
    switch(m_id) {
        case 3043: return 10000;
        case 3031: return 1;
        case 3035: return 100;
        default: break;
    }
    if(m_npcSaleData.empty())
        return 0;
    uint64_t sum = 0;
    for(const auto& offer : m_npcSaleData)
        sum += offer.buyPrice;
    return static_cast<uint32_t>(sum / m_npcSaleData.size());
}
