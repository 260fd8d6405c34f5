/*
 * Answers what a tile holds and which of its things a look, use, move or shot should reach. Most
 * answers come from a walk over m_things, whose front is the ground if there is one; the flag word
 * and the creature range serve as shortcuts that spare the walk. The pickers try their preferred
 * kind first and then fall back step by step, so on a stack that is not empty the thing pickers
 * return something. Questions that reach beyond the tile go through the callbacks of thingWorld
 * and tileWorld, which may be unset and are tested before the call.
 */
#include <algorithm>
#include <cstdlib>

#include "client/game/creature/creature.h"
#include "client/game/effect.h"
#include "client/things/tile/tile.h"
#include "client/things/tile/tileworld.h"

namespace {

// Ground, border, bottom or top: the layers below and above what a player acts on.
bool isFixedLayer(const Thing& thing)
{
    return thing.isGround() || thing.isGroundBorder() || thing.isOnBottom() || thing.isOnTop();
}

} // namespace

// Any position outside the stack gives null. The negative test must come before the cast, which
// would turn -1 into a huge index.
ThingPtr Tile::getThing(int stackPos) const
{
    if(stackPos < 0 || std::size_t(stackPos) >= m_things.size())
        return nullptr;
    return m_things[std::size_t(stackPos)];
}

std::vector<ThingPtr> Tile::getItems() const
{
    std::vector<ThingPtr> items;
    for(const ThingPtr& thing : m_things)
        if(thing->isItem())
            items.push_back(thing);
    return items;
}

std::vector<CreaturePtr> Tile::getCreatures() const
{
    std::vector<CreaturePtr> creatures;
    if(!hasFlag(TileFlagHasCreature) || m_lastCreature == -1)
        return creatures;
    // The size test keeps the index inside the stack even if the stored range reaches past its
    // end.
    for(int i = m_firstCreature; i <= m_lastCreature && std::size_t(i) < m_things.size(); ++i)
        if(m_things[std::size_t(i)]->isCreature())
            creatures.push_back(std::static_pointer_cast<Creature>(m_things[std::size_t(i)]));
    return creatures;
}

// Gives the creatures of getCreatures in reverse, from the highest index down, and adds them to
// what the caller's list already holds.
void Tile::appendSpectators(std::vector<CreaturePtr>& spectators) const
{
    if(!hasFlag(TileFlagHasCreature) || m_lastCreature == -1)
        return;
    for(int i = std::min<int>(m_lastCreature, int(m_things.size()) - 1); i >= m_firstCreature && i >= 0; --i)
        if(m_things[std::size_t(i)]->isCreature())
            spectators.push_back(std::static_pointer_cast<Creature>(m_things[std::size_t(i)]));
}

ThingPtr Tile::getGround() const
{
    return !m_things.empty() && m_things.front()->isGround() ? m_things.front() : nullptr;
}

// Without ground the speed is 100; ground without a type gives 0, so callers that divide by it
// must allow for that.
int Tile::getGroundSpeed() const
{
    // asked by every walk update: the ground is read in place, not copied
    if(m_things.empty() || !m_things.front()->isGround())
        return 100;
    const ThingTypePtr& type = m_things.front()->getThingType();
    return type ? type->getGroundSpeed() : 0;
}

EffectPtr Tile::getEffect(uint16_t id) const
{
    if(!m_effects)
        return nullptr;
    for(const EffectPtr& effect : *m_effects)
        if(effect->getId() == id)
            return effect;
    return nullptr;
}

// The first common thing from the front wins; a stack without one gives its last thing.
ThingPtr Tile::getTopThing() const
{
    if(m_things.empty())
        return nullptr;
    for(const ThingPtr& thing : m_things)
        if(thing->isCommon())
            return thing;
    return m_things.back();
}

// When each thing is in a fixed layer or ignores looks, the front of the stack is returned, even
// if it ignores looks itself.
ThingPtr Tile::getTopLookThing() const
{
    if(m_things.empty())
        return nullptr;
    for(const ThingPtr& thing : m_things)
        if(!thing->isIgnoreLook() && !isFixedLayer(*thing))
            return thing;
    return m_things.front();
}

ThingPtr Tile::getTopUseThing() const
{
    if(m_things.empty())
        return nullptr;
    for(const ThingPtr& thing : m_things) {
        // A force-use thing wins only if it is met before an ordinary item, since both are sought
        // in the same pass.
        if(thing->isForceUse())
            return thing;
        if(isFixedLayer(*thing))
            continue;
        if(!thing->isCreature() && !thing->isSplash())
            return thing;
    }
    // Reached when the stack holds only fixed layers, creatures and splashes; now a fixed layer
    // will do, taken from the top. Stopping at 1 keeps the unsigned index from wrapping below
    // zero, and with a single thing the loop is skipped and the front returned.
    for(std::size_t i = m_things.size() - 1; i >= 1; --i)
        if(!m_things[i]->isCreature() && !m_things[i]->isSplash())
            return m_things[i];
    return m_things.front();
}

// Another creature is returned as soon as it is met, so the local player is the answer only when
// no other creature stands in the stack. Creatures in m_walkingCreatures come after those, the
// last entry first.
CreaturePtr Tile::getTopCreature(bool checkAround) const
{
    if(!hasFlag(TileFlagHasCreature))
        return nullptr;
    CreaturePtr localPlayer;
    for(const ThingPtr& thing : m_things) {
        if(!thing->isCreature())
            continue;
        if(!thing->isLocalPlayer())
            return std::static_pointer_cast<Creature>(thing);
        localPlayer = std::static_pointer_cast<Creature>(thing);
    }
    if(localPlayer)
        return localPlayer;
    if(!m_walkingCreatures.empty())
        return m_walkingCreatures.back();
    if(!checkAround)
        return nullptr;

    const auto& getTile = thingWorld().getTile;
    if(!getTile)
        return nullptr;
    for(int dx = -1; dx <= 1; ++dx) {
        for(int dy = -1; dy <= 1; ++dy) {
            if(dx == 0 && dy == 0)
                continue;
            const Position around(uint16_t(m_position.x + dx), uint16_t(m_position.y + dy), m_position.z);
            const TilePtr tile = getTile(around);
            if(!tile)
                continue;
            // A neighbour's creature counts while it is still leaving this tile: its last step
            // began here and is less than three quarters done, so a progress of 0.74 counts and
            // 0.75 does not.
            for(const CreaturePtr& creature : tile->getCreatures())
                if(creature->isWalking() && creature->getLastStepFromPosition() == m_position
                   && creature->getStepProgress() < 0.75f)
                    return creature;
        }
    }
    return nullptr;
}

ThingPtr Tile::getTopMoveThing() const
{
    if(m_things.empty())
        return nullptr;
    for(std::size_t i = 0; i < m_things.size(); ++i) {
        const ThingPtr& thing = m_things[i];
        if(thing->isGround() || !thing->isCommon())
            continue;
        // A common thing that cannot be moved yields to whatever lies directly below it: for
        // ground, border and a fixed item the answer is the border. At index 0 there is nothing
        // below, so the thing itself is returned.
        if(i > 0 && thing->isNotMoveable())
            return m_things[i - 1];
        return thing;
    }
    for(const ThingPtr& thing : m_things)
        if(thing->isCreature())
            return thing;
    return m_things.front();
}

// A creature comes before everything else, then a force-use thing at any height, then the first
// thing outside the fixed layers.
ThingPtr Tile::getTopMultiUseThing() const
{
    if(m_things.empty())
        return nullptr;
    if(CreaturePtr creature = getTopCreature())
        return creature;
    for(const ThingPtr& thing : m_things)
        if(thing->isForceUse())
            return thing;
    for(std::size_t i = 0; i < m_things.size(); ++i) {
        const ThingPtr& thing = m_things[i];
        if(thing->isGround() || thing->isGroundBorder() || thing->isOnBottom() || thing->isOnTop())
            continue;
        // A splash stands for the surface it lies on, so ground with a splash gives the ground.
        if(i > 0 && thing->isSplash())
            return m_things[i - 1];
        return thing;
    }
    // Only fixed layers can be left here, so this finds the first border or bottom item; ground
    // and top items alone fall through to the front.
    for(const ThingPtr& thing : m_things)
        if(!thing->isGround() && (thing->isCreature() || !thing->isOnTop()))
            return thing;
    return m_things.front();
}

// A tile without ground is never walkable, whatever ignoreCreatures says. A creature blocks only
// if it is both not passable and can be seen.
bool Tile::isWalkable(bool ignoreCreatures) const
{
    if(hasFlag(TileFlagNotWalkable) || !getGround())
        return false;
    if(ignoreCreatures || !hasFlag(TileFlagHasCreature))
        return true;
    for(const ThingPtr& thing : m_things) {
        if(!thing->isCreature())
            continue;
        const auto& creature = static_cast<const Creature&>(*thing);
        if(!creature.isPassable() && creature.canBeSeen())
            return false;
    }
    return true;
}

bool Tile::isFullyOpaque() const
{
    return isFullGround() || std::any_of(m_things.begin(), m_things.end(), [](const ThingPtr& t) { return t->isOpaque(); });
}

bool Tile::hasFloorChange() const
{
    return std::any_of(m_things.begin(), m_things.end(), [](const ThingPtr& thing) {
        const ThingTypePtr& type = thing->getThingType();
        return type && type->hasFloorChange();
    });
}

bool Tile::isClickable() const
{
    bool hasGround = false, hasIgnoreLook = false;
    for(const ThingPtr& thing : m_things) {
        hasGround = hasGround || thing->isGround() || thing->isOnBottom();
        hasIgnoreLook = hasIgnoreLook || thing->isIgnoreLook();
        // Decided at the first ground or bottom item, as long as nothing up to and including it
        // ignores looks. A thing higher up that ignores looks changes nothing, while one at or
        // below that point makes the answer false for good.
        if(hasGround && !hasIgnoreLook)
            return true;
    }
    return false;
}

bool Tile::canShoot(int distance) const
{
    const auto& localPlayer = tileWorld().localPlayer;
    const CreaturePtr player = localPlayer ? localPlayer() : nullptr;
    if(!player)
        return false;
    const Position from = player->getPosition();
    // The larger of the two axis distances counts, so from (100, 100) to (103, 101) is 3. A
    // distance of 0 or less sets no limit.
    if(distance > 0
       && std::max(std::abs(int(m_position.x) - int(from.x)), std::abs(int(m_position.y) - int(from.y))) > distance)
        return false;
    const auto& isSightClear = tileWorld().isSightClear;
    return !isSightClear || isSightClear(from, m_position);
}

bool Tile::hasTopGround(bool ignoreBorder) const
{
    const ThingPtr ground = getGround();
    const ThingTypePtr& type = ground ? ground->getThingType() : nullptr;
    // Sides that add up to 4, such as 2 x 2, make a large ground; addFlags uses the same sum for
    // large borders.
    if(type && type->getWidth() + type->getHeight() == 4)
        return true;
    return !ignoreBorder && hasFlag(TileFlagHasLargeGroundBorder);
}

// Unlike isWalkable, this ignores whether the creature can be seen, and it never counts the local
// player.
bool Tile::hasBlockingCreature() const
{
    for(const ThingPtr& thing : m_things)
        if(thing->isCreature() && !static_cast<const Creature&>(*thing).isPassable() && !thing->isLocalPlayer())
            return true;
    return false;
}

bool Tile::isLoading() const
{
    return std::any_of(m_things.begin(), m_things.end(), [](const ThingPtr& thing) {
        const ThingTypePtr& type = thing->getThingType();
        return type && type->isLoading();
    });
}

// Walks up from the front and gives up at the first common thing, so only the layers below it can
// block. Types marked as not hiding are passed over, ground blocks outright, and a bottom item
// blocks if the view is free or it stops projectiles.
bool Tile::blocksFloorView(bool freeView) const
{
    for(const ThingPtr& thing : m_things) {
        if(thing->isCommon())
            return false;
        const ThingTypePtr& type = thing->getThingType();
        if(type && type->isDontHide())
            continue;
        if(thing->isGround())
            return true;
        if(thing->isOnBottom() && (freeView || (type && type->blockProjectile())))
            return true;
    }
    return false;
}

// The highest thing with a colour wins, leaving out creatures and common things. Colour 0 means
// none, so the search goes on below it; 255 is the answer when nothing has a colour.
uint8_t Tile::getMinimapColorByte() const
{
    for(auto it = m_things.rbegin(); it != m_things.rend(); ++it) {
        const Thing& thing = **it;
        if(thing.isCreature() || thing.isCommon())
            continue;
        const ThingTypePtr& type = thing.getThingType();
        if(type && type->getMinimapColor() != 0)
            return uint8_t(type->getMinimapColor());
    }
    return 255;
}
