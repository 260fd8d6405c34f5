/*
 * Implements the sprite limit, flag overrides, phase counts and mean price of a thing type. The
 * setters change m_flags in place, so hasAttribute sees the result at once.
 */
#include "client/things/thingtype.h"

#include <algorithm>

#include "foundation/text/exception.h"

using namespace Krv;

void ThingType::checkSpriteCount(uint64_t count)
{
    // Exactly 4096 sprites still pass.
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
    // The stored bit is the negative, so pathable clears it.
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
    // Phases the moving animator does not cover count as idle: 9 in all with 8 moving give 1.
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
    // 64 bits keep the sum of many 32-bit prices from wrapping; the division rounds down, so 10
    // and 15 give 12.
    uint64_t sum = 0;
    for(const auto& offer : m_npcSaleData)
        sum += offer.buyPrice;
    return static_cast<uint32_t>(sum / m_npcSaleData.size());
}
