#include "client/things/tile/tile.h"

#include "client/things/thingrules.h"

namespace {

// With this game feature lying corpses do not mark their tile.
constexpr auto GameCorpsesUnmarked = Krv::GameFeature(81);

} // namespace

void Tile::updateFlags(const ThingPtr& thing)
{
    const bool effect = thing->isEffect();
    addFlags(*thing, thing->getThingType().get(), !effect && thing->isCreature(), effect);
}

void Tile::addFlags(const Thing& thing, const ThingType* type, bool creature, bool effect)
{
    if(thing.hasLight())
        m_flags |= TileFlagHasLight;
    if(type && type->hasDisplacement())
        m_flags |= TileFlagHasDisplacement;
    if(effect)
        return;

    // The type's flag word, read once; a creature answers none of the stacking queries.
    const uint64_t attrs = type ? type->getFlags() : 0;
    const uint64_t stacking = creature ? 0 : attrs;
    const auto has = [](uint64_t word, Krv::ThingAttr attr) { return (word & thingAttrToFlag(attr)) != 0; };
    const auto flagIf = [](bool condition, TileFlag flag) { return condition ? uint32_t(flag) : 0u; };
    const bool groundBorder = has(stacking, Krv::ThingAttrGroundBorder);
    const bool onBottom = has(stacking, Krv::ThingAttrOnBottom);
    const bool onTop = has(stacking, Krv::ThingAttrOnTop);
    const uint64_t layerAttrs = thingAttrToFlag(Krv::ThingAttrGround) | thingAttrToFlag(Krv::ThingAttrGroundBorder)
        | thingAttrToFlag(Krv::ThingAttrOnBottom) | thingAttrToFlag(Krv::ThingAttrOnTop);
    const int width = type ? type->getWidth() : 0;
    const int height = type ? type->getHeight() : 0;
    uint32_t flags = flagIf(!creature && (stacking & layerAttrs) == 0, TileFlagHasCommonItem)
        | flagIf(onTop, TileFlagHasTopItem) | flagIf(creature, TileFlagHasCreature)
        | flagIf(groundBorder && width * height == 1, TileFlagHasGroundBorder)
        | flagIf(groundBorder && width + height == 4, TileFlagHasLargeGroundBorder)
        | flagIf(m_elevatedCount >= 1, TileFlagElevatedStack)
        | flagIf(has(attrs, Krv::ThingAttrIgnoreLook), TileFlagHasIgnoreLook)
        | flagIf(!type || width * height != 1 || has(attrs, Krv::ThingAttrElevation)
                     || has(attrs, Krv::ThingAttrDisplacement),
                 TileFlagNotSingleDimension)
        | flagIf(height > 1, TileFlagTallerThanOne) | flagIf(height > 2, TileFlagTallerThanTwo)
        | flagIf(width > 1, TileFlagWiderThanOne) | flagIf(width > 2, TileFlagWiderThanTwo);
    if(onBottom)
        flags |= TileFlagHasBottomItem | flagIf(has(attrs, Krv::ThingAttrHookSouth), TileFlagHookSouth)
            | flagIf(has(attrs, Krv::ThingAttrHookEast), TileFlagHookEast);
    if(has(attrs, Krv::ThingAttrLyingCorpse) && !thingRules().version.has(GameCorpsesUnmarked))
        flags |= TileFlagHasLyingCorpse;
    m_flags |= flags;
    if(!type || !thing.isItem())
        return;

    m_flags |= flagIf(width > 1 && height > 1, TileFlagLargeItem)
        | flagIf(has(attrs, Krv::ThingAttrNotWalkable), TileFlagNotWalkable)
        | flagIf(has(attrs, Krv::ThingAttrNotPathable), TileFlagNotPathable)
        | flagIf(has(attrs, Krv::ThingAttrBlockProjectile), TileFlagBlockProjectile)
        | flagIf(has(attrs, Krv::ThingAttrFullGround), TileFlagFullGround);
    if(has(attrs, Krv::ThingAttrElevation))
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
