/*
 * Folds the traits of a tile's things into one flag word, so that later questions about the tile
 * need not visit each thing. Each thing's bits are gathered in a local word and merged into
 * m_flags by OR, so adding a thing never clears a bit. A recount starts from zero, finds the index
 * range of the creatures and then feeds the whole stack through the same path. Things must go in
 * from the bottom of the stack up, since the elevation bit depends on what was counted before.
 */
#include "client/things/tile/tile.h"

#include "client/things/thingrules.h"

namespace {

// With this game feature lying corpses do not mark their tile.
constexpr auto GameCorpsesUnmarked = Krv::GameFeature(81);

} // namespace

// The thing must not be null. An effect is not asked whether it is a creature, because addFlags
// leaves early for effects.
void Tile::updateFlags(const ThingPtr& thing)
{
    const bool effect = thing->isEffect();
    addFlags(*thing, thing->getThingType().get(), !effect && thing->isCreature(), effect);
}

void Tile::addFlags(const Thing& thing, const ThingType* type, bool creature, bool effect)
{
    // The type's flag word, read once; most things have none of the rarer attributes and a size of
    // one tile, and are done after a test of each.
    const uint64_t attrs = type ? type->getFlags() : 0;
    const auto has = [attrs](Krv::ThingAttr attr) { return (attrs & thingAttrToFlag(attr)) != 0; };
    uint32_t flags = thing.hasLight() ? uint32_t(TileFlagHasLight) : 0u;
    if(has(Krv::ThingAttrDisplacement))
        flags |= TileFlagHasDisplacement;
    // An effect adds only its light and displacement; it never counts towards size, layer,
    // walkability or elevation.
    if(effect) {
        m_flags |= flags;
        return;
    }

    // A creature answers none of the stacking kinds; a thing of none of them is a common one.
    const uint64_t layerAttrs = thingAttrToFlag(Krv::ThingAttrGround) | thingAttrToFlag(Krv::ThingAttrGroundBorder)
        | thingAttrToFlag(Krv::ThingAttrOnBottom) | thingAttrToFlag(Krv::ThingAttrOnTop);
    const int width = type ? type->getWidth() : 0;
    const int height = type ? type->getHeight() : 0;
    if(creature) {
        flags |= TileFlagHasCreature;
    } else if((attrs & layerAttrs) == 0) {
        flags |= TileFlagHasCommonItem;
    } else {
        if(has(Krv::ThingAttrOnTop))
            flags |= TileFlagHasTopItem;
        // A 1 x 1 border has product 1 and gets the plain bit; a 2 x 2 border has sum 4 and gets
        // the large one. A 2 x 1 border, with product 2 and sum 3, gets neither.
        if(has(Krv::ThingAttrGroundBorder)) {
            if(width * height == 1)
                flags |= TileFlagHasGroundBorder;
            if(width + height == 4)
                flags |= TileFlagHasLargeGroundBorder;
        }
        if(has(Krv::ThingAttrOnBottom)) {
            flags |= TileFlagHasBottomItem;
            if(has(Krv::ThingAttrHookSouth))
                flags |= TileFlagHookSouth;
            if(has(Krv::ThingAttrHookEast))
                flags |= TileFlagHookEast;
        }
    }
    // Tested before this thing's own elevation is counted, so the bit means that something lies on
    // an elevated item. With ground and two elevated items, the first finds a count of 0 and
    // leaves 1; the second finds 1 and sets the bit.
    if(m_elevatedCount >= 1)
        flags |= TileFlagElevatedStack;
    // a size of 1 x 1 has neither side above one
    const bool single = type && width * height == 1;
    // A thing without a type comes in here too: its sides are 0, so it gets the dimension bit but
    // none of the taller or wider ones.
    if(!single) {
        flags |= TileFlagNotSingleDimension;
        if(height > 1)
            flags |= height > 2 ? TileFlagTallerThanOne | TileFlagTallerThanTwo : TileFlagTallerThanOne;
        if(width > 1)
            flags |= width > 2 ? TileFlagWiderThanOne | TileFlagWiderThanTwo : TileFlagWiderThanOne;
    }
    const uint64_t rareAttrs = thingAttrToFlag(Krv::ThingAttrDisplacement) | thingAttrToFlag(Krv::ThingAttrElevation)
        | thingAttrToFlag(Krv::ThingAttrIgnoreLook) | thingAttrToFlag(Krv::ThingAttrLyingCorpse);
    if(attrs & rareAttrs) {
        if(has(Krv::ThingAttrDisplacement) || has(Krv::ThingAttrElevation))
            flags |= TileFlagNotSingleDimension;
        if(has(Krv::ThingAttrIgnoreLook))
            flags |= TileFlagHasIgnoreLook;
        if(has(Krv::ThingAttrLyingCorpse) && !thingRules().version.has(GameCorpsesUnmarked))
            flags |= TileFlagHasLyingCorpse;
    }

    // Only items can block walking, paths or projectiles or raise the elevated count; a creature
    // with the same attributes changes none of these.
    if(type && thing.isItem()) {
        // Both sides must be above one: 2 x 2 is large, 3 x 1 is not.
        if(!single && width > 1 && height > 1)
            flags |= TileFlagLargeItem;
        const uint64_t itemAttrs = thingAttrToFlag(Krv::ThingAttrNotWalkable) | thingAttrToFlag(Krv::ThingAttrNotPathable)
            | thingAttrToFlag(Krv::ThingAttrBlockProjectile) | thingAttrToFlag(Krv::ThingAttrFullGround)
            | thingAttrToFlag(Krv::ThingAttrElevation);
        if(attrs & itemAttrs) {
            if(has(Krv::ThingAttrNotWalkable))
                flags |= TileFlagNotWalkable;
            if(has(Krv::ThingAttrNotPathable))
                flags |= TileFlagNotPathable;
            if(has(Krv::ThingAttrBlockProjectile))
                flags |= TileFlagBlockProjectile;
            if(has(Krv::ThingAttrFullGround))
                flags |= TileFlagFullGround;
            if(has(Krv::ThingAttrElevation))
                ++m_elevatedCount;
        }
    }
    m_flags |= flags;
}

// Rebuilds the flags, the elevated count and the creature range from m_things. It is the way to
// drop the bits of a thing that has left the stack, as a shared bit cannot be cleared without
// knowing whether another thing still needs it.
void Tile::recomputeFlags()
{
    m_flags = 0;
    m_elevatedCount = 0;
    m_firstCreature = m_lastCreature = -1;
    for(std::size_t i = 0; i < m_things.size(); ++i)
        if(m_things[i]->isCreature()) {
            // Both ends stay -1 without a creature. Other things may lie between the ends, so
            // readers of the range must still test each entry.
            if(m_firstCreature == -1)
                m_firstCreature = int16_t(i);
            m_lastCreature = int16_t(i);
        }
    for(const ThingPtr& thing : m_things)
        updateFlags(thing);
}
