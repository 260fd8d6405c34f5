#include "client/things/tile/tile.h"

#include "client/things/thingrules.h"

namespace {

// With this game feature lying corpses do not mark their tile.
constexpr auto GameCorpsesUnmarked = Krv::GameFeature(81);

} // namespace

void Tile::updateFlags(const ThingPtr& thing)
{
    const ThingType* type = thing->getThingType().get();
    if(thing->hasLight())
        m_flags |= TileFlagHasLight;
    if(type && type->hasDisplacement())
        m_flags |= TileFlagHasDisplacement;
    if(thing->isEffect())
        return;

    const auto set = [this](bool condition, TileFlag flag) {
        if(condition)
            m_flags |= flag;
    };
    const bool creature = thing->isCreature();
    const int width = type ? type->getWidth() : 0;
    const int height = type ? type->getHeight() : 0;
    set(thing->isCommon(), TileFlagHasCommonItem);
    set(!creature && type && type->isOnTop(), TileFlagHasTopItem);
    set(creature, TileFlagHasCreature);
    set(thing->isSingleGroundBorder(), TileFlagHasGroundBorder);
    set(thing->isGroundBorder() && width + height == 4, TileFlagHasLargeGroundBorder);
    set(type && type->isLyingCorpse() && !thingRules().version.has(GameCorpsesUnmarked), TileFlagHasLyingCorpse);
    if(!creature && type && type->isOnBottom()) {
        m_flags |= TileFlagHasBottomItem;
        set(type->isHookSouth(), TileFlagHookSouth);
        set(type->isHookEast(), TileFlagHookEast);
    }
    set(m_elevatedCount >= 1, TileFlagElevatedStack);
    set(type && type->isIgnoreLook(), TileFlagHasIgnoreLook);
    set(!type || width * height != 1 || type->hasElevation() || type->hasDisplacement(), TileFlagNotSingleDimension);
    set(height > 1, TileFlagTallerThanOne);
    set(height > 2, TileFlagTallerThanTwo);
    set(width > 1, TileFlagWiderThanOne);
    set(width > 2, TileFlagWiderThanTwo);
    if(!thing->isItem() || !type)
        return;

    set(width > 1 && height > 1, TileFlagLargeItem);
    set(type->isNotWalkable(), TileFlagNotWalkable);
    set(type->isNotPathable(), TileFlagNotPathable);
    set(type->blockProjectile(), TileFlagBlockProjectile);
    set(type->isFullGround(), TileFlagFullGround);
    if(type->hasElevation())
        ++m_elevatedCount;
}

void Tile::recomputeFlags()
{
    m_flags = 0;
    m_elevatedCount = 0;
    m_firstCreature = m_lastCreature = -1;
    for(std::size_t i = 0; i < m_things.size(); ++i)
        if(m_things[i]->isCreature()) {
            if(m_firstCreature == -1)
                m_firstCreature = int16_t(i);
            m_lastCreature = int16_t(i);
        }
    for(const ThingPtr& thing : m_things)
        updateFlags(thing);
}
