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

    // The thing's type queries, asked of the type once: a creature answers none of the stacking ones.
    const bool creature = thing->isCreature();
    const ThingType* stacking = creature ? nullptr : type;
    const bool ground = stacking && stacking->isGround();
    const bool groundBorder = stacking && stacking->isGroundBorder();
    const bool onBottom = stacking && stacking->isOnBottom();
    const bool onTop = stacking && stacking->isOnTop();
    const int width = type ? type->getWidth() : 0;
    const int height = type ? type->getHeight() : 0;
    uint32_t flags = 0;
    const auto set = [&flags](bool condition, TileFlag flag) {
        if(condition)
            flags |= flag;
    };
    set(!ground && !groundBorder && !onTop && !creature && !onBottom, TileFlagHasCommonItem);
    set(onTop, TileFlagHasTopItem);
    set(creature, TileFlagHasCreature);
    set(groundBorder && width * height == 1, TileFlagHasGroundBorder);
    set(groundBorder && width + height == 4, TileFlagHasLargeGroundBorder);
    set(type && type->isLyingCorpse() && !thingRules().version.has(GameCorpsesUnmarked), TileFlagHasLyingCorpse);
    if(onBottom) {
        flags |= TileFlagHasBottomItem;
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
    m_flags |= flags;
    if(!type || !thing->isItem())
        return;

    flags = 0;
    set(width > 1 && height > 1, TileFlagLargeItem);
    set(type->isNotWalkable(), TileFlagNotWalkable);
    set(type->isNotPathable(), TileFlagNotPathable);
    set(type->blockProjectile(), TileFlagBlockProjectile);
    set(type->isFullGround(), TileFlagFullGround);
    m_flags |= flags;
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
