#include "client/things/tile/tile.h"

#include <algorithm>

#include "client/game/creature/creature.h"
#include "client/game/effect.h"
#include "client/things/thingrules.h"
#include "client/things/tile/tileworld.h"
#include "foundation/dispatch/eventdispatcher.h"
#include "foundation/memory/recycledblocks.h"
#include "graphics/app/graphicalapplication.h"

namespace {

// From this client version a creature goes on top of the creatures already there.
constexpr uint16_t CreaturesOnTopVersion = 854;

} // namespace

std::shared_ptr<Tile> Tile::create(const Position& position)
{
    return makeRecycled<Tile>(position);
}

void Tile::addThing(const ThingPtr& thing, int stackPos)
{
    if(!thing)
        return;
    if(thing->isEffect()) {
        addEffect(std::static_pointer_cast<Effect>(thing));
        return;
    }

    // The new thing's type and kind, asked once for its place and its flags.
    const ThingRules& rules = thingRules();
    const ThingType* type = thing->getThingType().get();
    const bool creature = thing->isCreature();
    const std::size_t index = insertionIndex(rules, type, creature, stackPos);
    const std::size_t sizeBefore = m_things.size() % 256;
    unmarkSelected();
    // The first buffer is the tile's own room: a stack that starts there stays there up to its size.
    if(m_things.capacity() == 0)
        m_things.reserve(ThingStackRoom::Things);
    m_things.insert(m_things.begin() + std::ptrdiff_t(index), thing);

    const auto at = int16_t(index);
    if(m_firstCreature != -1 && m_firstCreature >= at)
        ++m_firstCreature;
    if(m_lastCreature != -1 && m_lastCreature >= at)
        ++m_lastCreature;
    if(creature) {
        if(m_firstCreature == -1 || m_firstCreature > at)
            m_firstCreature = at;
        if(m_lastCreature < at)
            m_lastCreature = at;
    }
    addFlags(*thing, type, creature, false);

    // The stack keeps one thing more than the limit: the thing at the limit's index leaves.
    const std::size_t limit = std::min(rules.maxThings, MaxThingsLimit);
    if(sizeBefore > limit) {
        const ThingPtr pushedOut = m_things[limit];
        removeThing(pushedOut);
    }
    renumber();
    // The push-out runs script events, which may clean the tile or move the new thing on; and a new
    // thing that was itself pushed out is not on the tile. A thing the tile no longer holds gets no
    // place and no events from it.
    const int heldAt = getThingStackPos(thing);
    if(heldAt < 0)
        return;
    thing->setPosition(m_position, uint8_t(heldAt));
    // a position handler may have taken it off again
    if(!holds(thing, heldAt))
        return;
    thing->onAppear();
    // a creature's appearance fires its own events
    if(!holds(thing, heldAt))
        return;
    // a recount, not a sum: the handlers may have changed the stack below the new thing
    if(thing->hasElevation())
        recountElevation();
    updateSelectedThing(TileSelectFiltered);
    callThingEvent("onAddThing", thing);
}

void Tile::addEffect(const EffectPtr& effect)
{
    if(!m_effects)
        m_effects = std::make_unique<std::vector<EffectPtr>>();
    const bool optimize = g_app.canOptimize();
    const ThingType* newType = effect->getThingType().get();
    for(const EffectPtr& existing : *m_effects) {
        if(!existing->canDraw())
            continue;
        if(optimize) {
            const ThingType* oldType = existing->getThingType().get();
            if(newType && oldType
               && (newType->getWidth() > oldType->getWidth() || newType->getHeight() > oldType->getHeight())) {
                existing->setDrawable(false);
                continue;
            }
        } else if(existing->getId() != effect->getId()) {
            continue;
        }
        if(!effect->waitFor(*existing))
            return;
    }
    if(effect->isTopEffect())
        m_effects->push_back(effect);
    else
        m_effects->insert(m_effects->begin(), effect);
    updateFlags(effect);
    effect->setPosition(m_position, 0);
    effect->onAppear();
}

std::size_t Tile::insertionIndex(const ThingRules& rules, const ThingType* type, bool creature, int stackPos) const
{
    const std::size_t size = m_things.size() % 256;
    if(stackPos >= 0 && stackPos != 255)
        return std::min(std::size_t(stackPos), size);

    const uint16_t version = rules.version.clientVersion;
    const bool splashIsGround = version <= 800;
    const int priority = Thing::stackPriorityOf(type, creature, splashIsGround);
    const int lastAfterPriority = version >= CreaturesOnTopVersion ? 5 : 4;
    // After its equals the thing passes what is of its priority or below, else only what is below.
    const bool afterEquals = stackPos == -2 || priority < lastAfterPriority;
    const int highestPassed = afterEquals ? priority : priority - 1;
    for(std::size_t i = 0; i < size; ++i)
        if(m_things[i]->getStackPriorityFor(splashIsGround) > highestPassed)
            return i;
    return size;
}

bool Tile::removeThing(const ThingPtr& thing)
{
    if(!thing)
        return false;
    if(m_effects && thing->isEffect()) {
        const auto found = std::find(m_effects->begin(), m_effects->end(), thing);
        if(found == m_effects->end())
            return false;
        m_effects->erase(found);
        return true;
    }

    const auto found = std::find(m_things.begin(), m_things.end(), thing);
    if(found == m_things.end())
        return false;
    unmarkSelected();
    m_things.erase(found);
    m_selectedIndex = -1;
    thing->setStackPos(-1);
    thing->setMarked(Color::white);
    recomputeFlags();
    renumber();
    updateSelectedThing(TileSelectFiltered);
    if(thing->hasElevation())
        recountElevation();
    thing->onDisappear();
    callThingEvent("onRemoveThing", thing);
    return true;
}

void Tile::clean()
{
    const TileWorld& world = tileWorld();
    if(m_texts && (m_texts->text || m_texts->timer) && world.hasMapView && world.hasMapView()) {
        auto self = std::static_pointer_cast<Tile>(shared_from_this());
        g_dispatcher.scheduleEvent(
            [self] {
                if(const auto& remove = tileWorld().removeTileWithText)
                    remove(self);
            },
            thingRules().serverBeat);
    }
    // The things held now leave, each with its events; what the handlers put on the tile meanwhile
    // stays (a handler that puts a thing back would otherwise keep the clean going for ever).
    const std::vector<ThingPtr> held(m_things.begin(), m_things.end());
    clearAttachedWidgets();
    m_selectedIndex = -1;
    for(const ThingPtr& thing : held)
        removeThing(thing);
    m_redrawTiles.reset();
    recomputeFlags();
}

void Tile::addWalkingCreature(const CreaturePtr& creature)
{
    m_walkingCreatures.push_back(creature);
    updateFlags(creature);
}

void Tile::removeWalkingCreature(const CreaturePtr& creature)
{
    const auto found = std::find(m_walkingCreatures.begin(), m_walkingCreatures.end(), creature);
    if(found != m_walkingCreatures.end())
        m_walkingCreatures.erase(found);
    recomputeFlags();
}

void Tile::unmarkSelected()
{
    if(m_selectedIndex >= 0 && std::size_t(m_selectedIndex) < m_things.size())
        m_things[std::size_t(m_selectedIndex)]->setMarked(Color::white);
}

void Tile::renumber()
{
    for(std::size_t i = 0; i < m_things.size(); ++i)
        m_things[i]->setStackPos(int8_t(i));
}

void Tile::addElevation(const Thing& thing)
{
    if(!thing.hasElevation())
        return;
    const int elevation = thing.getThingType()->getElevation();
    m_drawElevation = uint8_t(std::min<int>(thingRules().maxElevation, m_drawElevation + elevation));
}

void Tile::recountElevation()
{
    m_drawElevation = 0;
    for(const ThingPtr& thing : m_things)
        addElevation(*thing);
}

void Tile::callThingEvent(const char* event, const ThingPtr& thing)
{
    if(thingRules().tileThingLuaCallback)
        callLuaField(event, thing);
}
