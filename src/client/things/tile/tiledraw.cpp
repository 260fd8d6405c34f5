/*
 * Draws one map tile layer by layer and decides whether the tile matters for a given camera.
 * canRender trims a flag word which the drawing methods then read; when only the DrawLights bit is
 * left, stacked things and walkers give their light instead of their picture. A running elevation
 * passes from thing to thing, so what lies higher in a pile is shifted up and left. A tile
 * overlapped by a large lying corpse gives its creatures and top layer to the corpse's tile, which
 * draws them at the destination the neighbour stored in its own last draw.
 * updateLyingCorpseNeighbours therefore has to run before draw, and those neighbours have to be
 * drawn before the corpse's tile.
 */
#include <algorithm>

#include "client/game/creature/creature.h"
#include "client/game/effect.h"
#include "client/map/lightview.h"
#include "client/map/mapposinfo.h"
#include "client/things/thingrules.h"
#include "client/things/tile/tile.h"
#include "client/things/tile/tileworld.h"
#include "graphics/app/graphicalapplication.h"
#include "graphics/drawpool/drawpoolmanager.h"

namespace {

// Draw orders: single grounds first, then single borders and low items, the rest, effects on top.
constexpr DrawOrder GroundOrder = 0, LowOrder = 1, ThingOrder = 3, EffectOrder = 4;

void setDrawOrder(DrawOrder order)
{
    if(DrawPool* pool = g_drawPool.getCurrentPool())
        pool->setDrawOrder(order);
}

float poolScale()
{
    // Without a current pool the scale is 1, so the offsets stay in plain sprite pixels.
    const DrawPool* pool = g_drawPool.getCurrentPool();
    return pool ? pool->getScaleFactor() : 1.0f;
}

bool isDiagonalStep(Krv::Direction direction)
{
    return direction == Krv::NorthEast || direction == Krv::SouthWest;
}

// The type a thing stacks by, asked once for the several stacking queries of a draw: none for a
// creature, whose outfit's flags do not place it.
const ThingType* stackingType(const Thing& thing)
{
    return thing.isCreature() ? nullptr : thing.getThingType().get();
}

// stacking is the thing's stackingType.
DrawOrder drawOrderOf(const Thing& thing, const ThingType* stacking, bool lowDrawOrder)
{
    // Only things of exactly one sprite square get the two lowest orders by their kind. A ground
    // of 2 by 2 fails the test and, with lowDrawOrder false, ends in ThingOrder. A null stacking
    // type, as for a creature, fails it too.
    const bool single = stacking && stacking->getWidth() * stacking->getHeight() == 1;
    if(single && stacking->isGround())
        return GroundOrder;
    if(single && stacking->isGroundBorder())
        return LowOrder;
    if(g_app.isDrawingEffectsOnTop() && thing.isEffect())
        return EffectOrder;
    return lowDrawOrder ? LowOrder : ThingOrder;
}

// A thing of the stack (or an effect) at its elevation, with its type and stacking type asked by
// the caller: the stack loops have asked them already.
void drawStacked(const ThingPtr& thing, const ThingType* type, const ThingType* stacking, const Point& dest,
                 uint32_t flags, uint8_t& elevation, LightView* lightView, bool lowDrawOrder)
{
    // the pool asked once for its scale and both draw orders: a thing draws into the pool it starts in
    DrawPool* pool = g_drawPool.getCurrentPool();
    // The shift applies to both axes and is in scaled pixels: elevation 8 at scale 2 moves the
    // thing 16 left and 16 up.
    const int shift = elevation == 0 ? 0 : int(elevation * (pool ? pool->getScaleFactor() : 1.0f));
    const Point at(dest.x - shift, dest.y - shift);
    // An exact comparison: with any other bit set next to DrawLights the picture is drawn. This
    // early return also leaves elevation as it was.
    if(flags == Tile::DrawLights) {
        thing->drawLight(at, lightView);
        return;
    }
    if(pool)
        pool->setDrawOrder(drawOrderOf(*thing, stacking, lowDrawOrder));
    thing->draw(at, (flags & Tile::DrawAnimations) != 0, lightView);
    // Raised only after the draw, so a thing lifts those that follow and not itself. With a
    // maximum of 24, elevation 20 plus a thing of 8 gives 24.
    if(type && type->hasElevation())
        elevation = uint8_t(std::min<int>(elevation + type->getElevation(), thingRules().maxElevation));
    // The order is a state of the pool, so it goes back to GroundOrder for whatever is drawn next
    // without setting an order.
    if(pool)
        pool->setDrawOrder(GroundOrder);
}

} // namespace

// Returns whether anything is left to draw, and narrows flags in place when the tile is out of
// view. A tile in view keeps its flags untouched.
bool Tile::canRender(uint32_t& flags, const Position& camera, ViewRange range) const
{
    // Each floor of difference displaces the tile by one square on both axes. A tile at x 100 on
    // floor 7 seen by a camera on floor 5 is tested as x 102.
    const auto dz = int8_t(m_position.z - camera.z);
    const int tx = m_position.x + dz, ty = m_position.y + dz;
    const int cx = camera.x, cy = camera.y;
    const bool elevated = m_elevatedCount >= 1 && hasFlag(TileFlagElevatedStack);
    const bool elevatedOrWalkedOn = elevated || !m_walkingCreatures.empty();

    bool inside = cx - tx < range.left && cy - ty < range.top;
    // The column exactly on the right edge counts only when something on the tile can reach back
    // into view: a wide or displaced thing, a raised stack or a walker. The bottom row below
    // follows the same idea with its own size flags.
    if(inside && tx - cx == range.right)
        inside = hasFlag(TileFlagWiderThanOne) || hasFlag(TileFlagHasDisplacement) || elevatedOrWalkedOn;
    if(inside && ty - cy == range.bottom)
        inside = hasFlag(TileFlagWiderThanTwo) || hasFlag(TileFlagTallerThanOne) || hasFlag(TileFlagHasDisplacement)
                 || elevatedOrWalkedOn;
    if(inside) {
        // past the right edge only a raised stack carries a wide, displaced thing back into view
        const bool wideReach = hasFlag(TileFlagWiderThanOne) && hasFlag(TileFlagHasDisplacement) && elevated;
        inside = ((tx - cx <= range.right || wideReach) && ty - cy <= range.bottom) || hasFlag(TileFlagTallerThanTwo);
    }
    if(inside)
        return flags != 0;

    // Out of view the tile loses its animations, keeps the light bit only if it has a light, and
    // keeps bits 2 to 4 only if it has a creature. Flags 7 on a lit tile without creatures become
    // 2, which is the light pass alone.
    flags &= ~uint32_t(1);
    if(!hasFlag(TileFlagHasLight))
        flags &= ~uint32_t(2);
    if(!hasFlag(TileFlagHasCreature))
        flags &= ~uint32_t(0x1c);
    return flags != 0;
}

void Tile::drawThing(const ThingPtr& thing, const Point& dest, uint32_t flags, uint8_t& elevation,
                     LightView* lightView, bool lowDrawOrder)
{
    const ThingType* type = thing->getThingType().get();
    drawStacked(thing, type, thing->isCreature() ? nullptr : type, dest, flags, elevation, lightView, lowDrawOrder);
}

void Tile::draw(const MapPosInfo& mapRect, const Point& dest, uint32_t flags, LightView* lightView)
{
    // Stored before the fill's early return, because a corpse's tile reads it to draw this tile's
    // creatures and top layer.
    m_lastDrawDest = dest;
    // A fill replaces the whole tile: no thing, creature or effect is drawn over it here.
    if(m_fillColor.rgba() != 0) {
        const int S = thingRules().spriteSize;
        g_drawPool.addFilledRect(Rect(dest, Point(dest.x + S - 1, dest.y + S - 1)), m_fillColor);
        return;
    }

    uint8_t elevation = 0;
    // the leading grounds and borders, drawn here: the bottom items' loop starts after them
    auto above = m_things.begin();
    for(; above != m_things.end(); ++above) {
        const ThingType* stacking = stackingType(**above);
        if(!stacking || (!stacking->isGround() && !stacking->isGroundBorder()))
            break;
        drawStacked(*above, stacking, stacking, dest, flags, elevation, nullptr, false);
    }

    // Walkers on these diagonal steps go under the tile's bottom items; drawCreature skips them by
    // the same test, so that they are not drawn a second time.
    if(!m_walkingCreatures.empty()) {
        for(const CreaturePtr& creature : m_walkingCreatures)
            if(drawsWalkerEarly(*creature))
                drawWalker(mapRect, creature, dest, flags, lightView);
    }

    bool lowDrawOrder = true;
    for(auto it = above; it != m_things.end(); ++it) {
        const ThingPtr& thing = *it;
        const ThingType* stacking = stackingType(*thing);
        if(stacking && (stacking->isGround() || stacking->isGroundBorder()))
            continue;
        if(!stacking || !stacking->isOnBottom())
            break;
        // Once false it stays false, through the common items below as well. A splash on flat
        // ground stays in LowOrder, but after the first raised or non-splash bottom item
        // everything later goes to ThingOrder, so that a low item cannot slip beneath what it lies
        // on.
        lowDrawOrder = lowDrawOrder && elevation == 0 && stacking->isSplash();
        drawStacked(thing, stacking, stacking, dest, flags, elevation, nullptr, lowDrawOrder);
    }

    // Their lights come with the tile's light pass.
    if(hasAttachedEffects())
        drawAttachedEffect(dest, dest, nullptr, false);

    if(hasFlag(TileFlagHasCommonItem)) {
        // Walked from the end of the stack to its start: common items at indexes 3, 4 and 5 are
        // drawn as 5, 4, 3, each raised by those drawn before it.
        for(auto it = m_things.rbegin(); it != m_things.rend(); ++it) {
            const ThingPtr& thing = *it;
            // isCommon with the type asked once for it, the draw order and the elevation
            if(thing->isCreature())
                continue;
            const ThingType* type = thing->getThingType().get();
            if(!Thing::isCommonType(type))
                continue;
            const bool low = thing->isItem() && type
                             && (type->isLyingCorpse() || type->isSplash()
                                 || (type->getWidth() == 1 && type->getHeight() == 1 && !type->hasElevation()));
            lowDrawOrder = lowDrawOrder && elevation == 0 && low;
            drawStacked(thing, type, type, dest, flags, elevation, nullptr, lowDrawOrder);
        }
    }

    if(m_redrawTiles) {
        for(const TilePtr& tile : *m_redrawTiles) {
            // Every neighbour starts from a copy of this tile's elevation, so creatures on one
            // neighbour do not raise those on the next or on this tile.
            uint8_t neighbourElevation = elevation;
            tile->drawCreature(mapRect, tile->m_lastDrawDest, flags, true, neighbourElevation, nullptr);
            tile->drawTop(tile->m_lastDrawDest, flags, true);
        }
    }
    drawCreature(mapRect, dest, flags, false, elevation, nullptr);
    drawTop(dest, flags, false);
    if(hasAttachedEffects())
        drawAttachedEffect(dest, dest, nullptr, true);
    if(hasAttachedParticles())
        drawAttachedParticlesEffect(dest);
}

bool Tile::drawsWalkerEarly(const Creature& creature) const
{
    // True for a north-east or south-west step as long as this tile is not the one being stepped
    // onto.
    return isDiagonalStep(creature.getDirection()) && creature.getLastStepToPosition() != m_position;
}

void Tile::drawWalker(const MapPosInfo& mapRect, const CreaturePtr& creature, const Point& dest, uint32_t flags,
                      LightView* lightView)
{
    const int S = thingRules().spriteSize;
    const float scale = poolScale();
    const int elevation = creature->getDrawElevation();
    const Position at = creature->getPosition();
    // The walker is placed by its own position relative to this tile. With sprites of 32, scale 1
    // and elevation 8, a creature one square east lands at dest plus (24, -8).
    const Point walkerDest(dest.x + int((S * (int(at.x) - int(m_position.x)) - elevation) * scale),
                           dest.y + int((S * (int(at.y) - int(m_position.y)) - elevation) * scale));
    setDrawOrder(ThingOrder);
    if(flags == DrawLights) {
        creature->drawLight(walkerDest, lightView);
    } else {
        creature->draw(walkerDest, (flags & DrawAnimations) != 0, nullptr);
        // Adds the elevation back, so the information is placed as if the creature stood on flat
        // ground: (32, 0) in the example above.
        const int back = int(elevation * scale);
        creature->drawInformation(mapRect, Point(walkerDest.x + back, walkerDest.y + back), int(flags));
    }
    setDrawOrder(GroundOrder);
}

void Tile::drawCreature(const MapPosInfo& mapRect, const Point& dest, uint32_t flags, bool forceDraw,
                        uint8_t& elevation, LightView* lightView)
{
    if(!forceDraw && !m_drawTopAndCreatures)
        return;

    bool localPlayerDrawn = false;
    if(hasFlag(TileFlagHasCreature)) {
        for(const ThingPtr& thing : m_things) {
            if(!thing->isCreature())
                continue;
            // by reference: nothing here calls a script, and the stack holds the creature
            auto& creature = static_cast<Creature&>(*thing);
            // Walking creatures are drawn from m_walkingCreatures instead; without this skip one
            // that is in both lists would appear twice.
            if(creature.isWalking())
                continue;
            if(creature.isLocalPlayer()) {
                // The stack can hold the local player while its position names another tile, and
                // then it is not drawn from this stack.
                if(creature.getPosition() != m_position)
                    continue;
                localPlayerDrawn = true;
            }
            drawStacked(thing, creature.getThingType().get(), nullptr, dest, flags, elevation, lightView, false);
            creature.drawInformation(mapRect, dest, int(flags));
        }
    }

    for(const CreaturePtr& creature : m_walkingCreatures)
        if(!drawsWalkerEarly(*creature))
            drawWalker(mapRect, creature, dest, flags, lightView);

    if(localPlayerDrawn)
        return;
    // Covers a local player who stands on this tile but was not drawn from its stack. localPlayer
    // may be unset or give null.
    const auto& getLocalPlayer = tileWorld().localPlayer;
    const CreaturePtr player = getLocalPlayer ? getLocalPlayer() : nullptr;
    if(player && !player->isWalking() && player->getPosition() == m_position)
        drawThing(player, dest, flags, elevation, lightView, false);
}

void Tile::drawTop(const Point& dest, uint32_t flags, bool forceDraw)
{
    if(!forceDraw && !m_drawTopAndCreatures)
        return;
    // The top layer starts flat, whatever the pile below has reached.
    uint8_t elevation = 0;
    if(m_effects)
        for(const EffectPtr& effect : *m_effects)
            drawThing(effect, dest, flags & DrawAnimations, elevation, nullptr, false);
    if(!hasFlag(TileFlagHasTopItem))
        return;
    for(const ThingPtr& thing : m_things)
        if(thing->isOnTop())
            drawThing(thing, dest, flags & DrawAnimations, elevation, nullptr, false);
}

void Tile::drawLight(const MapPosInfo& mapRect, const Point& dest, LightView* lightView)
{
    uint8_t elevation = 0;
    const float scale = poolScale();
    for(const ThingPtr& thing : m_things) {
        if(thing->isCreature())
            continue;
        const int shift = elevation == 0 ? 0 : int(elevation * scale);
        thing->drawLight(Point(dest.x - shift, dest.y - shift), lightView);
        if(const ThingType* type = thing->getThingType().get(); type && type->hasElevation())
            elevation = uint8_t(std::min<int>(elevation + type->getElevation(), thingRules().maxElevation));
    }
    // Forced, so creatures handed to a corpse's tile still give their light from their own tile.
    drawCreature(mapRect, dest, DrawLights, true, elevation, lightView);
    if(m_effects) {
        const int shift = int(elevation * scale);
        for(const EffectPtr& effect : *m_effects)
            effect->draw(Point(dest.x - shift, dest.y - shift), false, lightView);
    }
    drawAttachedLightEffect(dest, lightView);
}

void Tile::updateLyingCorpseNeighbours()
{
    // Undoes an earlier hand-over. A neighbour that runs this after the corpse's tile would take
    // its creatures back and they would be drawn twice, so neighbours with smaller x and y have to
    // go first.
    m_drawTopAndCreatures = true;
    if(m_redrawTiles)
        m_redrawTiles->clear();
    if(!hasFlag(TileFlagHasLyingCorpse))
        return;

    uint8_t bx = 0, by = 0;
    for(const ThingPtr& thing : m_things) {
        const ThingTypePtr& type = thing->getThingType();
        if(!type || !type->isLyingCorpse())
            continue;
        // A type of no size (sized by sheets of smaller sprites than the configuration's) covers
        // no neighbour; its width - 1 must not wrap to the whole byte.
        bx = std::max<uint8_t>(bx, uint8_t(std::clamp(type->getWidth() - 1, 0, 255)));
        by = std::max<uint8_t>(by, uint8_t(std::clamp(type->getHeight() - 1, 0, 255)));
    }
    const auto& getTile = thingWorld().getTile;
    if(!getTile)
        return;
    // A corpse covers squares towards smaller x and y. One of 2 by 2 gives bx and by 1 and visits
    // (-1,-1), (-1,0) and (0,-1). The two maxima are taken separately, so a 2 by 1 and a 1 by 2
    // corpse together reach the same three squares.
    for(int i = -bx; i <= 0; ++i) {
        for(int j = -by; j <= 0; ++j) {
            if(i == 0 && j == 0)
                continue;
            const TilePtr tile = getTile(Position(uint16_t(m_position.x + i), uint16_t(m_position.y + j), m_position.z));
            if(!tile)
                continue;
            tile->m_drawTopAndCreatures = false;
            if(!m_redrawTiles)
                m_redrawTiles = std::make_unique<std::vector<TilePtr>>();
            // The shared pointer keeps the neighbour alive until the next update or clean().
            m_redrawTiles->push_back(tile);
        }
    }
}
