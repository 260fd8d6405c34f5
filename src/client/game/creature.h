#pragma once

#include <memory>

#include "client/game/outfit.h"
#include "client/things/thing.h"
#include "client/things/thingenums.h"

struct MapPosInfo;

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

    // What tiles ask of a creature's walk and visibility; the walking model fills them in.
    virtual bool isWalking() const { return false; }
    virtual Position getLastStepFromPosition() const { return {}; }
    virtual Position getLastStepToPosition() const { return {}; }
    virtual float getStepProgress() const { return 0.0f; }
    virtual Krv::Direction getDirection() const { return Krv::InvalidDirection; }
    virtual int getDrawElevation() const { return 0; }
    // The name, bars and icons above the creature.
    virtual void drawInformation(const MapPosInfo& /*mapRect*/, const Point& /*dest*/, int /*drawFlags*/) {}
    bool isPassable() const { return m_passable; }
    void setPassable(bool passable) { m_passable = passable; }
    bool isInvisible() const { return m_invisible; }
    void setInvisible(bool invisible) { m_invisible = invisible; }
    bool canBeSeen() const { return !m_invisible || isPlayer(); }

private:
    uint32_t m_creatureId{0};
    Outfit m_outfit;
    ThingTypePtr m_thingType;
    bool m_passable{false};
    bool m_invisible{false};
};

using CreaturePtr = std::shared_ptr<Creature>;
