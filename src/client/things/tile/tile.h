#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "client/game/attachableobject.h"
#include "client/things/position.h"
#include "client/things/thing.h"
#include "client/things/tile/tileflag.h"

class Creature;
class Effect;
using CreaturePtr = std::shared_ptr<Creature>;
using EffectPtr = std::shared_ptr<Effect>;

// One square of the map: the ordered stack of things lying on it (grounds, borders, bottom and top
// items, creatures, common items), its effects beside the stack, the creatures stepping across it,
// and a flag word summarising the stack. Changed on the processing thread only.
class Tile : public AttachableObject
{
public:
    explicit Tile(const Position& position) : m_position(position) {}

    std::shared_ptr<LuaObject> asLuaObject() override { return shared_from_this(); }
    bool isTile() const override { return true; }

    // stackPos: an index (clamped to the stack), -1 (or 255, or any other negative) for the
    // place of the thing's priority, -2 for after every thing of its priority.
    void addThing(const ThingPtr& thing, int stackPos);
    bool removeThing(const ThingPtr& thing);
    // Empties the stack; effects and walking creatures stay.
    void clean();

    void addWalkingCreature(const CreaturePtr& creature);
    void removeWalkingCreature(const CreaturePtr& creature);
    void updateFlags(const ThingPtr& thing);
    void recomputeFlags();

    const Position& getPosition() const { return m_position; }
    const std::vector<ThingPtr>& getThings() const { return m_things; }
    std::vector<EffectPtr> getEffects() const { return m_effects ? *m_effects : std::vector<EffectPtr>(); }
    const std::vector<CreaturePtr>& getWalkingCreatures() const { return m_walkingCreatures; }
    uint32_t getFlags() const { return m_flags; }
    bool hasFlag(TileFlag flag) const { return (m_flags & flag) != 0; }
    uint8_t getDrawElevation() const { return m_drawElevation; }
    uint8_t getElevatedCount() const { return m_elevatedCount; }
    int16_t getFirstCreatureIndex() const { return m_firstCreature; }
    int16_t getLastCreatureIndex() const { return m_lastCreature; }
    int8_t getSelectedIndex() const { return m_selectedIndex; }
    void setSelectedIndex(int8_t index) { m_selectedIndex = index; }

    // Most things a stack keeps beyond its limit, so that stack positions fit their 8 bits.
    static constexpr uint8_t MaxThingsLimit = 125;

private:
    void addEffect(const EffectPtr& effect);
    std::size_t insertionIndex(const Thing& thing, int stackPos) const;
    void unmarkSelected();
    void renumber();
    void addElevation(const Thing& thing);
    void recountElevation();
    void callThingEvent(const char* event, const ThingPtr& thing);

    std::vector<CreaturePtr> m_walkingCreatures;
    std::vector<ThingPtr> m_things;
    std::unique_ptr<std::vector<EffectPtr>> m_effects; // made on the first effect
    std::unique_ptr<std::vector<std::shared_ptr<Tile>>> m_redrawTiles;
    uint32_t m_flags{0};
    Position m_position;
    uint8_t m_drawElevation{0};
    uint8_t m_elevatedCount{0};
    int16_t m_firstCreature{-1};
    int16_t m_lastCreature{-1};
    int8_t m_selectedIndex{-1};
};

using TilePtr = std::shared_ptr<Tile>;
