#pragma once

#include <memory>

#include "client/game/outfit.h"
#include "client/things/thing.h"

// A creature on the map: its own creature id, and its outfit, whose thing type it is drawn with.
class Creature : public Thing
{
public:
    void setId(uint32_t id) override { m_creatureId = id; }
    uint32_t getId() const override { return m_creatureId; }
    bool isCreature() const override { return true; }

    // The outfit's type: an item look shows the item type of its aux id.
    void setOutfit(const Outfit& outfit);
    const Outfit& getOutfit() const { return m_outfit; }
    const ThingTypePtr& getThingType() const override { return m_thingType; }

private:
    uint32_t m_creatureId{0};
    Outfit m_outfit;
    ThingTypePtr m_thingType;
};

using CreaturePtr = std::shared_ptr<Creature>;
