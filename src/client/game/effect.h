#pragma once

#include <memory>

#include "client/things/categorything.h"

// A magic effect shown on a tile, outside its stack.
class Effect : public CategoryThing<Krv::ThingCategoryEffect>
{
public:
    static std::shared_ptr<Effect> create(uint16_t clientId) { return createWithId<Effect>(clientId); }

    bool isEffect() const override { return true; }

    // Whether this new effect may be shown on a tile that already shows the other one; the base
    // lets every effect start.
    virtual bool canStartAfter(const Effect& /*existing*/) { return true; }
};

using EffectPtr = std::shared_ptr<Effect>;
