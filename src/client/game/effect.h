#pragma once

#include <memory>

#include "client/things/thing.h"

// A magic effect shown on a tile, outside its stack.
class Effect : public Thing
{
public:
    static std::shared_ptr<Effect> create(uint16_t clientId);

    void setId(uint32_t id) override;
    bool isEffect() const override { return true; }
    const ThingTypePtr& getThingType() const override { return m_thingType; }

    // Whether this new effect may be shown on a tile that already shows the other one; the base
    // lets every effect start.
    virtual bool canStartAfter(const Effect& /*existing*/) { return true; }

private:
    ThingTypePtr m_thingType;
};

using EffectPtr = std::shared_ptr<Effect>;
